#pragma once
// Whole-file writes that a crash cannot tear, and copies of files that could
// not be read, for the JSON stores (the reaction base, the stored tests, the
// topics).
//
// A write goes to "<file>.tmp", is synced to disk and is then renamed over
// the file: afterwards the file holds the old or the new content, never a
// mixture. An unreadable file is never simply overwritten: the store keeps a
// copy of it beside it first ("<name>.buzilgan-<time>.json").

#include <QByteArray>
#include <QString>
#include <optional>

namespace zm {

// A store's file as read whole: missing, there but not readable as a file,
// or its bytes (which the store then decodes).
struct StoreFileBytes {
    enum class State { Missing, Unreadable, Read } state = State::Missing;
    QByteArray bytes;
};
StoreFileBytes readStoreFile(const QString& path);

// Writes bytes over path through "<path>.tmp", synced before the rename.
// Gives the reason when it failed; the old file is then unchanged.
std::optional<QString> writeFileSafely(const QString& path, const QByteArray& bytes);

struct BrokenCopy {
    QString path;       // where the copy lies
    bool made = false;  // false: an earlier copy with the same bytes was found
};

// Keeps a copy of the (unreadable) file at path beside it, unless a copy with
// the same bytes is already there. The copy is named plainName when that is
// given and still free, else "<base>.buzilgan-<time>.json" (with "-2", "-3"
// when the name is taken); an earlier copy is never replaced. None when no
// copy could be made.
std::optional<BrokenCopy> keepBrokenCopy(const QString& path, const QString& plainName = {});

// A text that changes whenever the file at path is written or replaced
// (its identity on disk, size and modification time); empty when there is
// no file.
QString fileStamp(const QString& path);

// Makes keepBrokenCopy fail, for tests of what a store does then (file
// permissions do not stop a process that runs as root).
void failBrokenCopiesForTesting(bool fail);

}  // namespace zm
