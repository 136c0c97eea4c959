/*
 * Draws the extra arrows between substances of a chain on the board and lets the user add,
 * relabel, flip and delete them. GeneticLinks keeps the drag state and puts three kinds of items
 * into the board's scene: a painter, a pointer layer shown in link mode, and a row of small
 * buttons for each link that has a path. A drag runs from the layer through linkDown, linkMove and
 * linkUp, and a finished one appends a link to the shared state. Edits then go through
 * changedLinks, which rebuilds, records an undo step and renews buttons and picture. After a board
 * layout, afterFrame must take in the new cell frames first, because paths, labels and button
 * places are worked out from them.
 */
#include "app/chain_editor/genetic_links.h"

#include <QCursor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/chain/link_painter.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/reaction/rich_text.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/anchored_popup.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_elided_label.h"

namespace zm {

namespace {

constexpr double kLinkWidth = 2.2;
constexpr double kPreviewWidth = 2.4;
// Painter, pointer layer and link buttons lie above the board's own items.
constexpr double kPainterZ = 1000;
// Above the painter so that it gets the pointer, but below the controls, whose buttons would
// otherwise be covered while link mode is on.
constexpr double kLayerZ = 1001;
constexpr double kControlsZ = 1002;

QRectF boxAt(double x, double y, double w, double h) {
    return {x, y, w, h};
}

// Leaves its pen and empty brush set on the painter; both callers wrap it in save() and restore().
void strokeBox(QPainter& p, const QRectF& r, const QColor& color, double opacity, double width) {
    QPen pen(withOpacity(color.rgba(), opacity), width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
}

// Leaves the middle of a's right side, turns halfway across the gap and enters the middle of b's
// left side. With a ending at x 20 and centred on y 40, and b starting at x 60 and centred on y
// 10, the points are (20,40), (40,40), (40,10), (60,10).
LinkPath orthoBetween(const QRectF& a, const QRectF& b) {
    const double x = (a.right() + b.left()) / 2;
    const QPointF from(a.right(), a.center().y());
    const QPointF to(b.left(), b.center().y());
    return {from, {x, from.y()}, {x, to.y()}, to};
}

// Where a link's label goes: the top label beside or above the anchor, the
// bottom one on the opposite side.
QPointF labelTopLeft(const LinkAnchor& an, QSizeF size, bool top) {
    // Beside a vertical piece the label is centred on the anchor's height and kept 8 away. A 40 by
    // 16 top label at mid (100,50) gets its corner at (52,42), the bottom one at (108,42).
    if (an.vertical) {
        const double y = an.mid.y() - size.height() / 2;
        return top ? QPointF(an.mid.x() - 8 - size.width(), y) : QPointF(an.mid.x() + 8, y);
    }
    // Moves 9 along `up` for the top label and 9 against it for the bottom one. With mid (100,50),
    // up (0,-1) and a 40 by 16 label, the top label's corner is (80,25), so it ends at y 41; the
    // bottom one starts at (80,59).
    const QPointF at = an.mid + (top ? 9.0 : -9.0) * an.up;
    const double x = at.x() - size.width() / 2;
    const bool upwards = an.up.y() <= 0;
    // The top label's bottom edge on the point when up points upwards; the
    // bottom label mirrors it.
    const bool bottomEdgeOnPoint = top ? upwards : !upwards;
    return {x, bottomEdgeOnPoint ? at.y() - size.height() : at.y()};
}

// Joins the link keys in list order, so a changed order also gives a different result. afterFrame
// compares it with placedKey_ to learn whether the buttons still belong to the present links.
QString linksKey(const QList<GL>& links) {
    QString out;
    for (const GL& l : links) out += l.key() + QLatin1Char(';');
    return out;
}

}  // namespace

// ----------------------------------------------------------------- pictures

void paintStylePreview(QPainter& p, QSizeF box, int style, const QColor& color) {
    // Positions are fractions of the box, so the same picture serves the small chip and the menu
    // entry. The lower left box spans 0.26 of the width at its right edge, the upper right box
    // starts at 0.74.
    const double w = box.width();
    const double h = box.height();
    const QRectF a = boxAt(0.04 * w, 0.58 * h, 0.22 * w, 0.3 * h);
    const QRectF b = boxAt(0.74 * w, 0.12 * h, 0.22 * w, 0.3 * h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    strokeBox(p, a, color, 0.6, 1.2);
    strokeBox(p, b, color, 0.6, 1.2);
    LinkPath path;
    switch (style) {
        case 0:
            // Runs from the first box's top right corner to the second one's bottom left corner.
            path = {{0.26 * w, 0.58 * h}, {0.74 * w, 0.42 * h}};
            break;
        case 4: {
            // Goes right to 0.36 w, dips under the first box, whose bottom is at 0.88 h, and
            // climbs at 0.6 w to the second box. In a 40 by 24 picture the turns are at x 14.4 and
            // 24, and the low stretch is at y 22.8.
            const double x = a.right() + 0.1 * w;
            path = {
                {a.right(), a.center().y()}, {x, a.center().y()},       {x, 0.95 * h},
                {0.6 * w, 0.95 * h},         {0.6 * w, b.center().y()}, {b.left(), b.center().y()}};
            break;
        }
        case 3:
            // Leaves through the bottom of the first box, follows the lower and right edges of the
            // picture and enters the second box from its right side, to show a way round the
            // outside.
            path = {{a.center().x(), a.bottom()},
                    {a.center().x(), 0.98 * h},
                    {0.99 * w, 0.98 * h},
                    {0.99 * w, b.center().y()},
                    {b.right(), b.center().y()}};
            break;
        default:
            // Styles 1 and 2 share these points; the style number handed to paintLink is what
            // tells them apart.
            path = orthoBetween(a, b);
    }
    paintLink(p, path, color, style, 1.6, 1, 5);
    p.restore();
}

void paintLinkIcon(QPainter& p, QSizeF box, const QColor& color) {
    const double w = box.width();
    const double h = box.height();
    // The half pixel offsets put the thin outlines on pixel centres where they touch the edge. In
    // the 26 by 20 icon the boxes are (0.5,11) to (8.82,19) and (17.16,0.5) to (25.48,8.5).
    const QRectF a(QPointF(0.5, 0.55 * h), QPointF(0.32 * w + 0.5, 0.95 * h));
    const QRectF b(QPointF(0.66 * w, 0.5), QPointF(0.98 * w, 0.4 * h + 0.5));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    strokeBox(p, a, color, 1, 1.3);
    strokeBox(p, b, color, 1, 1.3);
    paintLink(p, orthoBetween(a, b), color, 2, 1.5, 1, 4.5);
    p.restore();
}

QString linkStyleTitle(int style) {
    switch (style) {
        case 0:
            return QStringLiteral("To'g'ri strelka");
        case 1:
            return QStringLiteral("Qirrali strelka");
        case 2:
            return QStringLiteral("Qirrasiz strelka");
        case 3:
            return QStringLiteral("Aylanib o'tadigan strelka");
        // Style 4 is handled here together with any number outside 0 to 3, so an unexpected style
        // still gets a text. The subtitle and tip functions do the same.
        default:
            return QStringLiteral("Ilon (avtomatik)");
    }
}

QString linkStyleSubtitle(int style) {
    switch (style) {
        case 0:
            return QStringLiteral("Faqat to'g'ri chiziq");
        case 1:
            return QStringLiteral("90° burilish, o'tkir burchak");
        case 2:
            return QStringLiteral("90° burilish, yumaloq burchak");
        case 3:
            return QStringLiteral("Chizma tashqarisidan aylanadi, hech narsani kesmaydi");
        default:
            return QStringLiteral("Moddalarni aylanib, bir necha burilish bilan o'zi yo'l topadi");
    }
}

// One line that has to explain a chip by itself, as the bar shows pictures without words; the menu
// uses title and subtitle instead.
QString linkStyleTip(int style) {
    switch (style) {
        case 0:
            return QStringLiteral("To'g'ri strelka");
        case 1:
            return QStringLiteral("Qirrali strelka (90° burilishlar)");
        case 2:
            return QStringLiteral("Burilishlari qirrasiz (yumaloq)");
        case 3:
            return QStringLiteral("Aylanib o'tadigan (chizma tashqarisidan)");
        default:
            return QStringLiteral("Ilon (avtomatik): moddalarni aylanib o'tadi");
    }
}

StylePreview::StylePreview(int style, QColor color, QWidget* parent)
    : QWidget(parent), style_(style), color_(color) {
    // The picture lies on a button, which must get the hover and the clicks in its place.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StylePreview::setColor(const QColor& c) {
    // refreshBar sets the colours of all chips at each refresh; those that keep their colour are
    // not repainted.
    if (c == color_) return;
    color_ = c;
    update();
}

void StylePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintStylePreview(p, size(), style_, color_);
}

LinkIconPainter::LinkIconPainter(QColor color, QWidget* parent) : QWidget(parent), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(26, 20);
}

void LinkIconPainter::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void LinkIconPainter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLinkIcon(p, size(), color_);
}

