#include "app/sync/sync_service.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent>
#include <exception>
#include <memory>
#include <utility>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_merge.h"
#include "app/sync/sync_steps.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

// The documents outgrow the HTTP layer's usual limit: a teacher's whole base,
// topics and tests.
constexpr qint64 kMaxSyncBodyBytes = 64 * 1024 * 1024;

struct State {
    bool busy = false;
    bool forced = false;
    bool mineRequested = false;
    std::optional<QString> lastStamp;
    std::optional<qint64> lastEnd;
    bool changesWaiting = false;
    bool held = false;
    bool pending = false;
    bool pendingForce = false;
    SyncService::Timing timing;
    SyncService::WriteHook hook;
    QTimer* tick = nullptr;
    QTimer* first = nullptr;
    QMetaObject::Connection loginListener;
};

State& state() {
    static State s;
    return s;
}

qint64 nowMs() {
    if (const auto& clock = state().timing.now) return clock();
    static QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return monotonic.elapsed();
}

QTime timeOfDay() {
    if (const auto& clock = state().timing.timeOfDay) return clock();
    return QTime::currentTime();
}

void reach(std::string_view point) {
    if (state().hook) state().hook(point);
}

// A run that cannot go on; the status says so, the detail goes to the log.
class SyncFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Answer {
    int status = 0;
    Json body = Json::object();  // the reply's object for status 200
};

// The bases in their fixed order, main first, each once.
QStringList bases() {
    QStringList out;
    for (const QString& base : {net::platformUrl(), net::platformFallbackUrl()})
        if (!base.isEmpty() && !out.contains(base)) out << base;
    return out;
}

// Sends the exchange to the first base that answers at all (a whole reply
// within the limit, whatever its status); transport failures and time-outs
// go on to the next. A write may go on too: it carries the revision it was
// merged against, so a second one after the first was carried out is
// refused with 409.
QCoro::Task<Answer> exchange(QByteArray method, QString token, std::optional<QByteArray> body) {
    QString lastFailure = QStringLiteral("no base address");
    for (const QString& base : bases()) {
        net::HttpRequest request;
        request.method = method;
        request.url = QUrl(base + QStringLiteral("/api/sync"));
        request.headers = {{"X-Zm-Token", token.toUtf8()},
                           {"X-Zm-Sync", "2"},
                           {"Content-Type", "application/json; charset=utf-8"}};
        request.body = body;
        request.timeouts.total = state().timing.requestLimit;
        request.maxBodyBytes = kMaxSyncBodyBytes;
        // Made before the await: GCC 12 may destroy an await's temporaries twice.
        QCoro::Task<net::HttpResponse> sending = net::send(std::move(request));
        const net::HttpResponse response = co_await std::move(sending);
        if (!response.ok()) {
            lastFailure = base + QStringLiteral(": ") + response.failureText;
            continue;
        }
        Answer answer{response.status, Json::object()};
        if (response.status == 200) {
            std::optional<Json> decoded = net::decodeJson(response.body);
            if (!decoded || !decoded->is_object())
                throw SyncFailure("the synchronisation reply is not a JSON object");
            answer.body = std::move(*decoded);
        }
        co_return answer;
    }
    throw SyncFailure(lastFailure.toStdString());
}

QString dataFilePath(const char* name) {
    return dataFile(QString::fromLatin1(name));
}

void writeOrFail(const QString& path, const QByteArray& bytes) {
    if (const std::optional<QString> reason = writeFileSafely(path, bytes))
        throw UserError(QFileInfo(path).fileName() + QStringLiteral(": ") + *reason);
}

// The copy of a data file as it was before remote changes went in: the bytes
// the run read, when the file is still the one they came from.
void keepBackup(const sync::FileRead& read) {
    if (!read.exists()) return;
    writeOrFail(read.path + QStringLiteral(".sinxdan_oldin"), read.bytes);
}

