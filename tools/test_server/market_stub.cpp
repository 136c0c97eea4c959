/*
 * Plays the server side of an application market: a catalog, a list of guide videos with covers
 * and counters, and a downloadable demo archive. The constructor builds the archive, derives the
 * catalog row from it, fills the sample videos and then registers the routes. The handlers and the
 * accessors work on one shared State, so a change made through a reference, a setter or the
 * control route shows in the next request. The server must already be listening when the object is
 * made, because the catalog stores its base URL.
 */
#include "tools/test_server/market_stub.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "tools/test_server/update_stub.h"

namespace zm::testserver {

// Owned through the object's shared pointer. Handlers lock a weak one for the length of a request
// and answer 404 or 400 once the state is gone.
struct MarketStub::State {
    Json catalog = Json::object();
    QList<Video> videos;
    // Sent for each video that has no file of its own. It starts as 65536 bytes of eight-digit
    // block numbers, so a wrong offset is easy to spot: the bytes at 800 read "00000100".
    QByteArray clip;
    // Not changed after construction, since the catalog holds its size and SHA-256.
    QByteArray archive;
};

namespace {

QString str(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The path is fixed at compile time by ZM_MARKET_CATALOG. A file that is missing, unparsable or
// without an "apps" array gives no rows, and the market then shows just the extra ones.
Json builtInRows() {
    QFile file(QStringLiteral(ZM_MARKET_CATALOG));
    if (!file.open(QIODevice::ReadOnly)) return Json::array();
    // With exceptions turned off, bad text yields a discarded value, which fails the is_object()
    // test below.
    const Json catalog = Json::parse(file.readAll().toStdString(), nullptr, false);
    return catalog.is_object() && catalog.value("apps", Json()).is_array() ? catalog["apps"]
                                                                           : Json::array();
}

MarketStub::Video sample(const char* id, const char* app, const char* title,
                         const char* description, qint64 at, qint64 views) {
    MarketStub::Video v;
    v.id = QString::fromLatin1(id);
    v.app = QString::fromLatin1(app);
    v.title = QString::fromUtf8(title);
    v.description = QString::fromUtf8(description);
    v.at = at;
    v.views = views;
    return v;
}

// The caller passes the size because it depends on whether the video has its own file or uses the
// shared clip. "liked" speaks for one device, so it is false when the request names none.
Json videoJson(const MarketStub::Video& v, const QString& device, qint64 size) {
    return {{"id", v.id.toStdString()},
            {"app", v.app.toStdString()},
            {"title", v.title.toStdString()},
            {"description", v.description.toStdString()},
            {"size", size},
            {"at", v.at},
            {"cover", v.cover},
            {"views", v.views},
            {"likes", qint64(v.likedBy.size())},
            {"liked", !device.isEmpty() && v.likedBy.contains(device)}};
}

// A cover picture of the video's own colour, so that versions can be told apart.
QByteArray coverPicture(const MarketStub::Video& v) {
    QImage image(320, 180, QImage::Format_RGB32);
    // The remainder stays within 0 to 359, the hues fromHsv accepts. The same id gives the same
    // hue for the play mark and the background.
    const int hue = int(qHash(v.id) % 360);
    image.fill(QColor::fromHsv(hue, 140, 200));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPoint(160, 90), 36, 36);
    painter.setBrush(QColor::fromHsv(hue, 160, 120));
    const QPoint play[] = {{150, 72}, {150, 108}, {180, 90}};
    painter.drawPolygon(play, 3);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 85)) image.save(&buffer, "PNG");
    return bytes;
}