// --------------------------------------------------------------- hover fade

HoverFade::HoverFade(QWidget* content, QGraphicsItem* parent)
    : QGraphicsProxyWidget(parent), anim_(new QVariantAnimation(this)) {
    // The proxy takes ownership of the widget, so deleting this item deletes the buttons in it
    // too.
    setWidget(content);
    setAcceptHoverEvents(true);
    // The resting opacity, which hoverLeaveEvent fades back to; the two values must agree or the
    // buttons would rest differently after the first hover.
    setOpacity(0.4);
    connect(anim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOpacity(v.toDouble()); });
}

void HoverFade::fadeTo(double opacity) {
    // Stops a running fade and starts again from the opacity reached so far, so a quick leave does
    // not jump: left at 0.7, it goes from 0.7 down to 0.4.
    anim_->stop();
    const int d = ZmMotion::d(140);
    // With a duration of zero the end value is set at once and no animation runs.
    if (d <= 0) {
        setOpacity(opacity);
        return;
    }
    anim_->setDuration(d);
    anim_->setStartValue(this->opacity());
    anim_->setEndValue(opacity);
    anim_->start();
}

void HoverFade::hoverEnterEvent(QGraphicsSceneHoverEvent* e) {
    fadeTo(1.0);
    QGraphicsProxyWidget::hoverEnterEvent(e);
}

