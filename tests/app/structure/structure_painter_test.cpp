#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <numbers>

#include "app/structure/compound_library.h"
#include "app/structure/structure_painter.h"

using namespace zm;
using namespace zm::paint_detail;
using Kind = PaintItem::Kind;

namespace {

constexpr double kPi = std::numbers::pi;

LayoutToCanvas scaled(double unit) {
    return [unit](double x, double y) { return QPointF(x * unit, y * unit); };
}

std::vector<PaintItem> itemsOf(const PaintPlan& plan, Kind kind) {
    std::vector<PaintItem> out;
    for (const PaintItem& item : plan.items)
        if (item.kind == kind) out.push_back(item);
    return out;
}

double len(QPointF v) {
    return std::hypot(v.x(), v.y());
}

DAtom labelled(double x, double y, const QString& label, bool anchorLast = false) {
    return DAtom{x, y, label, anchorLast, std::nullopt};
}
DAtom bare(double x, double y, std::optional<qint64> id = std::nullopt) {
    return DAtom{x, y, std::nullopt, false, id};
}
DBond bondOf(int from, int to, int order = 1, int kind = 0, int side = 0) {
    DBond b;
    b.from = from;
    b.to = to;
    b.order = order;
    b.kind = kind;
    b.side = side;
    b.bondIndex = 0;
    return b;
}

StructureLayout layoutOf(QList<DAtom> atoms, QList<DBond> bonds) {
    StructureLayout l;
    l.atoms = atoms;
    l.bonds = bonds;
    l.minX = l.minY = 1e9;
    l.maxX = l.maxY = -1e9;
    for (const DAtom& a : atoms) {
        l.minX = std::min(l.minX, a.x);
        l.minY = std::min(l.minY, a.y);
        l.maxX = std::max(l.maxX, a.x);
        l.maxY = std::max(l.maxY, a.y);
    }
    return l;
}

Structure benzene(bool circle) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 - kPi / 2;
        atoms << Atom{i + 1, "C", std::cos(a), std::sin(a)};
    }
    for (int i = 0; i < 6; ++i) bonds << Bond{i + 1, (i + 1) % 6 + 1, i % 2 == 0 ? 2 : 1};
    return Structure(atoms, bonds, DrawStyle::skeletal, circle);
}

Structure longChain(int n) {
    QList<Atom> atoms;
    QList<Bond> bonds;
    for (int i = 0; i < n; ++i) atoms << Atom{i + 1, "C", i * 0.866, i % 2 ? -0.5 : 0.0};
    for (int i = 1; i < n; ++i) bonds << Bond{i, i + 1, 1};
    return Structure(atoms, bonds);
}

}  // namespace

TEST(StructurePainter, StrokeWidthIsClamped) {
    const std::pair<double, double> cases[] = {
        {5, 1.3}, {20, 1.3}, {40, 2.2}, {54.5, 2.9975}, {80, 3.0}};
    for (auto [unit, width] : cases) EXPECT_NEAR(strokeWidth(unit), width, 1e-9) << unit;
}

TEST(StructurePainter, LabelBoxCentresTheAnchorElement) {
    const LabelFont font(20);
    struct Case {
        QString label;
        bool anchorLast;
        QString prefix;  // text left of the anchor
        QString anchor;
    };
    const Case cases[] = {
        {"HO", true, "H", "O"},     {"OH", false, "", "O"},    {"H₃C", true, "H₃", "C"},
        {"CH₃", false, "", "C"},    {"HBr", true, "H", "Br"},  {"Cl₃C", false, "", "Cl"},
        {"HOOC", true, "HOO", "C"}, {"NaCl", false, "", "Na"}, {"H₅C₂", true, "H₅", "C"},
    };
    for (const Case& c : cases) {
        const auto box = labelBox(labelled(0, 0, c.label, c.anchorLast), font);
        ASSERT_TRUE(box);
        const double left = -(font.width(c.prefix) + font.width(c.anchor) / 2);
        EXPECT_NEAR(box->left(), left, 1e-9) << c.label.toStdString();
        EXPECT_NEAR(box->width(), font.width(c.label), 1e-9) << c.label.toStdString();
        EXPECT_NEAR(box->top(), -10, 1e-9);
        EXPECT_NEAR(box->height(), 20, 1e-9);
    }
    // One character, "Cl" and "Br" are centred as a whole, whichever way they face.
    for (const QString label : {"O", "Cl", "Br"}) {
        const auto box = labelBox(labelled(0, 0, label, true), font);
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->center().x(), 0, 1e-9) << label.toStdString();
    }
    EXPECT_FALSE(labelBox(bare(0, 0), font));
    EXPECT_FALSE(labelBox(labelled(0, 0, ""), font));
    // Widths are measured: a longer label is wider.
    EXPECT_GT(font.width("HOOC"), font.width("HO"));
    EXPECT_GT(LabelFont(30).width("HO"), font.width("HO"));
}

