/*
 * Holds one process-wide news list and moves it between the login server, the cache file and the
 * listeners. start() consults the cache, then asks the server and repeats that on a timer; an
 * accepted answer passes through parse, setList and writeCache in that order. setList is the one
 * place that replaces the list and signals the change. An item with an unreadable number makes
 * parse throw before either the list or the file is touched.
 */
#include "app/news/news.h"

#include <QFile>
#include <QTimer>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/account/auth.h"
#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/utils/data_folder.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::chrono::milliseconds kDefaultInterval{900'000};
constexpr std::chrono::milliseconds kRequestLimit{15'000};

struct State {
    QList<NewsItem> items;
    // Set before the file is read, so a failed read is not tried again.
    bool consulted = false;
    // Has no parent: start() and stop() delete it.
    QTimer* timer = nullptr;
    std::chrono::milliseconds interval = kDefaultInterval;
    std::function<bool()> testRun = &isTestRun;
};

State& state() {
    static State s;
    return s;
}

// "id" and "at": a number cut to its whole part (times in milliseconds pass
// 1e12), 0 when missing or null; anything else spoils the list.
qint64 wholeNumber(const Json& object, const char* key) {
    const Json& value = jsonAt(object, key);
    if (value.is_null()) return 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // A value above the signed range stays at the maximum instead of wrapping to a negative
        // number.
        return u > std::uint64_t(kMax) ? kMax : qint64(u);
    }
    // is_number_integer is also true for unsigned values, so those have to be handled before this
    // line.
    if (value.is_number_integer()) return value.get<qint64>();
    const std::optional<double> v = jsonFinite(value);
    if (!v) throw std::invalid_argument(std::string("news item key is not a number: ") + key);
    // Cuts towards zero: 12.9 gives 12 and -12.9 gives -12.
    const double whole = std::trunc(*v);
    // 2^63 is exact as a double; anything at or beyond it saturates.
    if (whole >= 9223372036854775808.0) return kMax;
    if (whole <= -9223372036854775808.0) return kMin;
    // The bounds come first because converting a double outside the range of qint64 is undefined.
    return qint64(whole);
}

// The text form of a value; null counts as missing.
QString textOf(const Json& object, const char* key) {
    const Json& value = jsonAt(object, key);
    if (value.is_null()) return {};
    return jsonTextForm(value).value_or(QString());
}

bool testRun() {
    const auto& check = state().testRun;
    // Calling an empty std::function throws, so a cleared check falls back to the usual one.
    return check ? check() : isTestRun();
}

void setList(QList<NewsItem> items) {
    // An equal list sends no signal, so a periodic refresh without news does not make the
    // listeners rebuild.
    if (state().items == items) return;
    state().items = std::move(items);
    Q_EMIT News::notifier()->itemsChanged();
}

void writeCache(const QList<NewsItem>& items) {
    Json list = Json::array();
    for (const NewsItem& item : items) list.push_back(item.toJson());
    // A cache that cannot be written is only missed at the next start.
    (void)writeFileSafely(News::filePath(), QByteArray::fromStdString(list.dump()));
}

}  // namespace

std::optional<NewsItem> NewsItem::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    NewsItem item;
    item.id = wholeNumber(json, "id");
    item.at = wholeNumber(json, "at");
    item.title = textOf(json, "title").trimmed();
    item.body = textOf(json, "body").trimmed();
    item.link = textOf(json, "link");
    // A link alone does not make an item, and text of blanks counts as empty because it was
    // trimmed above.
    if (item.title.isEmpty() && item.body.isEmpty()) return std::nullopt;
    return item;
}

Json NewsItem::toJson() const {
    Json json = jsonObject(5);
    json["id"] = id;
    json["title"] = title.toStdString();
    json["body"] = body.toStdString();
    json["link"] = link.toStdString();
    json["at"] = at;
    return json;
}