void HoverFade::hoverLeaveEvent(QGraphicsSceneHoverEvent* e) {
    fadeTo(0.4);
    QGraphicsProxyWidget::hoverLeaveEvent(e);
}

// ------------------------------------------------------------ links painter

LinksPainter::LinksPainter(GeneticLinks& links) : links_(links) {
    setObjectName(QStringLiteral("g_link_painter"));
    // The painter lies above the board's items and covers the chain, so it must let presses and
    // hovers through to them.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(kPainterZ);
}

// Returns the stored rectangle, as the scene may ask often. It is right only after refreshBounds
// has run, which paintTick sees to before each update.
QRectF LinksPainter::boundingRect() const {
    return bounds_;
}

// Gathers all that paint() can draw: frames, link paths, labels, and during a drag the trail and
// preview. Anything newly painted must be added here as well, or the scene may clip it or leave
// remains behind.
void LinksPainter::refreshBounds() {
    LinkModeState& mode = links_.mode();
    QRectF r = unionRect(mode.frames()).value_or(QRectF());
    for (const GL& l : links_.state().links) {
        const LinkPath path = mode.pathOf(l);
        // A point is added as a 1 by 1 rectangle because united() ignores a rectangle without
        // width and height.
        for (QPointF pt : path) r = r.united(QRectF(pt, QSizeF(1, 1)));
        // With fewer than two points there is no line to draw or to anchor labels on. paint() and
        // placeControls skip such links in the same way.
        if (path.size() < 2) continue;
        // paint() and placeControls ask for the anchor with the same arguments, which keeps
        // bounds, labels and buttons in line with each other.
        const LinkAnchor an = linkAnchor(path, l.style == 3);
        for (const bool top : {true, false}) {
            const GItems& items = top ? l.top : l.bottom;
            if (items.isEmpty()) continue;
            const QSizeF size = links_.labelText(items, top).size();
            r = r.united(QRectF(labelTopLeft(an, size, top), size));
        }
    }
    if (mode.dragging()) {
        for (QPointF pt : mode.trail) r = r.united(QRectF(pt, QSizeF(1, 1)));
        if (const auto pv = mode.preview(links_.state().linkStyle))
            for (QPointF pt : pv->path) r = r.united(QRectF(pt, QSizeF(1, 1)));
    }
    // Heads and frame outlines reach a little beyond.
    r = r.adjusted(-20, -20, 20, 20);
    if (r == bounds_) return;
    // Has to come before bounds_ changes, as the scene still needs the old rectangle to update its
    // index and clear the old area.
    prepareGeometryChange();
    bounds_ = r;
}

// Draws from back to front: the frames in link mode, then the stored links with their labels, then
// the trail and preview of a running drag.
void LinksPainter::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    GeneticScreenState& st = links_.state();
    LinkModeState& mode = links_.mode();
    const ZmPalette& pal = links_.palette();
    const QColor accent = QColor::fromRgba(pal.accent);
    p->setRenderHint(QPainter::Antialiasing);
    if (st.linkMode) {
        // Frames are filled, outline and all: an outline filled as a ring
        // costs a fraction of a stroke, and a drag repaints them all at every
        // move. Frames outside the painted area are left out.
        const QRectF shown =
            p->hasClipping() ? p->clipBoundingRect().adjusted(-3, -3, 3, 3) : QRectF();
        for (const SubFrame& f : mode.frames()) {
            if (!shown.isNull() && !shown.intersects(f.rect)) continue;
            // The frame the drag began in and the one it is over stand out with a stronger fill
            // and a wider outline.
            const bool hot = f.uid == mode.dragFrom || f.uid == mode.dragOver;
            // Half the outline's width, laid on both sides of the frame's edge: 1.1 out and 1.1 in
            // make 2.2 for a highlighted frame. The corner radii change by the same amount, so the
            // ring keeps an even width.
            const double h = (hot ? 2.2 : 1.5) / 2;
            QPainterPath inside;
            inside.addRoundedRect(f.rect, 9, 9);
            p->fillPath(inside, withOpacity(pal.accent, hot ? 0.16 : 0.06));
            QPainterPath ring;
            // Odd-even filling makes the inner rounded rectangle a hole; filled otherwise, the
            // ring could cover the whole frame.
            ring.setFillRule(Qt::OddEvenFill);
            ring.addRoundedRect(f.rect.adjusted(-h, -h, h, h), 9 + h, 9 + h);
            ring.addRoundedRect(f.rect.adjusted(h, h, -h, -h), 9 - h, 9 - h);
            p->fillPath(ring, withOpacity(pal.accent, hot ? 0.95 : 0.55));
        }
    }
    for (const GL& l : st.links) {
        const LinkPath path = mode.pathOf(l);
        if (path.size() < 2) continue;
        paintLink(*p, path, accent, l.style, kLinkWidth, 1, std::nullopt, l.rev);
        const LinkAnchor an = linkAnchor(path, l.style == 3);
        if (!l.top.isEmpty()) {
            const RichText& t = links_.labelText(l.top, true);
            t.paint(*p, labelTopLeft(an, t.size(), true));
        }
        if (!l.bottom.isEmpty()) {
            const RichText& b = links_.labelText(l.bottom, false);
            b.paint(*p, labelTopLeft(an, b.size(), false));
        }
    }
    if (mode.dragging()) {
        QPen pen(withOpacity(pal.accent, 0.55), 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(mode.trail.constData(), int(mode.trail.size()));
        // The preview uses the style now chosen in the state, the same one linkUp passes on, so it
        // shows the arrow a release would give.
        if (const auto pv = mode.preview(st.linkStyle))
            paintLink(*p, pv->path, accent, st.linkStyle, kPreviewWidth, 0.85);
    }
}

