/*
 * Turns a laid-out structure into a list of drawing items in canvas coordinates, then paints that
 * list in order. planLayout settles the label font, stroke and trimmed bond ends, and paintLayout
 * only carries the plan out. The sizing functions share the same label boxes and font fitting, so
 * a measured size agrees with the picture only when unit and font are the same in both.
 * StructurePainter ties these together for one structure, shifting the drawing to make room for
 * labels when its font is fixed.
 */
#include "app/structure/structure_painter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "app/theme/zm_text_styles.h"
#include "app/utils/formula_chars.h"

namespace zm {

namespace {

// Multiplies the highlight colour's own alpha, so a colour already at 0.5 is painted at 0.175.
constexpr double kHighlightAlpha = 0.35;

double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// Label boxes of one painting, made on first use and at most once per atom.
class LabelBoxes {
public:
    LabelBoxes(const StructureLayout& layout, const paint_detail::LabelFont& font)
        : layout_(layout), font_(font), boxes_(layout.atoms.size()), made_(layout.atoms.size()) {}

    // The returned references stay valid together, because the list gets its full size in the
    // constructor and never grows. Callers rely on this when they hold the boxes of both bond ends
    // at once.
    const std::optional<QRectF>& at(int index) {
        static const std::optional<QRectF> none;
        if (index < 0 || index >= boxes_.size()) return none;
        if (!made_[index]) {
            boxes_[index] = paint_detail::labelBox(layout_.atoms[index], font_);
            made_[index] = true;
        }
        return boxes_[index];
    }

private:
    // Layout and font are held by reference and must outlive this object.
    const StructureLayout& layout_;
    const paint_detail::LabelFont& font_;
    QList<std::optional<QRectF>> boxes_;
    // Needed apart from the boxes, since an empty box is also a finished answer: that of an atom
    // without a label.
    QList<bool> made_;
};

// Trim at one end of a bond: how far the bond must stop short of the atom to
// clear its label box, plus the gap.
double trimFor(const std::optional<QRectF>& box, QPointF direction, double gap) {
    // An atom without a label gets no gap either, so its bonds run right to its centre and meet
    // there.
    return box ? paint_detail::exitDistance(*box, direction) + gap : 0.0;
}

QColor withAlpha(QColor color, double alpha) {
    // Scales the alpha already present instead of replacing it.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

}  // namespace

QString structureLabelFamily() {
    // Labels are set in the application's base family, which covers the
    // subscript digits and charge signs; the name is the face it resolves to
    // (the shipped stand-in where the system has no such family), so that
    // pictures and documents name the font they embed.
    return QFontInfo(QFont(QString::fromLatin1(kBaseFamily))).family();
}

namespace paint_detail {

double strokeWidth(double unit) {
    // Proportional only in the middle range: a unit of 40 gives 2.2, while 20 would give 1.1 and
    // is raised to 1.3, and 60 would give 3.3 and is cut to 3.
    return std::clamp(0.055 * unit, 1.3, 3.0);
}

// Qt takes pixel sizes as whole numbers, so the font is set at the rounded size and scale_ carries
// the rest: 12.6 becomes 13 with a scale of about 0.969. A size of zero or less counts as 1. The
// initialisers build on one another, so the members must be declared in this order.
LabelFont::LabelFont(double pixelSize)
    : size_(pixelSize > 0 ? pixelSize : 1.0),
      pixelSize_(std::max(1, int(std::lround(size_)))),
      scale_(size_ / pixelSize_),
      font_(structureLabelFamily()) {
    font_.setWeight(QFont::Medium);
    font_.setPixelSize(pixelSize_);
    // Unhinted outlines measure the same on every device, screen or page.
    font_.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font_);
    // A line as high as the font size, ascent and descent shared in the
    // font's own proportion.
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    // Measured at the rounded size, since draw applies the scale afterwards. With size 10, ascent
    // 9 and descent 3, the baseline lies 7.5 below the top. A font that reports no height puts it
    // at the bottom of the line.
    baseline_ = ascent + descent > 0 ? pixelSize_ * ascent / (ascent + descent) : pixelSize_;
}

double LabelFont::width(const QString& text) const {
    // Scaled as in draw, so measured and painted widths agree.
    return QFontMetricsF(font_).horizontalAdvance(text) * scale_;
}

void LabelFont::draw(QPainter& painter, QPointF topLeft, const QString& text, QColor color) const {
    painter.save();
    // Moving comes before scaling, otherwise the position itself would be scaled too.
    painter.translate(topLeft);
    painter.scale(scale_, scale_);
    painter.setFont(font_);
    painter.setPen(color);
    painter.drawText(QPointF(0, baseline_), text);
    painter.restore();
}

// The box is relative to the atom, which sits at (0, 0), and is shifted so that the anchor element
// is centred there. With O 10 wide and H 9 wide, OH starts at -5, while HO written leftwards
// starts at -14, so the bond meets the O both times.
std::optional<QRectF> labelBox(const DAtom& atom, const LabelFont& font) {
    if (!atom.label || atom.label->isEmpty()) return std::nullopt;
    const QString& label = *atom.label;
    const double width = font.width(label);
    const double h = font.height();
    // A lone symbol is its own anchor and is simply centred.
    if (label.size() == 1 || label == QLatin1String("Cl") || label == QLatin1String("Br"))
        return QRectF(-width / 2, -h / 2, width, h);

    // The anchor element is the one the bonds meet: the first symbol of a
    // label written rightwards, the last of one written leftwards.
    qsizetype anchorStart = 0;
    qsizetype anchorLength = 1;
    if (atom.anchorLast) {
        qsizetype last = label.size() - 1;
        while (last > 0 && isSubscriptDigit(label[last])) --last;
        // Trailing subscript digits have been passed over, so this is the last letter of the
        // label.
        anchorStart = last;
        anchorLength = 1;
        // A lowercase letter is the second half of a symbol, so the anchor starts one letter
        // earlier.
        if (last > 0 && isAsciiLower(label[last])) {
            anchorStart = last - 1;
            anchorLength = 2;
        }
    } else if (label.size() > 1 && isAsciiLower(label[1])) {
        anchorLength = 2;
    }
    const double prefix = anchorStart > 0 ? font.width(label.left(anchorStart)) : 0.0;
    const double anchor = font.width(label.mid(anchorStart, anchorLength));
    return QRectF(-(prefix + anchor / 2), -h / 2, width, h);
}

// Follows a ray from the atom at (0, 0) to the first side of the box it crosses; the direction
// must have unit length for the result to be a distance. For a box from -5 to 5 across and -8 to 8
// down, the direction (0.6, 0.8) reaches the right side at 8.33 and the bottom at 10, so the
// answer is 8.33.
double exitDistance(const QRectF& box, QPointF direction) {
    const double dx = direction.x();
    const double dy = direction.y();
    std::optional<double> best;
    auto consider = [&](double t) { best = best ? std::min(*best, t) : t; };
    // Only sides the ray heads towards count, and the threshold keeps a nearly parallel side from
    // dividing by almost zero.
    if (dx > 1e-6) consider(box.right() / dx);
    if (dx < -1e-6) consider(box.left() / dx);
    if (dy > 1e-6) consider(box.bottom() / dy);
    if (dy < -1e-6) consider(box.top() / dy);
    // A zero direction crosses nothing, and a negative value means the atom lies beyond that side;
    // neither asks for a trim.
    if (!best || *best < 0) return 0;
    return *best;
}

// Shrinks the font from start until every labelled bond keeps a visible piece of line, but never
// below start * factor. Each pass measures all boxes anew at the current size and takes the
// tightest bond. At the floor the labels may still crowd a bond; planLayout then shortens the
// trims instead.
double fitFont(const StructureLayout& layout, double unit, double start, double factor) {
    const double w = strokeWidth(unit);
    const double gap = 1.1 * w;
    double f = start;
    for (int pass = 0; pass < 6; ++pass) {
        const LabelFont font(f);
        LabelBoxes boxes(layout, font);
        double e = 1;
        for (const DBond& bond : layout.bonds) {
            if (bond.from < 0 || bond.from >= layout.atoms.size() || bond.to < 0 ||
                bond.to >= layout.atoms.size())
                continue;
            const DAtom& a = layout.atoms[bond.from];
            const DAtom& b = layout.atoms[bond.to];
            const QPointF delta((b.x - a.x) * unit, (b.y - a.y) * unit);
            const double L = length(delta);
            if (L < 0.001) continue;
            const auto& startBox = boxes.at(bond.from);
            const auto& endBox = boxes.at(bond.to);
            if (!startBox && !endBox) continue;
            const QPointF d = delta / L;
            const double need = trimFor(startBox, d, gap) + trimFor(endBox, -d, gap);
            // A fifth of the unit is reserved for the line itself.
            const double available = L - 0.2 * unit;
            if (need > available) {
                // The gaps depend on the stroke and not on the font, so they are left out of the
                // ratio. With 32 available, 50 needed and gaps of 4.84, the font must shrink by
                // 27.16 / 45.16, about 0.6; plain 32 / 50 would leave it too large.
                const double fixed = gap * ((startBox ? 1 : 0) + (endBox ? 1 : 0));
                const double ratio =
                    need - fixed > 1e-12 ? (available - fixed) / (need - fixed) : 0.0;
                // One pass shrinks by no more than this, even when the gaps alone fill the bond
                // and the ratio is zero or negative.
                e = std::min(e, std::max(ratio, 0.3));
            }
        }
        if (e >= 0.999) break;
        // The extra one percent lets the next pass find a fit instead of creeping up on the limit.
        f = std::max(start * factor, f * e * 0.99);
    }
    return f;
}

double layoutFont(const StructureLayout& layout, double unit) {
    // A unit of 40 starts at 16.8 and may shrink to 11.76. A unit of 15 would start at 6.3, is
    // raised to 8 and may still shrink to 5.6.
    return fitFont(layout, unit, std::max(0.42 * unit, 8.0), 0.7);
}

// Points come from position but widths, offsets and trims from unit, so position must map one
// layout unit to that many canvas units. The order of items is the order of painting: bonds,
// circles, then atoms, so labels end up on top.
PaintPlan planLayout(const StructureLayout& layout, const LayoutToCanvas& position,
                     const StructurePaintOptions& options, double unit) {
    PaintPlan plan;
    plan.font = options.labelFont ? *options.labelFont : layoutFont(layout, unit);
    const double w = strokeWidth(unit);
    plan.stroke = w;
    const double gap = 1.1 * w;
    const LabelFont font(plan.font);
    LabelBoxes boxes(layout, font);
    const int atomCount = int(layout.atoms.size());

    auto addLine = [&](PaintItem::Kind kind, QPointF a, QPointF b, double width, int bond) {
        PaintItem item;
        item.kind = kind;
        item.p1 = a;
        item.p2 = b;
        item.width = width;
        // Items carry the index within the layout, while the highlight sets name bonds and atoms
        // by the structure's own index or id.
        item.bond = bond;
        plan.items.push_back(std::move(item));
    };

    for (int bi = 0; bi < layout.bonds.size(); ++bi) {
        const DBond& bond = layout.bonds[bi];
        if (bond.from < 0 || bond.from >= atomCount || bond.to < 0 || bond.to >= atomCount)
            continue;
        const DAtom& a = layout.atoms[bond.from];
        const DAtom& b = layout.atoms[bond.to];
        const QPointF p1 = position(a.x, a.y);
        const QPointF p2 = position(b.x, b.y);
        const double L = length(p2 - p1);
        if (L < 0.001) continue;
        const QPointF d = (p2 - p1) / L;
        // The bond direction turned a quarter turn; for a bond running right it points down. The
        // sign of bond.side is measured along it.
        const QPointF n(-d.y(), d.x());

        const auto& startBox = boxes.at(bond.from);
        const auto& endBox = boxes.at(bond.to);
        double s1 = trimFor(startBox, d, gap);
        double s2 = trimFor(endBox, -d, gap);
        // When the labels ask for more than 70 percent of the bond, both trims shrink alike. With
        // L = 40 and trims of 20 and 15, k is 0.8 and they become 16 and 12, leaving 12 of line.
        if (s1 + s2 > 0.7 * L) {
            const double k = 0.7 * L / (s1 + s2);
            s1 *= k;
            s2 *= k;
        }

        // Comes before the bond's own lines so that it lies beneath them, and runs from atom to
        // atom without trims. A layout bond without a bondIndex cannot be highlighted.
        if (bond.bondIndex && options.highlightBonds.contains(*bond.bondIndex))
            addLine(PaintItem::Kind::band, p1, p2, 5 * w, bi);

        if (bond.kind == 0) {
            auto segment = [&](QPointF v, double t) {
                // A piece that would be shorter than a tenth of the unit is left out; this also
                // catches a negative length, which would draw the line backwards.
                if (L - s1 - s2 - 2 * t < 0.1 * unit) return;
                addLine(PaintItem::Kind::line, p1 + d * (s1 + t) + v, p2 - d * (s2 + t) + v, w, bi);
            };
            const bool labelled = startBox || endBox;
            // Inside a ring with a circle, the circle stands for the double bonds, so each is
            // drawn as one line.
            if (bond.order <= 1 || (bond.order == 2 && bond.inCircle)) {
                segment({}, 0);
            } else if (bond.order == 2 && bond.side != 0 && !labelled) {
                segment({}, 0);
                // The second line lies on the chosen side and is shortened at both ends, more so
                // in a ring, where the neighbouring sides lean inwards.
                segment(n * (0.2 * unit * bond.side), bond.inRing ? 0.16 * unit : 0.08 * unit);
            } else if (bond.order == 2) {
                // With a label at either end, or no preferred side, the two lines straddle the
                // axis so that the pair stays centred on the label.
                segment(n * (0.1 * unit), 0);
                segment(n * (-0.1 * unit), 0);
            } else {
                segment({}, 0);
                segment(n * (0.2 * unit), 0);
                segment(n * (-0.2 * unit), 0);
            }
        } else {
            const QPointF q1 = p1 + d * s1;
            const QPointF q2 = p2 - d * s2;
            // At a unit of 40 the stroke is 2.2, so 6 wins over 3.96; the first term keeps the
            // shape clearly wider than a normal line at small units.
            const double W = std::max(1.8 * w, 0.15 * unit);
            if (bond.kind == 1) {
                addLine(PaintItem::Kind::boldLine, q1, q2, W, bi);
            } else {
                PaintItem wedge;
                wedge.kind = PaintItem::Kind::wedge;
                // Narrow at bond.from and wide at bond.to, so swapping the ends of a bond turns
                // its wedge round.
                wedge.polygon << q1 + n * (w / 2) << q2 + n * (W / 2) << q2 - n * (W / 2)
                              << q1 - n * (w / 2);
                wedge.bond = bi;
                plan.items.push_back(std::move(wedge));
                // A disc as wide as the wedge rounds its blunt end where other bonds may meet; at
                // a label the wedge stops short and needs none.
                if (!endBox) {
                    PaintItem end;
                    end.kind = PaintItem::Kind::wedgeEnd;
                    end.p1 = q2;
                    end.radius = W / 2;
                    end.bond = bi;
                    plan.items.push_back(std::move(end));
                }
            }
        }
    }

    for (const DCircle& circle : layout.circles) {
        PaintItem item;
        item.kind = PaintItem::Kind::circle;
        item.p1 = position(circle.x, circle.y);
        // In a six-membered ring the sides are 0.866 units from the centre, so this leaves about
        // 0.3 units clear.
        item.radius = 0.56 * unit;
        item.width = w;
        plan.items.push_back(std::move(item));
    }

    for (int ai = 0; ai < atomCount; ++ai) {
        const DAtom& atom = layout.atoms[ai];
        const QPointF p = position(atom.x, atom.y);
        // Marks come before the label of the same atom, which is then painted over them.
        if (atom.id && options.highlightAtoms.contains(*atom.id)) {
            PaintItem mark;
            mark.kind = PaintItem::Kind::atomMark;
            mark.p1 = p;
            mark.radius = 0.3 * unit;
            mark.atom = ai;
            plan.items.push_back(std::move(mark));
        }
        if (const auto& box = boxes.at(ai)) {
            PaintItem label;
            label.kind = PaintItem::Kind::label;
            label.p1 = p + box->topLeft();
            // Reading the label is sound here because a box exists only for an atom with a
            // non-empty one.
            label.text = *atom.label;
            label.font = plan.font;
            label.atom = ai;
            plan.items.push_back(std::move(label));
        }
    }
    return plan;
}

}  // namespace paint_detail

void paintLayout(QPainter& painter, const StructureLayout& layout, const LayoutToCanvas& position,
                 const StructurePaintOptions& options, double unit) {
    using paint_detail::PaintItem;
    const paint_detail::PaintPlan plan = paint_detail::planLayout(layout, position, options, unit);
    // Nothing on the painter has been changed yet, so there is no state to restore.
    if (plan.items.empty()) return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen ink(options.color, plan.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QColor highlight = withAlpha(options.highlightColor, kHighlightAlpha);
    // Built once at the plan's size, which is the size the boxes and trims were measured with.
    const paint_detail::LabelFont font(plan.font);

    for (const PaintItem& item : plan.items) {
        switch (item.kind) {
            case PaintItem::Kind::band:
                painter.setPen(QPen(highlight, item.width, Qt::SolidLine, Qt::RoundCap));
                painter.setBrush(Qt::NoBrush);
                painter.drawLine(item.p1, item.p2);
                break;
            case PaintItem::Kind::line:
                painter.setPen(ink);
                painter.setBrush(Qt::NoBrush);
                painter.drawLine(item.p1, item.p2);
                break;
            case PaintItem::Kind::boldLine:
                painter.setPen(QPen(options.color, item.width, Qt::SolidLine, Qt::RoundCap));
                painter.setBrush(Qt::NoBrush);
                painter.drawLine(item.p1, item.p2);
                break;
            case PaintItem::Kind::wedge:
                // Without an outline the filled shape keeps the exact width planned for it.
                painter.setPen(Qt::NoPen);
                painter.setBrush(options.color);
                painter.drawPolygon(item.polygon);
                break;
            case PaintItem::Kind::wedgeEnd:
                painter.setPen(Qt::NoPen);
                painter.setBrush(options.color);
                painter.drawEllipse(item.p1, item.radius, item.radius);
                break;
            case PaintItem::Kind::circle:
                painter.setPen(ink);
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(item.p1, item.radius, item.radius);
                break;
            case PaintItem::Kind::atomMark:
                painter.setPen(Qt::NoPen);
                painter.setBrush(highlight);
                painter.drawEllipse(item.p1, item.radius, item.radius);
                break;
            case PaintItem::Kind::label:
                font.draw(painter, item.p1, item.text, options.color);
                break;
        }
    }
    painter.restore();
}

// The atoms' extent plus half a unit on every side: three units across at a unit of 40 gives 160.
// An empty drawing still gets a small square, so callers that divide by the size do not meet zero.
QSizeF structureSizeOf(const StructureLayout& layout, double unit) {
    if (layout.atoms.isEmpty()) return QSizeF(1.2 * unit, 1.2 * unit);
    return QSizeF((layout.maxX - layout.minX + 1) * unit, (layout.maxY - layout.minY + 1) * unit);
}

QSizeF structureSize(const Structure& structure, double unit) {
    return structureSizeOf(layoutStructure(structure), unit);
}

// Tells how far labels stick out past each edge of the box from structureSizeOf. At a unit of 40
// the leftmost atom lies 20 from the edge, so a label reaching 26 to its left gives a left
// overflow of 6.
LabelOverflow labelOverflow(const StructureLayout& layout, double unit, double font) {
    LabelOverflow out;
    const paint_detail::LabelFont labelFont(font);
    const double width = (layout.maxX - layout.minX + 1) * unit;
    const double height = (layout.maxY - layout.minY + 1) * unit;
    for (const DAtom& atom : layout.atoms) {
        const auto box = paint_detail::labelBox(atom, labelFont);
        if (!box) continue;
        const double px = (atom.x - layout.minX + 0.5) * unit;
        const double py = (atom.y - layout.minY + 0.5) * unit;
        out.left = std::max(out.left, -(px + box->left()));
        out.right = std::max(out.right, px + box->right() - width);
        out.top = std::max(out.top, -(py + box->top()));
        out.bottom = std::max(out.bottom, py + box->bottom() - height);
    }
    return out;
}

// StructurePainter::paint shifts by the same left and top overflow when given this font, so the
// drawing fills this size exactly.
QSizeF structureSizeWithLabels(const Structure& structure, double unit, double font) {
    const StructureLayout layout = layoutStructure(structure);
    const QSizeF size = structureSizeOf(layout, unit);
    const LabelOverflow over = labelOverflow(layout, unit, font);
    return QSizeF(size.width() + over.left + over.right, size.height() + over.top + over.bottom);
}

double fitLabelFont(const Structure& structure, double unit, double font) {
    // Lets the font fall to 55 percent of the wish, lower than the 70 percent in layoutFont.
    return paint_detail::fitFont(layoutStructure(structure), unit, font, 0.55);
}

// Looks for the smallest unit at which fitFont leaves the wished font unshrunk. It halves the
// interval, which assumes that a larger unit fits whenever a smaller one does.
double minUnitForLabels(const Structure& structure, double font, double lo, double hi) {
    const StructureLayout layout = layoutStructure(structure);
    const double tolerance = 0.999 * font;
    auto fits = [&](double unit) {
        return paint_detail::fitFont(layout, unit, font, 0.55) >= tolerance;
    };
    if (fits(lo)) return lo;
    // Even the largest unit is too small here; the caller gets hi although the font will shrink.
    if (!fits(hi)) return hi;
    // From here on lo fails and hi fits. Twelve halvings cut the interval to 1/4096 of its length,
    // so 10 to 50 is settled to about 0.01, and the returned hi has passed the test.
    for (int step = 0; step < 12; ++step) {
        const double mid = (lo + hi) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

double fitUnit(const Structure& structure, QSizeF box, double maxUnit, double min) {
    // At a unit of 1 the size is a count of units: a drawing of 3 by 2 in a box of 120 by 100
    // allows 40 and 50, so 40 is taken. Labels that stick out are not counted, unlike in
    // fitDrawing.
    const QSizeF s = structureSize(structure, 1);
    const double unit = std::min(box.width() / s.width(), box.height() / s.height());
    // The minimum is applied even if the drawing then exceeds the box, and maxUnit has the last
    // word.
    return std::min(maxUnit, std::max(min, unit));
}

FittedDrawing fitDrawing(const Structure& structure, QSizeF box, double maxUnit, double min) {
    const StructureLayout layout = layoutStructure(structure);
    // Measures the drawing at one unit with the font that unit would get, labels included; every
    // candidate below goes through it.
    auto at = [&](double unit) {
        FittedDrawing d;
        d.unit = unit;
        d.font = paint_detail::layoutFont(layout, unit);
        const QSizeF atoms = structureSizeOf(layout, unit);
        const LabelOverflow over = labelOverflow(layout, unit, d.font);
        d.size =
            QSizeF(atoms.width() + over.left + over.right, atoms.height() + over.top + over.bottom);
        return d;
    };
    const QSizeF one = structureSizeOf(layout, 1);
    double unit = maxUnit;
    // This first guess looks at the atoms alone. The clamp needs min to be no larger than maxUnit.
    if (one.width() > 0 && one.height() > 0)
        unit = std::clamp(std::min(box.width() / one.width(), box.height() / one.height()), min,
                          maxUnit);
    FittedDrawing d = at(unit);
    // Labels do not shrink with the unit as the atoms do (their font has a
    // floor), so the unit is narrowed down a few times.
    for (int round = 0; round < 8 && unit > min; ++round) {
        const double fill = std::min(box.width() / d.size.width(), box.height() / d.size.height());
        // The tolerance keeps rounding errors from forcing another round when the drawing just
        // fits.
        if (fill >= 1 - 1e-9) break;
        // Shrinks slightly more than needed, because the labels do not shrink in full proportion.
        // The unit only goes down, and at min the loop ends even if the drawing is still too
        // large.
        unit = std::max(min, unit * fill * 0.995);
        d = at(unit);
    }
    return d;
}

StructurePainter::StructurePainter(StructurePtr structure, double unit, QColor color,
                                   std::optional<double> labelFont)
    : structure_(std::move(structure)), unit_(unit), color_(color), labelFont_(labelFont) {}

// The size passed in is ignored; unit_ alone sets the scale, so the caller must provide the room.
void StructurePainter::paint(QPainter& painter, QSizeF) const {
    if (!structure_) return;
    const StructureLayout layout = layoutStructure(*structure_);
    double dx = 0;
    double dy = 0;
    // Only a fixed font has its overflow made up for. Without one, planLayout picks the font and
    // the atoms start at the usual half-unit margin.
    if (labelFont_) {
        const LabelOverflow over = labelOverflow(layout, unit_, *labelFont_);
        dx = over.left;
        dy = over.top;
    }
    StructurePaintOptions options;
    options.color = color_;
    options.highlightColor = QColor::fromRgba(0xFF0E8F76u);
    options.labelFont = labelFont_;
    const double unit = unit_;
    const double minX = layout.minX;
    const double minY = layout.minY;
    paintLayout(
        painter, layout,
        [=](double x, double y) {
            // Puts the leftmost and topmost atoms half a unit inside the edge, the same margin
            // that structureSizeOf and labelOverflow count with.
            return QPointF((x - minX + 0.5) * unit + dx, (y - minY + 0.5) * unit + dy);
        },
        options, unit);
}

bool StructurePainter::shouldRepaint(const StructurePainter& old) const {
    // Structures are compared by key, so two separate objects with equal keys need no repaint, and
    // a null pointer counts as an empty drawing.
    const QString key = structure_ ? structure_->key() : Structure().key();
    const QString oldKey = old.structure_ ? old.structure_->key() : Structure().key();
    return key != oldKey || unit_ != old.unit_ || color_ != old.color_ ||
           labelFont_ != old.labelFont_;
}

}  // namespace zm