TEST(StructurePainter, ExitDistance) {
    const QRectF box(-10, -5, 30, 10);  // left -10, right 20, top -5, bottom 5
    struct Case {
        QPointF dir;
        double expected;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {{1, 0}, 20}, {{-1, 0}, 10}, {{0, 1}, 5}, {{0, -1}, 5}, {{r, r}, 5 / r}, {{-r, -r}, 5 / r},
    };
    for (const Case& c : cases) EXPECT_NEAR(exitDistance(box, c.dir), c.expected, 1e-9);
    // A box that does not hold the atom has no border ahead.
    EXPECT_EQ(exitDistance(QRectF(5, 5, 10, 10), QPointF(-1, 0)), 0);
    EXPECT_EQ(exitDistance(box, QPointF(0, 0)), 0);
}

TEST(StructurePainter, TrimmedBondsKeepThirtyPercent) {
    const double unit = 40;
    StructurePaintOptions options;
    options.labelFont = 40;  // far too large for a bond of one unit
    const StructureLayout l =
        layoutOf({labelled(0, 0, "Cl"), labelled(1, 0, "Br")}, {bondOf(0, 1)});
    const PaintPlan plan = planLayout(l, scaled(unit), options, unit);
    const auto lines = itemsOf(plan, Kind::line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(len(lines[0].p2 - lines[0].p1), 0.3 * unit, 1e-9);

    // When even the 30% stretch is shorter than 0.1 unit, nothing is drawn.
    const StructureLayout close =
        layoutOf({labelled(0, 0, "Cl"), labelled(0.25, 0, "Br")}, {bondOf(0, 1)});
    EXPECT_TRUE(itemsOf(planLayout(close, scaled(unit), options, unit), Kind::line).empty());

    // An unlabelled end is not trimmed; a labelled one stops g short of its box.
    options.labelFont = 12;
    const StructureLayout one = layoutOf({bare(0, 0), labelled(1, 0, "O")}, {bondOf(0, 1)});
    const PaintPlan p = planLayout(one, scaled(unit), options, unit);
    const auto l1 = itemsOf(p, Kind::line);
    ASSERT_EQ(l1.size(), 1u);
    EXPECT_NEAR(l1[0].p1.x(), 0, 1e-9);
    const double half = LabelFont(12).width("O") / 2;
    EXPECT_NEAR(l1[0].p2.x(), unit - half - 1.1 * strokeWidth(unit), 1e-9);
}

TEST(StructurePainter, DoubleAndTripleOffsets) {
    const double unit = 50;
    const StructurePaintOptions options;
    auto linesFor = [&](QList<DAtom> atoms, DBond bond) {
        return itemsOf(planLayout(layoutOf(atoms, {bond}), scaled(unit), options, unit),
                       Kind::line);
    };
    // Bond along +x: the normal (-dy, dx) points to +y.
    auto offsetOf = [](const PaintItem& line) { return line.p1.y(); };

    // A sided double bond in a ring: full line plus inner line at 0.2 unit,
    // 0.16 unit shorter at both ends.
    DBond ring = bondOf(0, 1, 2, 0, 1);
    ring.inRing = true;
    auto lines = linesFor({bare(0, 0), bare(1, 0)}, ring);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(offsetOf(lines[0]), 0, 1e-9);
    EXPECT_NEAR(len(lines[0].p2 - lines[0].p1), unit, 1e-9);
    EXPECT_NEAR(offsetOf(lines[1]), 0.2 * unit, 1e-9);
    EXPECT_NEAR(lines[1].p1.x(), 0.16 * unit, 1e-9);
    EXPECT_NEAR(lines[1].p2.x(), unit - 0.16 * unit, 1e-9);

    // Sided, outside a ring, to the other side: 0.08 unit shorter.
    lines = linesFor({bare(0, 0), bare(1, 0)}, bondOf(0, 1, 2, 0, -1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(offsetOf(lines[1]), -0.2 * unit, 1e-9);
    EXPECT_NEAR(lines[1].p1.x(), 0.08 * unit, 1e-9);

    // Side 0, or a label at an end: two lines at +-0.1 unit.
    for (const auto& atoms :
         {QList<DAtom>{bare(0, 0), bare(1, 0)}, QList<DAtom>{bare(0, 0), labelled(1, 0, "O")}}) {
        lines = linesFor(atoms, bondOf(0, 1, 2, 0, atoms[1].label ? 1 : 0));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(offsetOf(lines[0]), 0.1 * unit, 1e-9);
        EXPECT_NEAR(offsetOf(lines[1]), -0.1 * unit, 1e-9);
    }

    // A double bond on an aromatic-circle ring is one line.
    DBond circled = bondOf(0, 1, 2, 0, 1);
    circled.inCircle = true;
    EXPECT_EQ(linesFor({bare(0, 0), bare(1, 0)}, circled).size(), 1u);

    // Triple: three lines at 0 and +-0.2 unit.
    lines = linesFor({bare(0, 0), bare(1, 0)}, bondOf(0, 1, 3));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(offsetOf(lines[0]), 0, 1e-9);
    EXPECT_NEAR(std::abs(offsetOf(lines[1])), 0.2 * unit, 1e-9);
    EXPECT_NEAR(offsetOf(lines[1]) + offsetOf(lines[2]), 0, 1e-9);
}

TEST(StructurePainter, BenzeneInnerLinesPointInward) {
    const double unit = 40;
    for (bool circle : {false, true}) {
        const StructureLayout l = layoutStructure(benzene(circle));
        const PaintPlan plan = planLayout(l, scaled(unit), {}, unit);
        const auto lines = itemsOf(plan, Kind::line);
        const auto circles = itemsOf(plan, Kind::circle);
        if (circle) {
            EXPECT_EQ(lines.size(), 6u);
            ASSERT_EQ(circles.size(), 1u);
            EXPECT_NEAR(circles[0].radius, 0.56 * unit, 1e-9);
            EXPECT_NEAR(len(circles[0].p1), 0, 1e-9);
            continue;
        }
        EXPECT_TRUE(circles.empty());
        ASSERT_EQ(lines.size(), 9u);
        int inner = 0;
        for (const PaintItem& line : lines) {
            const double r = len((line.p1 + line.p2) / 2);
            if (r < 0.8 * unit) {
                ++inner;
                EXPECT_NEAR(len(line.p2 - line.p1), unit - 2 * 0.16 * unit, 1e-6);
            }
        }
        EXPECT_EQ(inner, 3);
    }
}

TEST(StructurePainter, BoldAndWedgeBonds) {
    const double unit = 40;
    const double w = strokeWidth(unit);
    const double W = std::max(1.8 * w, 0.15 * unit);
    StructurePaintOptions options;
    options.labelFont = 12;

    const PaintPlan bold = planLayout(layoutOf({bare(0, 0), bare(1, 0)}, {bondOf(0, 1, 1, 1)}),
                                      scaled(unit), options, unit);
    const auto boldLines = itemsOf(bold, Kind::boldLine);
    ASSERT_EQ(boldLines.size(), 1u);
    EXPECT_NEAR(boldLines[0].width, W, 1e-9);
    EXPECT_TRUE(itemsOf(bold, Kind::line).empty());

    // A wedge is narrow at its start atom and wide, rounded, at its end.
    const PaintPlan wedge = planLayout(layoutOf({bare(0, 0), bare(1, 0)}, {bondOf(0, 1, 1, 2)}),
                                       scaled(unit), options, unit);
    const auto wedges = itemsOf(wedge, Kind::wedge);
    ASSERT_EQ(wedges.size(), 1u);
    const QPolygonF& poly = wedges[0].polygon;
    ASSERT_EQ(poly.size(), 4);
    EXPECT_NEAR(len(poly[0] - poly[3]), w, 1e-9);  // at the start atom
    EXPECT_NEAR(len(poly[1] - poly[2]), W, 1e-9);  // at the end atom
    EXPECT_NEAR(poly[0].x(), 0, 1e-9);
    EXPECT_NEAR(poly[1].x(), unit, 1e-9);
    const auto ends = itemsOf(wedge, Kind::wedgeEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].radius, W / 2, 1e-9);

    // Meeting a label, the wide end stops at the box and is not rounded.
    const PaintPlan toLabel =
        planLayout(layoutOf({bare(0, 0), labelled(1, 0, "O")}, {bondOf(0, 1, 1, 2)}), scaled(unit),
                   options, unit);
    EXPECT_TRUE(itemsOf(toLabel, Kind::wedgeEnd).empty());
    ASSERT_EQ(itemsOf(toLabel, Kind::wedge).size(), 1u);
    EXPECT_LT(itemsOf(toLabel, Kind::wedge)[0].polygon[1].x(), unit - 1);
}

TEST(StructurePainter, HighlightsLieUnderTheDrawing) {
    const double unit = 40;
    StructurePaintOptions options;
    options.highlightAtoms = {7};
    options.highlightBonds = {0};
    options.labelFont = 12;
    const StructureLayout l =
        layoutOf({bare(0, 0, 7), DAtom{1, 0, QString("O"), false, 8}}, {bondOf(0, 1)});
    const PaintPlan plan = planLayout(l, scaled(unit), options, unit);
    ASSERT_GE(plan.items.size(), 3u);
    // The band comes before the bond's own line and runs untrimmed.
    EXPECT_EQ(plan.items[0].kind, Kind::band);
    EXPECT_EQ(plan.items[0].p2, QPointF(unit, 0));
    EXPECT_NEAR(plan.items[0].width, 5 * strokeWidth(unit), 1e-9);
    EXPECT_EQ(plan.items[1].kind, Kind::line);
    const auto marks = itemsOf(plan, Kind::atomMark);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].atom, 0);
    EXPECT_NEAR(marks[0].radius, 0.3 * unit, 1e-9);
    // The label is placed by its box: "O" centred on its atom.
    const auto labels = itemsOf(plan, Kind::label);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0].p1.x(), unit - LabelFont(12).width("O") / 2, 1e-9);
    EXPECT_NEAR(labels[0].p1.y(), -6, 1e-9);
}

