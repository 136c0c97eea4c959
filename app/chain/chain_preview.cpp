/*
 * Shows a chain diagram in a widget whose size comes from an estimate taken once at construction.
 * The static geometryFor turns that estimate, a width and a height limit into a box, and size
 * hints, painting, scrolling and mouse handling all go through it, so they agree on whether the
 * picture scrolls. The diagram itself is built lazily, when it is first asked for. A left press is
 * kept only while the picture scrolls; its release either ends a drag or is replayed to the parent
 * as a click.
 */
#include "app/chain/chain_preview.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_estimate.h"
#include "app/theme/zm_theme.h"

namespace zm {

// A null chain becomes an empty tree, because the initialiser of natural_ dereferences chain_.
// That also relies on chain_ being declared before natural_.
ChainPreview::ChainPreview(GeneticTreePtr chain, double size, std::optional<QColor> color,
                           QWidget* parent)
    : QWidget(parent),
      chain_(chain ? std::move(chain) : std::make_shared<const GeneticTree>()),
      size_(size),
      color_(color),
      natural_(estimateChainSize(*chain_, size)),
      state_(std::make_shared<ChainDiagramState>()) {
    setObjectName(QStringLiteral("chain_preview"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ChainPreview::~ChainPreview() = default;

// The 2 added to the width and the 4 added to the height are margins. For a natural size of 398 ×
// 100, w is 400: a width of 350 gives scale 0.875 and a box of 350 × 91.5, while a width of 200
// stops at 0.75 with a box of 300 × 79 that scrolls.
ChainPreview::Geometry ChainPreview::geometryFor(QSizeF natural, double maxWidth,
                                                 double maxHeight) {
    const double w = natural.width() + 2;
    const double a = std::isfinite(maxWidth) ? maxWidth : w;
    Geometry g;
    g.scale = std::clamp(a / w, 0.75, 1.0);
    double boxW = w * g.scale;
    double boxH = natural.height() * g.scale + 4;
    // The width shrinks with the height, so a limit can end the scrolling: 300 × 79 limited to
    // 39.5 becomes 150 × 39.5, which fits a width of 200. The scale field keeps its value from
    // before the limit.
    if (maxHeight < boxH) {
        boxW *= maxHeight / boxH;
        boxH = maxHeight;
    }
    g.box = {boxW, boxH};
    // The half pixel of slack keeps a rounding difference from turning on scrolling.
    g.scrolls = boxW > a + 0.5;
    return g;
}

int ChainPreview::heightFor(const GeneticTree& chain, double size, int width, double maxHeight) {
    const QSizeF natural = estimateChainSize(chain, size);
    // The small subtraction stops floating-point noise just above a whole number from adding a
    // pixel row.
    return int(std::ceil(geometryFor(natural, width, maxHeight).box.height() - 1e-6));
}

void ChainPreview::setHeightLimit(double maxHeight) {
    heightLimit_ = maxHeight;
    updateGeometry();
    update();
}

ChainPreview::Geometry ChainPreview::geometry() const {
    return geometryFor(natural_, width(), heightLimit_);
}

QColor ChainPreview::ink() const {
    if (color_) return *color_;
    // The surrounding text colour; the theme's ink where there is none.
    const QColor around = palette().color(QPalette::WindowText);
    if (around.isValid()) return around;
    return QColor::fromRgba(ZmTheme::instance().palette().ink);
}

const ChainDiagram& ChainPreview::diagram() const {
    // A changed ink replaces the diagram, which ends the life of any reference returned earlier;
    // state_ is handed on to the new one.
    if (!diagram_ || diagram_->color() != ink())
        diagram_ = std::make_unique<ChainDiagram>(chain_, size_, ink(), std::nullopt, state_);
    return *diagram_;
}

int ChainPreview::heightForWidth(int width) const {
    return int(std::ceil(geometryFor(natural_, width, heightLimit_).box.height() - 1e-6));
}

QSize ChainPreview::sizeHint() const {
    // Asking for exactly the natural width plus margin gives scale 1, so the hint is the unshrunk
    // size unless the height limit cuts it.
    const Geometry g = geometryFor(natural_, natural_.width() + 2, heightLimit_);
    return {int(std::ceil(g.box.width() - 1e-6)), int(std::ceil(g.box.height() - 1e-6))};
}

QSize ChainPreview::minimumSizeHint() const {
    // The zero width lets a layout squeeze the preview; the picture then shrinks or scrolls.
    return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())};
}

void ChainPreview::paintEvent(QPaintEvent*) {
    const Geometry g = geometry();
    const ChainDiagram& d = diagram();
    const QSizeF real = d.size();
    // Written as negated comparisons so that NaN is turned away along with zero, before the
    // divisions below.
    if (!(real.width() > 0) || !(real.height() > 0)) return;
    // The drawing as laid out, shrunk (never grown) into the box.
    const double k = std::min({1.0, g.box.width() / real.width(), g.box.height() / real.height()});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double boxTop = (height() - g.box.height()) / 2;
    // The translation comes before the scaling, so the scroll offset and the centring are in
    // widget pixels.
    painter.translate(-scroll_, boxTop + (g.box.height() - real.height() * k) / 2);
    painter.scale(k, k);
    d.paint(painter);
}

void ChainPreview::changeEvent(QEvent* event) {
    // A theme change: the next paint builds the drawing in the new ink.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

void ChainPreview::resizeEvent(QResizeEvent* event) {
    // A wider widget has less to scroll, so the old offset is clamped again, down to 0 once the
    // box fits.
    scrollTo(scroll_);
    QWidget::resizeEvent(event);
}

void ChainPreview::scrollTo(double offset) {
    const Geometry g = geometry();
    // A box 300 wide in a widget 200 wide can move by 0 to 100.
    const double range = g.scrolls ? std::max(0.0, g.box.width() - width()) : 0;
    const double next = std::clamp(offset, 0.0, range);
    if (next == scroll_) return;
    scroll_ = next;
    update();
}

void ChainPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !geometry().scrolls) {
        // An ignored press goes on to the parent, and with pressAt_ still empty the later moves
        // and releases are ignored as well.
        event->ignore();
        return;
    }
    pressAt_ = event->position();
    pressGlobal_ = event->globalPosition();
    pressScroll_ = scroll_;
    dragging_ = false;
    event->accept();
}

void ChainPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) {
        event->ignore();
        return;
    }
    const double dx = event->position().x() - pressAt_->x();
    // Once the threshold is passed the gesture stays a drag, even if the pointer returns to its
    // start and so is no click.
    if (!dragging_ && std::abs(dx) >= QApplication::startDragDistance()) dragging_ = true;
    // Measured from the offset at the press rather than step by step, so overshooting an end and
    // coming back keeps the picture under the pointer.
    if (dragging_) scrollTo(pressScroll_ - dx);
    event->accept();
}

void ChainPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressAt_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool wasDrag = dragging_;
    // The press is cleared before the click is forwarded, so code run by the parent finds no
    // gesture in progress.
    pressAt_.reset();
    dragging_ = false;
    event->accept();
    // A click that did not move belongs to what holds the preview (a card
    // flips its mark).
    if (!wasDrag) forwardClick(*event);
}

// The parent never saw the accepted press, so it gets a full press and release pair, both at the
// release point in its own coordinates. sendEvent delivers each one before returning, which keeps
// their order.
void ChainPreview::forwardClick(const QMouseEvent& release) {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QPointF at = mapToParent(release.position());
    QMouseEvent press(QEvent::MouseButtonPress, at, release.globalPosition(), Qt::LeftButton,
                      Qt::LeftButton, release.modifiers());
    QApplication::sendEvent(parent, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, release.globalPosition(), Qt::LeftButton,
                   Qt::NoButton, release.modifiers());
    QApplication::sendEvent(parent, &up);
}

void ChainPreview::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Sideways turns scroll the picture; the vertical wheel belongs to the list.
    if (delta.x() != 0 && std::abs(delta.x()) > std::abs(delta.y()) && geometry().scrolls) {
        // A turn of 120 units moves the picture by 40 pixels.
        scrollTo(scroll_ - delta.x() / 120.0 * 40);
        event->accept();
        return;
    }
    event->ignore();
}

}  // namespace zm
