#pragma once
// The root of the application: the entry point's start-up sequence and the
// application frame: the navigator with its overlays, and above everything
// the exit question.

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/utils/completer.h"

namespace zm::platform {
class Engine;
class MessengerEnd;
class MethodChannel;
}  // namespace zm::platform

namespace zm {

class AuthGate;
class Navigator;
class OverlayHost;
class ExitLayer;
class HomeMenu;
class UpdateBarHost;
class UpdatePromptHost;

// The screen a home card of the reaction base opens, by section id ("base",
// "generate", "picture") or "settings" for the settings button; none for
// other ids.
std::function<QWidget*()> baseRoute(const QString& id);
// Lets the home menu's base cards and settings button open their screens.
void wireBaseRoutes(HomeMenu* home);

// Runs the start-up sequence for the engine's arguments and puts the
// application frame into the engine's view.
QCoro::Task<> startApplication(platform::Engine* engine);
// Readies on a worker thread, while the window opens, what the first screen
// would otherwise wait for: the fonts, the icon table and the backdrop's
// drawings. Needs the application object; safe beside startApplication,
// which waits where it needs the results.
void prepareApplication();

// Listeners of the application's exit requests; the application exits only
// when none of them answers cancel (false).
class AppExitRequests {
public:
    using Listener = std::function<QCoro::Task<bool>()>;
    static AppExitRequests& instance();
    int add(Listener listener);
    void remove(int id);
    QCoro::Task<bool> request();

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

// The smallest window at which every screen shows all its controls uncut.
inline constexpr QSize kMinimumWindowSize{560, 480};

class ZelmoranApp : public QWidget {
    Q_OBJECT
public:
    // `messenger` is the application's end of the engine's messenger (null in
    // tests that drive the frame alone). `home` becomes the first route;
    // without one it is the home screen, made at once when the teacher may
    // use the application and otherwise, behind the login screen, when the
    // teacher signs in or at ensureHome().
    explicit ZelmoranApp(platform::MessengerEnd* messenger, QWidget* home = nullptr,
                         QWidget* parent = nullptr);
    ~ZelmoranApp() override;

    AuthGate* gate() const { return gate_; }
    UpdatePromptHost* updatePrompt() const { return updatePrompt_; }
    UpdateBarHost* updateBar() const { return updateBar_; }
    Navigator* navigator() const { return navigator_; }
    OverlayHost* overlays() const { return overlays_; }
    ExitLayer* exitLayer() const { return exitLayer_; }

    // Exit (true) or cancel (false). Asks the user unless a close was
    // already confirmed; answers cancel while a question is showing.
    QCoro::Task<bool> confirmExit();
    // Makes the home screen, behind the login screen, if it is not made yet
    // (the program calls it once the first frame is on the screen).
    void ensureHome();
    bool closing() const { return closing_; }
    bool exitQuestionShowing() const { return exitAsk_.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> onCloseRequested();
    void layoutLayers();

    QWidget* frame_ = nullptr;  // the bottom layer: hosts around the navigator
    UpdatePromptHost* updatePrompt_ = nullptr;
    UpdateBarHost* updateBar_ = nullptr;
    AuthGate* gate_ = nullptr;
    Navigator* navigator_ = nullptr;
    OverlayHost* overlays_ = nullptr;
    ExitLayer* exitLayer_ = nullptr;
    std::unique_ptr<platform::MethodChannel> windowChannel_;
    std::optional<Completer<bool>> exitAsk_;
    bool closing_ = false;
    bool homeMade_ = false;
    int lifeListener_ = 0;
};

// The exit question over the whole window: a barrier that ignores taps and a
// card with "Yo'q" (exit_no, focused) and "Ha, chiqish" (exit_yes).
class ExitLayer : public QWidget {
    Q_OBJECT
public:
    explicit ExitLayer(QWidget* parent = nullptr);
    void ask(Completer<bool> answer);
    void dismiss();
    QWidget* card() const { return card_; }
    // The barrier of the theme's dialogs and the card's fill in the look in force.
    QColor barrierColour() const;
    QColor cardFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(bool yes);
    void placeCard();
    void restyle();
    QWidget* card_ = nullptr;
    std::optional<Completer<bool>> pending_;
};

}  // namespace zm
