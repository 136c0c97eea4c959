#include "app/widgets/marked_text.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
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
Laid layOut(QTextLayout& layout, double width, int maxLines, bool nameBreaks = false) {
    Laid out;
    QTextOption option;
    option.setWrapMode(nameBreaks ? QTextOption::WordWrap
                                  : QTextOption::WrapAtWordBoundaryOrAnywhere);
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
        // A word wider than the line overflows it: cut with an ellipsis.
        if (line.naturalTextWidth() > width + 0.5) out.cut = true;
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

int MarkedText::measure(const QString& text, const QFont& font, int width, int maxLines,
                        bool nameBreaks) {
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    return int(std::ceil(layOut(layout, width, maxLines, nameBreaks).height));
}

int MarkedText::heightForWidth(int width) const {
    return measure(shown(), font_, width, maxLines_, nameBreaks_);
}

void MarkedText::setNameBreaks(bool names) {
    nameBreaks_ = names;
    updateGeometry();
    update();
}

void MarkedText::setPlaceholder(const QString& placeholder) {
    placeholder_ = placeholder;
    updateGeometry();
    update();
}

QString MarkedText::shown() const {
    return text_.isEmpty() ? placeholder_ : text_;
}

bool MarkedText::isShortened() const {
    if (text_.isEmpty()) return false;
    QTextLayout layout(text_, font_);
    return layOut(layout, width(), maxLines_, nameBreaks_).cut;
}

bool MarkedText::event(QEvent* e) {
    // A cut text shows in full as a tooltip; a tooltip set from outside wins.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (isShortened())
            QToolTip::showText(help->globalPos(), text_, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

QSize MarkedText::sizeHint() const {
    const QFontMetricsF fm(font_);
    const int w = int(std::ceil(fm.horizontalAdvance(shown()))) + 2;
    return {qMin(w, 400), heightForWidth(qMin(w, 400))};
}

QSize MarkedText::minimumSizeHint() const {
    return {40, QFontMetricsF(font_).height() > 0 ? 10 : 10};
}

void MarkedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    const QString text = shown();
    QTextLayout layout(text, font_);
    Laid laid = layOut(layout, width(), maxLines_, nameBreaks_);
    const bool placeholder = text_.isEmpty();
    const QColor ink = colour_.isValid() && !placeholder
                           ? colour_
                           : QColor::fromRgba(soft_ || placeholder ? pal.inkSoft : pal.ink);
    p.setPen(ink);
    if (!laid.cut) {
        layout.draw(&p, QPointF(0, 0));
        return;
    }
    const QFontMetricsF fm(font_);
    p.setFont(font_);
    // Lines wider than the width are cut; the last shown line ends with an
    // ellipsis in place of the rest.
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const QTextLine& line = laid.lines[i];
        const bool last = i + 1 == laid.lines.size();
        if (!last && line.naturalTextWidth() <= width() + 0.5) {
            line.draw(&p, QPointF(0, 0));
            continue;
        }
        const QString rest =
            last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        const bool more = last && line.textStart() + line.textLength() < text.size();
        p.drawText(QPointF(0, line.y() + line.ascent()),
                   fm.elidedText(more ? rest.trimmed() + QStringLiteral("…") : rest.trimmed(),
                                 Qt::ElideRight, width()));
    }
}

}  // namespace zm
