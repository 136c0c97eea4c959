#pragma once
// What the selection screen for test generation remembers while it is open:
// the reactions marked in each set (in the order the marks were made), the
// search hits over all sets, the current hit and the width of the set pane.
// The screen asks; this computes.

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace zm {

struct SelectionHit {
    int setIndex = 0;
    int itemIndex = 0;
    int start = 0;
    int end = 0;
    bool operator==(const SelectionHit&) const = default;
};

class GenerateSelection {
public:
    // Marks of one set, in the order made; an entry may be empty and stays.
    using Marks = std::vector<int>;

    bool isMarked(int setIndex, int item) const;
    void setMarked(int setIndex, int item, bool marked);
    void toggle(int setIndex, int item) { setMarked(setIndex, item, !isMarked(setIndex, item)); }
    int markedCount(int setIndex) const;
    int totalSelected() const;
    // Marks all reactions of the set, or clears them when all are marked
    // (an empty set counts as fully marked).
    void toggleAll(int setIndex, int itemCount);
    bool allMarked(int setIndex, int itemCount) const { return markedCount(setIndex) == itemCount; }

    // (set, item) pairs for the generator: sets in ascending index, items of
    // each set in ascending order.
    std::vector<std::pair<int, int>> generateOrder() const;

    // Hits of `query` over the plain equation texts of every set.
    static std::vector<SelectionHit> hits(const QString& query, const QList<QStringList>& equations);
    // The same over equations and a query already passed through _norm.
    static std::vector<SelectionHit> normalisedHits(const QString& normQuery,
                                                    const QList<QStringList>& normEquations);

    // The current hit index after stepping by delta among n hits, wrapping around.
    static int stepped(int current, int delta, int n);

    // The left pane's width for a body width: fraction × width clamped to
    // [200, max(200, width − 420)].
    static double paneWidth(double fraction, double bodyWidth);

private:
    std::vector<std::pair<int, Marks>> marks_;  // insertion-ordered
    Marks* entry(int setIndex, bool create);
    const Marks* entry(int setIndex) const;
};

}  // namespace zm
