/*
 * Stores marks as one ordered set of positions per file, in a vector that keeps the order of entry
 * creation, with index_ to find a file's place in it. Entries stay when their last mark goes, so
 * places in index_ hold until clear() empties both.
 */
#include "app/platform_screens/platform_marks.h"

namespace zm {

// The returned pointer goes into entries_ and holds only until another entry is added, since the
// vector may then move its elements.
std::set<int>* PlatformMarks::entry(qint64 file, bool create) {
    if (auto it = index_.constFind(file); it != index_.constEnd())
        return &entries_[size_t(*it)].second;
    if (!create) return nullptr;
    index_.insert(file, int(entries_.size()));
    entries_.emplace_back(file, std::set<int>{});
    return &entries_.back().second;
}

const std::set<int>* PlatformMarks::entry(qint64 file) const {
    auto it = index_.constFind(file);
    return it == index_.constEnd() ? nullptr : &entries_[size_t(*it)].second;
}

void PlatformMarks::touch(qint64 file) {
    entry(file, true);
}

bool PlatformMarks::isMarked(qint64 file, int position) const {
    const std::set<int>* marks = entry(file);
    return marks && marks->count(position) > 0;
}

void PlatformMarks::setMarked(qint64 file, int position, bool marked) {
    if (position < 0) return;
    // Only marking may create an entry; unmarking in an unknown file gets null and ends below.
    std::set<int>* marks = entry(file, marked);
    if (!marks) return;
    if (marked)
        marks->insert(position);
    else
        marks->erase(position);
}

int PlatformMarks::count(qint64 file) const {
    const std::set<int>* marks = entry(file);
    return marks ? int(marks->size()) : 0;
}

int PlatformMarks::total() const {
    int n = 0;
    for (const auto& [file, marks] : entries_) n += int(marks.size());
    return n;
}

bool PlatformMarks::allMarked(qint64 file, const std::vector<int>& targets) const {
    for (int p : targets)
        if (!isMarked(file, p)) return false;
    return true;
}

void PlatformMarks::toggle(qint64 file, const std::vector<int>& targets) {
    // Decided once, before the loop changes anything. With marks {0, 5, 7} and targets {0, 2, 5}
    // the first call gives {0, 2, 5, 7}, the second {7}.
    const bool unmark = allMarked(file, targets);
    std::set<int>* marks = entry(file, true);
    for (int p : targets) {
        if (p < 0) continue;
        if (unmark)
            marks->erase(p);
        else
            marks->insert(p);
    }
}

std::vector<std::pair<qint64, std::vector<int>>> PlatformMarks::ordered() const {
    std::vector<std::pair<qint64, std::vector<int>>> out;
    out.reserve(entries_.size());
    for (const auto& [file, marks] : entries_)
        out.emplace_back(file, std::vector<int>(marks.begin(), marks.end()));
    return out;
}

void PlatformMarks::clear() {
    entries_.clear();
    index_.clear();
}

}  // namespace zm
