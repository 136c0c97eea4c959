#pragma once
// Small readings of the chain's mirror that the board's layout and its edits
// share.

#include <QList>
#include <QString>

#include "app/chain_editor/genetic_screen_state.h"

namespace zm::board_detail {

// Leading digits of the trimmed text: the substance's coefficient.
inline QString coefOf(const QString& text) {
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    return t.left(n);
}

inline QList<GEPtr> rightsOf(const GN& n) {
    QList<GEPtr> out;
    for (const GEPtr& e : n.edges)
        if (e->dir == 0) out.append(e);
    return out;
}

}  // namespace zm::board_detail
