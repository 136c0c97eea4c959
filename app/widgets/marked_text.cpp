/*
 * Paints a text, or its placeholder, with search hits highlighted and an optional line limit.
 * Measuring, the check for shortened text and painting each create a fresh QTextLayout and run it
 * through layOut() with the same settings, so they agree on breaks and on whether anything was
 * cut. Uncut text is drawn by the layout itself. Cut text is drawn line by line, with shortened
 * lines laid out again and their hits moved to the new positions.
 */
#include "app/widgets/marked_text.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/reaction/reaction_text.h"
#include "app/theme/zm_theme.h"

namespace zm {

namespace {

// The lines are handles into the QTextLayout they came from, so that layout must outlive this
// struct.
struct Laid {
    std::vector<QTextLine> lines;
    double height = 0;
    bool cut = false;
};

// Lays the text out at a width; stops after maxLines (when set) and tells
// whether text was left over. Lines stand lineHeight times their own height
// apart, each in the middle of its share.
Laid layOut(QTextLayout& layout, double width, int maxLines, bool nameBreaks = false,
            double lineHeight = 1) {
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
        // One line beyond the limit is requested just to learn whether text remains: with maxLines
        // 2, a valid third line sets the flag but adds nothing to the lines or the height.
        if (maxLines > 0 && int(out.lines.size()) == maxLines) {
            out.cut = true;
            break;
        }
        line.setLineWidth(qMax(1.0, width));
        line.setPosition(QPointF(0, y + (lineHeight - 1) * line.height() / 2));
        y += line.height() * lineHeight;
        // A word wider than the line overflows it: cut with an ellipsis.
        if (line.naturalTextWidth() > width + 0.5) out.cut = true;
        out.lines.push_back(line);
    }
    layout.endLayout();
    out.height = y;
    return out;
}

// The hits as formats of the text from `from` on, `length` characters long:
// black on the search-hit yellow.
QList<QTextLayout::FormatRange> hitFormats(const std::vector<TextHit>& hits, int from = 0,
                                           int length = -1) {
    QList<QTextLayout::FormatRange> out;
    QTextCharFormat format;
    format.setBackground(QColor::fromRgba(kHitBackground));
    format.setForeground(QColor(Qt::black));
    for (const TextHit& hit : hits) {
        // Moves each hit into the piece's own positions and clips it: with from 10 and length 5, a
        // hit at 8 to 12 becomes 0 to 2, and one at 14 to 18 becomes 4 to 5. Hits wholly outside
        // are skipped, and a negative length means no upper limit.
        int start = std::max(hit.start - from, 0);
        int end = hit.end - from;
        if (length >= 0) end = std::min(end, length);
        if (end <= start) continue;
        out.append({start, end - start, format});
    }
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
    // The text is painted: the name is what reads it out.
    setAccessibleName(text_);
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
                        bool nameBreaks, double lineHeight) {
    // Empty text is measured as a space, so it still takes the height of one line.
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    return int(std::ceil(layOut(layout, width, maxLines, nameBreaks, lineHeight).height));
}

int MarkedText::heightForWidth(int width) const {
    return measure(shown(), font_, width, maxLines_, nameBreaks_, lineHeight_);
}

void MarkedText::setHits(std::vector<TextHit> hits) {
    if (hits == hits_) return;
    hits_ = std::move(hits);
    update();
}

void MarkedText::setLineHeight(double factor) {
    // Zero or a negative factor falls back to 1, since it would collapse the lines onto each other
    // or stack them upwards.
    lineHeight_ = factor > 0 ? factor : 1;
    updateGeometry();
    update();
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

// Lays the text out at the current width, so the answer can change with a resize. A placeholder
// does not count as shortened.
bool MarkedText::isShortened() const {
    if (text_.isEmpty()) return false;
    QTextLayout layout(text_, font_);
    return layOut(layout, width(), maxLines_, nameBreaks_, lineHeight_).cut;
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
    // Rounded up with 2 pixels to spare, so the text does not wrap at its own hint: 130.4 gives
    // 133. Above 400 the width is capped and the height is that of the wrapped text.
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
    const bool placeholder = text_.isEmpty();
    QTextLayout layout(text, font_);
    // Hits are positions in the real text and would mark the wrong characters in a placeholder.
    if (!placeholder) layout.setFormats(hitFormats(hits_));
    Laid laid = layOut(layout, width(), maxLines_, nameBreaks_, lineHeight_);
    // A placeholder takes the soft ink even when a colour was set; otherwise a valid colour wins
    // over the soft setting.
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
        // The last line takes all the remaining text so that the ellipsis falls as far right as
        // possible; an overflowing earlier line takes only its own part, as the rest follows below
        // it.
        const QString rest =
            last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        const bool more = last && line.textStart() + line.textLength() < text.size();
        // The hits stay where they were in the part still shown.
        int lead = 0;
        while (lead < rest.size() && rest.at(lead).isSpace()) ++lead;
        // elidedText() adds an ellipsis only when the text is too wide, so one is appended when
        // more text follows, to show the cut even if the trimmed rest would fit.
        const QString shownPart = fm.elidedText(
            more ? rest.trimmed() + QStringLiteral("…") : rest.trimmed(), Qt::ElideRight, width());
        QTextLayout cut(shownPart, font_);
        // The trimmed leading spaces shift the hits too: for a line starting at 20 with one space,
        // a hit at 25 to 28 lands on 4 to 7. A closing ellipsis is left out of the length so it is
        // not highlighted.
        cut.setFormats(hitFormats(hits_, line.textStart() + lead,
                                  int(shownPart.size()) - int(shownPart.endsWith(u'…'))));
        cut.beginLayout();
        QTextLine only = cut.createLine();
        // The string is already elided to fit, so a very large width keeps this layout from
        // wrapping it again.
        only.setLineWidth(1e6);
        cut.endLayout();
        // Aligns baselines rather than tops, since the shortened string may have another ascent:
        // with line y 40 and ascents 15 and 12, it is drawn at 43.
        cut.draw(&p, QPointF(0, line.y() + line.ascent() - only.ascent()));
    }
}

}  // namespace zm