TEST(StructurePainter, FontFittingShrinksWithinItsFloor) {
    // Without labels the start font stays.
    const StructureLayout bareBond = layoutOf({bare(0, 0), bare(1, 0)}, {bondOf(0, 1)});
    EXPECT_DOUBLE_EQ(fitFont(bareBond, 20, 16, 0.7), 16);

    // Two labels one bond apart at a small unit: the font shrinks, never below
    // start x factor, and where it stops above the floor the bond keeps 0.2 unit.
    const StructureLayout crowded =
        layoutOf({labelled(0, 0, "HOOC", true), labelled(0.6, 0, "COOH")}, {bondOf(0, 1)});
    for (double unit : {30.0, 60.0, 120.0}) {
        const double start = 0.42 * unit;
        const double f = fitFont(crowded, unit, start, 0.7);
        EXPECT_LE(f, start);
        EXPECT_GE(f, 0.7 * start - 1e-9);
        if (f > 0.7 * start + 1e-9) {
            const LabelFont font(f);
            const double g = 1.1 * strokeWidth(unit);
            const double need = exitDistance(*labelBox(crowded.atoms[0], font), {1, 0}) +
                                exitDistance(*labelBox(crowded.atoms[1], font), {-1, 0}) + 2 * g;
            EXPECT_LE(need, 0.6 * unit - 0.2 * unit + 0.5) << unit;
        }
    }
    EXPECT_LT(fitFont(crowded, 30, 12.6, 0.7), 12.6);
}

