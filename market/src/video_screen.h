#pragma once
// The guide videos of one of the maker's applications: a grid of cards with
// covers and counts that works offline with the videos saved on this
// computer (GuideVideosScreen), and the player of one video with its own
// control bar, the previous and next video, the view and like reports and
// the saving of every video played from the network (GuidePlayerPage).

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

#include "market/src/video_models.h"
#include "platform/plugins.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace zm {

class CardColumn;
class ZmCard;
class ZmSpinner;

class GuideVideosScreen : public QWidget {
    Q_OBJECT
public:
    GuideVideosScreen(QString appId, QString appName, QString lang, QWidget* parent = nullptr);

    QString t(const QString& key) const;
    const GuideVideoList& videos() const { return videos_; }
    bool loading() const { return loading_; }
    bool online() const { return online_; }
    const QSet<QString>& saved() const { return saved_; }
    QCoro::Task<void> load();
    QCoro::Task<void> refreshSaved();
    // Plays the video at that position; the list is refreshed once the
    // player is closed.
    QCoro::Task<void> open(int index);
    CardColumn* grid() const { return grid_; }

private:
    void refresh();
    ZmCard* cardFor(int index);
    void refreshCards();

    QString appId_, appName_, lang_;
    GuideVideoList videos_;
    bool loading_ = true;
    bool online_ = true;
    QSet<QString> saved_;
    QMap<QString, QString> covers_;

    QStackedWidget* body_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QPushButton* retry_ = nullptr;
    CardColumn* grid_ = nullptr;
    QWidget* offline_ = nullptr;
    QList<ZmCard*> cards_;
};

class GuidePlayerPage : public QWidget {
    Q_OBJECT
public:
    GuidePlayerPage(GuideVideoList videos, int index, bool online, QString lang,
                    QWidget* parent = nullptr);
    ~GuidePlayerPage() override;

    QString t(const QString& key) const;
    int index() const { return i_; }
    std::shared_ptr<GuideVideo> current() const { return videos_.value(i_); }
    platform::VideoPlayer* controller() const { return controller_.get(); }
    std::optional<QString> error() const { return error_; }
    double speed() const { return speed_; }
    double volume() const { return volume_; }
    bool viewSent() const { return viewSent_; }
    bool expanded() const { return expanded_; }
    const QSet<QString>& saved() const { return saved_; }
    const QMap<QString, double>& saving() const { return progress_; }

    void go(int j);
    void togglePlay();
    void setVolume(double x);
    void toggleMute();
    void setSpeed(double s);
    QCoro::Task<void> toggleLike();
    void toggleExpanded();
    // What follows the player's every change (position, state).
    void tick();
    // Saves the video into the cache, once at a time.
    QCoro::Task<void> save(std::shared_ptr<GuideVideo> v);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void open();
    void initialized(platform::VideoPlayer* player, QString id, bool fromNetwork);
    QCoro::Task<void> reportView(std::shared_ptr<GuideVideo> v);
    void refresh();
    void placeVideo();
    void dispose(std::unique_ptr<platform::VideoPlayer> player, bool shown);

    GuideVideoList videos_;
    int i_;
    bool online_;
    QString lang_;
    std::unique_ptr<platform::VideoPlayer> controller_;
    // A player whose opening has not ended yet.
    std::unique_ptr<platform::VideoPlayer> pending_;
    QSet<QString> saved_;
    QMap<QString, double> progress_;
    bool viewSent_ = false;
    bool expanded_ = false;
    std::optional<QString> error_;
    double speed_ = 1.0;
    double volume_ = 1.0;
    double lastVolume_ = 1.0;

    QLabel* title_ = nullptr;
    QWidget* area_ = nullptr;
    QLabel* errorText_ = nullptr;
    ZmSpinner* spinner_ = nullptr;
    QWidget* tapArea_ = nullptr;
    QWidget* controls_ = nullptr;
    QSlider* seek_ = nullptr;
    QToolButton* prev_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* time_ = nullptr;
    QToolButton* mute_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QToolButton* speedButton_ = nullptr;
    QMenu* speedMenu_ = nullptr;
    QLabel* infoTitle_ = nullptr;
    QPushButton* like_ = nullptr;
    QLabel* views_ = nullptr;
    QWidget* savedRow_ = nullptr;
    QWidget* savingRow_ = nullptr;
    QProgressBar* savingBar_ = nullptr;
    QWidget* descriptionBox_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* more_ = nullptr;
    QString playIcon_, muteIcon_, likeIcon_;
    QPointer<QWidget> shownView_;
};

}  // namespace zm