// ------------------------------------------------------------ pointer layer

LinkLayer::LinkLayer(GeneticLinks& links) : links_(links) {
    setObjectName(QStringLiteral("g_link_layer"));
    setData(0, QStringLiteral("g_link_layer"));
    // Takes all buttons, so that while the layer is visible no press falls through to the board's
    // items beneath it.
    setAcceptedMouseButtons(Qt::AllButtons);
    setCursor(Qt::CrossCursor);
    setZValue(kLayerZ);
}

void LinkLayer::setRect(const QRectF& r) {
    if (r == rect_) return;
    prepareGeometryChange();
    rect_ = r;
}

void LinkLayer::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    // Accepting the press makes this item the mouse grabber, so the moves and the release come
    // here even when the pointer leaves the layer.
    e->accept();
    pressed_ = true;
    last_ = e->scenePos();
    links_.linkDown(last_);
}

void LinkLayer::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    e->accept();
    if (!pressed_ || e->buttons() == Qt::NoButton) return;
    // Remembered for sceneEvent, which has no position of its own when the grab is lost.
    last_ = e->scenePos();
    links_.linkMove(last_);
}

void LinkLayer::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    e->accept();
    if (!pressed_) return;
    // Cleared before linkUp, so that the ungrab event following a normal release does not end the
    // same drag a second time.
    pressed_ = false;
    links_.linkUp(e->scenePos());
}

bool LinkLayer::sceneEvent(QEvent* e) {
    // A grab that ends without a release (a dialog, the window lost the
    // pointer) or a cancelled touch ends the drag where it was last.
    if ((e->type() == QEvent::UngrabMouse || e->type() == QEvent::TouchCancel) && pressed_) {
        pressed_ = false;
        links_.linkUp(last_);
        return true;
    }
    return QGraphicsObject::sceneEvent(e);
}

// ------------------------------------------------------------ genetic links

GeneticLinks::GeneticLinks(GeneticScreenState& state, QWidget* screen)
    : QObject(screen), state_(state), screen_(screen) {
    // Gives users of the state the same switch as the button, so the layer, button and bar are
    // kept in step whichever way the mode is changed.
    state_.toggleLinkMode = [this] { toggleLinkMode(); };
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        // Cached labels hold the ink of the old palette, so they go before anything is drawn
        // again. The link buttons get their colours when they are built and are therefore placed
        // anew.
        labels_.clear();
        refreshButton();
        refreshBar();
        placeControls();
        paintTick();
    });
}

GeneticLinks::~GeneticLinks() {
    // Set before the items are deleted: a layer that goes during a drag loses its grab and calls
    // linkUp, which must then do nothing. Items the scene has already deleted are null here, and
    // deleting null has no effect.
    closing_ = true;
    // The scene's items point back here; they go with us.
    for (const QPointer<HoverFade>& c : controls_) delete c.data();
    controls_.clear();
    delete layer_.data();
    delete painter_.data();
}

// Builds a label's text once and keeps it, as both refreshBounds and paint() need it at each move
// of a drag. The returned reference holds until labels_ is cleared on a palette change, so callers
// must not store it.
const RichText& GeneticLinks::labelText(const GItems& items, bool top) {
    // The prefix keeps the top and bottom versions of the same text apart, as their inks differ.
    // The items "A" and "B" over an arrow give "t|A", a line break, "B" and a line break.
    QString key = top ? QStringLiteral("t|") : QStringLiteral("b|");
    for (const GItemPtr& it : items) key += it->text + QLatin1Char('\n');
    auto found = labels_.constFind(key);
    if (found == labels_.cend()) {
        const ZmPalette& p = palette();
        const QColor ink = QColor::fromRgba(top ? p.ink : p.inkSoft);
        found = labels_.insert(key, std::make_shared<RichText>(labelSpans(items, ink, p), ink));
    }
    return **found;
}

