#pragma once
// The four platform facilities the application reaches through the engine:
// a file selector, a share facility, a URL launcher and a video player.
// The program registers Qt-backed implementations; tests put fakes in their
// place.

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zm::platform {

struct FileTypeFilter {
    QString label;           // "PDF"
    QStringList extensions;  // without dots, lower case: {"pdf"}
};

struct SaveFileRequest {
    QString title;
    QString suggestedName;
    QList<FileTypeFilter> filters;
    QString defaultSuffix;  // appended by the dialog itself when the name has none
};

struct OpenFileRequest {
    QString title;
    QList<FileTypeFilter> filters;
    bool multiple = false;
};

// Answers are delivered through callbacks on the UI thread; an empty answer
// means the user cancelled.
class FileSelector {
public:
    virtual ~FileSelector() = default;
    virtual void saveFile(const SaveFileRequest& request,
                          std::function<void(std::optional<QString>)> done) = 0;
    virtual void openFiles(const OpenFileRequest& request,
                           std::function<void(QStringList)> done) = 0;
    virtual void pickDirectory(const QString& title,
                               std::function<void(std::optional<QString>)> done) = 0;
};

class ShareFacility {
public:
    virtual ~ShareFacility() = default;
    // Hands files (and an optional text) to the desktop; false when nothing could take them.
    virtual bool shareFiles(const QStringList& paths, const QString& text) = 0;
};

class UrlLauncher {
public:
    enum class Mode { PlatformDefault, ExternalApplication };
    virtual ~UrlLauncher() = default;
    virtual bool launch(const QUrl& url, Mode mode) = 0;
};

// One playing video.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Loading, Ready, Playing, Paused, Completed, Error };
    using QObject::QObject;
    virtual void initialize() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setVolume(double volume) = 0;   // 0..1
    virtual void setSpeed(double speed) = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual State state() const = 0;
    virtual QWidget* view() = 0;  // owned by the player
    // Whether playback waits for data to arrive.
    virtual bool buffering() const { return false; }
    // The picture's size in pixels; empty while it is not known.
    virtual QSize videoSize() const { return {}; }
Q_SIGNALS:
    void stateChanged(zm::platform::VideoPlayer::State state);
    void positionChanged(qint64 positionMs);
};

class VideoPlayerFactory {
public:
    virtual ~VideoPlayerFactory() = default;
    virtual std::unique_ptr<VideoPlayer> createFromUrl(const QUrl& url) = 0;
    virtual std::unique_ptr<VideoPlayer> createFromFile(const QString& path) = 0;
};

// The process-wide set of registered facilities.
class PluginRegistry {
public:
    static PluginRegistry& instance();

    FileSelector* fileSelector() const { return fileSelector_.get(); }
    ShareFacility* share() const { return share_.get(); }
    UrlLauncher* urlLauncher() const { return urlLauncher_.get(); }
    VideoPlayerFactory* videoPlayers() const { return videoPlayers_.get(); }

    void setFileSelector(std::shared_ptr<FileSelector> p) { fileSelector_ = std::move(p); }
    void setShare(std::shared_ptr<ShareFacility> p) { share_ = std::move(p); }
    void setUrlLauncher(std::shared_ptr<UrlLauncher> p) { urlLauncher_ = std::move(p); }
    void setVideoPlayers(std::shared_ptr<VideoPlayerFactory> p) { videoPlayers_ = std::move(p); }

    // Names in registration order.
    QStringList registered() const { return registered_; }
    void noteRegistered(const QString& name) { registered_.append(name); }
    void clear();

private:
    std::shared_ptr<FileSelector> fileSelector_;
    std::shared_ptr<ShareFacility> share_;
    std::shared_ptr<UrlLauncher> urlLauncher_;
    std::shared_ptr<VideoPlayerFactory> videoPlayers_;
    QStringList registered_;
};

// What a plug-in's registration entry point receives from the engine.
class PluginRegistrar {
public:
    explicit PluginRegistrar(QString pluginName) : name_(std::move(pluginName)) {}
    const QString& pluginName() const { return name_; }
    PluginRegistry& registry() const { return PluginRegistry::instance(); }

private:
    QString name_;
};

}  // namespace zm::platform
