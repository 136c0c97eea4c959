#pragma once
// Rich text as a tree of spans: runs of text with a style, and fixed-size
// inline boxes (arrows, structures, icons) that paint themselves. A span
// without a style of its own takes its parent's.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "app/reaction/text_style.h"

class QPainter;

namespace zm {

// A box of exactly `size` inside a line of text, centred on the line's middle,
// or standing on the baseline (its bottom edge on it) when `onBaseline`. The
// size is kept so that text can be measured without painting the child.
struct ZmPlaceholderSpan {
    QSizeF size;
    bool onBaseline = false;
    std::optional<TextStyle> style{};
    // Paints the child into its box; `ink` is the colour of the text around it.
    std::function<void(QPainter&, const QRectF& box, const QColor& ink)> paint{};
    // For a box the user can tap: the hint shown under the pointer and the
    // link a tap opens.
    QString tooltip{};
    QUrl link{};
};

struct InlineSpan;

struct TextSpan {
    QString text{};
    std::optional<TextStyle> style{};
    std::vector<InlineSpan> children;
};

struct InlineSpan {
    std::variant<TextSpan, ZmPlaceholderSpan> item;
};

}  // namespace zm
