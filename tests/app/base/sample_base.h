/*
 * Makes its data from fixed lists and one running counter, with no random source, so the same
 * arguments give the same base each time. Each set gets an equal share of the reactions, and the
 * counter modulo 5 picks the kind of equation while other remainders pick the elements.
 */
#pragma once
// A base of school reactions of a given size, for benchmarks and screenshots:
// sets named after topics, each reaction a plausible equation; some carry
// conditions over the arrow, some are reversible and some show a drawn
// structure in place of a formula.

#include <QList>
#include <QStringList>

#include "app/base/base_store.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/base/base_fixtures.h"

namespace zm::test {

inline QList<SavedSet> sampleBase(int sets, int reactions) {
    static const QStringList metals = {"Na", "K", "Li"};
    static const QStringList divalent = {"Ca", "Mg", "Zn", "Fe", "Ba", "Cu"};
    static const QStringList topics = {"Kislotalar", "Asoslar",   "Tuzlar",   "Oksidlar",
                                       "Metallar",   "Ionlar",    "Gidroliz", "Oksidlanish",
                                       "Organik",    "Galogenlar"};
    // Parsed once on the first call; the static pointer is then shared by the burning reactions of
    // later calls too.
    static const StructurePtr ethanol =
        std::make_shared<const Structure>(structureFromSmiles(QStringLiteral("CCO")));
    auto burning = [] {
        Reaction r;
        r.left = {makeSubstance(Substance{.t = QStringLiteral("C₂H₅OH"), .s = ethanol}),
                  makeSubstance(Substance{.t = QStringLiteral("3O₂")})};
        r.right = {makeSubstance(Substance{.t = QStringLiteral("2CO₂")}),
                   makeSubstance(Substance{.t = QStringLiteral("3H₂O")})};
        r.c = QStringLiteral("t°");
        return makeReaction(std::move(r));
    };
    auto ammonia = [] {
        Reaction r;
        r.left = {makeSubstance(Substance{.t = QStringLiteral("N₂")}),
                  makeSubstance(Substance{.t = QStringLiteral("3H₂")})};
        r.right = {makeSubstance(Substance{.t = QStringLiteral("2NH₃")})};
        r.c = QStringLiteral("Fe");
        r.tp = QStringLiteral("450");
        r.rv = true;
        return makeReaction(std::move(r));
    };
    QList<SavedSet> out;
    // Whole division drops the remainder: 10 reactions over 3 sets give 3 each, 9 in all. The
    // inner limit prevents a division by zero, and with no sets the list comes back empty.
    const int per = std::max(0, reactions / std::max(1, sets));
    int k = 0;
    for (int s = 0; s < sets; ++s) {
        // The topics repeat after ten sets, and the number then goes up, so names stay distinct:
        // set 0 ends in 1-mavzu and set 10 has the same topic with 2-mavzu.
        SavedSet set{topics[s % topics.size()] + QStringLiteral(" — ") +
                         QString::number(s / topics.size() + 1) + QStringLiteral("-mavzu"),
                     {}};
        for (int i = 0; i < per; ++i, ++k) {
            const QString m = metals[k % metals.size()];
            const QString d = divalent[k % divalent.size()];
            // Changes with each full round of the metals: k = 5 gives Li and a = 1, hence 2Li +
            // 2HNO₃ → 2LiNO₃ + H₂.
            const int a = (k / metals.size()) % 2;
            const QString mono = a ? QStringLiteral("NO₃") : QStringLiteral("Cl");
            switch (k % 5) {
                case 0:
                    set.items.append(reactionOf({"2" + m, "2H" + mono}, {"2" + m + mono, "H₂"}));
                    break;
                case 1:
                    // Within this case k ends in 1 or 6, so every second one is the burning
                    // reaction.
                    if (k % 10 == 6) {
                        set.items.append(burning());
                        break;
                    }
                    set.items.append(reactionOf({d + "O", "2HCl"}, {d + "Cl₂", "H₂O"}));
                    break;
                case 2:
                    set.items.append(reactionOf({d + "(OH)₂", "H₂SO₄"}, {d + "SO₄", "2H₂O"}));
                    break;
                case 3:
                    set.items.append(reactionOf({"Ba²⁺", "SO₄²⁻"}, {"BaSO₄"}));
                    break;
                default:
                    if (k % 10 == 9) {
                        set.items.append(ammonia());
                        break;
                    }
                    set.items.append(reactionOf({"2" + d, "O₂"}, {"2" + d + "O"}));
                    break;
            }
        }
        out.append(std::move(set));
    }
    return out;
}

}  // namespace zm::test
