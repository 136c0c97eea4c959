#pragma once
// The built-in catalogue of common organic compounds, grouped in categories,
// that the structure editor offers for insertion. Every entry draws its
// structure anew from a template builder; nothing is read from files or kept.

#include <QList>
#include <QString>
#include <functional>

#include "app/structure/structure.h"

namespace zm {

struct LibItem {
    QString name;
    // Returns a new structure at every call.
    std::function<Structure()> build;
};

struct LibCategory {
    QString name;
    QList<LibItem> items;
};

// The categories in display order, built on first use and never changed.
const QList<LibCategory>& kLibrary();

}  // namespace zm
