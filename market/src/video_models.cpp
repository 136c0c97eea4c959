/*
 * Talks to the market server about guide videos and keeps in Preferences what must outlast a lost
 * connection. A list is fetched, parsed into shared GuideVideo records and stored as JSON per
 * application; when the request fails, the stored text goes through the same parser. Views and
 * likes are posted one at a time, and those that fail join a queue under one key, which list()
 * sends through flush() before it asks for the videos. The queue is read again after the network
 * wait and before it is changed, so coroutines that overlap build on each other's changes.
 */
#include "market/src/video_models.h"

#include <QUrl>
#include <QUrlQuery>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/utils/json_text.h"
#include "app/utils/preferences.h"
#include "app/utils/secure_random.h"
#include "market/src/video_cache_io.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

// Shared by all requests below and read when a request is built, so a new value does not affect
// one already on its way.
GuideApi::Timing timing;

QString base() {
    return net::loginServerUrl();
}

// Null gives empty text, and so does a value that has no text form; a missing optional field
// therefore never rejects a record.
QString textOf(const Json& value) {
    if (value.is_null()) return {};
    return jsonTextForm(value).value_or(QString());
}

// The reports still to be made: views by video id (each once, in order of
// queuing) and the last like state per video.
struct Pending {
    // flush() does nothing when this is false. writePending() removes the key only when this is
    // false and the queue is empty, so whoever empties the queue must clear it too.
    bool stored = false;  // the store held a record with any key
    QStringList views;
    QList<std::pair<QString, bool>> likes;

    bool empty() const { return views.isEmpty() && likes.isEmpty(); }
    // The last state wins and keeps its place in the queue: a like followed by its withdrawal
    // leaves one entry with false, not two reports.
    void like(const QString& id, bool state) {
        for (auto& [key, value] : likes)
            if (key == id) {
                value = state;
                return;
            }
        likes.append(std::pair<QString, bool>{id, state});
    }
    // With view "a" and like "b" this gives {"v":["a"],"l":{"b":true}}, the shape readPending()
    // expects.
    Json toJson() const {
        Json v = Json::array();
        for (const QString& id : views) v.push_back(id.toStdString());
        Json l = Json::object();
        for (const auto& [id, state] : likes) l[id.toStdString()] = state;
        return Json{{"v", v}, {"l", l}};
    }
};

// A missing, unreadable, non-object or empty record gives an empty queue with stored false. The
// two parts are checked separately, so a damaged "v" does not lose the likes in "l".
Pending readPending(const Preferences& prefs) {
    Pending pending;
    const std::optional<QString> text = prefs.text(QString::fromLatin1(GuideApi::kPendingKey));
    if (!text) return pending;
    const std::optional<Json> record = net::decodeJson(text->toUtf8());
    if (!record || !record->is_object() || record->empty()) return pending;
    pending.stored = true;
    const Json& v = jsonAt(*record, "v");
    if (v.is_array())
        for (const Json& id : v) {
            const QString text = textOf(id);
            // Keeps each id once even if the stored array repeats it, the same rule send() follows
            // when it queues a view.
            if (!pending.views.contains(text)) pending.views.append(text);
        }
    const Json& l = jsonAt(*record, "l");
    if (l.is_object())
        for (auto it = l.begin(); it != l.end(); ++it)
            pending.like(QString::fromStdString(it.key()), jsonTrue(it.value()));
    return pending;
}

// An empty queue still marked as stored would be written as empty containers instead of being
// removed; flush() avoids that by resetting the mark first.
void writePending(Preferences& prefs, const Pending& pending) {
    const QString key = QString::fromLatin1(GuideApi::kPendingKey);
    if (pending.empty() && !pending.stored) {
        prefs.remove(key);
        return;
    }
    prefs.setText(key, QString::fromStdString(pending.toJson().dump()));
}

// The id goes into the path without encoding, so callers must have passed it through isSafeId(),
// as send() and flush() do.
QUrl reportUrl(const QString& id, const QString& kind) {
    return QUrl(base() + QStringLiteral("/market/video/") + id + QLatin1Char('/') + kind);
}

