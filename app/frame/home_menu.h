#pragma once
// The home screen: a top bar (title, version, light/dark switch, settings)
// over the animated backdrop, a heading and the ten sections of the
// application as large cards in one column. Every section opens its screen
// by pushing a route on the frame's navigator.

#include <QCoroTask>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/frame/build_info.h"
#include "app/frame/home_layout.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QHBoxLayout;

namespace zm {

class ZmBackdrop;
class ZmCard;
class ZmIconBadge;

// One home section: its key, icon, texts and the two colours of its badge.
struct HomeSection {
    QString id;
    QString icon;
    QString title;
    QString subtitle;
    QRgb from;
    QRgb to;
};
const std::vector<HomeSection>& homeSections();

class HomeMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "v" ZM_VERSION_TEXT;

    explicit HomeMenu(QWidget* parent = nullptr);

    // Pushes a screen on the navigator of `context`; answers the route's result.
    static QCoro::Task<QVariant> go(QWidget* context, QWidget* screen);
    // Draws the pictures of the bar's icons and the title badge's shadow in
    // both looks ahead, on any thread.
    static void prepareIcons(double scale);
    // The size the screen is laid out at before its window is shown.
    static constexpr QSize kFirstSize{1280, 720};
    // Measures the heading as it is laid out at `width` ahead, on any thread.
    static void prepareHeading(double width);

    // What a section's card runs when tapped (by section id); without one the
    // card only reports cardActivated.
    void setCardAction(const QString& id, std::function<void()> action);
    void setSettingsAction(std::function<void()> action);

    // Builds the screen a card (or the settings button) opens.
    using ScreenFactory = std::function<QWidget*()>;
    // The card pushes a new screen from the factory on the navigator (go()).
    void setCardScreen(const QString& id, ScreenFactory factory);
    void setSettingsScreen(ScreenFactory factory);

    // Puts a control into the top bar after the title and the controls added
    // before it, ahead of the version (the synchronisation, market and
    // update-check buttons join this way). The bar takes ownership.
    void addBarControl(QWidget* control);
    // Puts a strip above the sections, inside the backdrop, at its own
    // height (the news banner joins this way); it takes no room while
    // hidden. The screen takes ownership.
    void setBanner(QWidget* banner);
    QWidget* banner() const { return banner_; }

    HomeLayout layoutNow() const { return layout_; }
    ZmCard* card(const QString& id) const;
    QList<ZmCard*> cards() const;
    ZmBackdrop* backdrop() const { return backdrop_; }

signals:
    void cardActivated(const QString& id);
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void refreshThemeButton();
    void refreshColours();

    HomeLayout layout_;
    QWidget* bar_;
    ZmIconBadge* titleBadge_;
    QWidget* titleGap_;
    QLabel* title_;
    QLabel* version_;
    QToolButton* themeBtn_;
    QToolButton* settingsBtn_;
    ZmBackdrop* backdrop_;
    QWidget* bannerSlot_;
    QPointer<QWidget> banner_;
    QScrollArea* scroll_;
    QWidget* content_;
    QWidget* heading_;
    class ZmGradientText* headingText_;
    QLabel* headingLine_;
    bool shownOnce_ = false;
    QList<ZmCard*> cards_;
    QHash<QString, std::function<void()>> actions_;
    std::function<void()> settingsAction_;
};

}  // namespace zm
