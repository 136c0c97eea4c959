#pragma once
// Modal dialogs inside the main window: the dialog pops up from slightly
// below with a small overshoot while the barrier behind it darkens, and
// shrinks away quickly when closed. showAppDialog answers the value the
// dialog was closed with, or nothing when it was dismissed.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/utils/completer.h"

class QLabel;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zm {

class AppDialog;
// Builds the dialog's content; the content closes the dialog through it.
using AppDialogBuilder = std::function<QWidget*(AppDialog* dialog)>;

// The layer of one open dialog: barrier and content.
class AppDialog : public QWidget {
    Q_OBJECT
public:
    AppDialog(AppDialogBuilder builder, const QWidget* context, bool barrierDismissible,
              QWidget* parent, DialogTransition transition = DialogTransition::Pop);

    // Closes with a value (an invalid value counts as none).
    void close(const QVariant& value = {});
    // Closes without a value, as a tap on the barrier does.
    void dismiss() { close(QVariant()); }
    bool closing() const { return closing_; }
    // Whether a tap on the barrier or Escape dismisses the dialog (while it
    // is at work it may refuse to be dismissed).
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool dismissible() const { return dismissible_; }
    QWidget* content() const { return content_; }
    QColor barrierColour() const { return barrier_; }
    // Route animation value (0 closed .. 1 open).
    double animationValue() const { return a_; }
    DialogTransition transition() const { return transition_; }
    Completer<std::optional<QVariant>> result() const { return result_; }
    // Places the content again, after it changed its size.
    void relayout() { place(); }

    // Sizes the content by the window instead of its size hint: the window
    // less `margin` on every side, at most `largest`; it follows window
    // resizes.
    void setWindowSized(QSize largest, int margin);
    // Paints the content directly while the dialog stands fully open, so that
    // a repaint inside it (a canvas following the pointer) does not render the
    // whole dialog again as a layer.
    void setDirectWhenOpen(bool direct);
    // Places the content as a sheet along the bottom edge of the window,
    // `fraction` of its height high and at most `largestWidth` wide.
    void setBottomSheet(double fraction, int largestWidth);

    static constexpr int kOpenMs = 340;
    static constexpr int kCloseMs = 160;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void setValue(double a);
    void place();
    void updateLayer();
    QWidget* content_ = nullptr;
    std::optional<QSize> largest_;
    int margin_ = 24;
    std::optional<double> sheetFraction_;
    int sheetWidth_ = 0;
    bool directWhenOpen_ = false;
    QColor barrier_;
    bool dismissible_;
    DialogTransition transition_;
    bool closing_ = false;
    double a_ = 0;
    QVariantAnimation anim_;
    Completer<std::optional<QVariant>> result_;
};

// The barrier behind the theme's dialogs: 0xFF04110E at 0.45 in the light look,
// 0xFF03080A at 0.74 in the dark one.
QColor dialogBarrierColour(const ZmPalette& palette);

// Puts a dialog above everything in the window of `context` and answers it
// without waiting; it is removed once closed. For dialogs the caller closes
// itself (a progress dialog); others await showAppDialogValue.
AppDialog* openAppDialog(AppDialogBuilder builder, const QWidget* context,
                         bool barrierDismissible = true,
                         DialogTransition transition = DialogTransition::Pop);

// Opens a dialog above everything in the window of `context`. The test
// generator's dialogs pop up; the others pass DialogTransition::Fade.
QCoro::Task<std::optional<QVariant>> showAppDialogValue(
    AppDialogBuilder builder, const QWidget* context, bool barrierDismissible = true,
    DialogTransition transition = DialogTransition::Pop);

template <typename T>
QCoro::Task<std::optional<T>> showAppDialog(AppDialogBuilder builder, const QWidget* context,
                                            bool barrierDismissible = true,
                                            DialogTransition transition = DialogTransition::Pop) {
    // The dialog's task is made before the await: GCC 12 may destroy
    // temporaries of an await expression twice.
    QCoro::Task<std::optional<QVariant>> task =
        showAppDialogValue(std::move(builder), context, barrierDismissible, transition);
    const std::optional<QVariant> v = co_await std::move(task);
    if (!v || !v->isValid() || !v->canConvert<T>()) co_return std::nullopt;
    co_return v->value<T>();
}

// The standard dialog box of the theme: a title, a text and a row of actions
// at the bottom right.
class ZmDialogBox : public QFrame {
    Q_OBJECT
public:
    ZmDialogBox(const QString& title, const QString& text, QWidget* parent = nullptr);
    // Adds a text button (filled = false) or a filled button at the end of the actions.
    QPushButton* addAction(const QString& label, bool filled, std::function<void()> onPressed,
                           const QString& key = {});
    // Puts a close button at the right end of the title (a box with a title).
    QToolButton* addTitleClose(std::function<void()> onPressed, const QString& key = {});
    QVBoxLayout* body() const { return body_; }

private:
    QHBoxLayout* titleRow_ = nullptr;
    QVBoxLayout* body_;
    QHBoxLayout* actions_;
};

}  // namespace zm