// Connects a new GeneticLinks to its screen and board: button and bar first, then the scene items,
// then the callbacks, and last the first measurement. The result is owned by the screen through
// the constructor's parent.
GeneticLinks* GeneticLinks::install(GeneticScreen* screen) {
    auto* links = new GeneticLinks(screen->state(), screen);
    GeneticBoard* board = screen->board();
    screen->setLinkButton(links->linkButton());
    QWidget* bar = links->linkBar();
    screen->setBoardBar(bar);
    if (QWidget* slot = bar->parentWidget()) slot->setVisible(screen->state().linkMode);
    links->attach(board->scene());
    links->onModeChanged = [board, bar](bool on) {
        // The board must not use the pointer for its own navigation while a drag is meant to draw
        // an arrow.
        board->setPointerNavigation(!on);
        if (QWidget* slot = bar->parentWidget()) slot->setVisible(on);
    };
    connect(board, &GeneticBoard::laidOut, links, [board, links] {
        // Room round the chain for links that go around it; the board lays
        // itself out again with it.
        if (board->boardMargin() != links->boardMargin()) {
            board->setBoardMargin(links->boardMargin());
            return;
        }
        links->afterFrame(board->cellFrames());
    });
    if (board->boardMargin() != links->boardMargin())
        board->setBoardMargin(links->boardMargin());
    else
        links->afterFrame(board->cellFrames());
    // A board laid out before it was shown is measured when it shows.
    links->board_ = board;
    board->installEventFilter(links);
    return links;
}

bool GeneticLinks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board_ && event->type() == QEvent::Show)
        if (auto* board = qobject_cast<GeneticBoard*>(board_.data()))
            afterFrame(board->cellFrames());
    // The event is only watched, not consumed: the board still gets it.
    return QObject::eventFilter(watched, event);
}

const ZmPalette& GeneticLinks::palette() const {
    return ZmContext::zm(screen_.data());
}

double GeneticLinks::boardMargin() const {
    return state_.links.isEmpty() ? 10 : 50;
}

// Builds the button on the first call and returns the same one afterwards. It is made without a
// parent; install hands it to the screen.
QPushButton* GeneticLinks::linkButton() {
    if (button_) return button_;
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("g_link_btn"));
    setZmVariant(b, ZmVariant::outlined);
    b->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(12, 0, 14, 0);
    row->setSpacing(8);
    icon_ = new LinkIconPainter(QColor::fromRgba(palette().inkSoft), b);
    row->addWidget(icon_);
    auto* text = new QLabel(QStringLiteral("Qo'shimcha strelka"), b);
    text->setObjectName(QStringLiteral("g_link_btn_text"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setFont(baseFont(14, 600));
    row->addWidget(text);
    b->setMinimumHeight(40);
    // A push button sizes itself by its own text, which is empty here, so the width needed by icon
    // and label is taken from the layout.
    b->setMinimumWidth(row->sizeHint().width());
    connect(b, &QPushButton::clicked, this, [this] { toggleLinkMode(); });
    // Must be set before refreshButton, which returns at once without a button. linkBar keeps the
    // same order with bar_.
    button_ = b;
    refreshButton();
    return b;
}

void GeneticLinks::refreshButton() {
    if (!button_) return;
    const ZmPalette& p = palette();
    const bool on = state_.linkMode;
    const QColor accent = QColor::fromRgba(p.accent);
    const QColor ink = QColor::fromRgba(on ? p.accent : p.inkSoft);
    icon_->setColor(ink);
    if (auto* text = button_->findChild<QLabel*>(QStringLiteral("g_link_btn_text")))
        text->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(ink)));
    // An empty style sheet in the off state removes the accent border and lets the outlined
    // variant show again.
    button_->setStyleSheet(
        on ? QStringLiteral("QPushButton { border: 1.5px solid %1; background: %2; }")
                 .arg(cssColor(accent), cssColor(withOpacity(p.accent, 0.12)))
           : QString());
    button_->setToolTip(
        on ? QStringLiteral(
                 "Qo'shimcha strelka rejimi yoqiq. Tugatish uchun qayta bosing (yoki Esc)")
           : QStringLiteral("Qo'shimcha strelka: mavjud ikki moddani bog'laydi. Bosilganda "
                            "moddalar ramkaga olinadi va strelka turi tanlanadi"));
}

