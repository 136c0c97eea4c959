#pragma once
// A base of school reactions of a given size, for benchmarks and screenshots:
// sets named after topics, each reaction a plausible equation.

#include <QList>
#include <QStringList>

#include "app/base_store.h"
#include "tests/app/base_fixtures.h"

namespace zm::test {

inline QList<SavedSet> sampleBase(int sets, int reactions) {
    static const QStringList metals = {"Na", "K", "Li", "Ca", "Mg", "Zn", "Fe", "Al", "Ba", "Cu"};
    static const QStringList acids = {"HCl", "H₂SO₄", "HNO₃", "H₃PO₄", "H₂CO₃"};
    static const QStringList anions = {"Cl", "SO₄", "NO₃", "PO₄", "CO₃"};
    static const QStringList topics = {"Kislotalar", "Asoslar",   "Tuzlar",   "Oksidlar",
                                       "Metallar",   "Ionlar",    "Gidroliz", "Oksidlanish",
                                       "Organik",    "Galogenlar"};
    QList<SavedSet> out;
    const int per = std::max(0, reactions / std::max(1, sets));
    int k = 0;
    for (int s = 0; s < sets; ++s) {
        SavedSet set{topics[s % topics.size()] + QStringLiteral(" — ") +
                         QString::number(s / topics.size() + 1) + QStringLiteral("-mavzu"),
                     {}};
        for (int i = 0; i < per; ++i, ++k) {
            const QString m = metals[k % metals.size()];
            const int a = (k / metals.size()) % acids.size();
            switch (k % 5) {
                case 0:
                    set.items.append(
                        reactionOf({"2" + m, "2" + acids[a]}, {"2" + m + anions[a], "H₂"}));
                    break;
                case 1:
                    set.items.append(reactionOf({m + "O", acids[a]}, {m + anions[a], "H₂O"}));
                    break;
                case 2:
                    set.items.append(reactionOf({m + "(OH)₂", "2HCl"}, {m + "Cl₂", "2H₂O"}));
                    break;
                case 3:
                    set.items.append(reactionOf({"Ba²⁺", "SO₄²⁻"}, {"BaSO₄"}));
                    break;
                default:
                    set.items.append(reactionOf({"4" + m, "O₂"}, {"2" + m + "₂O"}));
                    break;
            }
        }
        out.append(std::move(set));
    }
    return out;
}

}  // namespace zm::test
