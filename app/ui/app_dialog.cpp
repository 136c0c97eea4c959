/*
 * Runs a modal layer from opening to removal. openAppDialog() makes an AppDialog, whose
 * constructor lets the builder make the content and starts the opening animation. Each animation
 * step goes through setValue(), which poses the content and repaints the barrier. close() gives
 * the result first and then plays the animation back to 0; only its end emits closed(), on which
 * the layer is removed. showAppDialogValue() awaits that result, so its caller may go on while the
 * dialog is still fading. ZmDialogBox is a ready content whose buttons only run the callbacks they
 * are given.
 */
#include "app/ui/app_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/closed_pictures.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_layer_effect.h"
#include "app/ui/zm_text_block.h"

namespace zm {

QColor dialogBarrierColour(const ZmPalette& p) {
    return p.isDark ? withOpacity(0xFF03080A, 0.74) : withOpacity(0xFF04110E, 0.45);
}

namespace {
// The popping dialog fades over its durations under reduced motion; the
// others stand at once (a timer of 1 ms still reports the end).
int runMs(DialogTransition t, bool closing) {
    const int ms = dialogTransitionMs(t, closing);
    return std::max(1, t == DialogTransition::Pop ? ms : ZmMotion::d(ms));
}
}  // namespace

AppDialog::AppDialog(AppDialogBuilder builder, const QWidget* context, bool barrierDismissible,
                     QWidget* parent, DialogTransition transition)
    : QWidget(parent), dismissible_(barrierDismissible), transition_(transition) {
    setObjectName(QStringLiteral("app_dialog"));
    setFocusPolicy(Qt::StrongFocus);
    // Drawn with the look of the screen that opened it.
    barrier_ = dialogBarrierColour(ZmContext::zm(context));
    // From here on the look is read through the dialog itself, because the widget that opened it
    // may be gone by the time the palette changes.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        barrier_ = dialogBarrierColour(ZmContext::zm(this));
        update();
    });
    // The builder runs inside the constructor, before content_ is set, so sizing calls it makes on
    // the dialog are only stored; the content is placed by a later place(), such as the one on
    // resize.
    content_ = builder ? builder(this) : nullptr;
    if (content_) {
        content_->setParent(this);
        content_->show();
    }
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setDuration(runMs(transition_, false));
    connect(&anim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setValue(v.toDouble()); });
    // Stopping a run halfway does not emit finished, so an opening cut short by close() reports
    // nothing and closed() comes from the closing run alone.
    connect(&anim_, &QVariantAnimation::finished, this, [this] {
        setValue(closing_ ? 0.0 : 1.0);
        if (closing_) emit closed();
    });
    setValue(0);
    anim_.start();
}

