/*
 * Carries a SMILES text through parsing, two rewrites of the atom and bond lists and a 2D layout
 * into a StructureBuilder; a separate helper flattens formula text for comparison.
 */
#include "app/structure/smiles_reader.h"

#include "app/structure/smiles_graph.h"
#include "app/structure/structure_builder.h"

namespace zm {

Structure structureFromSmiles(const QString& smiles, DrawStyle style) {
    smiles::ParsedSmiles parsed = smiles::parse(smiles);
    smiles::kekulize(parsed.atoms, parsed.bonds);
    smiles::collapseNitro(parsed.atoms, parsed.bonds);
    // The layout runs after both rewrites because points[i] is matched to atoms[i] by index below.
    const std::vector<smiles::Offset2> points = smiles::layout(parsed.atoms, parsed.bonds);

    StructureBuilder builder;
    QList<qint64> ids;
    ids.reserve(static_cast<qsizetype>(parsed.atoms.size()));
    for (size_t i = 0; i < parsed.atoms.size(); ++i)
        ids.push_back(builder.add(parsed.atoms[i].el, points[i].x, points[i].y));
    // Parsed bonds name atoms by list index, so ids translates each index into the builder's id.
    for (const smiles::PBond& b : parsed.bonds) builder.bond(ids[b.a], ids[b.b], b.order);
    return builder.build(style);
}

QString normalizeFormula(const QString& formula) {
    QString out;
    out.reserve(formula.size());
    for (const char32_t c : formula.toUcs4()) {
        if (QChar::isSpace(c)) continue;
        // "C₂H₅ OH" becomes "C2H5OH".
        if (c >= U'₀' && c <= U'₉') {
            out.append(QChar(u'0' + static_cast<char16_t>(c - U'₀')));
        } else {
            out.append(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

}  // namespace zm
