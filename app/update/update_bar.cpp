/*
 * Shows the state of UpdateManager as a band that slides in above the program's content. A change
 * in the manager leads to refresh(), which sets the texts, shows the widgets of the current stage,
 * measures the row and starts the height animation. The band never resizes itself: it keeps the
 * wanted height in target_ and the present one in shown_, and emits heightChanged. The host
 * answers that signal in place(), giving the band its shown height and the child the rest. The
 * buttons only call the manager, and the looks follow when it reports a change.
 */
#include "app/update/update_bar.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/update/update_manager.h"

namespace zm {

namespace {

constexpr int kLineHeight = 3;

// The band's fill: the accent, deepened in the dark look so that its white
// text stays readable.
QColor bandFill(const ZmPalette& pal) {
    // fromRgb() ignores the accent's alpha, so the band is opaque.
    const QColor accent = QColor::fromRgb(pal.accent);
    return pal.isDark ? lerpColor(accent, QColor(0, 0, 0), 0.45) : accent;
}

// A small white arc turning on the band (standing still under reduced motion).
class BandSpinner : public QWidget {
public:
    explicit BandSpinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(18, 18);
        spin_.setStartValue(0.0);
        spin_.setEndValue(1.0);
        spin_.setDuration(1000);
        spin_.setLoopCount(-1);
        connect(&spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            turn_ = v.toDouble();
            update();
        });
    }

protected:
    // Tied to being shown, so that the endless loop costs nothing while the band is hidden or in
    // another stage.
    void showEvent(QShowEvent*) override {
        if (!ZmMotion::reduced()) spin_.start();
    }
    void hideEvent(QHideEvent*) override { spin_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(255, 255, 255, 70), 2.5));
        p.drawEllipse(ring);
        QPen arc(Qt::white, 2.5);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // Qt counts in sixteenths of a degree, anticlockwise from three o'clock. The arc starts at
        // the top (90 * 16) and the turn is subtracted, so it runs clockwise: at turn_ 0.25 the
        // start is 1440 - 1440 = 0, three o'clock. The negative length draws 100 degrees clockwise
        // from there.
        p.drawArc(ring, int(std::lround(90 * 16 - turn_ * 360 * 16)), -100 * 16);
    }

private:
    QVariantAnimation spin_;
    double turn_ = 0;
};

// A dismissal hides the question, but not a running download.
bool bandHidden(const UpdateManager& m) {
    return m.stage() == UpdateStage::none ||
           (m.dismissed() && m.stage() != UpdateStage::downloading);
}

}  // namespace

// ---------------------------------------------------------------------------

UpdateProgressLine::UpdateProgressLine(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kLineHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    run_.setStartValue(0.0);
    run_.setEndValue(1.0);
    run_.setDuration(1400);
    run_.setLoopCount(-1);
    connect(&run_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

// The sweep runs only without a value and while visible; a value set before the line is shown is
// picked up by showEvent(). Starting an animation that already runs does nothing, so repeated
// calls without a value don't throw the sweep back to its beginning.
void UpdateProgressLine::setValue(std::optional<double> value) {
    if (value) value = std::clamp(*value, 0.0, 1.0);
    value_ = value;
    if (!value_ && isVisible() && !ZmMotion::reduced())
        run_.start();
    else
        run_.stop();
    update();
}

void UpdateProgressLine::setColours(const QColor& bar, const QColor& track) {
    bar_ = bar;
    track_ = track;
    update();
}

void UpdateProgressLine::showEvent(QShowEvent*) {
    if (!value_ && !ZmMotion::reduced()) run_.start();
}

void UpdateProgressLine::hideEvent(QHideEvent*) {
    run_.stop();
}

void UpdateProgressLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), track_);
    const double w = width();
    if (value_) {
        p.fillRect(QRectF(0, 0, w * *value_, height()), bar_);
        return;
    }
    // A stretch of a third of the width running across.
    const double span = w / 3;
    // Starts just outside the left edge and ends just outside the right one, so the jump at the
    // loop's end is not seen. With w 300 the span is 100, and x goes from -100 over 100 at half
    // time to 300.
    const double x = -span + (w + span) * phase_;
    p.fillRect(QRectF(x, 0, span, height()), bar_);
}

// ---------------------------------------------------------------------------