// The part of a file that a "Range: bytes=a-b" (or "a-") asks for, as 206;
// the whole file as 200 when there is no range; 416 for a range beyond it.
Reply partOf(const QByteArray& file, const QByteArray& range) {
    Reply reply;
    reply.contentType = "video/mp4";
    reply.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    const qint64 size = file.size();
    // Several ranges in one header would need a multipart reply; sending the whole file instead is
    // allowed by HTTP.
    if (!range.startsWith("bytes=") || range.contains(',')) {
        reply.body = file;
        return reply;
    }
    // Six characters are "bytes=". "bytes=100-199" splits into "100" and "199"; value() gives an
    // empty text for an absent part, so "bytes=100" is read like "bytes=100-".
    const QList<QByteArray> ends = range.mid(6).split('-');
    bool firstOk = false, lastOk = true;
    qint64 first = ends.value(0).toLongLong(&firstOk);
    qint64 last = ends.value(1).isEmpty() ? size - 1 : ends.value(1).toLongLong(&lastOk);
    // "bytes=-500" of a 65536-byte file gives first 65036 and last 65535. When n exceeds the size,
    // the start is held at 0 and the whole file is sent.
    if (ends.value(0).isEmpty() && lastOk) {  // "-n": the last n bytes
        first = std::max<qint64>(0, size - last);
        last = size - 1;
        firstOk = true;
    }
    // An empty file ends here for every range, as first can't be below a size of 0.
    if (!firstOk || !lastOk || first >= size || last < first) {
        reply.status = 416;
        reply.headers.append({QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)});
        return reply;
    }
    // An end past the file is cut, not refused: "65000-99999" of 65536 bytes becomes 65000-65535,
    // which is 536 bytes.
    last = std::min(last, size - 1);
    reply.status = 206;
    // Both ends are inclusive, hence the added one: "0-1" means two bytes.
    reply.body = file.mid(first, last - first + 1);
    reply.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-' +
                                                           QByteArray::number(last) + '/' +
                                                           QByteArray::number(size)});
    return reply;
}

// The demo application's archive: a program and a note at the top.
QByteArray makeDemoArchive() {
    // The folder is deleted when this function returns; the archive leaves as bytes. If no folder
    // can be made, the archive is empty.
    QTemporaryDir folder;
    if (!folder.isValid()) return {};
    // The QFile closes at the end of each call, so the contents are on disk before the folder is
    // zipped.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    };
    // Bytes that do not compress: the archive stays above the smallest one
    // the installer takes.
    QByteArray program = "MZ demo program of the market's stand-in\n";
    // The fixed seed makes the program's bytes the same on each run.
    QRandomGenerator random(61);
    while (program.size() < 8192) program.append(char(random.generate() & 0xff));
    put(QStringLiteral("Demo.exe"), program);
    put(QStringLiteral("unins000.exe"), "MZ uninstaller");
    put(QStringLiteral("readme.txt"), "Namuna ilova.\n");
    return UpdateStub::archiveOfFolder(folder.path());
}

// "/market/video/<id>.mp4" and ".jpg": the id and the kind of file.
std::pair<QString, QString> splitName(const QString& name) {
    // The last dot counts, so "a.b.mp4" gives "a.b" and "mp4". A name with no dot, or with its
    // single dot in front, gives two empty texts.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {};
    return {name.left(dot), name.mid(dot + 1)};
}

}  // namespace

Json MarketStub::extraRows(const QString& baseUrl, const QByteArray& archive) {
    Json demo = {{"id", "demo"},
                 {"name", "Namuna ilova"},
                 {"tagline", "Sinov uchun kichik ilova"},
                 {"description", "Bozordan o'rnatishni sinab ko'rish uchun kichik ilova."},
                 {"category", "asbob"},
                 {"color", "#0F766E"},
                 {"features", {"Kichik arxiv", "Tekshiriladigan nazorat raqami"}},
                 {"targets",
                  {{"windows",
                    {{"url", (baseUrl + QStringLiteral("/market/apps/demo.zip")).toStdString()},
                     {"exe", "Demo.exe"},
                     {"version", "1.0.0"},
                     {"build", 1},
                     {"size", archive.size()},
                     {"sha256", QCryptographicHash::hash(archive, QCryptographicHash::Sha256)
                                    .toHex()
                                    .toStdString()}}}}}};
    // This row has no "windows" target, just "android" and "web", so it shows the market an
    // application without a Windows build.
    Json practice = {
        {"id", "mashq"},
        {"name", "Mashq"},
        {"tagline", "Kundalik kimyo mashqlari"},
        {"description", "Har kuni o'nta qisqa savol: formulalar, koeffitsientlar va nomlar."},
        {"category", "oquvchi"},
        {"color", "#7C3AED"},
        {"features", {"Kundalik savollar", "Natijalar tarixi", "Eslatmalar"}},
        {"downloads", 1250},
        {"targets",
         {{"android", {{"url", "https://orbanel.uz/ilovalar/mashq/Mashq.apk"}}},
          {"web", {{"url", "https://mashq.orbanel.uz"}}}}}};
    return Json::array({demo, practice});
}