void keepBackup(const QString& path) {
    const StoreFileBytes file = readStoreFile(path);
    if (file.state == StoreFileBytes::State::Missing) return;
    if (file.state != StoreFileBytes::State::Read)
        throw UserError(QFileInfo(path).fileName() + QStringLiteral(" could not be read"));
    writeOrFail(path + QStringLiteral(".sinxdan_oldin"), file.bytes);
}

// Runs work on the pool and hands its value, or its failure, back to the
// awaiting coroutine. The value travels behind a pointer, not copied.
template <typename T, typename Work>
QCoro::Task<T> onWorker(Work work) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    QFuture<std::shared_ptr<Outcome>> future = QtConcurrent::run([work = std::move(work)] {
        auto out = std::make_shared<Outcome>();
        try {
            out->value.emplace(work());
        } catch (...) {
            out->failure = std::current_exception();
        }
        return out;
    });
    const std::shared_ptr<Outcome> out = co_await future;
    if (out->failure) std::rethrow_exception(out->failure);
    co_return std::move(*out->value);
}

sync::FileRead stamped(const QString& path) {
    return sync::FileRead{path, fileStamp(path), {}};
}

QString joinedStamp(const sync::FileRead& a, const sync::FileRead& b, const sync::FileRead& c) {
    QStringList parts;
    for (const sync::FileRead* f : {&a, &b, &c})
        parts << (f->stamp.isEmpty() ? QStringLiteral("-") : f->stamp);
    return parts.join(QLatin1Char('|'));
}

void startMine() {
    if (state().mineRequested) return;
    state().mineRequested = true;
    // Its answer is not needed here; a failure lets a later run ask again.
    []() -> QCoro::Task<> {
        try {
            co_await PlatformApi::mine();
        } catch (...) {
            state().mineRequested = false;
        }
    }();
}

// The teacher signed out or another teacher signed in while a run waited:
// what it read or merged belongs to the login it began with, so it stops
// before anything of it is written, and a run for the new login follows.
struct LoginChanged {};

void checkSameLogin(const QString& userId) {
    const AuthSessionPtr now = Auth::session();
    if (!now || now->user.id != userId) throw LoginChanged{};
}