// The arguments are taken by value because the coroutine outlives the call that starts it. For a
// view the like argument is ignored and the body holds only "dev".
QCoro::Task<net::HttpResponse> postReport(QString id, QString kind, bool like) {
    Json body = Json{{"dev", GuideApi::device().toStdString()}};
    if (kind == QLatin1String("like")) body["like"] = like;
    net::HttpRequest request;
    request.method = "POST";
    request.url = reportUrl(id, kind);
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    request.body = QByteArray::fromStdString(body.dump());
    request.timeouts.total = timing.report;
    co_return co_await net::send(std::move(request));
}

// "/market/videos" without a query: every application's videos, or none.
QCoro::Task<std::optional<Json>> allVideos() {
    net::HttpRequest request;
    request.url = QUrl(base() + QStringLiteral("/market/videos"));
    request.timeouts.total = timing.counts;
    const net::HttpResponse response = co_await net::send(std::move(request));
    // A failed transfer and any status but 200 look the same to the callers: no list, hence
    // nothing counted and nothing marked.
    if (!response.ok() || response.status != 200) co_return std::nullopt;
    std::optional<Json> reply = net::decodeJson(response.body);
    if (!reply || !reply->is_object() || !jsonAt(*reply, "videos").is_array())
        co_return std::nullopt;
    co_return jsonAt(*reply, "videos");
}

QStringList seenIds() {
    return Preferences().textList(QString::fromLatin1(GuideApi::kSeenKey)).value_or(QStringList());
}

// An element that fromJson() refuses is dropped alone and the rest of the list survives. Both the
// server's reply and the stored list come through here.
GuideVideoList parseList(const Json& videos) {
    GuideVideoList list;
    for (const Json& element : videos)
        if (std::optional<GuideVideo> video = GuideVideo::fromJson(element))
            list.append(std::make_shared<GuideVideo>(std::move(*video)));
    return list;
}

// A form value as it stands in a query: every character but the unreserved
// ones percent-encoded, so that "&", "=" and "+" keep their meaning.
QString queryValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

// Without "/" and without a leading "." an id can neither name another folder nor be "..".
// Characters are compared as ASCII, so accented letters fail: "intro_1" passes, "a/b" and ".x" do
// not, and 64 characters pass where 65 fail.
bool GuideVideo::isSafeId(const QString& id) {
    if (id.isEmpty() || id.size() > 64 || id.startsWith(QLatin1Char('.'))) return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-';
        if (!ok) return false;
    }
    return true;
}

// Only "id" and "title" can reject a record; numbers fall back to 0 and texts to empty.
std::optional<GuideVideo> GuideVideo::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& id = jsonAt(value, "id");
    const Json& title = jsonAt(value, "title");
    if (!id.is_string() || !title.is_string()) return std::nullopt;
    GuideVideo video;
    video.id = jsonString(id);
    // Checked while parsing, so records made here can be used in addresses and file names without
    // another test.
    if (!isSafeId(video.id)) return std::nullopt;
    video.title = jsonString(title);
    video.app = textOf(jsonAt(value, "app"));
    video.description = textOf(jsonAt(value, "description"));
    video.size = jsonInt64(jsonAt(value, "size")).value_or(0);
    video.at = jsonInt64(jsonAt(value, "at")).value_or(0);
    video.cover = jsonTrue(jsonAt(value, "cover"));
    video.views = jsonInt64(jsonAt(value, "views")).value_or(0);
    video.likes = jsonInt64(jsonAt(value, "likes")).value_or(0);
    video.liked = jsonTrue(jsonAt(value, "liked"));
    return video;
}

// Writes the same keys fromJson() reads, so a stored list comes back with its counts and like
// state.
Json GuideVideo::toJson() const {
    Json out = jsonObject(10);
    out["id"] = id.toStdString();
    out["app"] = app.toStdString();
    out["title"] = title.toStdString();
    out["description"] = description.toStdString();
    out["size"] = size;
    out["at"] = at;
    out["cover"] = cover;
    out["views"] = views;
    out["likes"] = likes;
    out["liked"] = liked;
    return out;
}

void GuideApi::setTimingForTesting(Timing value) {
    timing = value;
}

// The version is part of the address, so a replaced picture gets a new one: at = 5 ends in
// ".jpg?v=5".
QString GuideApi::coverUrl(const QString& id, qint64 at) {
    return base() + QStringLiteral("/market/video/") + id + QStringLiteral(".jpg?v=") +
           QString::number(at);
}

QString GuideApi::urlOf(const QString& id) {
    return base() + QStringLiteral("/market/video/") + id + QStringLiteral(".mp4");
}