QWidget* GeneticLinks::linkBar() {
    if (bar_) return bar_;
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("g_link_bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(8);
    auto* hint =
        new QLabel(QStringLiteral("Moddani bosib turing → boshqa modda ramkasigacha sudrang"), bar);
    hint->setObjectName(QStringLiteral("g_link_hint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setFont(baseFont(12.5));
    row->addWidget(hint, 1);
    // A chip's place in this list is its style number, which refreshBar relies on when it compares
    // with linkStyle.
    chips_.clear();
    for (int s = 0; s <= 4; ++s) {
        auto* chip = new QPushButton(bar);
        chip->setObjectName(QStringLiteral("g_link_style_") + QString::number(s));
        chip->setFixedSize(54, 32);
        chip->setToolTip(linkStyleTip(s));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::NoFocus);
        auto* pic = new StylePreview(s, Qt::gray, chip);
        // Centres the 40 by 24 picture in the 54 by 32 chip: 7 is left at each side, 4 above and
        // below.
        pic->setGeometry(7, 4, 40, 24);
        connect(chip, &QPushButton::clicked, this, [this, s] { setLinkStyle(s); });
        row->addWidget(chip);
        chips_.append(chip);
    }
    auto* done = new QPushButton(QStringLiteral("Tugatish"), bar);
    done->setObjectName(QStringLiteral("g_link_done"));
    setZmVariant(done, ZmVariant::text);
    done->setCursor(Qt::PointingHandCursor);
    connect(done, &QPushButton::clicked, this, [this] { toggleLinkMode(); });
    row->addWidget(done);
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    bar->setGraphicsEffect(shadow);
    bar_ = bar;
    refreshBar();
    return bar;
}

// Brings visibility, colours and the marked chip in line with the state. Called after each change
// of mode, style or palette; before the bar exists it does nothing.
void GeneticLinks::refreshBar() {
    if (!bar_) return;
    const ZmPalette& p = palette();
    bar_->setVisible(state_.linkMode);
    bar_->setStyleSheet(
        QStringLiteral("QFrame#g_link_bar { background: %1; border: 1px solid %2; "
                       "border-radius: 14px; }")
            .arg(cssColor(withOpacity(p.surface, 0.96)), cssColor(QColor::fromRgba(p.line))));
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(bar_->graphicsEffect()))
        shadow->setColor(withOpacity(p.shadow, 0.18));
    if (auto* hint = bar_->findChild<QLabel*>(QStringLiteral("g_link_hint")))
        hint->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(p.inkSoft))));
    for (int s = 0; s < chips_.size(); ++s) {
        const bool chosen = s == state_.linkStyle;
        QPushButton* chip = chips_[s];
        chip->setStyleSheet(
            chosen ? QStringLiteral("QPushButton { background: %1; border: 1.3px solid %2; "
                                    "border-radius: 10px; }")
                         .arg(cssColor(withOpacity(p.accent, 0.2)),
                              cssColor(QColor::fromRgba(p.accent)))
                   : QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                                    "border-radius: 10px; }")
                         .arg(cssColor(QColor::fromRgba(p.line))));
        if (auto* pic = chip->findChild<StylePreview*>())
            pic->setColor(QColor::fromRgba(chosen ? p.accent : p.inkSoft));
    }
}

void GeneticLinks::attach(QGraphicsScene* scene) {
    // Attaching the same scene again keeps the present items. For another scene the old ones are
    // deleted first, which also takes them out of the scene they were in.
    if (scene_ == scene) return;
    delete painter_.data();
    delete layer_.data();
    for (const QPointer<HoverFade>& c : controls_) delete c.data();
    controls_.clear();
    scene_ = scene;
    painter_ = new LinksPainter(*this);
    layer_ = new LinkLayer(*this);
    // A visible layer would catch all presses on the board, so it shows in link mode alone.
    layer_->setVisible(state_.linkMode);
    scene->addItem(painter_);
    scene->addItem(layer_);
    placeControls();
}

// Takes in the cell frames of a finished layout. The order counts: mode_ gets the frames first,
// because the layer's rectangle, the painter's bounds and the button places are all computed from
// them.
void GeneticLinks::afterFrame(const QHash<int, QRectF>& cells) {
    if (screen_ && !screen_->isVisible()) return;
    const bool moved = mode_.setFrames(subFrames(boardUids(state_), cells));
    if (layer_) {
        // The whole board and whatever of the scene the view can show.
        const std::optional<QRectF> all = unionRect(mode_.frames());
        QRectF r = scene_ ? scene_->sceneRect() : QRectF();
        // Reaches 60 beyond the frames, so the layer also gets presses and shows its cross cursor
        // a little outside the chain.
        if (all) r = r.united(all->adjusted(-60, -60, 60, 60));
        layer_->setRect(r);
    }
    paintTick();
    // New buttons start faded and lose the hover, so they are made again only when a frame moved
    // or the links differ from those last placed.
    if (moved || linksKey(state_.links) != placedKey_) placeControls();
}

// Bounds first, then the update: update() marks the current bounding rectangle, so with the old
// one a link that grew would be painted in part.
void GeneticLinks::paintTick() {
    ++ticks_;
    if (!painter_) return;
    painter_->refreshBounds();
    painter_->update();
}

