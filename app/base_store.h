#pragma once
// The reaction base: the teacher's named sets of reactions in "baza.json" in
// the data folder. Nothing is kept in memory: every operation reads the whole
// file again and every change rewrites it whole, through "baza.json.tmp" and a
// rename, so that a reader never sees a half-written base.
//
// File: a list of {"name": text, "items": [reaction objects]}. The older form,
// a flat list of reaction objects, is still read as one set "Eski zelmoranlar"
// and rewritten in the current form.

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "app/reaction.h"

namespace zm {

// One named set of the base. Names compare without regard to letter case.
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
    // The sets in file order; empty when there is no base or it cannot be read.
    static QList<SavedSet> load();
    // Stores the reactions as the set of that name: in the place of a set of
    // the same name (any letter case), else at the end. Throws BaseStoreError.
    static void saveSet(const QString& name, const QList<ReactionPtr>& items);
    // Removes every set of that name (any letter case). Throws BaseStoreError.
    static void deleteSet(const QString& name);
    static bool exists(const QString& name);

    // Replaces the whole base. A "baza.json" that exists but cannot be read is
    // first copied aside under a name that says it is broken and when; when
    // that copy cannot be made, nothing is written. Throws BaseStoreError.
    static void write(const QList<SavedSet>& sets);
    // The path of "baza.json"; creates the data folder when missing.
    static QString file();

    // The copy of an unreadable base kept before it was replaced, answered
    // once: a later call answers nothing until another copy is kept.
    static std::optional<QString> takeBrokenCopy();

private:
    struct Loaded {
        QList<SavedSet> sets;
        bool unreadable = false;  // the file exists but could not be read
    };
    static Loaded load_();
    static void write_(const QList<SavedSet>& sets, bool unreadable);
};

}  // namespace zm
