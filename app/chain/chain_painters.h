#pragma once
// The small painters of a chain drawing: the shaft and head of every arrow,
// one line of the bracket where a chain forks, and a label text with carbon
// marks; and markCarbon, which puts the carbon mark after every C that stands
// for a lone carbon atom (drawn as a small "(uglerod)" note beside it).

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

#include "app/reaction/text_style.h"

class QPainter;

namespace zm {

class RichText;

// The private-use character that follows a lone carbon C.
inline constexpr char16_t kCarbonMark = 0xE000;
// The note the mark is drawn as, at 0.55 of the text's size.
inline const QString kCarbonNote = QStringLiteral("(uglerod)");

// The text with the carbon mark after every C that is not part of a formula
// word: not after a Latin letter, ")" or "°", not before a Latin letter, a
// digit, a subscript digit or "(".
QString markCarbon(const QString& text);

// The shaft of a chain arrow across its box, with an open head at the right
// end (the left when reversed).
class LineArrowPainter {
public:
    LineArrowPainter(QColor color, bool head, bool reversed, double fontPx);
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const LineArrowPainter& old) const;

private:
    QColor color_;
    bool head_;
    bool reversed_;
    double fontPx_;
};

// One line of a fork's bracket: the upright at x = 1 (from the middle down for
// the first line, from the top to the middle for the last) and the arm.
class ForkPainter {
public:
    ForkPainter(QColor color, bool top, bool bottom);
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const ForkPainter& old) const;

private:
    QColor color_;
    bool top_;
    bool bottom_;
};

// A label text with carbon marks laid out at once as pieces on one baseline,
// each mark 0.2 × the size lower.
class MarkedPaint {
public:
    MarkedPaint(const QString& text, const TextStyle& style);
    ~MarkedPaint();
    MarkedPaint(MarkedPaint&&) noexcept;
    MarkedPaint& operator=(MarkedPaint&&) noexcept;

    double width() const { return width_; }
    double height() const { return height_; }
    QSizeF size() const { return {width_, height_}; }
    int pieceCount() const { return int(pieces_.size()); }
    void paint(QPainter& painter, QPointF offset) const;

private:
    struct Piece {
        std::shared_ptr<RichText> text;
        double shift;
        double width;
        double baseline;
    };
    std::vector<Piece> pieces_;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace zm
