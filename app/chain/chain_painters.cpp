/*
 * Draws the strokes and label texts of a chain through QPainter. markCarbon writes a private-use
 * character into a label and MarkedPaint later splits the text at that same character, so the two
 * work together only through kCarbonMark. The arrow and fork painters keep nothing but their
 * parameters, take the box at paint time and leave the painter's state as they found it.
 */
#include "app/chain/chain_painters.h"

#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <algorithm>

#include "app/reaction/rich_text.h"

namespace zm {

QString markCarbon(const QString& text) {
    // Both lookarounds consume nothing, so just the C itself is replaced: "C + O₂" gains a mark,
    // "CO₂" does not. The mark is not among the excluded followers, so a second pass over the same
    // text would add a second mark.
    static const QRegularExpression carbon(QStringLiteral("(?<![A-Za-z)°])C(?![A-Za-z0-9₀-₉(])"));
    if (!text.contains(u'C')) return text;
    QString out = text;
    out.replace(carbon, QStringLiteral("C") + QChar(kCarbonMark));
    return out;
}

LineArrowPainter::LineArrowPainter(QColor color, bool head, bool reversed, double fontPx)
    : color_(color), head_(head), reversed_(reversed), fontPx_(fontPx) {}

void LineArrowPainter::paint(QPainter& painter, QSizeF size) const {
    const double f = fontPx_, w = size.width(), h = size.height();
    // The stroke never gets thinner than 1: f = 10 would give 0.9 and is raised, f = 20 gives 1.8.
    QPen pen(color_, std::max(1.0, 0.09 * f));
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    if (head_) {
        const double len = 0.5 * f, spread = 0.3 * f;
        if (reversed_) {
            painter.drawLine(QPointF(len, h / 2 - spread), QPointF(0, h / 2));
            painter.drawLine(QPointF(len, h / 2 + spread), QPointF(0, h / 2));
        } else {
            painter.drawLine(QPointF(w - len, h / 2 - spread), QPointF(w, h / 2));
            painter.drawLine(QPointF(w - len, h / 2 + spread), QPointF(w, h / 2));
        }
    }
    painter.restore();
}

bool LineArrowPainter::shouldRepaint(const LineArrowPainter& old) const {
    return old.color_ != color_ || old.head_ != head_ || old.reversed_ != reversed_ ||
           old.fontPx_ != fontPx_;
}

ForkPainter::ForkPainter(QColor color, bool top, bool bottom)
    : color_(color), top_(top), bottom_(bottom) {}

void ForkPainter::paint(QPainter& painter, QSizeF size) const {
    const double w = size.width(), h = size.height();
    QPen pen(color_, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.save();
    painter.setPen(pen);
    // With neither flag set the upright runs the full height, which lets the lines stacked between
    // first and last join into one bracket.
    painter.drawLine(QPointF(1, top_ ? h / 2 : 0), QPointF(1, bottom_ ? h / 2 : h));
    painter.drawLine(QPointF(1, h / 2), QPointF(w, h / 2));
    painter.restore();
}

bool ForkPainter::shouldRepaint(const ForkPainter& old) const {
    return old.color_ != color_ || old.top_ != top_ || old.bottom_ != bottom_;
}

MarkedPaint::MarkedPaint(const QString& text, const TextStyle& style) {
    const double s = style.size();
    TextStyle note = style;
    note.fontSize = 0.55 * s;
    note.italic = false;
    note.weight = 400;
    // Lays out one piece at once and appends it to the run: widths add up, while the height is
    // that of the tallest piece.
    auto add = [&](const QString& piece, const TextStyle& st, double shift) {
        auto laid = std::make_shared<RichText>(TextSpan{piece, st, {}}, st.color);
        const QSizeF size = laid->size();
        pieces_.push_back({laid, shift, size.width(), laid->baseline()});
        width_ += size.width();
        height_ = std::max(height_, size.height());
    };
    const QStringList parts = text.split(QChar(kCarbonMark));
    // A note belongs between two neighbouring parts, so n parts give n - 1 notes. Empty parts are
    // skipped, and a marked C at the end of a text yields just "C" and its note.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) add(parts[i], style, 0);
        if (i + 1 < parts.size()) add(kCarbonNote, note, 0.2 * s);
    }
    // An empty text still gets one piece, so paint can rely on a first baseline.
    if (pieces_.empty()) add(QString(), style, 0);
}

MarkedPaint::~MarkedPaint() = default;
MarkedPaint::MarkedPaint(MarkedPaint&&) noexcept = default;
MarkedPaint& MarkedPaint::operator=(MarkedPaint&&) noexcept = default;

void MarkedPaint::paint(QPainter& painter, QPointF offset) const {
    if (pieces_.empty()) return;
    const double base = pieces_.front().baseline;
    double x = offset.x();
    for (const Piece& piece : pieces_) {
        // Lines the piece up with the first baseline, then lowers it by its shift: baselines 16
        // and 9 with a shift of 4 put the note 11 below the offset.
        piece.text->paint(painter, QPointF(x, offset.y() + base - piece.baseline + piece.shift));
        x += piece.width;
    }
}

}  // namespace zm
