/*
 * Lays out and paints plain text with an adjustable line height, in place of the label's own
 * drawing. One function, layOut, does both the measuring and the drawing, so the height reported
 * to layouts, the line count and the painted lines agree. Measuring and painting must therefore
 * pass it the same font, line height factor and width inside the margins.
 */
#include "app/ui/zm_text_block.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace zm {

namespace {

// Both values stay 0 when the width leaves no room for text.
struct Laid {
    double height = 0;
    int lines = 0;
};

// Lays the text out at the width: paragraphs at line breaks, each wrapped at
// spaces or anywhere when a word does not fit. With `painter`, also draws it.
Laid layOut(const QString& text, const QFont& font, double width, double factor,
            Qt::Alignment align, QPainter* painter = nullptr) {
    Laid out;
    if (width <= 0) return out;
    const QFontMetricsF fm(font);
    const double step = fm.height() * factor;
    // The extra height is split evenly above and below the glyphs: a font height of 20 with factor
    // 1.5 gives a step of 30 and a lead of 5.
    const double lead = (step - fm.height()) / 2;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    // Empty parts are kept, and an empty paragraph still yields one line, so blank lines take up
    // height.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            double x = 0;
            if (align & Qt::AlignHCenter) x = (width - line.naturalTextWidth()) / 2;
            if (align & Qt::AlignRight) x = width - line.naturalTextWidth();
            line.setPosition(QPointF(x, y + lead));
            y += step;
            ++out.lines;
        }
        layout.endLayout();
        // Drawn from the origin; the caller moves the painter to the text's top left corner first.
        if (painter) layout.draw(painter, QPointF());
    }
    out.height = y;
    return out;
}

}  // namespace

ZmTextBlock::ZmTextBlock(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask for heightForWidth and wrapped text could be cut
    // off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZmTextBlock::setLineHeight(double factor) {
    lineHeight_ = factor;
    updateGeometry();
    update();
}

void ZmTextBlock::setPreferredWidth(int width) {
    preferredWidth_ = width;
    updateGeometry();
}

QSize ZmTextBlock::sizeHint() const {
    const QMargins m = contentsMargins();
    double natural = 0;
    const QFontMetricsF fm(font());
    for (const QString& paragraph : text().split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(paragraph));
    // The spare pixel keeps rounding from wrapping a text that just fits: a natural width of 83.2
    // asks for 85 plus margins, unless the preferred width is smaller.
    const int w = std::min(int(std::ceil(natural)) + 1, preferredWidth_) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize ZmTextBlock::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetricsF fm(font());
    return QSize(40 + m.left() + m.right(),
                 int(std::ceil(fm.height() * lineHeight_)) + m.top() + m.bottom());
}

int ZmTextBlock::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const Laid laid =
        layOut(text(), font(), width - m.left() - m.right(), lineHeight_, alignment());
    return int(std::ceil(laid.height)) + m.top() + m.bottom();
}

int ZmTextBlock::lineCount(int width) const {
    const QMargins m = contentsMargins();
    return layOut(text(), font(), width - m.left() - m.right(), lineHeight_, alignment()).lines;
}

void ZmTextBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    const double h = heightForWidth(width()) - contentsMargins().top() - contentsMargins().bottom();
    double top = r.top();
    // Text of height 60 in a space of 100 starts 20 down; text taller than the space starts at the
    // top, so its first line stays visible.
    if (alignment() & Qt::AlignVCenter) top += std::max(0.0, (r.height() - h) / 2);
    p.translate(r.left(), top);
    layOut(text(), font(), r.width(), lineHeight_, alignment(), &p);
}

}  // namespace zm