std::optional<QUrl> NewsItem::linkUri() const {
    if (link.isEmpty()) return std::nullopt;
    // Strict mode rejects malformed text, which the tolerant default would try to repair.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

const QList<NewsItem>& News::items() {
    return state().items;
}

NewsNotifier* News::notifier() {
    static NewsNotifier* notifier = new NewsNotifier;
    return notifier;
}

QString News::filePath() {
    return sessionFile(QStringLiteral("news.json"));
}

QList<NewsItem> News::parse(const Json& json) {
    QList<NewsItem> out;
    if (!json.is_array()) return out;
    for (const Json& element : json)
        if (std::optional<NewsItem> item = NewsItem::fromJson(element))
            out.append(std::move(*item));
    return out;
}

void News::loadCache() {
    State& s = state();
    if (s.consulted) return;
    s.consulted = true;
    // A list that is already there, from setItems for example, is not overwritten by the older
    // file.
    if (testRun() || !s.items.isEmpty()) return;
    try {
        QFile file(filePath());
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
        const std::optional<Json> json = net::decodeJson(file.readAll());
        if (!json) return;
        setList(parse(*json));
    } catch (const std::exception&) {
        // An unreadable cache shows nothing; the next answer replaces it.
    }
}

QCoro::Task<> News::refresh() {
    try {
        // Consulted before the request, so the cached list is there while the answer is awaited
        // and when it fails.
        loadCache();
        const AuthSessionPtr session = Auth::current();
        if (!session || testRun()) co_return;
        net::HttpRequest request;
        request.method = "POST";
        request.url = QUrl(net::loginServerUrl() + QStringLiteral("/zm/news"));
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        Json body = Json::object();
        body["token"] = session->token.toStdString();
        request.body = QByteArray::fromStdString(body.dump());
        request.timeouts.total = kRequestLimit;
        // Control goes back to the caller here. What follows uses only locals and static state, so
        // no object has to outlive the wait.
        const net::HttpResponse response = co_await net::send(std::move(request));
        if (!response.ok() || response.status != 200) co_return;
        const std::optional<Json> reply = net::decodeJson(response.body);
        if (!reply || !reply->is_object() || !jsonTrue(jsonAt(*reply, "ok"))) co_return;
        // An empty list is a valid answer too and clears both the shown list and the cache.
        QList<NewsItem> items = parse(jsonAt(*reply, "news"));
        setList(items);
        writeCache(items);
    } catch (const std::exception&) {
        // An unreadable list changes nothing.
    }
}

void News::start() {
    loadCache();
    // A QCoro task starts at once and runs on after the returned object is dropped, so the request
    // needs no owner.
    refresh();
    State& s = state();
    // Without this a second start() would leave two timers running; deleting null does nothing.
    delete s.timer;
    s.timer = new QTimer;
    s.timer->setInterval(int(s.interval.count()));
    QObject::connect(s.timer, &QTimer::timeout, [] { refresh(); });
    s.timer->start();
}

// A request already under way is not cancelled and may still change the list and the file.
void News::stop() {
    State& s = state();
    delete s.timer;
    s.timer = nullptr;
}

bool News::running() {
    return state().timer && state().timer->isActive();
}

std::function<bool()>& News::testRunCheck() {
    return state().testRun;
}

void News::setInterval(std::chrono::milliseconds interval) {
    state().interval = interval;
    // A running timer takes the new interval at once; otherwise start() reads it from the state.
    if (state().timer) state().timer->setInterval(int(interval.count()));
}

std::chrono::milliseconds News::interval() {
    return state().interval;
}

void News::setItems(QList<NewsItem> items) {
    setList(std::move(items));
}

void News::resetForTesting() {
    stop();
    State& s = state();
    s.consulted = false;
    s.interval = kDefaultInterval;
    s.testRun = &isTestRun;
    // Comes last, so listeners that it signals find the rest already reset.
    setList({});
}

}  // namespace zm
