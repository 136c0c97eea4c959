#include "app/widgets/marked_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <vector>

#include "app/theme/zm_theme.h"

namespace zm {

namespace {

struct Laid {
    std::vector<QTextLine> lines;
    double height = 0;
    bool cut = false;
};

// Lays the text out at a width; stops after maxLines (when set) and tells
// whether text was left over.
Laid layOut(QTextLayout& layout, double width, int maxLines) {
    Laid out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        if (maxLines > 0 && int(out.lines.size()) == maxLines) {
            out.cut = true;
            break;
        }
        line.setLineWidth(qMax(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        out.lines.push_back(line);
    }
    layout.endLayout();
    out.height = y;
    return out;
}

}  // namespace

MarkedText::MarkedText(QWidget* parent) : QWidget(parent), font_(font()) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MarkedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void MarkedText::setTextFont(const QFont& font) {
    font_ = font;
    updateGeometry();
    update();
}

void MarkedText::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void MarkedText::setSoft(bool soft) {
    soft_ = soft;
    update();
}

void MarkedText::setMaxLines(int lines) {
    maxLines_ = lines;
    updateGeometry();
    update();
}

int MarkedText::measure(const QString& text, const QFont& font, int width, int maxLines) {
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    return int(std::ceil(layOut(layout, width, maxLines).height));
}

int MarkedText::heightForWidth(int width) const {
    return measure(text_, font_, width, maxLines_);
}

QSize MarkedText::sizeHint() const {
    const QFontMetricsF fm(font_);
    const int w = int(std::ceil(fm.horizontalAdvance(text_))) + 2;
    return {qMin(w, 400), heightForWidth(qMin(w, 400))};
}

QSize MarkedText::minimumSizeHint() const {
    return {40, QFontMetricsF(font_).height() > 0 ? 10 : 10};
}

void MarkedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    QTextLayout layout(text_, font_);
    Laid laid = layOut(layout, width(), maxLines_);
    const QColor ink =
        colour_.isValid() ? colour_ : QColor::fromRgba(soft_ ? pal.inkSoft : pal.ink);
    p.setPen(ink);
    if (!laid.cut) {
        layout.draw(&p, QPointF(0, 0));
        return;
    }
    // The last shown line ends with an ellipsis in place of the rest.
    for (size_t i = 0; i + 1 < laid.lines.size(); ++i) laid.lines[i].draw(&p, QPointF(0, 0));
    if (laid.lines.empty()) return;
    const QTextLine& last = laid.lines.back();
    const QString rest = text_.mid(last.textStart());
    const QFontMetricsF fm(font_);
    p.setFont(font_);
    p.drawText(QPointF(0, last.y() + last.ascent()),
               fm.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width()));
}

}  // namespace zm
