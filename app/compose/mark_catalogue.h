#pragma once
// The signs written over a reaction arrow that say under which conditions it
// runs (light, heating, pressure, the medium, hydrogenation …), in six groups
// with the meaning of each. The marks dialog of the compose screen and the
// chain editor's arrow-label dialog list them in this order.

#include <QList>
#include <QString>
#include <QStringList>

namespace zm {

struct MarkItem {
    QString symbol;   // what is written over the arrow
    QString meaning;  // shown as the chip's tooltip
};

struct MarkGroup {
    QString name;
    QString icon;  // an icon name of the icon font
    QList<MarkItem> items;
};

// The six groups, in display order.
const QList<MarkGroup>& kMarkGroups();
// Every item's symbol, group after group: what tells a catalogue mark from
// one the teacher typed.
const QStringList& kAllMarkSymbols();

}  // namespace zm
