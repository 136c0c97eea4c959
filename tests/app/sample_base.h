/*
 * Builds a list of saved sets in memory, with nothing random, so equal arguments give equal sets.
 * One running counter picks the metals, the anion and the equation pattern, and it does not start
 * again with each set, so neighbouring sets differ.
 */
#pragma once
// A base of school reactions of a given size, for benchmarks and screenshots:
// sets named after topics, each reaction a plausible equation.

#include <QList>
#include <QStringList>

#include "app/base_store.h"
#include "tests/app/base_fixtures.h"

namespace zm::test {

inline QList<SavedSet> sampleBase(int sets, int reactions) {
    static const QStringList metals = {"Na", "K", "Li"};
    static const QStringList divalent = {"Ca", "Mg", "Zn", "Fe", "Ba", "Cu"};
    static const QStringList topics = {"Kislotalar", "Asoslar",   "Tuzlar",   "Oksidlar",
                                       "Metallar",   "Ionlar",    "Gidroliz", "Oksidlanish",
                                       "Organik",    "Galogenlar"};
    QList<SavedSet> out;
    // Whole division drops the remainder: 40 reactions in 6 sets give 6 each, 36 in all. The inner
    // max prevents a division by zero, the outer one turns a negative count into empty sets.
    const int per = std::max(0, reactions / std::max(1, sets));
    int k = 0;
    for (int s = 0; s < sets; ++s) {
        // After the ten topics the names start over with the next number: set 0 is "Kislotalar —
        // 1-mavzu", set 10 "Kislotalar — 2-mavzu".
        SavedSet set{topics[s % topics.size()] + QStringLiteral(" — ") +
                         QString::number(s / topics.size() + 1) + QStringLiteral("-mavzu"),
                     {}};
        for (int i = 0; i < per; ++i, ++k) {
            const QString m = metals[k % metals.size()];
            const QString d = divalent[k % divalent.size()];
            // Changes only after a full round of the three metals: k 0 to 2 give Cl, 3 to 5 give
            // NO₃.
            const int a = (k / metals.size()) % 2;
            const QString mono = a ? QStringLiteral("NO₃") : QStringLiteral("Cl");
            switch (k % 5) {
                case 0:
                    set.items.append(reactionOf({"2" + m, "2H" + mono}, {"2" + m + mono, "H₂"}));
                    break;
                case 1:
                    set.items.append(reactionOf({d + "O", "2HCl"}, {d + "Cl₂", "H₂O"}));
                    break;
                case 2:
                    set.items.append(reactionOf({d + "(OH)₂", "H₂SO₄"}, {d + "SO₄", "2H₂O"}));
                    break;
                case 3:
                    set.items.append(reactionOf({"Ba²⁺", "SO₄²⁻"}, {"BaSO₄"}));
                    break;
                default:
                    set.items.append(reactionOf({"2" + d, "O₂"}, {"2" + d + "O"}));
                    break;
            }
        }
        out.append(std::move(set));
    }
    return out;
}

}  // namespace zm::test
