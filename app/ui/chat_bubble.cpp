/*
 * Draws the rounded boxes of a chat and sizes its text labels. RoundedBox keeps its fill in the
 * form it was given and resolves it against the current size at each paint, tracing its outline
 * with roundedPath. BubbleText works out its width once, in the constructor, and its size hints
 * then derive the height from that width.
 */
#include "app/ui/chat_bubble.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/theme/zm_text_styles.h"

namespace zm {

RoundedBox::RoundedBox(QColor fill, QColor frame, double radius, QWidget* parent)
    : RoundedBox(QBrush(fill), frame, Corners::all(radius), parent) {}

RoundedBox::RoundedBox(QBrush fill, QColor frame, Corners corners, QWidget* parent)
    : QFrame(parent), fill_(std::move(fill)), frame_(frame), corners_(corners) {}

void RoundedBox::setFill(QBrush fill, QColor frame) {
    fill_ = std::move(fill);
    frame_ = frame;
    update();
}

QPainterPath roundedPath(const QRectF& r, const Corners& c) {
    QPainterPath path;
    path.moveTo(r.left() + c.topLeft, r.top());
    path.lineTo(r.right() - c.topRight, r.top());
    // Qt counts angles anticlockwise from three o'clock, so starting at 90 and sweeping -90 runs
    // clockwise from the top edge to the right one. The other arcs continue that way round; a
    // radius of 0 leaves a square corner.
    path.arcTo(QRectF(r.right() - 2 * c.topRight, r.top(), 2 * c.topRight, 2 * c.topRight), 90,
               -90);
    path.lineTo(r.right(), r.bottom() - c.bottomRight);
    path.arcTo(QRectF(r.right() - 2 * c.bottomRight, r.bottom() - 2 * c.bottomRight,
                      2 * c.bottomRight, 2 * c.bottomRight),
               0, -90);
    path.lineTo(r.left() + c.bottomLeft, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * c.bottomLeft, 2 * c.bottomLeft, 2 * c.bottomLeft),
               270, -90);
    path.lineTo(r.left(), r.top() + c.topLeft);
    path.arcTo(QRectF(r.left(), r.top(), 2 * c.topLeft, 2 * c.topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke 1 wide lies half on each side of its path, so the inset of 0.5 keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid frame colour, such as a default QColor, means no outline.
    p.setPen(frame_.isValid() ? QPen(frame_, 1) : Qt::NoPen);
    QBrush brush = fill_;
    if (brush.gradient()) {
        // A gradient given in fractions spans the whole box.
        QLinearGradient g(*static_cast<const QLinearGradient*>(brush.gradient()));
        // Only the copy is changed, so fill_ keeps its fractions for the next size. In a box 201
        // wide, r starts at 0.5 and is 200 wide, so a start of 0.5 lands at 100.5.
        g.setStart(r.left() + g.start().x() * r.width(), r.top() + g.start().y() * r.height());
        g.setFinalStop(r.left() + g.finalStop().x() * r.width(),
                       r.top() + g.finalStop().y() * r.height());
        brush = QBrush(g);
    }
    p.setBrush(brush);
    p.drawPath(roundedPath(r, corners_));
}

BubbleText::BubbleText(const QString& text, int maxWidth, QWidget* parent)
    : BubbleText(text, maxWidth, baseFont(14), parent) {}

BubbleText::BubbleText(const QString& text, int maxWidth, const QFont& font, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("ai_text"));
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFont(font);
    setCursor(Qt::IBeamCursor);
    int natural = 0;
    const QFontMetrics fm(this->font());
    for (const QString& line : text.split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(line));
    // With a longest line of 120 and a maxWidth of 300 the label is 122 wide; a line of 500 is
    // held to 300 and wraps. maxWidth must be at least 1, as std::clamp needs ordered bounds.
    width_ = std::clamp(natural + 2, 1, maxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

}  // namespace zm
