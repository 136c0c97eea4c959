#pragma once
// The placeholders "Hal" (a halogen) and "Me" (a metal) as written in formula
// texts and atom labels: bare, or numbered Hal¹ … Hal³, Me¹ … Me³ when a
// reaction needs different ones, each index with its own list of element
// symbols. Here the tokens are found, numbered and written; turning a whole
// reaction into the concrete reactions it stands for is ReactionPlaceholders'
// work. Values only, safe on any thread.

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "app/structure/structure.h"

namespace zm {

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

}  // namespace zm