// A stored id shorter than 8 characters counts as none and is replaced by 24 random ones. The new
// id is stored before it is returned, so later calls give the same one.
QString GuideApi::device() {
    Preferences prefs;
    const QString key = QString::fromLatin1(kDeviceKey);
    const std::optional<QString> stored = prefs.text(key);
    if (stored && stored->size() >= 8) return *stored;
    const QString made = secureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 24);
    prefs.setText(key, made);
    return made;
}

void GuideApi::markSeen(const QStringList& ids) {
    Preferences prefs;
    const QString key = QString::fromLatin1(kSeenKey);
    QStringList seen = prefs.textList(key).value_or(QStringList());
    const qsizetype before = seen.size();
    for (const QString& id : ids)
        if (!seen.contains(id)) seen.append(id);
    // Writes when an id was added, and also when the key does not exist yet, so even an empty
    // first list leaves a record.
    if (seen.size() != before || !prefs.contains(key)) prefs.setTextList(key, seen);
}

QCoro::Task<int> GuideApi::unseenCount() {
    const std::optional<Json> videos = co_await allVideos();
    if (!videos) co_return 0;
    // Read after the wait, so videos marked as seen while the request ran are not counted.
    const QStringList seen = seenIds();
    int count = 0;
    for (const Json& video : *videos) {
        const Json& id = jsonAt(video, "id");
        if (id.is_string() && !seen.contains(jsonString(id))) ++count;
    }
    co_return count;
}

// An application's entry starts at 0 when first touched and is raised at once, which is why no
// entry holds 0.
QCoro::Task<QMap<QString, int>> GuideApi::unseenByApp() {
    QMap<QString, int> counts;
    const std::optional<Json> videos = co_await allVideos();
    if (!videos) co_return counts;
    const QStringList seen = seenIds();
    for (const Json& video : *videos) {
        const Json& id = jsonAt(video, "id");
        const Json& app = jsonAt(video, "app");
        if (id.is_string() && app.is_string() && !seen.contains(jsonString(id)))
            ++counts[jsonString(app)];
    }
    co_return counts;
}

QCoro::Task<void> GuideApi::markAllSeen() {
    const std::optional<Json> videos = co_await allVideos();
    if (!videos) co_return;
    QStringList ids;
    for (const Json& video : *videos) {
        const Json& id = jsonAt(video, "id");
        if (id.is_string()) ids.append(jsonString(id));
    }
    markSeen(ids);
}

// Posts one report and returns the counts from the reply, likes first. An id that is not safe is
// dropped without being queued.
QCoro::Task<std::optional<std::pair<qint64, qint64>>> GuideApi::send(QString id, QString kind,
                                                                     bool like) {
    if (!GuideVideo::isSafeId(id)) co_return std::nullopt;
    const bool isLike = kind == QLatin1String("like");
    const net::HttpResponse response = co_await postReport(id, kind, like);
    // The server has no such video, so repeating the report would be pointless and it is not
    // queued.
    if (response.ok() && response.status == 404) co_return std::nullopt;
    if (response.ok() && response.status == 200) {
        const std::optional<Json> reply = net::decodeJson(response.body);
        if (reply && reply->is_object()) {
            const std::optional<qint64> views = jsonInt64(jsonAt(*reply, "views"));
            const std::optional<qint64> likes = jsonInt64(jsonAt(*reply, "likes"));
            if (views && likes) co_return std::pair{*likes, *views};
        }
    }
    // Reached by a failed transfer, by another status such as 500, and by a 200 whose body lacks
    // either count. The queue is read only now and written with no wait in between, so no other
    // report can slip in and be lost.
    Preferences prefs;
    Pending pending = readPending(prefs);
    if (isLike)
        pending.like(id, like);
    else if (!pending.views.contains(id))
        pending.views.append(id);
    writePending(prefs, pending);
    co_return std::nullopt;
}

