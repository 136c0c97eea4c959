#pragma once
// What the teacher ticks in the dialog that deletes their own uploads from
// the platform: whole files, and single reactions inside files (positions
// in the file's list as fetched). Single ticks of a file stay stored while
// the whole file is ticked, but are neither counted nor sent; unticking the
// whole file brings them back.

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace zm {

class PlatformDeleteMarks {
public:
    enum class Box { Empty, Partial, Ticked };

    // The file's box: ticked when the whole file is ticked, half-ticked when
    // some of its reactions are.
    Box fileBox(qint64 file) const;
    // Ticks the whole file, or unticks it (a half-ticked box becomes ticked).
    void toggleWhole(qint64 file);
    bool isWhole(qint64 file) const;
    // A reaction's box: ticked with its whole file, else by its own tick.
    bool itemTicked(qint64 file, int position) const;
    void setItem(qint64 file, int position, bool ticked);

    int wholeCount() const { return int(whole_.size()); }
    // Single reactions of files not ticked whole.
    int reactionCount() const;
    bool hasSelection() const { return wholeCount() > 0 || reactionCount() > 0; }
    // "2 ta fayl va 3 ta zelmoran", either part alone when the other is 0.
    QString summary() const;
    // The single removals to send, files in the order first ticked, each with
    // its positions in the order ticked; files ticked whole are left out.
    std::vector<std::pair<qint64, std::vector<int>>> removals() const;
    // Files ticked whole, in the order ticked.
    const std::vector<qint64>& wholeFiles() const { return whole_; }
    void clear();

private:
    std::vector<qint64> whole_;
    std::vector<std::pair<qint64, std::vector<int>>> items_;
    QHash<qint64, int> itemIndex_;
};

// The confirmation's text for a summary.
QString platformDeleteQuestion(const QString& summary);

}  // namespace zm