// The decoding, building, merging and writing out of the documents run on a
// worker; the interface thread takes the stamps, tells the stores what was
// read and writes the files. The local files are decoded once: when they are
// written, their stamps are still the ones taken before they were read, so
// they hold what was read and nothing the teacher saved since.
QCoro::Task<> syncOnce(QString userId, QString token) {
    State& s = state();
    // Declared first, so that it goes last, whichever way the run ends.
    sync::FreedOnWorker freed;
    sync::FileRead baseFile = stamped(BaseStore::_file());
    sync::FileRead topicsFile = stamped(TopicStore::_file());
    sync::FileRead testsFile = stamped(TestStore::_file());
    const QString stampA = joinedStamp(baseFile, topicsFile, testsFile);
    const QString agreedPath = SyncService::filePath();

    // Named, not a temporary of the awaited expression: the compiler would
    // otherwise destroy it twice.
    auto collecting = [=] {
        return sync::collect(baseFile, topicsFile, testsFile, agreedPath, userId);
    };
    sync::Collected got = co_await onWorker<sync::Collected>(std::move(collecting));
    checkSameLogin(userId);
    const auto shared = std::make_shared<sync::Collected>(std::move(got));
    freed.hold(shared);
    sync::Collected& collected = *shared;
    reach("collected");
    if (collected.files) {
        BaseStore::_noteWholeRead(collected.base.stamp);
        TopicStore::_noteWholeRead(collected.topics.stamp);
        TestStore::_noteWholeRead(collected.tests.stamp, collected.files->tests);
    } else {
        // A file did not read in full, or is of an old form: the stores read
        // it themselves, keep their copies and tell the teacher; the run
        // fails as theirs does, or goes on with what they read now.
        collected.local = SyncMerge::collectLocal();
    }

    QCoro::Task<Answer> reading = exchange(QByteArrayLiteral("GET"), token, std::nullopt);
    Answer read = co_await std::move(reading);
    checkSameLogin(userId);
    if (read.status != 200)
        throw SyncFailure("the read was answered " + std::to_string(read.status));
    const auto rev = read.body.find("rev");
    if (rev == read.body.end() || !rev->is_number_integer())
        throw SyncFailure("the read has no revision");
    const qint64 revision = rev->get<qint64>();
    const auto data = read.body.find("data");
    if (data == read.body.end() || !data->is_object())
        throw SyncFailure("the read has no document");

    const sync::Present present{QFileInfo::exists(BaseStore::_file()),
                                QFileInfo::exists(TopicStore::_file()),
                                QFileInfo::exists(TestStore::_file())};
    const std::string uid = Json(userId.toStdString()).dump();
    // The merge tells whether it equals either side and gives its text, so
    // that no document is compared or written out again.
    const auto server = std::make_shared<const Json>(std::move(*data));
    freed.hold(server);
    auto merging = [=] { return sync::merge(*shared, *server, revision, present, uid); };
    sync::Merged made = co_await onWorker<sync::Merged>(std::move(merging));
    checkSameLogin(userId);
    const auto merged = std::make_shared<const sync::Merged>(std::move(made));
    freed.hold(merged);
    const sync::Merged& m = *merged;
    const SyncMerge::Facts& facts = m.facts;
    s.lastStamp = SyncService::_stamp();

    // Should the run stop before it ends (killed, refused, or waiting for the
    // home screen), the next one knows what it was about to agree on.
    if (!m.pendingBytes.isEmpty()) {
        writeOrFail(SyncService::filePath(), m.pendingBytes);
        reach("pending");
    }

    if (!facts.equalsServer) {
        QCoro::Task<Answer> writing = exchange(QByteArrayLiteral("PUT"), token, m.putBody);
        const Answer write = co_await std::move(writing);
        checkSameLogin(userId);
        // The server moved on since the read (or took this very write before
        // the connection dropped and the layer sent it again): nothing here
        // changes, the next run reads the new revision and merges again.
        if (write.status == 409) co_return;
        if (write.status != 200)
            throw SyncFailure("the write was answered " + std::to_string(write.status));
        reach("put");
    }

    // From here to the last write nothing waits, so no other code of the
    // interface thread comes between the stamp check and the files.
    if (!facts.equalsLocal) {
        if ((!s.forced && !SyncService::isHome()) || SyncService::_stamp() != stampA) {
            s.changesWaiting = true;
            SyncService::instance().setStatus(SyncService::deferredText());
            co_return;
        }
        if (m.write || m.writeFailure) {
            // The stamps are those taken before the read: the files are the
            // ones decoded, and the stores know they read in full.
            keepBackup(shared->base);
            keepBackup(shared->topics);
            reach("backups");
            if (m.writeFailure) std::rethrow_exception(m.writeFailure);
            SyncMerge::writeLocal(*m.write, [](std::string_view file) { reach(file); });
        } else {
            keepBackup(BaseStore::_file());
            keepBackup(TopicStore::_file());
            reach("backups");
            SyncMerge::applyLocal(m.merged, [](std::string_view file) { reach(file); });
        }
    }
    s.changesWaiting = false;
    reach("sync.json");
    writeOrFail(SyncService::filePath(),
                QByteArray::fromStdString("{\"uid\":" + uid + ",\"base\":" + facts.text + "}"));
    s.lastStamp = SyncService::_stamp();
    SyncService::instance().setStatus(SyncService::syncedText(timeOfDay()));
}

}  // namespace

std::function<bool()> SyncService::isHome = [] { return true; };

SyncService& SyncService::instance() {
    static SyncService* service = new SyncService;
    return *service;
}

void SyncService::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit statusChanged(status_);
}

QString SyncService::syncedText(QTime at) {
    return QStringLiteral("Sinxronlandi ") + at.toString(QStringLiteral("HH:mm"));
}

