/*
 * Shows a reaction either as laid-out rich text or, for a chain, as a prefix beside a child
 * picture widget. The options and the current ink are turned into a span, from which rebuild()
 * makes the RichText used for size, painting, tooltips and links. Heights and size hints are
 * cached, and rebuild() drops those caches along with the old text. A change of search hits first
 * tries to recolour the existing layout and rebuilds only when that is not possible. The static
 * measurement goes through the same helpers, so it can answer without a widget.
 */
#include "app/widgets/equation_text.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "app/chain/chain_preview.h"
#include "app/reaction/reaction_text.h"
#include "app/reaction/rich_text.h"
#include "app/widgets/youtube_icon.h"

namespace zm {

namespace {

QSize ceilSize(QSizeF size) {
    return {int(std::ceil(size.width() - 1e-6)), int(std::ceil(size.height() - 1e-6))};
}

TextSpan spanFor(const Reaction& reaction, const EquationTextOptions& options, const QColor& ink) {
    TextStyle style;
    style.fontSize = options.size;
    style.color = ink;
    ReactionSpanOptions spanOptions;
    spanOptions.boldLocked = options.boldLocked;
    spanOptions.curHit = options.curHit;
    spanOptions.hits = options.hits;
    spanOptions.prefix = options.prefix;
    spanOptions.youtube = true;
    return buildReactionSpan(reaction, style, options.unknown, spanOptions);
}

TextSpan prefixSpan(const EquationTextOptions& options, const QColor& ink) {
    TextStyle style;
    style.fontSize = options.size;
    style.color = ink;
    return TextSpan{options.prefix, style, {}};
}

// The height of a chain line: the prefix beside the picture in the rest.
int chainHeight(const RichText& prefix, const GeneticTree& chain, double size, int width) {
    const QSizeF p = prefix.plainText().isEmpty() ? QSizeF() : prefix.size();
    // The picture gets what the rounded-up prefix leaves: at width 200 a prefix of 30.4 takes 31
    // and leaves 169. A prefix wider than the line leaves 0, not a negative width.
    const int rest = std::max(0, width - int(std::ceil(p.width())));
    return std::max(ceilSize(p).height(), ChainPreview::heightFor(chain, size, rest));
}

}  // namespace

EquationText::EquationText(ReactionPtr reaction, EquationTextOptions options, QWidget* parent)
    : QWidget(parent), reaction_(std::move(reaction)), options_(std::move(options)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not appear on hovering over a link.
    setMouseTracking(true);
    // The picture must exist before rebuild(), which uses it to decide whether to build the prefix
    // and where to place the child.
    if (reaction_->chain) {
        chainPreview_ = new ChainPreview(reaction_->chain, options_.size, options_.color, this);
        chainPreview_->setObjectName(QStringLiteral("reaction_chain"));
    }
    rebuild();
}

EquationText::~EquationText() = default;

QColor EquationText::currentInk() const {
    // Without a colour of its own the text takes the surrounding text colour,
    // and follows it when the theme changes.
    const QColor ink = options_.color.value_or(palette().color(QPalette::WindowText));
    return ink.isValid() ? ink : defaultInk();
}

// Reads the ink first, because both spans are built with it and later calls compare against the
// stored value. The caches are cleared before updateGeometry(), so a layout asking again gets
// sizes of the new text.
void EquationText::rebuild() {
    ink_ = currentInk();
    text_ = std::make_unique<RichText>(spanFor(*reaction_, options_, ink_), ink_);
    // The equation is painted: the name is what reads it out.
    setAccessibleName(text_->plainText());
    if (chainPreview_) prefix_ = std::make_unique<RichText>(prefixSpan(options_, ink_), ink_);
    heightAt_ = {-1, 0};
    hints_.reset();
    // Before the widget has a width the text is laid out with -1, the same value hints() uses for
    // the natural size.
    text_->setWidth(width() > 0 ? width() : -1);
    placePreview();
    updateGeometry();
    update();
}

double EquationText::prefixWidth() const {
    return prefix_ && !options_.prefix.isEmpty() ? std::ceil(prefix_->size().width()) : 0;
}

// Puts the picture right of the prefix and centres it vertically: in a widget 60 high, a picture
// 40 high starts at y 10. One taller than the widget starts at 0.
void EquationText::placePreview() {
    if (!chainPreview_) return;
    const int x = int(prefixWidth());
    const int w = std::max(0, width() - x);
    const int h = chainPreview_->heightForWidth(w);
    chainPreview_->setGeometry(x, std::max(0, (height() - h) / 2), w, h);
}

// Equal hits return at once. Otherwise the text is restyled in place if the ink is still current;
// a failed restyle or a changed ink falls through to a full rebuild.
void EquationText::setHits(std::vector<TextHit> hits, int curHit) {
    if (hits == options_.hits && curHit == options_.curHit) return;
    options_.hits = std::move(hits);
    options_.curHit = curHit;
    // Marks change colours only: the laid-out text takes the new colours in
    // place, and neither its size nor the card's layout changes.
    if (currentInk() == ink_) {
        switch (text_->restyle(spanFor(*reaction_, options_, ink_), ink_)) {
            case RichText::Restyle::Unchanged:
                return;
            case RichText::Restyle::Restyled:
                update();
                return;
            case RichText::Restyle::Failed:
                break;
        }
    }
    // rebuild() clears the cached height, but hits do not alter it, so it is put back to spare the
    // next layout a measurement.
    const auto height = heightAt_;
    rebuild();
    heightAt_ = height;
}

// Drops the hits before building the span, as they only affect colours, and uses the default ink.
// For a chain it shares chainHeight() with heightForWidth(), so both give the same height for one
// width.
int EquationText::measure(const Reaction& reaction, const EquationTextOptions& options, int width) {
    EquationTextOptions plain = options;
    plain.hits.clear();
    plain.curHit = -1;
    if (reaction.chain) {
        const RichText prefix(prefixSpan(options, defaultInk()));
        return chainHeight(prefix, *reaction.chain, options.size, width);
    }
    const RichText text(spanFor(reaction, plain, defaultInk()), std::nullopt, width);
    return ceilSize(text.size()).height();
}

int EquationText::heightForWidth(int width) const {
    // For a chain this fills the cache for the width, which makes the next condition false and
    // keeps the text lines from being measured instead.
    if (heightAt_.first != width && chainPreview_)
        heightAt_ = {width, chainHeight(*prefix_, *reaction_->chain, options_.size, width)};
    if (heightAt_.first != width) heightAt_ = {width, ceilSize(text_->sizeAt(width)).height()};
    return heightAt_.second;
}

const EquationText::Hints& EquationText::hints() const {
    // Layouts ask for both over and over; each answer lays the text out anew.
    if (!hints_ && chainPreview_) {
        // As wide as the picture at its natural size, as narrow as the prefix
        // and a picture scrolled in a quarter of it.
        const int prefix = int(prefixWidth());
        const QSize picture = chainPreview_->sizeHint();
        const int height = std::max(picture.height(), ceilSize(prefix_->size()).height());
        // With a prefix of 30, a picture 300 wide gives a natural width of 330 and a minimum of
        // 110; one 50 wide gives 80 for both.
        hints_ = Hints{{prefix + picture.width(), height},
                       {prefix + std::min(picture.width(), 80), height}};
    }
    if (!hints_) {
        const QSize natural = ceilSize(text_->sizeAt(-1));
        // As narrow as its widest unbreakable piece: an arrow, a drawing or a formula.
        hints_ = Hints{natural, {int(std::ceil(text_->minimumWidth())), natural.height()}};
    }
    return *hints_;
}

QSize EquationText::sizeHint() const {
    return hints().size;
}

QSize EquationText::minimumSizeHint() const {
    return hints().minimum;
}

void EquationText::changeEvent(QEvent* event) {
    const bool paletteChange =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // Comparing with the stored ink skips the rebuild for palette changes that leave the text
    // colour alone; text with its own colour does not follow the palette.
    if (paletteChange && !options_.color && palette().color(QPalette::WindowText) != ink_)
        rebuild();
    QWidget::changeEvent(event);
}

// The text is laid out again here, so painting and the lookups by mouse position work on the same
// line breaks.
void EquationText::resizeEvent(QResizeEvent* event) {
    text_->setWidth(width());
    placePreview();
    QWidget::resizeEvent(event);
}

void EquationText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (chainPreview_) {
        // The lines of a chain are for search and print; the picture shows it.
        if (!options_.prefix.isEmpty())
            prefix_->paint(painter, QPointF(0, (height() - prefix_->size().height()) / 2));
        return;
    }
    text_->paint(painter);
}

// Returns the box under a point only when it carries a valid link, so other boxes give nullptr and
// behave like plain text.
const ZmPlaceholderSpan* EquationText::linkAt(QPointF point) const {
    const ZmPlaceholderSpan* box = text_->placeholderAt(point);
    return box && box->link.isValid() ? box : nullptr;
}

bool EquationText::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const ZmPlaceholderSpan* box = text_->placeholderAt(help->pos());
        if (box && !box->tooltip.isEmpty()) {
            QToolTip::showText(help->globalPos(), box->tooltip, this);
        } else {
            QToolTip::hideText();
            // Ignoring the event lets Qt offer the tooltip to the parent widget when there is
            // nothing to show here.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void EquationText::mouseMoveEvent(QMouseEvent* event) {
    if (linkAt(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

// A release on a link is accepted and stops here; any other goes to QWidget, which ignores it, so
// a surrounding widget can still react to the click.
void EquationText::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const ZmPlaceholderSpan* box = linkAt(event->position())) {
            openExternalLink(box->link);
            event->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

EquationText* equationText(const ReactionPtr& reaction, EquationTextOptions options,
                           QWidget* parent) {
    return new EquationText(reaction, std::move(options), parent);
}

}  // namespace zm
