#pragma once
// Whole-file writes that a crash cannot tear, and copies of files that could
// not be read, for the JSON stores (the reaction base, the stored tests, the
// topics, the groups, the sign-in and platform files, the look).
//
// A write goes to "<file>.tmp", readable and writable by the owner only, is
// synced to disk and is then renamed over the file: afterwards the file holds
// the old or the new content, never a mixture. An unreadable file is never
// simply overwritten: the store keeps a copy of it beside it first
// ("<name>.buzilgan-<time>.json"). A temporary file that a killed save left
// behind is removed by the next run.

#include <QByteArray>
#include <QString>
#include <optional>
#include <system_error>

namespace zm {

// A store's file as read whole: missing, there but not readable as a file,
// or its bytes (which the store then decodes).
struct StoreFileBytes {
    enum class State { Missing, Unreadable, Read } state = State::Missing;
    QByteArray bytes;
};
StoreFileBytes readStoreFile(const QString& path);

// Writes bytes over path through "<path>.tmp" (owner-only), synced before the
// rename; the file then has the owner-only rights too. Gives the reason for
// the teacher (fileErrorText) when it failed; the old file is then unchanged.
std::optional<QString> writeFileSafely(const QString& path, const QByteArray& bytes);

// Why a file in folder could not be written or kept, for the teacher: the
// common reasons in Uzbek (no permission, a read-only folder, a full disk, a
// folder standing in the file's place), the system's own text for the rest.
QString fileErrorText(const std::error_code& error, const QString& folder);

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

// Removes, once per run and file, the temporary files of the file at path
// that an earlier run left behind: "<file>.tmp", and with toolkitNames also
// the "<file>.XXXXXX" that the toolkit's saving made (six letters of both
// cases). Only files last changed
// before this program started, and not in the last seconds, are removed:
// those a save of this run, or of another running copy of the program, may
// still hold are left.
void removeLeftoverTemporaries(const QString& path, bool toolkitNames = false);
// Removes every temporary file of the file at path, of any age, as above
// (for a sign-out: no copy of the token may stay). One that cannot be removed
// is emptied; false when that failed too.
bool removeTemporaries(const QString& path, bool toolkitNames = false);

// Makes keepBrokenCopy fail, for tests of what a store does then (file
// permissions do not stop a process that runs as root).
void failBrokenCopiesForTesting(bool fail);
// Lets removeLeftoverTemporaries look at every file again, as at a new start.
void tidyTemporariesAgainForTesting();

}  // namespace zm
