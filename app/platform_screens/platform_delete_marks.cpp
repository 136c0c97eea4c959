/*
 * Keeps the dialog's ticks in two separate records: the files ticked whole, and per file a list of
 * single positions. A whole tick overrides the single ones when they are read, and nothing is
 * copied between the two. itemIndex_ holds each file's place in items_, so an entry is not erased
 * by itself, which would shift the places after it; clear() empties all three together.
 */
#include "app/platform_screens/platform_delete_marks.h"

#include <algorithm>

namespace zm {

bool PlatformDeleteMarks::isWhole(qint64 file) const {
    return std::find(whole_.begin(), whole_.end(), file) != whole_.end();
}

PlatformDeleteMarks::Box PlatformDeleteMarks::fileBox(qint64 file) const {
    if (isWhole(file)) return Box::Ticked;
    auto it = itemIndex_.constFind(file);
    // An entry outlives its last tick, so finding one is not enough: its list must also hold
    // something.
    if (it != itemIndex_.constEnd() && !items_[size_t(*it)].second.empty()) return Box::Partial;
    return Box::Empty;
}

void PlatformDeleteMarks::toggleWhole(qint64 file) {
    auto it = std::find(whole_.begin(), whole_.end(), file);
    if (it != whole_.end())
        whole_.erase(it);
    else
        whole_.push_back(file);
}

bool PlatformDeleteMarks::itemTicked(qint64 file, int position) const {
    if (isWhole(file)) return true;
    auto it = itemIndex_.constFind(file);
    if (it == itemIndex_.constEnd()) return false;
    const std::vector<int>& ticks = items_[size_t(*it)].second;
    return std::find(ticks.begin(), ticks.end(), position) != ticks.end();
}

void PlatformDeleteMarks::setItem(qint64 file, int position, bool ticked) {
    if (position < 0) return;
    auto it = itemIndex_.constFind(file);
    if (it == itemIndex_.constEnd()) {
        // Unticking must not create an entry, because the entry's place sets the file's turn in
        // removals().
        if (!ticked) return;
        itemIndex_.insert(file, int(items_.size()));
        items_.emplace_back(file, std::vector<int>{});
        it = itemIndex_.constFind(file);
    }
    std::vector<int>& ticks = items_[size_t(*it)].second;
    auto at = std::find(ticks.begin(), ticks.end(), position);
    if (ticked && at == ticks.end()) ticks.push_back(position);
    if (!ticked && at != ticks.end()) ticks.erase(at);
}

int PlatformDeleteMarks::reactionCount() const {
    int n = 0;
    // With file 5 ticked whole over 2 stored ticks and file 8 holding 3, the result is 3.
    for (const auto& [file, ticks] : items_)
        if (!isWhole(file)) n += int(ticks.size());
    return n;
}

QString PlatformDeleteMarks::summary() const {
    QStringList parts;
    if (wholeCount() > 0) parts << QString::number(wholeCount()) + QStringLiteral(" ta fayl");
    if (const int m = reactionCount(); m > 0)
        parts << QString::number(m) + QStringLiteral(" ta zelmoran");
    return parts.join(QStringLiteral(" va "));
}

std::vector<std::pair<qint64, std::vector<int>>> PlatformDeleteMarks::removals() const {
    std::vector<std::pair<qint64, std::vector<int>>> out;
    for (const auto& [file, ticks] : items_)
        if (!isWhole(file) && !ticks.empty()) out.emplace_back(file, ticks);
    return out;
}

void PlatformDeleteMarks::clear() {
    whole_.clear();
    items_.clear();
    itemIndex_.clear();
}

QString platformDeleteQuestion(const QString& summary) {
    return summary + QStringLiteral(
                         " platformadan butunlay o'chiriladi. Qaytarib bo'lmaydi.\nQurilmangizdagi "
                         "bazaga tegilmaydi.");
}

}  // namespace zm
