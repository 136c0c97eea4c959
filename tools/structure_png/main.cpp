// structure_png: writes PNG pictures of sample molecules in the skeletal,
// condensed and full styles, as drawn and mirrored left to right (so that
// every label is seen written both ways); of a set of SMILES texts as the
// reader lays them out (smiles/); and one sheet per category of the compound
// library (library/).
//
//   structure_png OUTPUT_FOLDER [UNIT [SMILES...]]
//
// SMILES texts given after the unit are drawn as well, as smiles/given_NN.png.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/structure/compound_library.h"
#include "app/structure/smiles_reader.h"
#include "app/structure/structure_layout.h"
#include "app/structure/structure_painter.h"
#include "app/theme/app_fonts.h"

using namespace zm;

namespace {

constexpr double kPi = std::numbers::pi;

// A small drawing board: atoms by label and position, bonds by id.
struct Board {
    QList<Atom> atoms;
    QList<Bond> bonds;
    // Ids count up from 1 in order of adding, so the atom with id n sits at index n - 1. The
    // hexagon lookup depends on this, and it leaves 0 free to mean "no atom".
    qint64 add(const QString& el, double x, double y) {
        const qint64 id = atoms.size() + 1;
        atoms << Atom{id, el, x, y};
        return id;
    }
    // Order 2 is a double bond; kind 0 is a plain line and glucose passes 2 for its wedges.
    void bond(qint64 a, qint64 b, int order = 1, int kind = 0) { bonds << Bond{a, b, order, kind}; }
    // A regular six-ring of bond length 1 round (cx, cy), first atom on top;
    // `doubles` lists the ring positions i whose bond i -> i+1 is double.
    QList<qint64> hexagon(double cx, double cy, QList<int> doubles, QList<qint64> reuse = {}) {
        // The returned ids follow the ring positions, so callers can attach groups by position: 0
        // is the top, 3 the bottom, 1 and 2 the right side, 4 and 5 the left.
        QList<qint64> ids;
        for (int i = 0; i < 6; ++i) {
            // Steps of 60 degrees starting at -90. With y growing downwards, position 0 is (cx, cy
            // - 1) and position 1 is (cx + 0.866, cy - 0.5), so the ring runs clockwise. In a
            // regular hexagon the side equals the radius, hence bond length 1.
            const double a = i * kPi / 3 - kPi / 2;
            const double x = cx + std::cos(a), y = cy + std::sin(a);
            qint64 id = 0;
            // A corner that falls on an atom of `reuse` takes over its id instead of adding a
            // second atom. The tolerance of 0.05 absorbs rounding and is far below the bond
            // length.
            for (qint64 r : reuse) {
                const Atom& at = atoms[r - 1];
                if (std::abs(at.x - x) < 0.05 && std::abs(at.y - y) < 0.05) id = r;
            }
            ids << (id ? id : add("C", x, y));
        }
        // An edge already present is left alone and keeps its order, so in a fused ring the first
        // ring decides whether the shared bond is double.
        for (int i = 0; i < 6; ++i) {
            const qint64 a = ids[i], b = ids[(i + 1) % 6];
            bool exists = false;
            for (const Bond& bd : bonds) exists = exists || bd.joins(a, b);
            if (!exists) bond(a, b, doubles.contains(i) ? 2 : 1);
        }
        return ids;
    }
    Structure build(bool circle = false) const {
        return Structure(atoms, bonds, DrawStyle::skeletal, circle);
    }
};

Structure benzene(bool circle) {
    Board b;
    // Positions 0, 2 and 4 alternate with the single bonds round the ring.
    b.hexagon(0, 0, {0, 2, 4});
    return b.build(circle);
}

Structure naphthalene(bool circle) {
    Board b;
    // Kekulé form: the shared edge is double, and so are two bonds of each ring.
    const QList<qint64> left = b.hexagon(0, 0, {1, 3, 5});
    // Centres sqrt(3) apart make the rings share a vertical edge at x = 0.866. Left positions 1
    // and 2 coincide with right positions 5 and 4, and that edge is already double from the left
    // ring, so the right one needs just 0 and 2 to go on alternating. The result has 10 atoms and
    // 11 bonds, 5 of them double.
    b.hexagon(std::sqrt(3.0), 0, {0, 2}, left);
    return b.build(circle);
}

Structure ethanol() {
    Board b;
    const auto c1 = b.add("C", 0, 0);
    // The steps of 0.866 and 0.5 are the cosine and sine of 30 degrees, which gives bonds of
    // length 1 and angles of 120 degrees.
    const auto c2 = b.add("C", 0.866, -0.5);
    const auto o = b.add("O", 1.732, 0);
    b.bond(c1, c2);
    b.bond(c2, o);
    return b.build();
}

Structure aceticAcid() {
    Board b;
    const auto c1 = b.add("C", 0, 0);
    const auto c2 = b.add("C", 0.866, -0.5);
    const auto o1 = b.add("O", 0.866, -1.5);
    const auto o2 = b.add("O", 1.732, 0);
    b.bond(c1, c2);
    b.bond(c2, o1, 2);
    b.bond(c2, o2);
    return b.build();
}

// Open-chain glucose: the aldehyde carbon first, hydroxyls on C2 to C6,
// two of them drawn as wedges.
Structure glucose() {
    Board b;
    QList<qint64> c;
    // A zigzag chain: even carbons lie at y = 0, odd ones at y = -0.5.
    for (int i = 0; i < 6; ++i) c << b.add("C", i * 0.866, i % 2 ? -0.5 : 0.0);
    for (int i = 1; i < 6; ++i) b.bond(c[i - 1], c[i]);
    const auto oAld = b.add("O", -0.866, -0.5);
    b.bond(c[0], oAld, 2);
    // Each oxygen points away from the chain: at i = 1 from y = -0.5 up to -1.5, at i = 2 from 0
    // down to 1. The loop stops before the last carbon, whose oxygen continues the zigzag instead.
    for (int i = 1; i < 5; ++i) {
        const double dy = i % 2 ? -1.0 : 1.0;
        const auto o = b.add("O", i * 0.866, (i % 2 ? -0.5 : 0.0) + dy);
        b.bond(c[i], o, 1, i == 1 || i == 3 ? 2 : 0);
    }
    const auto o6 = b.add("O", 6 * 0.866, 0);
    b.bond(c[5], o6);
    return b.build();
}

Structure aspirin(bool circle) {
    Board b;
    // The acid goes on ring position 0 and the ester on position 1, which makes them neighbours on
    // the ring.
    const QList<qint64> ring = b.hexagon(0, 0, {0, 2, 4});
    const auto cAcid = b.add("C", 0, -2);
    b.bond(ring[0], cAcid);
    b.bond(cAcid, b.add("O", -0.866, -2.5), 2);
    b.bond(cAcid, b.add("O", 0.866, -2.5));
    const auto oEster = b.add("O", 1.732, -1);
    b.bond(ring[1], oEster);
    const auto cEster = b.add("C", 2.598, -0.5);
    b.bond(oEster, cEster);
    b.bond(cEster, b.add("O", 2.598, 0.5), 2);
    b.bond(cEster, b.add("C", 3.464, -1));
    return b.build(circle);
}

// A ring carrying group labels on both sides: 4-nitrophenol with an amino
// group, so that labels face left, right, up and down.
Structure substitutedRing(bool circle) {
    Board b;
    const QList<qint64> ring = b.hexagon(0, 0, {0, 2, 4});
    // Each group is one atom whose label is the whole group text, placed one bond length outwards
    // from its ring corner.
    b.bond(ring[0], b.add("OH", 0, -2));
    b.bond(ring[3], b.add("NO₂", 0, 2));
    b.bond(ring[5], b.add("NH₂", -1.732, -1));
    b.bond(ring[2], b.add("COOH", 1.732, 1));
    return b.build(circle);
}

// Dodecan-1-ol with a nitrile at the far end.
Structure longChain() {
    Board b;
    // The label takes the place of a chain atom one step left of the first carbon; `prev` then
    // carries the end of the chain through the loop, and the nitrile is bonded to the twelfth
    // carbon.
    qint64 prev = b.add("OH", -0.866, -0.5);
    for (int i = 0; i < 12; ++i) {
        const auto c = b.add("C", i * 0.866, i % 2 ? -0.5 : 0.0);
        b.bond(prev, c);
        prev = c;
    }
    b.bond(prev, b.add("CN", 12 * 0.866, 0));
    return b.build();
}

Structure mirrored(const Structure& s) {
    QList<Atom> atoms = s.atoms();
    // Changes a copy of the atom list. Ids stay as they are, so the bonds still refer to the right
    // atoms.
    for (Atom& a : atoms) a.x = -a.x;
    return s.copyWith({.atoms = atoms});
}

bool writePng(const Structure& s, double unit, const QString& path) {
    const double margin = unit;
    const QSizeF size = structureSize(s, unit);
    const double scale = 2;
    // Image size in device pixels, rounded up so that no edge is cut. A drawing of 100 x 60 at
    // unit 40 gets margins of 40 on each side and becomes (100 + 80) * 2 = 360 by (60 + 80) * 2 =
    // 280.
    QImage image(int(std::ceil((size.width() + 2 * margin) * scale)),
                 int(std::ceil((size.height() + 2 * margin) * scale)), QImage::Format_ARGB32);
    // With the ratio set before the painter is opened, the drawing below works in logical units
    // and comes out at double resolution.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        p.translate(margin, margin);
        StructurePainter(std::make_shared<const Structure>(s), unit, QColor(0, 0, 0, 222))
            .paint(p, size);
    }
    return image.save(path);
}

