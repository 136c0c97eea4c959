#include "market/src/market_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "app/shell/navigator.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"
#include "market/src/catalog.h"
#include "market/src/market_screen.h"
#include "market/src/new_badge.h"
#include "market/src/video_models.h"

namespace zm {

namespace {
constexpr int kTurnMs = 900;
constexpr int kLookMs = 180;
}  // namespace

void paintMarketMark(QPainter& p, const QRectF& box, double turn) {
    const double w = box.width(), h = box.height();
    p.save();
    p.translate(box.topLeft());
    p.translate(0.4667 * w, 0.5 * h);
    p.rotate(turn * 360.0);
    p.translate(-0.4667 * w, -0.5 * h);
    const QPointF a(0.30 * w, 0.22 * h), b(0.30 * w, 0.78 * h), c(0.80 * w, 0.50 * h),
        m(0.50 * w, 0.50 * h);
    p.setPen(Qt::NoPen);
    auto tri = [&p](QPointF x, QPointF y, QPointF z, QRgb colour) {
        QPainterPath path;
        path.moveTo(x);
        path.lineTo(y);
        path.lineTo(z);
        path.closeSubpath();
        p.fillPath(path, QColor::fromRgba(colour));
    };
    tri(a, b, m, 0xFF4F55E3);
    tri(a, m, c, 0xFF22C7E8);
    tri(b, c, m, 0xFFF59E0B);
    p.restore();
}

OrbanelMarketButton::OrbanelMarketButton(QString appId, QString lang, bool flag, double size,
                                         QString catalogUrl, QWidget* parent)
    : QWidget(parent),
      appId_(std::move(appId)),
      lang_(std::move(lang)),
      catalogUrl_(std::move(catalogUrl)),
      flag_(flag),
      size_(size) {
    setObjectName(QStringLiteral("market_button"));
    setToolTip(QString::fromUtf8("Orbanel Market — boshqa ilovalar"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Room around the square for the badge, the lift and the shadow.
    const int side = int(std::ceil(size_ * 1.5));
    setFixedSize(side, side);
    loop_.setStartValue(0.0);
    loop_.setEndValue(1.0);
    loop_.setLoopCount(-1);
    connect(&loop_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spinValue_ = v.toDouble();
        update();
    });
    settle_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&settle_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spinValue_ = v.toDouble();
        update();
    });
    connect(&settle_, &QVariantAnimation::finished, this, [this] {
        if (!spinning_) spinValue_ = 0;  // a full turn is upright too
        update();
    });
    liftAnim_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&liftAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        lift_ = v.toDouble();
        update();
    });
    QEasingCurve overshoot(QEasingCurve::OutBack);
    overshoot.setOvershoot(1.2);
    scaleAnim_.setEasingCurve(overshoot);
    connect(&scaleAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const QPointF sr = v.toPointF();
        scale_ = sr.x();
        rise_ = sr.y();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

OrbanelMarketButton::~OrbanelMarketButton() = default;

QSize OrbanelMarketButton::sizeHint() const {
    return size();
}

QString OrbanelMarketButton::badgeText(int count) {
    if (count <= 0) return {};
    return count < 10 ? QString::number(count) : QStringLiteral("9+");
}

void OrbanelMarketButton::setSpinValueForTesting(double v) {
    loop_.stop();
    settle_.stop();
    spinValue_ = v;
}

void OrbanelMarketButton::showEvent(QShowEvent*) {
    if (counted_) return;
    counted_ = true;
    _refreshNew();
}

QCoro::Task<void> OrbanelMarketButton::_refreshNew() {
    QPointer<OrbanelMarketButton> self(this);
    const QString url = catalogUrl_;
    try {
        // Each task is made before it is awaited: GCC 12 may destroy the
        // temporaries of an await expression twice.
        auto loading = MarketCatalog::load(url);
        const auto loaded = co_await std::move(loading);
        auto newIds = MarketNew::newIds(loaded.first);
        const QStringList fresh = co_await std::move(newIds);
        auto counting = GuideApi::unseenCount();
        const int videos = co_await std::move(counting);
        const int n = int(fresh.size()) + videos;
        if (self && n != self->count_) {
            self->count_ = n;
            self->update();
            Q_EMIT self->countChanged(n);
        }
    } catch (...) {
        // The count stays as it was.
    }
}

QCoro::Task<void> OrbanelMarketButton::open() {
    QPointer<OrbanelMarketButton> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    auto* screen = new OrbanelMarketScreen(appId_, lang_, catalogUrl_, flag_);
    auto pushed = nav->push(screen);
    co_await std::move(pushed);
    if (!self) co_return;
    auto recount = self->_refreshNew();
    co_await std::move(recount);
}

void OrbanelMarketButton::syncSpin() {
    const bool active = hover_ || press_;
    if (active && !spinning_) {
        spinning_ = true;
        settle_.stop();
        loop_.stop();
        loop_.setDuration(std::max(1, ZmMotion::d(kTurnMs)));
        if (ZmMotion::reduced()) return;  // the mark stands still
        const double v = spinValue_ - std::floor(spinValue_);
        loop_.start();
        loop_.setCurrentTime(int(std::lround(v * kTurnMs)));
    } else if (!active && spinning_) {
        spinning_ = false;
        loop_.stop();
        const double v = spinValue_;
        const double end = v > 0.5 ? 1.0 : 0.0;
        const double d = std::abs(end - v);
        settleMs_ = int(std::lround(d * 500 + 80));
        settle_.stop();
        settle_.setStartValue(v);
        settle_.setEndValue(end);
        settle_.setDuration(std::max(1, ZmMotion::d(settleMs_)));
        settle_.start();
    }
}

void OrbanelMarketButton::syncLook() {
    const double lift = hover_ || press_ ? 1.0 : 0.0;
    const QPointF scale = press_ ? QPointF(0.94, 0) : hover_ ? QPointF(1.14, 0.06) : QPointF(1, 0);
    liftAnim_.stop();
    liftAnim_.setStartValue(lift_);
    liftAnim_.setEndValue(lift);
    liftAnim_.setDuration(std::max(1, ZmMotion::d(kLookMs)));
    liftAnim_.start();
    scaleAnim_.stop();
    scaleAnim_.setStartValue(QPointF(scale_, rise_));
    scaleAnim_.setEndValue(scale);
    scaleAnim_.setDuration(std::max(1, ZmMotion::d(kLookMs)));
    scaleAnim_.start();
    update();
    syncSpin();
}

void OrbanelMarketButton::enterEvent(QEnterEvent*) {
    hover_ = true;
    syncLook();
}

void OrbanelMarketButton::leaveEvent(QEvent*) {
    hover_ = false;
    press_ = false;
    syncLook();
}

void OrbanelMarketButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    press_ = true;
    syncLook();
}

void OrbanelMarketButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !press_) return;
    press_ = false;
    syncLook();
    if (rect().contains(e->position().toPoint())) open();
}

void OrbanelMarketButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& zm = ZmContext::zm(this);
    const double s = size_ * scale_;
    const QPointF centre(width() / 2.0, height() / 2.0 - rise_ * size_);
    const QRectF box(centre.x() - s / 2, centre.y() - s / 2, s, s);
    const double radius = 0.26 * s;
    const QColor violet(0x7C, 0x3A, 0xED);
    ZmShadow shadow;
    shadow.color =
        lift_ > 0 ? lerpColor(withOpacity(zm.shadow, 0.18), withOpacity(violet.rgb(), 0.32), lift_)
                  : withOpacity(zm.shadow, 0.18);
    shadow.offset = QPointF(0, 2 + 3 * lift_);
    shadow.blur = 6 + 8 * lift_;
    paintShadow(p, box, radius, shadow);
    p.setBrush(Qt::white);
    p.setPen(QPen(lerpColor(QColor(0xD9, 0xE2, 0xEC), violet.lighter(140), lift_), 1));
    p.drawRoundedRect(box, radius, radius);
    paintMarketMark(p, box, spinValue_);
    const QString badge = badgeText(count_);
    if (badge.isEmpty()) return;
    // The red badge sticks out of the square's top-right corner.
    const double stick = 0.14 * size_;
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(1, int(std::lround(0.26 * size_))));
    p.setFont(f);
    const double side = 0.42 * size_;
    const double w = std::max(side, QFontMetricsF(f).horizontalAdvance(badge) + 2 * 0.1 * size_);
    const QRectF pill(box.right() + stick - w, box.top() - stick, w, side);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor::fromRgba(0xFFEF4444));
    p.drawRoundedRect(pill, side / 2, side / 2);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, badge);
}

}  // namespace zm