MarketStub::MarketStub(TestServer& server) : state_(std::make_shared<State>()) {
    // Must come before extraRows(), which hashes these bytes.
    state_->archive = makeDemoArchive();
    Json rows = builtInRows();
    for (const Json& row : extraRows(server.baseUrl(), state_->archive)) rows.push_back(row);
    state_->catalog = Json{{"apps", rows}};
    // Stand-in bytes of a video, until a real clip is given.
    for (int i = 0; state_->clip.size() < 64 * 1024; ++i)
        state_->clip.append(QByteArray::number(i).rightJustified(8, '0'));
    state_->videos = {
        sample("zm_boshlash", "zm", "Zelmoran bilan tanishuv",
               "Ilovani birinchi marta ochganda nimalar bor: bosh sahifa, baza va sozlamalar.",
               1735689600, 214),
        sample("zm_reaksiya", "zm", "Reaksiya yozish",
               "Formulalar, koeffitsientlar va shartlar bilan reaksiya yozish.", 1735776000, 98),
        sample("zm_test", "zm", "Test variantlarini chop etish",
               "Bazadan reaksiyalarni tanlab, test variantlari va javob varaqalarini chop etish.",
               1735862400, 57),
        sample("testchi_kirish", "testchi", "Testchi: birinchi test",
               "Mavzudan savollar olib, birinchi testni tuzish.", 1735948800, 12),
    };
    std::weak_ptr<State> weak = state_;

    server.route("GET", QStringLiteral("/market/catalog"), [weak](const Request&) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return Reply::json(404, {{"ok", false}});
        return Reply::json(200, state->catalog);
    });
    server.route("GET", QStringLiteral("/market/videos"), [weak](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return Reply::json(404, {{"ok", false}});
        // The presence of "app" counts, not its value: "?app=" selects videos whose app is empty,
        // while leaving it out lists them all.
        const bool forApp = request.query.hasQueryItem(QStringLiteral("app"));
        const QString app = request.query.queryItemValue(QStringLiteral("app"), QUrl::FullyDecoded);
        const QString device =
            request.query.queryItemValue(QStringLiteral("dev"), QUrl::FullyDecoded);
        Json list = Json::array();
        for (const Video& v : state->videos) {
            if (forApp && v.app != app) continue;
            // The same choice as in the mp4 route, so the listed size matches the bytes sent.
            const qint64 size = v.file.isEmpty() ? state->clip.size() : v.file.size();
            list.push_back(videoJson(v, device, size));
        }
        // The two replies differ in shape: the full list carries no "ok", the list for one
        // application does.
        if (!forApp) return Reply::json(200, {{"videos", list}});
        return Reply::json(200, {{"ok", true}, {"videos", list}});
    });
    server.route("GET", QStringLiteral("/market/video/*"), [weak](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        // For "/market/video/zm_test.jpg" the capture is "zm_test.jpg", giving "zm_test" and
        // "jpg".
        const auto [id, kind] = splitName(request.captures.value(0));
        // Points into the state's list; the locked pointer above keeps that list alive until the
        // reply is built.
        Video* video = nullptr;
        if (state)
            for (Video& v : state->videos)
                if (v.id == id) video = &v;
        if (!video) return Reply::json(404, {{"ok", false}});
        Reply reply;
        if (kind == QLatin1String("jpg")) {
            // The flag wins over the picture: with cover off, even given coverBytes are not sent.
            if (!video->cover) return Reply::json(404, {{"ok", false}});
            reply.contentType = "image/jpeg";
            reply.body = video->coverBytes.isEmpty() ? coverPicture(*video) : video->coverBytes;
            return reply;
        }
        if (kind != QLatin1String("mp4")) return Reply::json(404, {{"ok", false}});
        return partOf(video->file.isEmpty() ? state->clip : video->file, request.header("range"));
    });
    server.route("GET", QStringLiteral("/market/apps/demo.zip"), [weak](const Request&) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return Reply::json(404, {{"ok", false}});
        Reply reply;
        reply.contentType = "application/zip";
        reply.body = state->archive;
        return reply;
    });
    // Serves both the view and the like route; the flag picks which number changes. Both need a
    // device in "dev", and both reply with the new totals.
    auto counter = [weak](const Request& request, bool like) {
        const std::shared_ptr<State> state = weak.lock();
        const Json body = request.json();
        const QString device = body.is_object() ? str(body.value("dev", Json())) : QString();
        // Past this point the body is known to be an object, since otherwise device would be
        // empty; the body.value() call below relies on that, as it throws on other types.
        if (!state || device.isEmpty()) return Reply::json(400, {{"ok", false}});
        for (Video& v : state->videos) {
            if (v.id != request.captures.value(0)) continue;
            if (like) {
                // Only a literal false takes the like back; a missing "like" counts as true. Likes
                // are kept by device, so liking twice still counts once.
                if (body.value("like", Json(true)) == Json(false))
                    v.likedBy.remove(device);
                else
                    v.likedBy.insert(device);
            } else {
                // Views are not kept by device: two posts from the same one add two.
                ++v.views;
            }
            return Reply::json(200, {{"views", v.views}, {"likes", qint64(v.likedBy.size())}});
        }
        return Reply::json(404, {{"ok", false}});
    };
    server.route("POST", QStringLiteral("/market/video/*/view"),
                 [counter](const Request& r) { return counter(r, false); });
    server.route("POST", QStringLiteral("/market/video/*/like"),
                 [counter](const Request& r) { return counter(r, true); });
    // Lets a test in another process replace the data. "catalog" and "videos" are handled
    // separately, and one that is absent or of the wrong type leaves its part as it was.
    server.route("POST", QStringLiteral("/_control/market"), [weak](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        const Json body = request.json();
        if (!state || !body.is_object()) return Reply::json(400, {{"ok", false}});
        // Replaces the whole catalog, so the built-in and demo rows vanish unless the new one has
        // them. The type test also proves the key exists, which [] on a const object requires.
        if (body.value("catalog", Json()).is_object()) state->catalog = body["catalog"];
        if (body.value("videos", Json()).is_array()) {
            // The old entries go with their likes, covers and files; an empty array leaves no
            // videos.
            state->videos.clear();
            for (const Json& item : body["videos"]) {
                // An entry without a text id is skipped and the rest are still taken.
                if (!item.is_object() || !item.value("id", Json()).is_string()) continue;
                Video v;
                v.id = str(item["id"]);
                v.app = str(item.value("app", Json()));
                v.title = str(item.value("title", Json()));
                v.description = str(item.value("description", Json()));
                if (item.value("at", Json()).is_number_integer()) v.at = item["at"].get<qint64>();
                // A cover is assumed when the key is missing; a value other than true, such as 1,
                // turns it off.
                v.cover = item.value("cover", Json(true)) == Json(true);
                if (item.value("views", Json()).is_number_integer())
                    v.views = item["views"].get<qint64>();
                state->videos.append(v);
            }
        }
        return Reply::json(200, {{"ok", true}});
    });
}

Json& MarketStub::catalog() {
    return state_->catalog;
}

// Adding or removing entries can invalidate pointers obtained from video().
QList<MarketStub::Video>& MarketStub::videos() {
    return state_->videos;
}

// Returns the first match, or null for an unknown id. The pointer allows editing in place and the
// next request sees the change.
MarketStub::Video* MarketStub::video(const QString& id) {
    for (Video& v : state_->videos)
        if (v.id == id) return &v;
    return nullptr;
}

// Changes both the listed size and the bytes sent for videos without their own file; the others
// stay as they are.
void MarketStub::setClip(const QByteArray& bytes) {
    state_->clip = bytes;
}

QByteArray MarketStub::demoArchive() const {
    return state_->archive;
}

QByteArray MarketStub::clip() const {
    return state_->clip;
}

}  // namespace zm::testserver