TEST(StructurePainter, Sizes) {
    // Empty: 1.2 units square.
    EXPECT_EQ(structureSize(Structure(), 20), QSizeF(24, 24));
    // Extent plus half a bond all round.
    const Structure chain = longChain(5);
    const QSizeF s = structureSize(chain, 10);
    EXPECT_NEAR(s.width(), (4 * 0.866 + 1) * 10, 1e-9);
    EXPECT_NEAR(s.height(), 1.5 * 10, 1e-9);

    // One labelled atom: the box sticks out only when the label is bigger
    // than a unit, and the size with labels grows by exactly that.
    const Structure oxygen({Atom{1, "O", 0, 0}}, {});
    const StructureLayout l = layoutStructure(oxygen);
    EXPECT_EQ(labelOverflow(l, 40, 12).left, 0);
    EXPECT_EQ(labelOverflow(l, 40, 12).top, 0);
    const LabelOverflow over = labelOverflow(l, 10, 30);
    // The lone oxygen is written with its hydrogens, "OH₂".
    const LabelFont font(30);
    const auto box = labelBox(l.atoms[0], font);
    ASSERT_TRUE(box);
    EXPECT_NEAR(over.left, -(5 + box->left()), 1e-9);
    EXPECT_NEAR(over.right, 5 + box->right() - 10, 1e-9);
    EXPECT_NEAR(over.top, 10, 1e-9);
    EXPECT_NEAR(over.bottom, 10, 1e-9);
    const QSizeF with = structureSizeWithLabels(oxygen, 10, 30);
    EXPECT_NEAR(with.width(), 10 + over.left + over.right, 1e-9);
    EXPECT_NEAR(with.height(), 10 + 20, 1e-9);
}

