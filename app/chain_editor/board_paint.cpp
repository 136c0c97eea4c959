/*
 * Holds the painting helpers that the board's items share: style and colour shortcuts, a cache of
 * laid-out texts, and shapes whose smoothing follows one global flag.
 */
#include "app/chain_editor/board_paint.h"

#include <QHash>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "app/reaction/rich_text.h"

namespace zm::board_detail {

bool roughShapes = false;

QColor rgba(QRgb c) {
    return QColor::fromRgba(c);
}

// Writes the span tree as a string, with control characters closing the text, the style and the
// children, so that "ab" + "c" and "a" + "bc" get different keys.
void appendSpanKey(QString& out, const TextSpan& span) {
    out += span.text;
    out += QChar(1);
    if (span.style) {
        const TextStyle& st = *span.style;
        out += st.family + QString::number(st.size()) + u'/' + QString::number(st.weight) +
               (st.italic ? u'i' : u'r') + QString::number(st.color ? st.color->rgba() : 0, 16);
    }
    out += QChar(2);
    for (const InlineSpan& child : span.children)
        if (const auto* t = std::get_if<TextSpan>(&child.item)) appendSpanKey(out, *t);
    out += QChar(3);
}

std::shared_ptr<RichText> laidText(const TextSpan& span) {
    thread_local QHash<QString, std::shared_ptr<RichText>> cache;
    QString key;
    appendSpanKey(key, span);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    auto laid = std::make_shared<RichText>(span);
    // The cache is emptied as a whole when it grows past 4096 texts; callers still holding a text
    // keep it through their shared pointer.
    if (cache.size() > 4096) cache.clear();
    cache.insert(key, laid);
    return laid;
}

TextStyle styleOf(double size, int weight, QColor colour) {
    TextStyle s;
    s.fontSize = size;
    s.weight = weight;
    s.color = colour;
    return s;
}

void antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, !roughShapes);
}

void paintCircle(QPainter& p, QRectF r, QColor fill, QColor border, double width) {
    antialias(p);
    // A width of zero needs NoPen, because Qt draws a zero-width pen as a hairline.
    p.setPen(width > 0 ? QPen(border, width) : Qt::NoPen);
    p.setBrush(fill);
    // The stroke is centred on the outline, so half its width is taken off each side: in a 20 wide
    // rectangle with width 2 the ellipse is 18 wide and its outer edge touches the rectangle.
    const double inset = width / 2;
    p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
}

// Reads the turn from the painter's matrix and rotates back by it about the centre. The painter
// stays changed, so the caller must save and restore it.
void levelAbout(QPainter& p, QSizeF size) {
    const QTransform m = p.worldTransform();
    const double a = std::atan2(m.m12(), m.m11());
    if (std::abs(a) < 1e-6) return;
    p.translate(size.width() / 2, size.height() / 2);
    p.rotate(-a * 180 / std::numbers::pi);
    p.translate(-size.width() / 2, -size.height() / 2);
}

}  // namespace zm::board_detail
