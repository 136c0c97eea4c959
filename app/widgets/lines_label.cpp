/*
 * Paints plain text line by line, taking the strings from breakLines() instead of keeping a
 * layout. Height calculation and painting both go through linesAt(), so the space asked for
 * matches the lines drawn at that width. Setters that affect size ask for a new layout as well as
 * a repaint.
 */
#include "app/widgets/lines_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include "app/theme/zm_theme.h"
#include "app/widgets/break_lines.h"

namespace zm {

LinesLabel::LinesLabel(double pixelSize, std::function<QColor(const ZmPalette&)> colour,
                       QWidget* parent)
    : QWidget(parent), colour_(std::move(colour)) {
    QFont f = font();
    f.setPixelSize(int(std::lround(pixelSize)));
    setFont(f);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // The colours are functions of the palette evaluated while painting, so a theme change needs
    // only a repaint.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void LinesLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void LinesLabel::setMaxLines(int maxLines) {
    if (maxLines == maxLines_) return;
    maxLines_ = maxLines;
    updateGeometry();
    update();
}

void LinesLabel::setBand(std::function<QColor(const ZmPalette&)> band, QMargins padding) {
    band_ = std::move(band);
    padding_ = padding;
    updateGeometry();
    update();
}

QStringList LinesLabel::linesAt(int width) const {
    // The text width is kept at 10 or more, even when the padding uses up the whole widget. A line
    // limit of 0 is passed on as 1000.
    const double w = std::max(10, width - padding_.left() - padding_.right());
    if (text_.isEmpty()) return {};
    return breakLines(text_, font(), w, maxLines_ > 0 ? maxLines_ : 1000);
}

QStringList LinesLabel::lines() const {
    return linesAt(width());
}

int LinesLabel::heightForWidth(int width) const {
    const QFontMetricsF fm(font());
    // Empty text still counts as one line. Three lines of 19.2 with padding 4 above and below give
    // 58 + 8 = 66.
    const qsizetype n = std::max<qsizetype>(1, linesAt(width).size());
    return int(std::ceil(n * fm.lineSpacing())) + padding_.top() + padding_.bottom();
}

QSize LinesLabel::sizeHint() const {
    const int w = width() > 0 ? width() : 400;
    return QSize(w, heightForWidth(w));
}

QSize LinesLabel::minimumSizeHint() const {
    const QFontMetricsF fm(font());
    return QSize(40, int(std::ceil(fm.lineSpacing())) + padding_.top() + padding_.bottom());
}

void LinesLabel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Line breaks depend on the width alone, so a change of height does not trigger another layout
    // pass.
    if (e->oldSize().width() != e->size().width()) updateGeometry();
}

void LinesLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ZmPalette& pal = ZmContext::zm(this);
    if (band_) p.fillRect(rect(), band_(pal));
    p.setFont(font());
    p.setPen(colour_(pal));
    const QFontMetricsF fm(font());
    double y = padding_.top();
    const double w = width() - padding_.left() - padding_.right();
    for (const QString& line : lines()) {
        p.drawText(QRectF(padding_.left(), y, w, fm.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

}  // namespace zm