void AppDialog::close(const QVariant& value) {
    // The first close wins: a second tap or a button pressed during the closing run changes
    // neither the result nor the animation.
    if (closing_) return;
    closing_ = true;
    // closing_ is already set, so this turns the layer effect back on for a directly painted
    // dialog; without it the fade would not show.
    updateLayer();
    result_.complete(value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
    anim_.stop();
    // Starts from the value reached, so a half-open dialog does not jump to fully open first. The
    // time shrinks alike: a full run of 160 ms closed at 0.5 takes 80 ms. At 0 it still gets 1 ms,
    // so that the end is reported.
    anim_.setStartValue(a_);
    anim_.setEndValue(0.0);
    anim_.setDuration(std::max(1, int(runMs(transition_, true) * a_)));
    anim_.start();
}

void AppDialog::setValue(double a) {
    a_ = a;
    if (content_) {
        const DialogFrame f = dialogFrame(transition_, a, closing_, ZmMotion::reduced());
        auto* e = ZmLayerEffect::of(content_);
        // The slide is a fraction of the content's height, so tall dialogs travel further than low
        // ones.
        e->setEntrance(f.opacity, QPointF(0, f.slide * content_->height()));
        e->setLift(0, f.scale);
        updateLayer();
    }
    update();
}

void AppDialog::setWindowSized(QSize largest, int margin) {
    largest_ = largest;
    margin_ = margin;
    place();
}

void AppDialog::setDirectWhenOpen(bool direct) {
    directWhenOpen_ = direct;
    updateLayer();
}

void AppDialog::setBottomSheet(double fraction, int largestWidth) {
    sheetFraction_ = fraction;
    sheetWidth_ = largestWidth;
    place();
}

void AppDialog::updateLayer() {
    if (!content_) return;
    // The effect carries opacity, slide and scale, so it may be off only while none of them is
    // moving: direct painting asked for, not closing, and the value at 1.
    ZmLayerEffect::of(content_)->setEnabled(!(directWhenOpen_ && !closing_ && a_ >= 1.0));
}

// A bottom sheet goes before a window-sized dialog, and that before the size hint. Each mode
// starts again from the current window size, so calling this repeatedly is harmless.
void AppDialog::place() {
    if (!content_) return;
    if (sheetFraction_) {
        const int w = std::min(width(), sheetWidth_);
        // In a window of 1000 x 800, a fraction of 0.9 and a largest width of 640 give a sheet of
        // 640 x 720 at (180, 80).
        const int h = int(height() * *sheetFraction_);
        content_->setGeometry(QRect((width() - w) / 2, height() - h, w, h));
        return;
    }
    if (largest_) {
        // A window of 800 x 600 with margin 24 leaves 752 x 552; a largest size of 1000 x 500
        // makes that 752 x 500. The last step stops margins wider than the window from giving a
        // negative size.
        const QSize s =
            (size() - QSize(2 * margin_, 2 * margin_)).boundedTo(*largest_).expandedTo(QSize(0, 0));
        content_->setGeometry(
            QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
        return;
    }
    QSize s = content_->sizeHint();
    // Leaves 24 free on each side.
    const QSize room = size() - QSize(48, 48);
    // The width the content will really get: within its own limits, and a
    // narrow window narrows it first; wrapped text then needs its height.
    s.setWidth(std::clamp(s.width(), content_->minimumWidth(), content_->maximumWidth()));
    s.setWidth(std::max(std::min(s.width(), room.width()), content_->minimumSizeHint().width()));
    // Asked only now that the width is final, since a narrower width wraps the text into more
    // lines.
    if (content_->hasHeightForWidth()) s.setHeight(content_->heightForWidth(s.width()));
    // The minimum is applied last and so wins over the room left in a small window.
    s = s.boundedTo(room).expandedTo(content_->minimumSizeHint());
    content_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void AppDialog::resizeEvent(QResizeEvent* e) {
    place();
    QWidget::resizeEvent(e);
}

void AppDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A copy is faded and barrier_ keeps its full strength; otherwise each repaint would thin it
    // further.
    QColor c = barrier_;
    c.setAlphaF(float(c.alphaF() * curves::easeOutCubic(a_)));
    p.fillRect(rect(), c);
}

void AppDialog::mousePressEvent(QMouseEvent* e) {
    if (content_ && content_->geometry().contains(e->position().toPoint())) return;
    if (dismissible_) dismiss();
}

void AppDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (dismissible_) dismiss();
        // Escape stops here even when the dialog refuses to close, while other keys go on to the
        // base class, which passes them to the parent.
        return;
    }
    QWidget::keyPressEvent(e);
}

AppDialog* openAppDialog(AppDialogBuilder builder, const QWidget* context,
                         bool barrierDismissible, DialogTransition transition) {
    // Dialogs always cover the whole window, above every nested navigator.
    OverlayHost* host = OverlayHost::of(context);
    QWidget* window = context ? const_cast<QWidget*>(context)->window() : nullptr;
    auto* dialog = new AppDialog(std::move(builder), context, barrierDismissible,
                                 host ? static_cast<QWidget*>(host) : window, transition);
    // Both are held weakly, because the window may take down the host or the dialog before the
    // closing run ends.
    QPointer<AppDialog> guard(dialog);
    QPointer<OverlayHost> hostGuard(host);
    postponePictureRelease();
    releasePicturesAfter(dialog);
    QObject::connect(dialog, &AppDialog::closed, dialog, [guard, hostGuard] {
        if (!guard) return;
        if (hostGuard)
            hostGuard->remove(guard);
        else
            guard->deleteLater();
    });
    if (host) {
        host->show(dialog);
    } else if (window) {
        dialog->setGeometry(window->rect());
        dialog->raise();
        dialog->show();
    } else {
        dialog->resize(800, 600);
        dialog->show();
    }
    // Escape is handled by the layer, so it needs the keyboard focus.
    dialog->setFocus();
    return dialog;
}