void GeneticLinks::toggleLinkMode() {
    // Flipped first, since button, bar and layer all read the new value from the state.
    state_.linkMode = !state_.linkMode;
    // Leaving the mode in the middle of a drag must not leave its trail on the board.
    if (!state_.linkMode) mode_.clearDrag();
    if (layer_) layer_->setVisible(state_.linkMode);
    refreshButton();
    refreshBar();
    if (onModeChanged) onModeChanged(state_.linkMode);
    state_.rebuild();
    paintTick();
    if (state_.linkMode) chooseLinkStyle();
}

// Opens the menu of styles under the button. Closing it without a choice leaves the style as it
// was, and link mode stays on; without a visible button there is nothing to anchor to, so no menu
// opens.
void GeneticLinks::chooseLinkStyle() {
    if (!button_ || !button_->isVisible()) return;
    const ZmPalette& p = palette();
    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("g_link_menu"));
    list->setProperty("zmRole", QStringLiteral("card"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(0);
    // The entries are connected before the popup exists, so they share this holder, which is
    // filled at the end. The inner QPointer turns null once the popup is gone.
    auto popup = std::make_shared<QPointer<AnchoredPopup>>();
    QPointer<GeneticLinks> self(this);
    for (int s = 0; s <= 4; ++s) {
        auto* entry = new QPushButton(list);
        entry->setObjectName(QStringLiteral("g_link_pick_") + QString::number(s));
        setZmVariant(entry, ZmVariant::text);
        entry->setFixedHeight(48);
        entry->setMinimumWidth(360);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(10);
        auto* pic = new StylePreview(s, QColor::fromRgba(p.accent), entry);
        pic->setFixedSize(46, 26);
        row->addWidget(pic);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new ZmElidedLabel(linkStyleTitle(s), entry);
        title->setFont(baseFont(14, 700));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* sub = new ZmElidedLabel(linkStyleSubtitle(s), entry);
        sub->setFont(baseFont(12));
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(QColor::fromRgba(p.inkSoft))));
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        // The connection ends with the list. `self` is checked as well, because the menu may
        // outlive this object.
        connect(entry, &QPushButton::clicked, list, [popup, self, s] {
            if (*popup) (*popup)->close();
            if (self && (!self->screen_ || self->screen_->isVisible())) self->setLinkStyle(s);
        });
        col->addWidget(entry);
    }
    // Just under the button: its height plus 2 below its top.
    *popup = AnchoredPopup::show(button_, list, QStringLiteral("g_link_menu_layer"), 360, 2);
}

void GeneticLinks::setLinkStyle(int style) {
    // Keeps the number within the five chips: 7 becomes 4 and -1 becomes 0.
    state_.linkStyle = std::clamp(style, 0, 4);
    refreshBar();
    state_.rebuild();
    paintTick();
}

void GeneticLinks::linkDown(QPointF p) {
    mode_.down(p);
    paintTick();
}

void GeneticLinks::linkMove(QPointF p) {
    // mode_ tells whether the move changed anything to show, which spares a repaint for the rest.
    if (mode_.move(p)) paintTick();
}

void GeneticLinks::linkUp(QPointF p) {
    // A layer going with the screen ends its grab: nothing is drawn then.
    if (closing_) return;
    const LinkModeState::Release r = mode_.up(p, state_.linkStyle);
    // Repainted before the result is looked at, so the trail disappears whether or not a link was
    // added.
    paintTick();
    if (r.kind == LinkRelease::Outside) {
        if (screen_)
            showSnackBar(screen_, QStringLiteral("Strelka boshqa moddaning ramkasida tugashi "
                                                 "kerak: sichqonni ramkaning ustida qo'yib "
                                                 "yuboring"));
        return;
    }
    // Any other outcome ends quietly, without a message and without an undo step.
    if (r.kind != LinkRelease::Added) return;
    state_.links.append(r.link);
    changedLinks();
}

// To be called after state_.links was altered. placeControls also records the new links key, so a
// later afterFrame with unmoved frames does not build the buttons again.
void GeneticLinks::changedLinks() {
    // Every added, changed or removed link is one undo step of its own.
    state_.rebuild();
    state_.checkpoint();
    placeControls();
    paintTick();
}

// Shows the dialog with the link's present labels and stores the answer. Other code runs while the
// dialog is open, so the object, the screen and the index are all checked again after the wait.
QCoro::Task<> GeneticLinks::editLink(int i) {
    if (i < 0 || i >= state_.links.size()) co_return;
    QPointer<GeneticLinks> self(this);
    // A copy, because the list may change while the dialog is open and a reference into it could
    // dangle.
    const GL link = state_.links[i];
    auto task = showArrowLabelDialog(screen_, link.top, link.bottom);
    const auto answer = co_await task;
    if (!self || !answer) co_return;
    if (self->screen_ && !self->screen_->isVisible()) co_return;
    if (i >= self->state_.links.size()) co_return;
    // A link carries texts only: every item is known, without a letter.
    const auto known = [](const GItems& items) {
        GItems out;
        for (const GItemPtr& it : items) out.append(makeItem(GItem{.text = it->text}));
        return out;
    };
    // Reads the link afresh from the list, not from the copy made before the wait, and replaces
    // just the two labels.
    self->state_.links[i] =
        self->state_.links[i].copyWith(known(answer->first), known(answer->second), std::nullopt);
    self->changedLinks();
}