// Molecules read from SMILES, from small chains to fused aromatics, nitro
// groups and five-rings with hetero atoms.
const std::pair<const char*, const char*> kSmilesSamples[] = {
    {"ethanol", "CCO"},
    {"isooctane", "CC(C)CC(C)(C)C"},
    {"butadiene", "C=CC=C"},
    {"propyne", "C#CC"},
    {"cyclohexane", "C1CCCCC1"},
    {"benzene", "c1ccccc1"},
    {"toluene", "Cc1ccccc1"},
    {"nitrobenzene", "[O-][N+](=O)c1ccccc1"},
    {"trinitrotoluene", "Cc1c(cc(cc1[N+](=O)[O-])[N+](=O)[O-])[N+](=O)[O-]"},
    {"naphthalene", "c1ccc2ccccc2c1"},
    {"anthracene", "c1ccc2cc3ccccc3cc2c1"},
    {"phenanthrene", "c1ccc2c(c1)ccc1ccccc12"},
    {"aspirin", "CC(=O)Oc1ccccc1C(=O)O"},
    {"ibuprofen", "CC(C)Cc1ccc(cc1)C(C)C(=O)O"},
    {"caffeine", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C"},
    {"furan", "c1ccoc1"},
    {"thiophene", "c1ccsc1"},
    {"pyrrole", "c1cc[nH]c1"},
    {"indole", "c1ccc2[nH]ccc2c1"},
    {"pyridine", "c1ccncc1"},
    {"glucose_open", "OCC(O)C(O)C(O)C(O)C=O"},
    {"citric_acid", "OC(=O)CC(O)(CC(=O)O)C(=O)O"},
    {"stearic_acid", "CCCCCCCCCCCCCCCCCC(=O)O"},
    {"cyclooctane", "C1CCCCCCC1"},
};

// Named drawings on one sheet, four to a row, each with its name underneath.
bool writeSheet(const QString& heading, const QList<std::pair<QString, Structure>>& entries,
                double unit, const QString& path) {
    const int columns = 4;
    const double gap = unit * 0.6;
    const double caption = 18;
    QList<Structure> items;
    double cellW = 0;
    double cellH = 0;
    // A first pass finds the largest drawing, since all cells share one size.
    for (const auto& entry : entries) {
        items << entry.second;
        const QSizeF size = structureSize(items.last(), unit);
        cellW = std::max(cellW, size.width());
        cellH = std::max(cellH, size.height());
    }
    // At least 216 wide, so that names under small molecules have room.
    cellW = std::max(cellW, 12.0 * caption);
    // Division rounded up: 24 entries give 6 rows, 25 give 7. No entries give 0 rows, and the
    // sheet holds just its heading.
    const int rows = int((items.size() + columns - 1) / columns);
    const double scale = 1.5;
    // One gap before each column and one after the last. At unit 40 with cells 216 wide this is 4
    // * (216 + 24) + 24 = 984, or 1476 device pixels.
    const double width = columns * (cellW + gap) + gap;
    const double height = caption * 2 + rows * (cellH + caption + gap) + gap;
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)),
                 QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(int(caption));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRectF(gap, 0, width - 2 * gap, caption * 2), Qt::AlignVCenter, heading);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(int(caption * 0.7));
    for (int i = 0; i < items.size(); ++i) {
        // Cells fill row by row: i = 5 lands in column 1 of row 1.
        const double x = gap + (i % columns) * (cellW + gap);
        const double y = caption * 2 + (i / columns) * (cellH + caption + gap);
        p.setPen(QColor(0, 0, 0, 40));
        p.drawRect(QRectF(x, y, cellW, cellH + caption));
        const QSizeF size = structureSize(items[i], unit);
        // The shift that centres the drawing in its cell is undone by restore(), so the caption
        // and the next frame are placed in sheet coordinates again.
        p.save();
        p.translate(x + (cellW - size.width()) / 2, y + (cellH - size.height()) / 2);
        StructurePainter(std::make_shared<const Structure>(items[i]), unit, QColor(0, 0, 0, 222))
            .paint(p, size);
        p.restore();
        p.setFont(small);
        p.setPen(Qt::black);
        // `items` was filled in the order of `entries`, so one index serves both.
        p.drawText(QRectF(x, y + cellH, cellW, caption), Qt::AlignCenter, entries[i].first);
    }
    return image.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before QGuiApplication is constructed, which picks its platform then. It lets
    // the tool run without a display, while a value set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Missing fonts only bring a warning; the pictures are still written.
    if (!registerAppFonts()) std::fprintf(stderr, "warning: some fonts did not load\n");
    if (argc < 2) {
        std::fprintf(stderr, "usage: structure_png OUTPUT_FOLDER [UNIT [SMILES...]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // atof returns 0 for text that is no number, and the negated test below turns that away
    // together with negative values and NaN.
    const double unit = argc > 2 ? std::atof(argv[2]) : 40;
    if (!(unit > 0) || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot write to %s\n", argv[1]);
        return 1;
    }
    const std::pair<const char*, Structure> samples[] = {
        {"benzene", benzene(false)},
        {"benzene_circle", benzene(true)},
        {"naphthalene", naphthalene(false)},
        {"naphthalene_circle", naphthalene(true)},
        {"ethanol", ethanol()},
        {"acetic_acid", aceticAcid()},
        {"glucose", glucose()},
        {"aspirin", aspirin(false)},
        {"aspirin_circle", aspirin(true)},
        {"substituted_ring", substitutedRing(false)},
        {"long_chain", longChain()},
    };
    const std::pair<const char*, DrawStyle> styles[] = {
        {"skeletal", DrawStyle::skeletal},
        {"condensed", DrawStyle::condensed},
        {"full", DrawStyle::full},
    };
    // A failed picture is counted and the run goes on, so one bad file does not hold up the rest.
    int failures = 0;
    for (const auto& [name, structure] : samples) {
        for (const auto& [styleName, style] : styles) {
            for (bool mirror : {false, true}) {
                // Style first, then mirroring, both on copies, so each sample is reused unchanged.
                // 11 samples in 3 styles, each drawn two ways, make 66 files, such as
                // benzene_condensed_mirrored.png.
                Structure s = structure.copyWith({.style = style});
                if (mirror) s = mirrored(s);
                const QString file =
                    QStringLiteral("%1/%2_%3%4.png")
                        .arg(folder, QString::fromLatin1(name), QString::fromLatin1(styleName),
                             mirror ? QStringLiteral("_mirrored") : QString());
                if (!writePng(s, unit, file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    ++failures;
                }
            }
        }
    }

    QDir().mkpath(folder + "/smiles");
    // Pre-incremented and padded to two digits, so the files sort in table order, starting with
    // 01_ethanol.
    int number = 0;
    QList<std::pair<QString, QString>> texts;
    for (const auto& [name, text] : kSmilesSamples)
        texts.append({QStringLiteral("%1_%2")
                          .arg(++number, 2, 10, QLatin1Char('0'))
                          .arg(QString::fromLatin1(name)),
                      QString::fromLatin1(text)});
    // The first text is argv[3], which becomes given_01.
    for (int i = 3; i < argc; ++i)
        texts.append({QStringLiteral("given_%1").arg(i - 2, 2, 10, QLatin1Char('0')),
                      QString::fromLocal8Bit(argv[i])});
    QList<std::pair<QString, Structure>> read;
    for (const auto& [name, text] : texts) {
        const QString file = QStringLiteral("%1/smiles/%2.png").arg(folder, name);
        try {
            // The text is parsed before anything is appended, so one that throws never reaches the
            // sheet, while a molecule whose own picture could not be saved still does.
            read.append({name, structureFromSmiles(text)});
            if (!writePng(read.last().second, unit, file)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                ++failures;
            }
        } catch (const SmilesException& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(text), e.what());
            ++failures;
        }
    }
    if (!writeSheet(QStringLiteral("SMILES"), read, unit, folder + "/smiles/all.png")) ++failures;

    QDir().mkpath(folder + "/library");
    // Numbering starts again, so the first category is library/01.png; its name appears as the
    // heading of the sheet.
    number = 0;
    for (const LibCategory& category : kLibrary()) {
        const QString file =
            QStringLiteral("%1/library/%2.png").arg(folder).arg(++number, 2, 10, QLatin1Char('0'));
        QList<std::pair<QString, Structure>> entries;
        for (const LibItem& item : category.items) entries.append({item.name, item.build()});
        if (!writeSheet(category.name, entries, unit, file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
        }
    }
    // Exit code 1 reports that at least one picture or SMILES text failed; 2 is kept for wrong
    // usage.
    return failures ? 1 : 0;
}
