#pragma once
// One reaction for a whole family of elements: formula texts and atom labels
// may hold the placeholders "Hal" (a halogen) and "Me" (a metal), numbered
// Hal¹ … Hal³, Me¹ … Me³ when a reaction needs different ones. Each index has
// its own list of element symbols (Reaction::hs and Reaction::ms). Here the
// placeholders are found and numbered, and a reaction is turned into the
// concrete reactions it stands for.
//
// Everything works on values only and is safe to call from a worker thread.

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "app/reaction/reaction.h"
#include "app/structure/structure.h"

namespace zm {

class ZmRandom;

// "(Hal|Me)([¹²³])?": group 1 the kind, group 2 the optional index digit.
// Case-sensitive and unanchored, so "Me" counts inside a longer formula too.
// Compiled once, on first use.
const QRegularExpression& kPlaceholder();

// The index a token addresses: 0 for the bare token and for "¹", 1 for "²",
// 2 for "³".
int placeholderIndex(const QRegularExpressionMatch& token);

// Indices used per kind: always exactly "Hal" then "Me", each with the indices
// in the order they were first met (empty when the kind does not occur).
using PlaceholderUse = QList<QPair<QString, QList<int>>>;
PlaceholderUse placeholdersIn(const QStringList& texts);

// The token for a kind and index: numbered gives the name and the superscript
// of index + 1 ("Me²"), otherwise the bare name.
QString placeholderText(const QString& kind, int index, bool numbered);

// A copy in which every atom labelled exactly `name` carries `name` + "¹";
// used when a kind gets its second option list.
Structure numberPlaceholder(const Structure& structure, const QString& name);

// The option lists of both kinds while a structure is being edited. Held by
// value: the editor may change them without touching the caller's lists.
struct PhSets {
    QList<QStringList> hal;
    QList<QStringList> me;

    PhSets(QList<QStringList> halSets, QList<QStringList> meSets)
        : hal(std::move(halSets)), me(std::move(meSets)) {}

    // `hal` for exactly "Hal", `me` for anything else.
    QList<QStringList>& of(const QString& kind) { return kind == QLatin1String("Hal") ? hal : me; }
    const QList<QStringList>& of(const QString& kind) const {
        return kind == QLatin1String("Hal") ? hal : me;
    }
};

// No reaction expands into more concrete reactions than this.
inline constexpr int kMaxConcreteReactions = 300;

struct ReactionPlaceholders {
    // A reaction without chain that has option lists of either kind. The texts
    // are not searched.
    static bool hasPlaceholders(const Reaction& reaction);

    // The concrete reactions, at most 300: Hal choices varying slowest, each
    // with the Me choices in order; a choice never repeats a symbol. A reaction
    // without placeholders gives itself. Empty when the lists allow no choice.
    static QList<ReactionPtr> expand(const ReactionPtr& reaction);

    // One of expand() at random; the reaction itself when that is empty.
    static ReactionPtr concrete(const ReactionPtr& reaction, ZmRandom& random);
};

}  // namespace zm