TEST(StructurePainter, FitUnit) {
    const Structure one({Atom{1, "C", 0, 0}}, {});
    EXPECT_DOUBLE_EQ(fitUnit(one, QSizeF(340, 170), 44, 10), 44);
    const Structure chain = longChain(20);
    const QSizeF s1 = structureSize(chain, 1);
    const double expected = 340 / s1.width();
    EXPECT_LT(expected, 44);
    EXPECT_NEAR(fitUnit(chain, QSizeF(340, 170), 44, 10), std::max(10.0, expected), 1e-9);
    EXPECT_DOUBLE_EQ(fitUnit(longChain(200), QSizeF(340, 170), 44, 10), 10);
    EXPECT_DOUBLE_EQ(fitUnit(longChain(200), QSizeF(80, 50), 16), 6);
}

// Every ready compound's small drawing fits its 80 x 50 box with its labels,
// painted at the unit and font fitDrawing gives: no ink outside the box,
// also where labels (o-Ksilol's two CH₃) stick out past the atoms.
TEST(StructurePainter, FitDrawingKeepsTheLabelsInTheBox) {
    const QSizeF box(80, 50);
    int overhang = 0;
    for (const LibCategory& cat : kLibrary())
        for (const LibItem& item : cat.items) {
            const Structure s = item.build();
            const FittedDrawing d = fitDrawing(s, box, 16);
            EXPECT_LE(d.unit, 16);
            EXPECT_GE(d.unit, 6);
            if (d.unit > 6) {
                EXPECT_LE(d.size.width(), box.width() + 1e-6) << item.name.toStdString();
                EXPECT_LE(d.size.height(), box.height() + 1e-6) << item.name.toStdString();
            }
            // Where labels stick out past the atoms, the drawing is larger
            // than the atoms' own box: o-Ksilol's CH₃ do.
            const QSizeF atoms = structureSize(s, d.unit);
            const bool over =
                d.size.width() > atoms.width() + 0.5 || d.size.height() > atoms.height() + 0.5;
            overhang += over;
            if (item.name == QLatin1String("o-Ksilol")) {
                EXPECT_TRUE(over);
            }
            // Painted into the middle of a larger image, centred as in the
            // preview: ink only inside the box.
            QImage image(160, 130, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(40 + (box.width() - d.size.width()) / 2,
                            40 + (box.height() - d.size.height()) / 2);
                StructurePainter(std::make_shared<const Structure>(s), d.unit, Qt::black, d.font)
                    .paint(p, d.size);
            }
            int outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool in = x >= 39 && x <= 121 && y >= 39 && y <= 91;
                    outside += !in && qAlpha(image.pixel(x, y)) > 40;
                }
            if (d.unit > 6) EXPECT_EQ(outside, 0) << item.name.toStdString();
        }
    EXPECT_GT(overhang, 0);
}

