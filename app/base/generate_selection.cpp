/*
 * Holds the marked items per set and works out search hits, hit stepping and the left pane's width
 * without touching a widget. Marks are kept in the order they were made, and generateOrder sorts
 * them on the way out. An item appears at most once in its set's list, which the counts rely on.
 */
#include "app/base/generate_selection.h"

#include <algorithm>

#include "app/reaction/search_norm.h"

namespace zm {

// The pointer leads into marks_, so use it before another entry is added, which may move the
// elements.
GenerateSelection::Marks* GenerateSelection::entry(int setIndex, bool create) {
    for (auto& [s, m] : marks_)
        if (s == setIndex) return &m;
    if (!create) return nullptr;
    marks_.emplace_back(setIndex, Marks{});
    return &marks_.back().second;
}

const GenerateSelection::Marks* GenerateSelection::entry(int setIndex) const {
    for (const auto& [s, m] : marks_)
        if (s == setIndex) return &m;
    return nullptr;
}

bool GenerateSelection::isMarked(int setIndex, int item) const {
    const Marks* m = entry(setIndex);
    return m && std::find(m->begin(), m->end(), item) != m->end();
}

void GenerateSelection::setMarked(int setIndex, int item, bool marked) {
    // Unmarking also creates the entry if there is none. An empty entry adds nothing to the counts
    // or to the order.
    Marks* m = entry(setIndex, true);
    auto it = std::find(m->begin(), m->end(), item);
    if (marked && it == m->end()) m->push_back(item);
    if (!marked && it != m->end()) m->erase(it);
}

int GenerateSelection::markedCount(int setIndex) const {
    const Marks* m = entry(setIndex);
    return m ? int(m->size()) : 0;
}

int GenerateSelection::totalSelected() const {
    int n = 0;
    for (const auto& [s, m] : marks_) n += int(m.size());
    return n;
}

void GenerateSelection::toggleAll(int setIndex, int itemCount) {
    Marks* m = entry(setIndex, true);
    // Compares counts, not items. With four items and only 2 marked, the list becomes 2, 0, 1, 3;
    // a second call clears it.
    if (int(m->size()) == itemCount) {
        m->clear();
        return;
    }
    for (int i = 0; i < itemCount; ++i)
        if (std::find(m->begin(), m->end(), i) == m->end()) m->push_back(i);
}

std::vector<std::pair<int, int>> GenerateSelection::generateOrder() const {
    std::vector<int> sets;
    for (const auto& [s, m] : marks_) sets.push_back(s);
    std::sort(sets.begin(), sets.end());
    std::vector<std::pair<int, int>> out;
    for (int s : sets) {
        // Sorts a copy, so marks_ keeps its order. Marks {3, 0} in set 1 and {2} in set 0 give
        // (0,2), (1,0), (1,3).
        Marks items = *entry(s);
        std::sort(items.begin(), items.end());
        for (int i : items) out.emplace_back(s, i);
    }
    return out;
}

std::vector<SelectionHit> GenerateSelection::hits(const QString& query, const QList<QStringList>& equations) {
    QList<QStringList> normalised;
    normalised.reserve(equations.size());
    for (const QStringList& set : equations) {
        QStringList texts;
        texts.reserve(set.size());
        for (const QString& e : set) texts.append(_norm(e));
        normalised.append(texts);
    }
    return normalisedHits(_norm(query.trimmed()), normalised);
}

// Both arguments must already be normalised. The loops yield hits sorted by set and item, as
// GenerateScreen::cardHits needs.
std::vector<SelectionHit> GenerateSelection::normalisedHits(const QString& normQuery,
                                                            const QList<QStringList>& normEquations) {
    std::vector<SelectionHit> out;
    if (normQuery.isEmpty()) return out;
    for (int s = 0; s < normEquations.size(); ++s)
        for (int i = 0; i < normEquations[s].size(); ++i)
            for (const TextHit& h : findNormalisedHits(normEquations[s][i], normQuery))
                out.push_back({s, i, h.start, h.end});
    return out;
}

int GenerateSelection::stepped(int current, int delta, int n) {
    if (n <= 0) return 0;
    // In C++ the remainder of a negative number is negative, hence the added n: from 0 back by one
    // with n = 5, -1 + 5 gives 4.
    return ((current + delta) % n + n) % n;
}

double GenerateSelection::paneWidth(double fraction, double bodyWidth) {
    // Keeps the upper limit from falling below 200, as std::clamp requires: a body 500 wide gives
    // 200, not 80.
    const double hi = std::max(200.0, bodyWidth - 420.0);
    return std::clamp(fraction * bodyWidth, 200.0, hi);
}

}  // namespace zm
