#pragma once
// The teacher's reaction base: named sets of reactions in "baza.json" in the
// data folder. Nothing is kept in memory; every operation reads the whole
// file and every change rewrites it through "baza.json.tmp" and a rename.
// Set names are compared without regard to letter case.
//
// A "baza.json" that exists but cannot be read loads as an empty base. It is
// never replaced silently: before the next write a copy of it is kept beside
// it ("baza.buzilgan-<time>.json"), and takeNotice() tells the screens once.

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "app/reaction/reaction.h"

namespace zm {

// Shown in place of a set's name where the name is empty; the stored name
// stays as it is.
inline const QString kUnnamedSet = QStringLiteral("Nomsiz to'plam");

struct SavedSet {
    QString name;
    QList<ReactionPtr> items;
};

// A change to the base that could not be written. The message is shown to the user.
class BaseStoreError : public std::runtime_error {
public:
    explicit BaseStoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class BaseStore {
public:
    BaseStore() = delete;

    static inline const QString kOldFormSetName = QStringLiteral("Eski zelmoranlar");

    // The sets in file order; empty when there is no base or it cannot be
    // read. A file of the old flat form is rewritten as one set.
    static QList<SavedSet> load();
    // As load, but none when "baza.json" exists and cannot be read.
    static std::optional<QList<SavedSet>> loadWhole();
    // Replaces the set of the same name (any letter case) in its place, or
    // appends it; the name is stored as given. Throws BaseStoreError.
    static void saveSet(const QString& name, const QList<ReactionPtr>& items);
    // Removes every set of that name in any letter case and rewrites the
    // file. Throws BaseStoreError.
    static void deleteSet(const QString& name);
    static bool exists(const QString& name);
    // The sets that the bytes of an existing "baza.json" hold, decoded without
    // the store's state, so on any thread: none when they do not read in
    // full, or hold the old flat form (load() rewrites that one).
    static std::optional<QList<SavedSet>> _decodeWhole(const QByteArray& bytes);
    // Tells the store that "baza.json" read in full with this stamp, taken
    // before its bytes were read, as its own read would: a write over that
    // very file then need not decode it again.
    static void _noteWholeRead(const QString& stamp);
    // Replaces the whole base. Throws BaseStoreError.
    static void _write(const QList<SavedSet>& sets);
    // The path of "baza.json"; creates the data folder when missing.
    static QString _file();

    // A message about an unreadable base for the user, given once per event
    // (the base was found unreadable, or a copy of it was kept); none else.
    static std::optional<QString> takeNotice();
    // The copy kept of the last unreadable base, if one was made in this run.
    static std::optional<QString> lastBrokenCopy();

    static bool sameName(const QString& a, const QString& b);
};

}  // namespace zm
