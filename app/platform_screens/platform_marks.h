#pragma once
// The reactions the teacher marks in the platform browser, kept per file
// (by the file's id on the platform) for as long as the screen is open, so
// that reactions of any number of files and teachers are collected in one
// go. Positions are the platform's own positions in the file's list. Files
// keep the order in which their entries were made: the order in which their
// reactions were first shown, which is the order they are handed on in.

#include <QHash>
#include <QtGlobal>
#include <set>
#include <utility>
#include <vector>

namespace zm {

class PlatformMarks {
public:
    // Makes the file's (empty) entry when it has none: fixes its place.
    void touch(qint64 file);
    bool has(qint64 file) const { return index_.contains(file); }
    bool isMarked(qint64 file, int position) const;
    void setMarked(qint64 file, int position, bool marked);
    // Marks of one file, and of every file.
    int count(qint64 file) const;
    int total() const;
    // Marks every target, or unmarks them all when each is marked already;
    // marks outside the targets stay.
    void toggle(qint64 file, const std::vector<int>& targets);
    // Whether every target is marked (true for no targets).
    bool allMarked(qint64 file, const std::vector<int>& targets) const;
    // Files in the order their entries were made, each with its positions
    // ascending.
    std::vector<std::pair<qint64, std::vector<int>>> ordered() const;
    void clear();

private:
    std::set<int>* entry(qint64 file, bool create);
    const std::set<int>* entry(qint64 file) const;
    std::vector<std::pair<qint64, std::set<int>>> entries_;
    QHash<qint64, int> index_;  // file -> place in entries_
};

}  // namespace zm