TEST(StructurePainter, MinUnitForLabels) {
    // Oxalic acid with both carboxyls written: their boxes face each other.
    const Structure acid({Atom{1, "COOH", 0, 0}, Atom{2, "COOH", 1, 0}}, {Bond{1, 2, 1}});
    const double font = 14;
    const double unit = minUnitForLabels(acid, font, 10, 80);
    EXPECT_GT(unit, 10);
    EXPECT_LT(unit, 80);
    EXPECT_GE(fitLabelFont(acid, unit, font), 0.999 * font);
    EXPECT_LT(fitLabelFont(acid, unit - 0.1, font), 0.999 * font);
    // A range whose low end already fits answers the low end; one whose high
    // end does not, the high end.
    EXPECT_EQ(minUnitForLabels(acid, font, 60, 80), 60);
    EXPECT_EQ(minUnitForLabels(acid, font, 2, 3), 3);
    // fitLabelFont never goes below 0.55 of its start.
    EXPECT_GE(fitLabelFont(acid, 3, font), 0.55 * font - 1e-9);
}

TEST(StructurePainter, ShouldRepaint) {
    const auto a = std::make_shared<const Structure>(benzene(false));
    const auto same = std::make_shared<const Structure>(benzene(false));
    const auto other = std::make_shared<const Structure>(benzene(true));
    const StructurePainter base(a, 20, Qt::black);
    EXPECT_FALSE(StructurePainter(same, 20, Qt::black).shouldRepaint(base));
    EXPECT_TRUE(StructurePainter(other, 20, Qt::black).shouldRepaint(base));
    EXPECT_TRUE(StructurePainter(a, 21, Qt::black).shouldRepaint(base));
    EXPECT_TRUE(StructurePainter(a, 20, Qt::red).shouldRepaint(base));
    EXPECT_TRUE(StructurePainter(a, 20, Qt::black, 12.0).shouldRepaint(base));
}

TEST(StructurePainter, PaintsIntoAnImage) {
    auto inked = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) ++n;
        return n;
    };
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        StructurePainter(std::make_shared<const Structure>(), 40, Qt::black).paint(p, image.size());
    }
    EXPECT_EQ(inked(image), 0);  // nothing to draw
    {
        QPainter p(&image);
        StructurePainter(std::make_shared<const Structure>(benzene(true)), 40, Qt::black)
            .paint(p, image.size());
    }
    EXPECT_GT(inked(image), 200);
    // The drawing starts at the top-left corner: (minX, minY) sits half a unit in.
    EXPECT_EQ(qAlpha(image.pixel(119, 119)), 0);
}

TEST(StructurePainter, PaintsIntoAPdfWithTheLabelFamily) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(72);
        QPainter p(&pdf);
        const Structure phenol({Atom{1, "C", 0, 0}, Atom{2, "OH", 1, 0}}, {Bond{1, 2, 1}});
        StructurePainter(std::make_shared<const Structure>(phenol), 30, Qt::black, 12.0)
            .paint(p, QSizeF(100, 100));
    }
    const QByteArray bytes = buffer.data();
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    // The labels are set in the label family, embedded in the document.
    EXPECT_TRUE(bytes.contains(structureLabelFamily().remove(' ').toLatin1()));
}