void GeneticLinks::flipLink(int i) {
    if (i < 0 || i >= state_.links.size()) return;
    // Turns the direction flag over; the link's ends are not swapped. paintLink gets the flag and
    // draws the arrow accordingly.
    state_.links[i] = state_.links[i].copyWith(std::nullopt, std::nullopt, !state_.links[i].rev);
    changedLinks();
}

void GeneticLinks::deleteLink(int i) {
    if (i < 0 || i >= state_.links.size()) return;
    // Later links move down by one, so link 3 becomes link 2. The buttons hold fixed indices and
    // must be rebuilt, which changedLinks does.
    state_.links.removeAt(i);
    changedLinks();
}

// Searches by the stored index, not by place in controls_: a link without a path gets no row, so
// with link 0 skipped the first row belongs to link 1. Gives null when the link has no row.
QWidget* GeneticLinks::linkControls(int i) const {
    for (const QPointer<HoverFade>& c : controls_)
        if (c && c->data(0).toInt() == i) return c->widget();
    return nullptr;
}

void GeneticLinks::placeControls() {
    if (!scene_) return;
    // A button of the old row may be the one being clicked: it goes later.
    for (const QPointer<HoverFade>& c : controls_) {
        if (!c) continue;
        // Hidden at once, since deletion waits for the event loop and the old row would show
        // beside the new one until then.
        c->hide();
        c->deleteLater();
    }
    controls_.clear();
    placedKey_ = linksKey(state_.links);
    const ZmPalette& p = palette();
    const QColor muted = QColor::fromRgba(p.inkSoft);
    const QString round =
        QStringLiteral(
            "QPushButton { background: %1; border: 1.3px solid %2; border-radius: 11px; "
            "padding: 0; }")
            .arg(cssColor(QColor::fromRgba(p.surface)), cssColor(QColor::fromRgba(p.line)));
    for (int i = 0; i < state_.links.size(); ++i) {
        const GL& l = state_.links[i];
        const LinkPath path = mode_.pathOf(l);
        if (path.size() < 2) continue;
        const LinkAnchor an = linkAnchor(path, l.style == 3);
        auto* box = new QWidget;
        box->setAttribute(Qt::WA_TranslucentBackground);
        box->setStyleSheet(QStringLiteral("background: transparent;"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        struct Btn {
            const char* what;
            const char* icon;
            QString tip;
        };
        const Btn btns[] = {
            {"edit", "edit", QStringLiteral("Strelka yozuvi (shart, katalizator ...)")},
            {"flip", "swap_horiz", QStringLiteral("Strelka yo'nalishini almashtirish")},
            {"del", "close", QStringLiteral("Qo'shimcha strelkani o'chirish")},
        };
        for (const Btn& b : btns) {
            auto* btn = new QPushButton(box);
            // Yields names such as g_link_edit_0, made of the action and the link's index.
            btn->setObjectName(QStringLiteral("g_link_") + QLatin1String(b.what) +
                               QLatin1Char('_') + QString::number(i));
            btn->setFixedSize(22, 22);
            setThemedIcon(btn, QLatin1String(b.icon), 13, muted);
            btn->setIconSize(QSize(13, 13));
            btn->setToolTip(b.tip);
            btn->setCursor(Qt::PointingHandCursor);
            btn->setFocusPolicy(Qt::NoFocus);
            btn->setStyleSheet(round);
            const QString what = QLatin1String(b.what);
            // The index is captured by value and fits the list as it is now, so each change of the
            // links has to end in a new call of placeControls.
            connect(btn, &QPushButton::clicked, this, [this, i, what] {
                if (what == QLatin1String("edit"))
                    editLink(i);
                else if (what == QLatin1String("flip"))
                    flipLink(i);
                else
                    deleteLink(i);
            });
            row->addWidget(btn);
        }
        // Three buttons of 22 and two gaps of 4 give 74. A further button needs this sum changed
        // too.
        box->setFixedSize(3 * 22 + 2 * 4, 22);
        auto* fade = new HoverFade(box);
        fade->setData(0, i);
        fade->setZValue(kControlsZ);
        // The row is centred on a point along `up`, farther out when a top label needs the room.
        // With mid (100,50), up (0,-1) and no top label the centre is (100,22) and the 74 by 22
        // row starts at (63,11); with a label it starts at (63,-1).
        const QPointF centre = an.mid + (l.top.isEmpty() ? 28.0 : 40.0) * an.up;
        fade->setPos(centre - QPointF(box->width() / 2.0, box->height() / 2.0));
        // The scene owns the row from here on; controls_ merely watches it.
        scene_->addItem(fade);
        controls_.append(fade);
    }
}

}  // namespace zm
