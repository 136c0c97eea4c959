/*
 * Stands in for the platform's video players: a registered factory hands out players that show
 * only a label, record what is asked of them and emit signals as the caller or the test changes
 * them. The factory copies its opening switches into each player as it makes it, so a test sets
 * them before the code it checks asks for a player. The caller owns the player; the factory only
 * watches it.
 */
#pragma once
// A video player that the test drives: it opens when the test says so (or
// at once), and the test sets its state, position and duration. The factory
// keeps every player it made (alive ones through a QPointer) and where each
// was made from.

#include <QLabel>
#include <QPointer>
#include <memory>

#include "platform/plugins.h"

namespace zm::test {

class FakeVideoPlayer : public platform::VideoPlayer {
public:
    explicit FakeVideoPlayer(QString source) : source(std::move(source)) {}
    // The view may already have gone with a parent widget; the QPointer is then null and the
    // delete does nothing.
    ~FakeVideoPlayer() override { delete view_; }

    void initialize() override {
        initializeCalls++;
        // With openAtOnce the state changes inside this call, so only listeners connected before
        // initialize() hear it; otherwise the player stays Idle until the test calls
        // finishOpening.
        if (openAtOnce) finishOpening(!failOpening);
    }
    void play() override { setState(State::Playing); }
    void pause() override { setState(State::Paused); }
    // Recorded in seeks, unlike moveTo, which lets a test tell the caller's jumps from playback it
    // moved itself. The position is not clamped to the duration.
    void seek(qint64 ms) override {
        seeks.append(ms);
        position = ms;
        Q_EMIT positionChanged(ms);
    }
    void setVolume(double v) override { volume = v; }
    void setSpeed(double s) override { speed = s; }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return duration; }
    State state() const override { return state_; }
    QWidget* view() override {
        if (!view_) view_ = new QLabel(QStringLiteral("video"));
        return view_;
    }
    bool buffering() const override { return bufferingNow; }
    QSize videoSize() const override { return size; }

    // Ends the opening: Ready, or Error.
    void finishOpening(bool ok) { setState(ok ? State::Ready : State::Error); }
    // Emits even when the state stays the same: two play() calls give two signals.
    void setState(State s) {
        state_ = s;
        Q_EMIT stateChanged(s);
    }
    void moveTo(qint64 ms) {
        position = ms;
        Q_EMIT positionChanged(ms);
    }

    QString source;
    bool openAtOnce = true;
    bool failOpening = false;
    int initializeCalls = 0;
    qint64 position = 0;
    qint64 duration = 60000;
    // -1 shows that no volume or speed has been set yet.
    double volume = -1, speed = -1;
    bool bufferingNow = false;
    QSize size{1280, 720};
    QList<qint64> seeks;

private:
    State state_ = State::Idle;
    QPointer<QWidget> view_;
};

class FakeVideoPlayers : public platform::VideoPlayerFactory {
public:
    std::unique_ptr<platform::VideoPlayer> createFromUrl(const QUrl& url) override {
        return make(url.toString());
    }
    std::unique_ptr<platform::VideoPlayer> createFromFile(const QString& path) override {
        return make(QStringLiteral("file:") + path);
    }
    // Null when no player was made, and also when the newest one has been destroyed.
    FakeVideoPlayer* last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    bool openAtOnce = true;
    bool failOpening = false;
    QList<QPointer<FakeVideoPlayer>> made;
    QStringList sources;

private:
    // Appends to made and sources together, so the same index in both means the same player, even
    // after that player is gone.
    std::unique_ptr<platform::VideoPlayer> make(const QString& source) {
        auto p = std::make_unique<FakeVideoPlayer>(source);
        p->openAtOnce = openAtOnce;
        p->failOpening = failOpening;
        made.append(p.get());
        sources.append(source);
        return p;
    }
};

// Installs the fakes for a test's lifetime.
struct InstalledVideoPlayers {
    std::shared_ptr<FakeVideoPlayers> players = std::make_shared<FakeVideoPlayers>();
    InstalledVideoPlayers() { platform::PluginRegistry::instance().setVideoPlayers(players); }
    // Leaves the registry with no factory, not with one that was registered earlier.
    ~InstalledVideoPlayers() { platform::PluginRegistry::instance().setVideoPlayers(nullptr); }
    FakeVideoPlayers* operator->() const { return players.get(); }
};

}  // namespace zm::test