QCoro::Task<std::optional<QVariant>> showAppDialogValue(AppDialogBuilder builder,
                                                        const QWidget* context,
                                                        bool barrierDismissible,
                                                        DialogTransition transition) {
    AppDialog* dialog = openAppDialog(std::move(builder), context, barrierDismissible, transition);
    // Kept in the coroutine rather than read through the dialog after the wait, when the dialog
    // may already be deleted.
    const auto result = dialog->result();
    co_return co_await result;
}

namespace {

// Scrolls a text block that does not fit; as tall as the text when it fits.
class TextScroll : public QScrollArea {
public:
    TextScroll(ZmTextBlock* text, QWidget* parent) : QScrollArea(parent), text_(text) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(text);
        viewport()->setAutoFillBackground(false);
        // Has to follow setWidget(), which turns the background filling of its widget on.
        text->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Passing on the text's own height lets the dialog grow to the whole text first; scrolling
    // starts only when the window cuts it short.
    int heightForWidth(int w) const override { return text_->heightForWidth(w); }
    QSize sizeHint() const override { return text_->sizeHint(); }
    QSize minimumSizeHint() const override {
        // Room for two lines at least; the rest scrolls.
        const QSize one = text_->minimumSizeHint();
        // A minimum hint 20 high under a text of 300 gives 40, but a text of 20 stays at 20 and
        // gets no empty second line.
        return QSize(one.width(), std::min(2 * one.height(), text_->sizeHint().height()));
    }

private:
    ZmTextBlock* text_;
};

}  // namespace

ZmDialogBox::ZmDialogBox(const QString& title, const QString& text, QWidget* parent)
    : QFrame(parent) {
    setProperty("zmRole", "dialog");
    // AppDialog::place() clamps the size hint between these two widths.
    setMinimumWidth(320);
    setMaximumWidth(560);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 20, 18);
    col->setSpacing(16);
    if (!title.isEmpty()) {
        auto* t = new ZmTextBlock(title, this);
        t->setProperty("zmRole", "dialogTitle");
        t->setLineHeight(1.2);
        titleRow_ = new QHBoxLayout;
        titleRow_->setSpacing(8);
        titleRow_->addWidget(t, 1);
        col->addLayout(titleRow_);
    }
    // Made even without a text, so that callers can always add their own widgets through body().
    body_ = new QVBoxLayout;
    body_->setSpacing(10);
    if (!text.isEmpty()) {
        // A text taller than the window allows (a very long set name) scrolls
        // inside the dialog; the title and the answers stay in view.
        auto* c = new ZmTextBlock(text, this);
        c->setProperty("zmRole", "dialogContent");
        c->setLineHeight(1.4);
        c->setPreferredWidth(440);
        body_->addWidget(new TextScroll(c, this));
    }
    col->addLayout(body_);
    actions_ = new QHBoxLayout;
    // The column's left margin is 24, so -4 starts this row 20 from the box edge, equal to the
    // right margin.
    actions_->setContentsMargins(16 - 20, 6, 0, 0);
    actions_->setSpacing(8);
    // The stretch comes first and actions are appended after it, which keeps them at the right in
    // the order they were added.
    actions_->addStretch();
    col->addLayout(actions_);
}

QToolButton* ZmDialogBox::addTitleClose(std::function<void()> onPressed, const QString& key) {
    auto* b = new QToolButton(this);
    b->setObjectName(key);
    b->setToolTip(QStringLiteral("Yopish"));
    b->setAccessibleName(QStringLiteral("Yopish"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    setThemedIcon(b, QStringLiteral("close"), 22,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    QObject::connect(b, &QToolButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
    // Needs a box with a title, as only the title row gives the button a place. Top alignment
    // keeps it beside the first line when a long title wraps.
    if (titleRow_) titleRow_->addWidget(b, 0, Qt::AlignTop);
    return b;
}

QPushButton* ZmDialogBox::addAction(const QString& label, bool filled,
                                    std::function<void()> onPressed, const QString& key) {
    auto* b = new QPushButton(label, this);
    setZmVariant(b, filled ? ZmVariant::filled : ZmVariant::text);
    b->setCursor(Qt::PointingHandCursor);
    if (!key.isEmpty()) b->setObjectName(key);
    // The button does not close the dialog by itself; onPressed has to do that, and an empty one
    // makes the press do nothing.
    QObject::connect(b, &QPushButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
    actions_->addWidget(b);
    return b;
}

}  // namespace zm