QString SyncService::deferredText() {
    return QStringLiteral("Serverga yuborildi, yangilar bosh oynada olinadi");
}

QString SyncService::failedText() {
    return QStringLiteral("Sinxronlanmadi (internetni tekshiring)");
}

QString SyncService::filePath() {
    return dataFilePath("sync.json");
}

QString SyncService::_stamp() {
    QStringList parts;
    for (const QString& path : {BaseStore::_file(), TopicStore::_file(), TestStore::_file()}) {
        const QString stamp = fileStamp(path);
        parts << (stamp.isEmpty() ? QStringLiteral("-") : stamp);
    }
    return parts.join(QLatin1Char('|'));
}

QCoro::Task<> SyncService::run(bool force) {
    State& s = state();
    if (s.held) {
        s.pending = true;
        s.pendingForce = s.pendingForce || force;
        co_return;
    }
    if (s.busy) co_return;
    // The first read of the login may tell its listeners, and so come back
    // here; the busy flag is set only after it.
    const AuthSessionPtr session = Auth::session();
    if (!session || s.busy) co_return;
    s.busy = true;
    s.forced = force;
    bool loginChanged = false;
    startMine();
    try {
        QCoro::Task<> running = syncOnce(session->user.id, session->token);
        co_await std::move(running);
    } catch (const LoginChanged&) {
        loginChanged = true;
    } catch (const std::exception& e) {
        qWarning("Synchronisation failed: %s", e.what());
        instance().setStatus(failedText());
    } catch (...) {
        instance().setStatus(failedText());
    }
    s.lastEnd = nowMs();
    s.forced = false;
    s.busy = false;
    if (loginChanged) run(false);
}

void SyncService::_tick() {
    const State& s = state();
    if (s.lastStamp && *s.lastStamp == _stamp() && s.lastEnd &&
        (nowMs() - *s.lastEnd) / 1000 < s.timing.quiet.count() / 1000) {
        if (!(s.changesWaiting && isHome())) return;
    }
    run(false);
}

void SyncService::start() {
    State& s = state();
    if (!s.tick) {
        s.tick = new QTimer(&instance());
        connect(s.tick, &QTimer::timeout, &instance(), [] { _tick(); });
        s.first = new QTimer(&instance());
        s.first->setSingleShot(true);
        connect(s.first, &QTimer::timeout, &instance(), [] { run(false); });
    }
    s.tick->start(s.timing.tick);
    if (!s.loginListener)
        s.loginListener = connect(Auth::notifier(), &AuthNotifier::currentChanged, &instance(),
                                  [] { run(false); });
    s.first->start(s.timing.firstRun);
}

void SyncService::hold() {
    state().held = true;
}

void SyncService::release() {
    State& s = state();
    if (!s.held) return;
    s.held = false;
    if (!std::exchange(s.pending, false)) return;
    run(std::exchange(s.pendingForce, false));
}

SyncService::Timing SyncService::timing() {
    return state().timing;
}

void SyncService::setTiming(Timing timing) {
    state().timing = std::move(timing);
}

void SyncService::setWriteHook(WriteHook hook) {
    state().hook = std::move(hook);
}

bool SyncService::busy() {
    return state().busy;
}

bool SyncService::changesWaiting() {
    return state().changesWaiting;
}

void SyncService::resetForTesting() {
    State& s = state();
    if (s.tick) s.tick->stop();
    if (s.first) s.first->stop();
    if (s.loginListener) disconnect(s.loginListener);
    s.loginListener = {};
    s.busy = false;
    s.forced = false;
    s.mineRequested = false;
    s.lastStamp.reset();
    s.lastEnd.reset();
    s.changesWaiting = false;
    s.held = false;
    s.pending = false;
    s.pendingForce = false;
    s.timing = Timing{};
    s.hook = {};
    instance().setStatus(QString());
}

}  // namespace zm