QString updateBarText() {
    const UpdateManager& m = UpdateManager::instance();
    if (bandHidden(m)) return {};
    // The blank belongs to the version, so that an unknown one leaves no double space in the
    // sentence.
    const QString v = m.version().isEmpty() ? QString() : QLatin1Char(' ') + m.version();
    if (m.stage() == UpdateStage::downloading) {
        QString progress;
        // Without a known total the sentence stands alone; this also keeps the division below from
        // a zero.
        if (m.total() >= 1) {
            // More bytes than announced still read as 100%. The whole-number division rounds down,
            // so 1999 of 2000 shows 99% and 100% appears only when all bytes are there.
            const qint64 r = std::clamp<qint64>(m.received(), 0, m.total());
            progress = QStringLiteral(" — ") + UpdateManager::fmtMb(r) + QStringLiteral(" / ") +
                       UpdateManager::fmtMb(m.total()) + QStringLiteral(" (") +
                       QString::number(r * 100 / m.total()) + QStringLiteral("%)");
        }
        return QStringLiteral("Yangi versiya") + v + QStringLiteral(" yuklab olinmoqda") + progress;
    }
    // Outside a download an error takes the place of the question.
    if (m.error()) return *m.error();
    return QStringLiteral("Yangi versiya") + v +
           QStringLiteral(" tayyor. O'rnatishga ruxsat berasizmi? (ilova qayta ochiladi)");
}

