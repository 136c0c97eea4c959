// Video player backed by Qt Multimedia: a module library of its own, which
// the video player plug-in loads when the first video is opened, so that the
// multimedia stack and the sound server's client stay out of the start-up.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoSink>
#include <QVideoWidget>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {
namespace {

class QtVideoPlayer : public VideoPlayer {
public:
    explicit QtVideoPlayer(const QUrl& source) : source_(source) {
        // Without a sound device (a machine without a sound server) the
        // picture plays on its own: an output that cannot open would stop it.
        if (!QMediaDevices::audioOutputs().isEmpty()) player_.setAudioOutput(&audio_);
        connect(&player_, &QMediaPlayer::positionChanged, this, &VideoPlayer::positionChanged);
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this,
                [this] { Q_EMIT stateChanged(state()); });
        connect(&player_, &QMediaPlayer::playbackStateChanged, this,
                [this] { Q_EMIT stateChanged(state()); });
        connect(&player_, &QMediaPlayer::errorOccurred, this,
                [this] { Q_EMIT stateChanged(state()); });
    }
    ~QtVideoPlayer() override { delete view_; }

    // Loads the source; the state then turns Ready once it can play, or
    // Error when it cannot be opened.
    void initialize() override {
        view();
        player_.setVideoOutput(view_);
        player_.setSource(source_);
    }
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void seek(qint64 ms) override { player_.setPosition(ms); }
    void setVolume(double v) override { audio_.setVolume(float(qBound(0.0, v, 1.0))); }
    void setSpeed(double s) override { player_.setPlaybackRate(s); }
    qint64 positionMs() const override { return player_.position(); }
    qint64 durationMs() const override { return player_.duration(); }
    State state() const override {
        if (player_.error() != QMediaPlayer::NoError) return State::Error;
        switch (player_.mediaStatus()) {
            case QMediaPlayer::NoMedia:
                return State::Idle;
            case QMediaPlayer::LoadingMedia:
                return State::Loading;
            case QMediaPlayer::EndOfMedia:
                return State::Completed;
            case QMediaPlayer::InvalidMedia:
                return State::Error;
            default:
                break;
        }
        switch (player_.playbackState()) {
            case QMediaPlayer::PlayingState:
                return State::Playing;
            case QMediaPlayer::PausedState:
                return State::Paused;
            default:
                return State::Ready;
        }
    }
    QWidget* view() override {
        if (!view_) {
            view_ = new QVideoWidget;
            // The sink tells of a new size while it holds its own lock: the
            // size is read once the telling is over, and kept.
            connect(
                view_->videoSink(), &QVideoSink::videoSizeChanged, this,
                [this] {
                    const QSize size = view_->videoSink()->videoSize();
                    if (size == size_) return;
                    size_ = size;
                    Q_EMIT stateChanged(state());
                },
                Qt::QueuedConnection);
        }
        return view_;
    }
    bool buffering() const override {
        return player_.mediaStatus() == QMediaPlayer::BufferingMedia ||
               player_.mediaStatus() == QMediaPlayer::StalledMedia;
    }
    QSize videoSize() const override { return size_; }

private:
    QUrl source_;
    QMediaPlayer player_;
    QAudioOutput audio_;
    QVideoWidget* view_ = nullptr;
    QSize size_;
};

class QtVideoPlayerFactory : public VideoPlayerFactory {
public:
    std::unique_ptr<VideoPlayer> createFromUrl(const QUrl& url) override {
        return std::make_unique<QtVideoPlayer>(url);
    }
    std::unique_ptr<VideoPlayer> createFromFile(const QString& path) override {
        return std::make_unique<QtVideoPlayer>(QUrl::fromLocalFile(path));
    }
};

}  // namespace

}  // namespace zm::platform

extern "C" Q_DECL_EXPORT zm::platform::VideoPlayerFactory* zm_video_player_factory() {
    return new zm::platform::QtVideoPlayerFactory;
}