// Works from a snapshot of the queue, notes what was delivered, and at the end subtracts that from
// the queue as it then stands.
QCoro::Task<void> GuideApi::flush() {
    const Pending queued = readPending(Preferences());
    if (!queued.stored) co_return;
    QStringList deliveredViews;
    QList<std::pair<QString, bool>> deliveredLikes;
    bool cut = false;
    // An id that cannot stand in an address is never sent: it leaves the queue.
    for (const QString& id : queued.views) {
        if (!GuideVideo::isSafeId(id)) {
            deliveredViews.append(id);
            continue;
        }
        const net::HttpResponse response = co_await postReport(id, QStringLiteral("view"), true);
        // No answer at all ends the pass: the remaining reports would probably fail too, each
        // after waiting up to timing.report.
        if (!response.ok()) {
            cut = true;
            break;
        }
        // Another status, such as 500, leaves the id queued but lets the pass go on to the next
        // one.
        if (response.status == 200 || response.status == 404) deliveredViews.append(id);
    }
    for (const auto& [id, state] : queued.likes) {
        if (cut) break;
        if (!GuideVideo::isSafeId(id)) {
            deliveredLikes.append(std::pair<QString, bool>{id, state});
            continue;
        }
        const net::HttpResponse response = co_await postReport(id, QStringLiteral("like"), state);
        if (!response.ok()) {
            cut = true;
            break;
        }
        if (response.status == 200 || response.status == 404)
            deliveredLikes.append(std::pair<QString, bool>{id, state});
    }
    // The queue as it is now, with reports queued during the pass, less what
    // this pass delivered; a like changed meanwhile stays to be sent.
    Preferences prefs;
    Pending now = readPending(prefs);
    // Nothing was delivered before the connection failed, so the stored queue is already right.
    if (cut && deliveredViews.isEmpty() && deliveredLikes.isEmpty()) co_return;
    for (const QString& id : deliveredViews) now.views.removeOne(id);
    // Id and state must both match. If (a, true) was delivered while the user changed it to (a,
    // false), the new entry stays for the next pass.
    for (const auto& [id, state] : deliveredLikes)
        for (qsizetype i = 0; i < now.likes.size(); ++i)
            if (now.likes[i].first == id && now.likes[i].second == state) {
                now.likes.removeAt(i);
                break;
            }
    // Lets writePending() remove the key once nothing is left to send.
    now.stored = !now.empty();
    writePending(prefs, now);
}

// The flag in the result is true only for a usable reply from the server; every other outcome
// falls through to the stored list.
QCoro::Task<std::pair<GuideVideoList, bool>> GuideApi::list(QString appId) {
    co_await flush();
    const QString listKey = QString::fromLatin1(kListKeyPrefix) + appId;
    QUrl url(base() + QStringLiteral("/market/videos"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app"), queryValue(appId));
    query.addQueryItem(QStringLiteral("dev"), queryValue(device()));
    url.setQuery(query);
    net::HttpRequest request;
    request.url = url;
    request.timeouts.total = timing.list;
    const net::HttpResponse response = co_await net::send(std::move(request));
    std::optional<Json> reply;
    // Any other outcome leaves reply empty, which leads to the stored list below.
    if (response.ok() && response.status == 200) reply = net::decodeJson(response.body);
    if (reply && reply->is_object() && jsonTrue(jsonAt(*reply, "ok")) &&
        jsonAt(*reply, "videos").is_array()) {
        GuideVideoList list = parseList(jsonAt(*reply, "videos"));
        Preferences prefs;
        // The videos the server no longer lists leave the cache.
        try {
            // The old list must be compared before it is overwritten further down. An exception
            // here is swallowed, so trouble with clearing the cache cannot cost the user the fresh
            // list.
            QStringList ids;
            for (const auto& video : list) ids.append(video->id);
            const std::optional<QString> stored = prefs.text(listKey);
            const std::optional<Json> old = net::decodeJson(stored.value_or("[]").toUtf8());
            if (old && old->is_array())
                for (const Json& element : *old) {
                    const Json& id = jsonAt(element, "id");
                    if (id.is_string() && !ids.contains(jsonString(id)))
                        VideoCache::remove(jsonString(id));
                }
        } catch (const std::exception&) {
        }
        // Stores the accepted records, not the raw reply, so refused elements are not kept.
        Json stored = Json::array();
        for (const auto& video : list) stored.push_back(video->toJson());
        prefs.setText(listKey, QString::fromStdString(stored.dump()));
        co_return std::pair{std::move(list), true};
    }
    const std::optional<QString> stored = Preferences().text(listKey);
    if (stored) {
        const std::optional<Json> old = net::decodeJson(stored->toUtf8());
        if (old && old->is_array()) co_return std::pair{parseList(*old), false};
    }
    co_return std::pair{GuideVideoList{}, false};
}

}  // namespace zm
