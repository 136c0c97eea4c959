#include "app/shell/navigator.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

#include "app/theme/zm_motion.h"
#include "app/ui/closed_pictures.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

namespace {

// How long a page takes to come in or go.
constexpr int kPageTransitionMs = 300;

// The page slides in from 3.5 % of its width to the right while it fades in
// (ease-out cubic); going back it runs the other way (ease-in cubic). Under
// reduced motion it is shown at once. The fade is a layer effect: the cards
// and entrances on the page carry layers of their own, which paint only into
// a layer, never into the window the page is painted on.
void slideAndFade(QWidget* page, bool forward, std::function<void()> finished) {
    if (ZmMotion::reduced()) {
        page->move(0, 0);
        finished();
        return;
    }
    const bool ownLayer = !page->graphicsEffect();
    ZmLayerEffect* effect = ZmLayerEffect::of(page);
    auto* anim = new QVariantAnimation(page);
    anim->setDuration(ZmMotion::d(kPageTransitionMs));
    anim->setStartValue(forward ? 0.0 : 1.0);
    anim->setEndValue(forward ? 1.0 : 0.0);
    QPointer<QWidget> guard(page);
    QPointer<ZmLayerEffect> layer(effect);
    auto apply = [guard, layer, forward](double a) {
        if (!guard || !layer) return;
        const PageFrame f = pageFrame(a, forward, false);
        guard->move(int(f.slide * guard->width()), 0);
        layer->setEntrance(f.opacity, {});
    };
    apply(forward ? 0.0 : 1.0);
    QObject::connect(anim, &QVariantAnimation::valueChanged, page,
                     [apply](const QVariant& v) { apply(v.toDouble()); });
    QObject::connect(anim, &QVariantAnimation::finished, page, [guard, layer, ownLayer, finished] {
        if (guard) guard->move(0, 0);
        if (layer) layer->setEntrance(1, {});
        // A shown page paints straight into the window again.
        if (guard && layer && ownLayer) guard->setGraphicsEffect(nullptr);
        finished();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

Navigator::Transition& transitionSlot() {
    static Navigator::Transition transition = slideAndFade;
    return transition;
}

}  // namespace

void Navigator::setTransition(Transition transition) {
    transitionSlot() = std::move(transition);
}

Navigator::Navigator(QWidget* home, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    if (home) setHome(home);
}

void Navigator::setHome(QWidget* home) {
    if (!home || !routes_.isEmpty()) return;
    if (home->parentWidget() != this) home->setParent(this);
    routes_.append(Route{home, {}});
    // A home made after the navigator got its last size would otherwise keep
    // the size it was made at.
    home->setGeometry(rect());
    home->show();
}

Navigator::~Navigator() {
    for (Route& r : routes_) r.done.complete(QVariant());
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return nav;
    }
    return zmNavigatorKey().currentState();
}

QWidget* Navigator::current() const {
    return routes_.isEmpty() ? nullptr : routes_.last().page.data();
}

QWidget* Navigator::routeAt(int index) const {
    return index >= 0 && index < routes_.size() ? routes_[index].page.data() : nullptr;
}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
    Completer<QVariant> done;
    screen->setParent(this);
    // A page stands on the page background, so the page below does not show through.
    screen->setAutoFillBackground(true);
    screen->setGeometry(rect());
    routes_.append(Route{screen, done});
    // What a closed page gave back goes once this one has come in as well.
    postponePictureRelease();
    screen->show();
    screen->raise();
    screen->setFocus();
    QPointer<QWidget> below = routes_.size() > 1 ? routes_[routes_.size() - 2].page : nullptr;
    auto hideBelow = [below, this] {
        // The page underneath stays in place; once covered it need not paint.
        if (below && below != current()) below->hide();
    };
    if (transitionSlot())
        transitionSlot()(screen, true, hideBelow);
    else
        hideBelow();
    Q_EMIT routesChanged();
    co_return co_await done;
}

void Navigator::pushDetached(QWidget* screen) {
    [](QCoro::Task<QVariant> t) -> QCoro::Task<> { co_await t; }(push(screen));
}

void Navigator::pop(const QVariant& result) {
    if (!canPop()) return;
    Route top = routes_.takeLast();
    if (QWidget* below = current()) {
        below->setGeometry(rect());
        below->show();
        below->setFocus();
    }
    QPointer<QWidget> page = top.page;
    // Once the page is gone, what its pictures held goes back as well.
    releasePicturesAfter(page);
    auto remove = [page] {
        if (page) page->deleteLater();
    };
    if (page && transitionSlot()) {
        page->raise();
        transitionSlot()(page, false, remove);
    } else {
        remove();
    }
    top.done.complete(result);
    Q_EMIT routesChanged();
}

void Navigator::popUntilHome() {
    while (canPop()) pop();
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void Navigator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every screen takes the window's size whenever it is shown, also one
    // made while the navigator stood hidden behind the login screen.
    layoutPages();
}

void Navigator::layoutPages() {
    for (Route& r : routes_)
        if (r.page) r.page->setGeometry(rect());
}

Navigator* NavigatorKey::currentState() const {
    Navigator* nav = navigator_.data();
    if (!nav || !nav->isVisible()) return nullptr;
    return nav;
}

NavigatorKey& zmNavigatorKey() {
    static NavigatorKey key;
    return key;
}

bool homeIsShowing() {
    Navigator* nav = zmNavigatorKey().currentState();
    return nav && !nav->canPop();
}

}  // namespace zm
