#include "app/ui/overlay_host.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "app/ui/zm_layer_effect.h"

namespace zm {

namespace {
// Elevation 8: a soft black shadow a little below the bar.
const ZmShadow kSnackShadow{QColor(0, 0, 0, 70), QPointF(0, 4), 16};
// The floating bar is this wide, or narrower in a narrow window.
constexpr int kSnackWidth = 520;

QPointer<OverlayHost>& frameHost() {
    static QPointer<OverlayHost> host;
    return host;
}
}  // namespace

OverlayHost::OverlayHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overlay_host"));
    setAttribute(Qt::WA_NoSystemBackground);
    if (!frameHost()) frameHost() = this;
    snack_ = new QLabel(this);
    snack_->setObjectName(QStringLiteral("snack_bar"));
    snack_->setTextFormat(Qt::PlainText);
    snack_->setWordWrap(true);
    snack_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    snack_->setContentsMargins(16, 12, 16, 12);
    // Colours, corner and border come from the theme's snack bar rule; the
    // floating bar stands 8 above the page.
    snack_->setProperty("zmRole", QStringLiteral("snackbar"));
    ZmLayerEffect::of(snack_)->setShadows({{kSnackShadow, 1.0}}, 14);
    snack_->hide();
    snackTimer_ = new QTimer(this);
    snackTimer_->setSingleShot(true);
    connect(snackTimer_, &QTimer::timeout, this, [this] {
        snack_->hide();
        snack_->clear();
        updateVisibility();
    });
    snackAction_ = new QPushButton(snack_);
    snackAction_->setObjectName(QStringLiteral("snack_action"));
    snackAction_->setCursor(Qt::PointingHandCursor);
    snackAction_->hide();
    connect(snackAction_, &QPushButton::clicked, this, [this] { endSnackAction(true); });
    snack_->installEventFilter(this);
    if (parent) parent->installEventFilter(this);
    updateVisibility();
}

OverlayHost::~OverlayHost() {
    if (frameHost() == this) frameHost() = nullptr;
    if (auto closed = std::exchange(snackClosed_, nullptr)) closed(false);
}

OverlayHost* OverlayHost::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<OverlayHost*>(const_cast<QWidget*>(w))) return host;
        // A screen lies beside the host, not under it: look among siblings.
        if (const QWidget* p = w->parentWidget()) {
            for (QObject* child : p->children())
                if (auto* host = qobject_cast<OverlayHost*>(child)) return host;
        }
    }
    return frameHost();
}

void OverlayHost::show(QWidget* layer) {
    layer->setParent(this);
    layer->setGeometry(rect());
    layers_.append(layer);
    layer->show();
    layer->raise();
    snack_->raise();
    updateVisibility();
}

void OverlayHost::remove(QWidget* layer) {
    layers_.removeAll(layer);
    if (layer) {
        layer->hide();
        layer->deleteLater();
    }
    updateVisibility();
}

QList<QWidget*> OverlayHost::layers() const {
    QList<QWidget*> out;
    for (const auto& l : layers_)
        if (l) out << l.data();
    return out;
}

void OverlayHost::showSnackBar(const QString& text, int milliseconds) {
    if (auto closed = std::exchange(snackClosed_, nullptr)) closed(false);
    snackAction_->hide();
    snack_->setContentsMargins(16, 12, 16, 12);
    snack_->setText(text);
    snack_->show();
    snack_->raise();
    placeSnackBar();
    snackTimer_->start(milliseconds);
    updateVisibility();
}

void OverlayHost::showSnackBarAction(const QString& text, const QString& action,
                                     std::function<void(bool)> closed) {
    showSnackBar(text);
    snackTimer_->stop();
    snackAction_->setText(action);
    snackAction_->adjustSize();
    snack_->setContentsMargins(16, 12, 24 + snackAction_->width(), 12);
    snackAction_->show();
    snackClosed_ = std::move(closed);
    placeSnackBar();
    updateVisibility();
}

void OverlayHost::dismissSnackBar() {
    if (snack_->isHidden()) return;
    if (snackClosed_) {
        endSnackAction(false);
        return;
    }
    snackTimer_->stop();
    snack_->hide();
    snack_->clear();
    updateVisibility();
}

void OverlayHost::endSnackAction(bool byAction) {
    auto closed = std::exchange(snackClosed_, nullptr);
    snackAction_->hide();
    snack_->hide();
    snack_->clear();
    updateVisibility();
    if (closed) closed(byAction);
}

QString OverlayHost::snackBarText() const {
    return snack_->isHidden() ? QString() : snack_->text();
}

void OverlayHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& l : layers_)
        if (l) l->setGeometry(rect());
    placeSnackBar();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == snack_ && event->type() == QEvent::MouseButtonRelease && snackClosed_) {
        dismissSnackBar();
        return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OverlayHost::placeSnackBar() {
    if (snack_->isHidden()) return;
    const int width = qMin(kSnackWidth, qMax(160, this->width() - 32));
    snack_->setFixedWidth(width);
    snack_->adjustSize();
    snack_->move((this->width() - width) / 2, this->height() - snack_->height() - 24);
    if (!snackAction_->isHidden())
        snackAction_->move(width - snackAction_->width() - 12,
                           (snack_->height() - snackAction_->height()) / 2);
    updateVisibility();
}

void OverlayHost::updateVisibility() {
    layers_.removeAll(nullptr);
    const bool busy = !layers_.isEmpty() || !snack_->isHidden();
    // Without layers the host lets the pointer through to the screens; a
    // lone snack bar does not block them either.
    // An action message takes the pointer over itself only.
    const bool action = snackClosed_ && !snack_->isHidden();
    setAttribute(Qt::WA_TransparentForMouseEvents, layers_.isEmpty() && !action);
    if (layers_.isEmpty() && action)
        setMask(QRegion(snack_->geometry()));
    else
        clearMask();
    setVisible(busy);
    if (busy) raise();
}

void showSnackBar(const QWidget* context, const QString& text) {
    if (OverlayHost* host = OverlayHost::of(context)) host->showSnackBar(text);
}

}  // namespace zm
