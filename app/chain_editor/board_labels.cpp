/*
 * Turns the items of an arrow into rich text and switches them between known and unknown. Both
 * work on the item lists alone and return new values, so the caller has to store the result and
 * lay the board out again.
 */
#include "app/chain_editor/board_labels.h"

#include "app/chain_editor/board_paint.h"
#include "app/theme/zm_palette.h"

namespace zm {

using namespace board_detail;

TextSpan labelSpans(const GItems& items, const QColor& colour, const ZmPalette& palette) {
    TextSpan root{QString(), styleOf(12.5, 600, colour), {}};
    const QColor accent = rgba(palette.accent);
    // The separator depends on the item about to be added: "t" then "p" reads "t, p", while "t"
    // then "°C" reads "t °C". The first item gets none.
    bool first = true;
    for (const GItemPtr& item : items) {
        if (!first)
            root.children.push_back(
                {TextSpan{item->text.startsWith(QStringLiteral("°C")) ? QStringLiteral(" ")
                                                                      : QStringLiteral(", "),
                          {},
                          {}}});
        first = false;
        const QString text =
            item->unknown && item->text.isEmpty() ? QStringLiteral("?") : item->text;
        if (item->unknown) {
            root.children.push_back({TextSpan{text, styleOf(12.5, 800, accent), {}}});
            if (!item->letter.isEmpty())
                root.children.push_back({TextSpan{
                    QStringLiteral("\u2009") + item->letter, styleOf(8.25, 900, accent), {}}});
        } else {
            root.children.push_back({TextSpan{text, {}, {}}});
        }
    }
    return root;
}

std::pair<GItems, GItems> toggleUnknown(const GItems& top, const GItems& bottom) {
    if (top.isEmpty() && bottom.isEmpty())
        return {{makeItem({.text = QString(), .unknown = true})}, {}};
    // Both lists are judged together: a single known item below makes the items above unknown as
    // well, and only the next tap turns them all back.
    bool all = true;
    for (const GItems* list : {&top, &bottom})
        for (const GItemPtr& i : *list) all = all && i->unknown;
    auto map = [all](const GItems& list) {
        GItems out;
        for (const GItemPtr& i : list) {
            if (all) {
                // An item without text was visible only as "?", so nothing would be left of it
                // once known. Both returned lists can therefore be empty.
                if (!i->text.isEmpty()) out.append(i->withUnknown(false));
            } else {
                out.append(i->withUnknown(true));
            }
        }
        return out;
    };
    return {map(top), map(bottom)};
}

}  // namespace zm