UpdateBar::UpdateBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("update_bar"));
    row_ = new QWidget(this);
    auto* column = new QVBoxLayout(row_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(10);
    spinner_ = new BandSpinner(row_);
    spinner_->setObjectName(QStringLiteral("update_bar_spinner"));
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    icon_ = new QLabel(row_);
    icon_->setObjectName(QStringLiteral("update_bar_icon"));
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new QLabel(row_);
    text_->setObjectName(QStringLiteral("update_bar_text"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(baseFont(14, 600));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    background_ = new QLabel(QStringLiteral("fonda"), row_);
    background_->setObjectName(QStringLiteral("update_bar_background"));
    background_->setFont(baseFont(12));
    row->addWidget(background_, 0, Qt::AlignVCenter);
    later_ = new QPushButton(QStringLiteral("Keyinroq"), row_);
    later_->setObjectName(QStringLiteral("update_later"));
    later_->setCursor(Qt::PointingHandCursor);
    row->addWidget(later_, 0, Qt::AlignVCenter);
    now_ = new QPushButton(QStringLiteral("Hozir yangilash"), row_);
    now_->setObjectName(QStringLiteral("update_now"));
    now_->setCursor(Qt::PointingHandCursor);
    row->addWidget(now_, 0, Qt::AlignVCenter);
    column->addLayout(row);
    line_ = new UpdateProgressLine(row_);
    line_->setObjectName(QStringLiteral("update_bar_progress"));
    column->addWidget(line_);

    connect(later_, &QPushButton::clicked, this, [] { UpdateManager::instance().dismiss(); });
    connect(now_, &QPushButton::clicked, this, [] { UpdateManager::instance().install(); });
    grow_.setEasingCurve(QEasingCurve::OutCubic);
    // Each step only records the height and announces it; the resizing is left to whoever listens.
    connect(&grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shown_ = v.toInt();
        emit heightChanged();
    });
    connect(&UpdateManager::instance(), &UpdateManager::changed, this, &UpdateBar::refresh);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    // The style sheet comes first, because its padding and font weight count in the height that
    // refresh() measures.
    restyle();
    refresh();
}

void UpdateBar::restyle() {
    const ZmPalette& pal = ZmContext::zm(this);
    const QColor fill = bandFill(pal);
    // The band's own colour serves as the text colour of the white button, so that it looks cut
    // out of the band.
    const QString ink = fill.name();
    setStyleSheet(
        QStringLiteral("QLabel { color: white; background: transparent; }"
                       "QLabel#update_bar_background { color: rgba(255,255,255,0.78); }"
                       "QPushButton { color: white; background: transparent; border: none;"
                       " padding: 6px 12px; border-radius: 8px; font-weight: 600; }"
                       "QPushButton:hover { background: rgba(255,255,255,0.14); }"
                       "QPushButton#update_now { background: white; color: %1; }"
                       "QPushButton#update_now:hover { background: rgba(255,255,255,0.88); }"
                       "QPushButton:disabled { color: rgba(255,255,255,0.6); }"
                       "QPushButton#update_now:disabled { background: rgba(255,255,255,0.6);"
                       " color: %1; }")
            .arg(ink));
    icon_->setPixmap(zmIcon(QStringLiteral("system_update"), Qt::white, 20).pixmap(20, 20));
    line_->setColours(Qt::white, QColor(255, 255, 255, 60));
    // The band's fill is not in the style sheet but painted in paintEvent(), so a new palette
    // needs this repaint.
    update();
}

// Brings the whole band in line with the manager. It can run at any time and any number of times:
// the height animation is touched only when the target changes, so the many reports of a download
// don't restart it.
void UpdateBar::refresh() {
    const UpdateManager& m = UpdateManager::instance();
    const bool hidden = bandHidden(m);
    const bool downloading = !hidden && m.stage() == UpdateStage::downloading;
    const bool ready = !hidden && m.stage() == UpdateStage::ready;
    text_->setText(updateBarText());
    spinner_->setVisible(downloading);
    background_->setVisible(downloading);
    // Shown before its value is set, since setValue() starts the sweep only on a visible line.
    line_->setVisible(downloading);
    if (downloading)
        line_->setValue(m.total() >= 1 ? std::optional<double>(double(std::clamp<qint64>(
                                                                   m.received(), 0, m.total())) /
                                                               double(m.total()))
                                       : std::nullopt);
    icon_->setVisible(ready);
    later_->setVisible(ready);
    now_->setVisible(ready);
    later_->setEnabled(!m.installing());
    now_->setEnabled(!m.installing());
    now_->setText(m.installing() ? QStringLiteral("O'rnatilmoqda…")
                                 : QStringLiteral("Hozir yangilash"));
    int target = 0;
    if (!hidden) {
        // Showing, hiding and new text have made the old measures stale; the layout must take them
        // in before it is asked for a height.
        row_->layout()->activate();
        const int w = std::max(width(), 1);
        target = row_->layout()->hasHeightForWidth() ? row_->layout()->totalHeightForWidth(w)
                                                     : row_->sizeHint().height();
    }
    if (target != target_) {
        target_ = target;
        grow_.stop();
        const int ms = ZmMotion::d(kHeightMs);
        if (ms <= 0) {
            shown_ = target_;
            emit heightChanged();
        } else {
            // Starts from the present height, not from 0 or the old target, so a change halfway
            // turns round without a jump: at 20 of 48, hiding runs from 20 to 0.
            grow_.setDuration(ms);
            grow_.setStartValue(shown_);
            grow_.setEndValue(target_);
            grow_.start();
        }
    }
    // Called by hand, because the row must be placed anew even when the band's own size stays the
    // same. The handler doesn't use its event, so null will do.
    resizeEvent(nullptr);
    update();
}

void UpdateBar::resizeEvent(QResizeEvent*) {
    // The content keeps its own height and slides in from the top edge.
    const int w = width();
    int natural = row_->layout()->hasHeightForWidth()
                      ? row_->layout()->totalHeightForWidth(std::max(w, 1))
                      : row_->sizeHint().height();
    // Only for a band that is open and at rest. During the animation target_ is left alone, and at
    // 0 the band stays closed although the row still has a natural height.
    if (target_ > 0 && natural != target_ && grow_.state() != QAbstractAnimation::Running) {
        // The width changed the wrapping: follow it at once.
        target_ = natural;
        shown_ = natural;
        // Queued, so that the host resizes the band after this resize event and not from within
        // it. By then target_ equals the natural height, which ends the exchange.
        QMetaObject::invokeMethod(
            this, [this] { emit heightChanged(); }, Qt::QueuedConnection);
    }
    // Aligned to the bottom edge: with a natural height of 48 and a band of 20, the row lies at
    // -28 and shows its lowest 20 pixels.
    row_->setGeometry(0, height() - natural, w, natural);
}

void UpdateBar::paintEvent(QPaintEvent*) {
    if (height() <= 0) return;
    QPainter p(this);
    p.fillRect(rect(), bandFill(ZmContext::zm(this)));
}

// ---------------------------------------------------------------------------

UpdateBarHost::UpdateBarHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
    setObjectName(QStringLiteral("update_bar_host"));
    bar_ = new UpdateBar(this);
    if (child_) child_->setParent(this);
    // Connected once the bar is built, so signals from its constructor are missed; the host's
    // first resize calls place() and reads the height then.
    connect(bar_, &UpdateBar::heightChanged, this, &UpdateBarHost::place);
}

// Qt hides a widget that setParent() moves to another parent; one made with this host as its
// parent stays as it was. The former child is neither deleted nor hidden here.
void UpdateBarHost::setChild(QWidget* child) {
    child_ = child;
    if (child_) child_->setParent(this);
    place();
}

QRect UpdateBarHost::childArea() const {
    // Clamped, so that in a host lower than the band the child gets a height of 0 and not a
    // negative one.
    const int shown = std::clamp(bar_->shownHeight(), 0, height());
    return QRect(0, shown, width(), height() - shown);
}

void UpdateBarHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The band ends where childArea() begins, so both come from one figure and can't overlap or leave
// a gap: at 48 shown in a host of 600, the child gets 552 from 48 down.
void UpdateBarHost::place() {
    bar_->setGeometry(0, 0, width(), childArea().top());
    if (child_) child_->setGeometry(childArea());
}

}  // namespace zm
