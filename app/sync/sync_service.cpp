#include "app/sync/sync_service.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <exception>
#include <unordered_set>
#include <utility>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/sync/sync_merge.h"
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
        const net::HttpResponse response = co_await net::send(std::move(request));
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

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

std::string textOf(const Json* value) {
    return value ? value->dump(-1, ' ', false, Json::error_handler_t::replace) : "null";
}

const Json* entry(const Json& doc, const std::string& key) {
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

// What "sync.json" holds for this user: the state last agreed with the
// server, and, when a run stopped before it finished, what that run was about
// to agree on ("pending": its merge, and in "write" the entries it was to
// write into the local files). Empty in every other case.
struct Agreed {
    Json base = Json::object();
    std::optional<Json> pending;
    std::unordered_set<std::string> write;
};

Agreed readAgreed(const QString& userId) {
    Agreed out;
    const StoreFileBytes file = readStoreFile(SyncService::filePath());
    if (file.state != StoreFileBytes::State::Read) return out;
    std::optional<Json> json = net::decodeJson(file.bytes);
    if (!json || !json->is_object()) return out;
    const auto uid = json->find("uid");
    const auto base = json->find("base");
    if (uid == json->end() || !uid->is_string() || base == json->end() || !base->is_object())
        return out;
    if (QString::fromStdString(uid->get<std::string>()) != userId) return out;
    out.base = std::move(*base);
    const auto pending = json->find("pending");
    const auto write = json->find("write");
    if (pending != json->end() && pending->is_object() && write != json->end() &&
        write->is_array()) {
        out.pending = std::move(*pending);
        for (const Json& key : *write)
            if (key.is_string()) out.write.insert(key.get<std::string>());
    }
    return out;
}

// The base of this run. After a run that stopped, an entry counts as agreed
// as that run merged it where that merge took hold: an entry it was to write
// into the files, when the files hold it so (the teacher did not change it
// since); any other, when the server holds it so (its write went through). So
// what a stopped run wrote is not taken for the teacher's change, and what the
// server took is not taken for the other computer's.
Json baseOf(const Agreed& agreed, const Json& local, const Json& server) {
    if (!agreed.pending) return agreed.base;
    const Json& pending = *agreed.pending;
    Json out = Json::object();
    auto decide = [&](const std::string& key) {
        if (out.contains(key)) return;
        const Json* merged = entry(pending, key);
        const Json& side = agreed.write.count(key) ? local : server;
        if (textOf(merged) == textOf(entry(side, key))) {
            if (merged) out[key] = *merged;
        } else if (const Json* before = entry(agreed.base, key)) {
            out[key] = *before;
        }
    };
    for (auto it = agreed.base.begin(); it != agreed.base.end(); ++it) decide(it.key());
    for (auto it = pending.begin(); it != pending.end(); ++it) decide(it.key());
    return out;
}

void dropKeys(Json& doc, const std::function<bool(const std::string&)>& drop) {
    for (auto it = doc.begin(); it != doc.end();) {
        if (drop(it.key()))
            it = doc.erase(it);
        else
            ++it;
    }
}

void writeOrFail(const QString& path, const QByteArray& bytes) {
    if (const std::optional<QString> reason = writeFileSafely(path, bytes))
        throw UserError(QFileInfo(path).fileName() + QStringLiteral(": ") + *reason);
}

// The copy of a data file as it was before remote changes went in.
void keepBackup(const QString& path) {
    const StoreFileBytes file = readStoreFile(path);
    if (file.state == StoreFileBytes::State::Missing) return;
    if (file.state != StoreFileBytes::State::Read)
        throw UserError(QFileInfo(path).fileName() + QStringLiteral(" could not be read"));
    writeOrFail(path + QStringLiteral(".sinxdan_oldin"), file.bytes);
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

QCoro::Task<> syncOnce(QString userId, QString token) {
    State& s = state();
    const QString stampA = SyncService::_stamp();
    const Json local = SyncMerge::collectLocal();
    const Agreed agreed = readAgreed(userId);

    const Answer read = co_await exchange("GET", token, std::nullopt);
    if (read.status != 200)
        throw SyncFailure("the read was answered " + std::to_string(read.status));
    const auto rev = read.body.find("rev");
    if (rev == read.body.end() || !rev->is_number_integer())
        throw SyncFailure("the read has no revision");
    const qint64 revision = rev->get<qint64>();
    const auto data = read.body.find("data");
    if (data == read.body.end() || !data->is_object())
        throw SyncFailure("the read has no document");
    const Json& server = *data;

    Json base = baseOf(agreed, local, server);
    // What the base lacks counts as new on the server's side: a file removed
    // by hand gets the server's copy back instead of deleting it everywhere.
    if (!exists(BaseStore::_file()))
        dropKeys(base, [](const std::string& key) { return key.starts_with("s:"); });
    if (!exists(TopicStore::_file()))
        dropKeys(base, [](const std::string& key) { return !key.starts_with("s:"); });
    else if (!exists(TestStore::_file()))
        // The tests are kept nowhere else on this computer; deleting every
        // test in the program leaves "[]", so this is a file removed by hand.
        dropKeys(base, [](const std::string& key) { return key.starts_with("k:"); });
    // The server was reset or never held anything: nothing counts as deleted.
    if (revision == 0) base = Json::object();

    // The merge tells whether it equals either side and gives its text, so
    // that no document is compared or written out again.
    SyncMerge::Facts facts;
    const Json merged = SyncMerge::mergeDocs(local, base, server, &facts);
    s.lastStamp = SyncService::_stamp();
    const std::string uid = Json(userId.toStdString()).dump();

    // Should the run stop before it ends (killed, refused, or waiting for the
    // home screen), the next one knows what it was about to agree on.
    if (!facts.equalsServer || !facts.equalsLocal) {
        writeOrFail(SyncService::filePath(),
                    QByteArray::fromStdString("{\"uid\":" + uid + ",\"base\":" + base.dump() +
                                              ",\"pending\":" + facts.text + ",\"write\":" +
                                              Json(facts.differFromLocal).dump() + "}"));
        reach("pending");
    }

    if (!facts.equalsServer) {
        const std::string body =
            "{\"rev\":" + std::to_string(revision) + ",\"data\":" + facts.text + "}";
        const Answer write = co_await exchange("PUT", token, QByteArray::fromStdString(body));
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
        keepBackup(BaseStore::_file());
        keepBackup(TopicStore::_file());
        reach("backups");
        SyncMerge::applyLocal(merged, [](std::string_view file) { reach(file); });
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
    startMine();
    try {
        co_await syncOnce(session->user.id, session->token);
    } catch (const std::exception& e) {
        qWarning("Synchronisation failed: %s", e.what());
        instance().setStatus(failedText());
    } catch (...) {
        instance().setStatus(failedText());
    }
    s.lastEnd = nowMs();
    s.forced = false;
    s.busy = false;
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
