// The video player plug-in: registers a factory that loads the Qt Multimedia
// module library from the program's data folder when the first video is
// opened. Without the module every player it makes is in the error state and
// shows why.
#include <QLabel>
#include <QLibrary>
#include <QMutex>

#include "platform/engine.h"
#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {

namespace {

// What a teacher sees in place of the video when the module is missing.
class UnavailableVideoPlayer : public VideoPlayer {
public:
    void initialize() override {}
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    void setVolume(double) override {}
    void setSpeed(double) override {}
    qint64 positionMs() const override { return 0; }
    qint64 durationMs() const override { return 0; }
    State state() const override { return State::Error; }
    QWidget* view() override {
        if (!view_) {
            view_ = std::make_unique<QLabel>(QString::fromUtf8(kVideoModuleMissing));
            view_->setTextFormat(Qt::PlainText);
            view_->setAlignment(Qt::AlignCenter);
            view_->setWordWrap(true);
        }
        return view_.get();
    }

private:
    std::unique_ptr<QLabel> view_;
};

class LazyVideoPlayerFactory : public VideoPlayerFactory {
public:
    explicit LazyVideoPlayerFactory(QString modulePath) : library_(modulePath) {}

    std::unique_ptr<VideoPlayer> createFromUrl(const QUrl& url) override {
        VideoPlayerFactory* f = real();
        return f ? f->createFromUrl(url) : std::make_unique<UnavailableVideoPlayer>();
    }
    std::unique_ptr<VideoPlayer> createFromFile(const QString& path) override {
        VideoPlayerFactory* f = real();
        return f ? f->createFromFile(path) : std::make_unique<UnavailableVideoPlayer>();
    }

private:
    // The module's factory, loaded on the first call; null when it cannot be.
    VideoPlayerFactory* real() {
        QMutexLocker lock(&mutex_);
        if (tried_) return real_.get();
        tried_ = true;
        using Entry = VideoPlayerFactory* (*)();
        auto entry = library_.load() ? reinterpret_cast<Entry>(library_.resolve(kVideoModuleEntry))
                                     : nullptr;
        if (entry) real_.reset(entry());
        if (!real_) qWarning("%s (%s)", kVideoModuleMissing, qPrintable(library_.errorString()));
        // The module stays loaded for the rest of the process: its players may
        // outlive this factory.
        return real_.get();
    }

    QMutex mutex_;
    QLibrary library_;
    bool tried_ = false;
    std::unique_ptr<VideoPlayerFactory> real_;
};

}  // namespace

QString videoModulePath() {
    return moduleLibraryPath(QStringLiteral("zm_video"));
}

std::shared_ptr<VideoPlayerFactory> makeVideoPlayerFactory(const QString& modulePath) {
    return std::make_shared<LazyVideoPlayerFactory>(modulePath);
}

void VideoPlayerRegisterWithRegistrar(PluginRegistrar* registrar) {
    registrar->registry().setVideoPlayers(makeVideoPlayerFactory(videoModulePath()));
    registrar->registry().noteRegistered(registrar->pluginName());
}

}  // namespace zm::platform
