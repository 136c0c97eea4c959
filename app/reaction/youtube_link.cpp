/*
 * Reduces a video link to its id and builds everything else from that id. idOn does the
 * recognising, and canonicalFor writes the one link form that the check, the result and the icon
 * share. checkYoutube sends that form to the oEmbed address and hands the answer to
 * youtubeCheckOf, which turns status and body into a result without touching the network. The host
 * names come from a VideoSite, read from the environment on each call unless the caller's options
 * bring one.
 */
#include "app/reaction/youtube_link.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/net/network_module.h"
#include "app/utils/json_text.h"

namespace zm {

namespace {

// A variable that is unset, empty or only spaces gives the fallback.
QString setting(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

bool validId(const QString& id) {
    static const QRegularExpression idRe(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return idRe.match(id).hasMatch();
}

// The path "/shorts/abc" splits into "", "shorts", "abc", and the leading empty part is dropped. A
// bare "/" leaves a single empty part, which is cleared too, so callers can take an empty list to
// mean that there is no path.
QStringList pathSegments(const QUrl& url) {
    QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
    if (!segments.isEmpty() && segments.front().isEmpty()) segments.removeFirst();
    if (segments.size() == 1 && segments.front().isEmpty()) segments.clear();
    return segments;
}

QString canonicalFor(const VideoSite& site, const QString& id) {
    return QStringLiteral("https://www.") + site.mainHost + QStringLiteral("/watch?v=") + id;
}

std::optional<QString> idOn(const VideoSite& site, const QString& link) {
    QString text = link.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Without a scheme QUrl would read "youtu.be/..." as a path and find no host.
    if (!text.startsWith(QLatin1String("http"))) text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;

    QString host = url.host().toLower();
    for (const char* label : {"www.", "m.", "music."}) {
        if (host.startsWith(QLatin1String(label))) {
            host.remove(0, int(qstrlen(label)));
            break;
        }
    }

    QString id;
    const QStringList segments = pathSegments(url);
    // On the short host the first path segment is the id; later segments and the query are
    // ignored.
    if (host == site.shortHost.toLower()) {
        if (segments.isEmpty()) return std::nullopt;
        id = segments.front();
    } else if (host == site.mainHost.toLower() || host == site.privacyHost.toLower()) {
        // On the full hosts the id is either the `v` parameter of /watch or the segment after one
        // of these folders, so "/embed/<id>" works and a channel page gives nothing.
        static const QStringList kIdFolders{"shorts", "embed", "live", "v"};
        if (url.path() == QLatin1String("/watch")) {
            id = QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        } else if (segments.size() >= 2 && kIdFolders.contains(segments[0])) {
            id = segments[1];
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (!validId(id)) return std::nullopt;
    return id;
}

YoutubeCheck failure(const QString& message) {
    return {false, message, std::nullopt};
}

QString titleOf(const QByteArray& body) {
    // Nesting is measured before parsing, so a body reported as too deep never reaches the parser
    // and gets the general title.
    if (jsonNestsDeeperThan(std::string_view(body.constData(), std::size_t(body.size()))))
        return QStringLiteral("Video topildi");
    // The last argument turns exceptions off: a malformed body gives a discarded value, which is
    // not an object, and so ends in the general title as well.
    const auto json = nlohmann::ordered_json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_object()) {
        const auto title = json.find("title");
        if (title != json.end() && title->is_string())
            return QString::fromStdString(title->get<std::string>());
    }
    return QStringLiteral("Video topildi");
}

}  // namespace

VideoSite VideoSite::fromEnvironment() {
    return {setting("ZM_VIDEO_HOST", "youtube.com"), setting("ZM_VIDEO_SHORT_HOST", "youtu.be"),
            setting("ZM_VIDEO_PRIVACY_HOST", "youtube-nocookie.com"),
            QUrl(setting("ZM_OEMBED_URL", "https://www.youtube.com/oembed"))};
}

std::optional<QString> youtubeId(const QString& link) {
    return idOn(VideoSite::fromEnvironment(), link);
}

std::optional<QString> youtubeCanonical(const QString& link) {
    const VideoSite site = VideoSite::fromEnvironment();
    const auto id = idOn(site, link);
    if (!id) return std::nullopt;
    return canonicalFor(site, *id);
}

QCoro::Task<YoutubeCheck> checkYoutube(QString link, YoutubeCheckOptions options) {
    // Both parameters are taken by value and live in the coroutine's frame, so this reference
    // stays valid across the co_await.
    const VideoSite& site = options.site;
    const auto id = idOn(site, link);
    if (!id) {
        co_return failure(QStringLiteral("Bu YouTube video havolasiga o'xshamaydi (masalan: ") +
                          canonicalFor(site, QStringLiteral("...")) + QStringLiteral(")"));
    }
    const QString canonical = canonicalFor(site, *id);

    QUrl endpoint = options.site.oembed;
    // The link is percent-encoded because it carries a query of its own: its "?v=" travels as
    // "%3Fv%3D" and stays inside the `url` parameter. Any query already on the configured address
    // is replaced.
    endpoint.setQuery(QStringLiteral("format=json&url=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(canonical)),
                      QUrl::StrictMode);
    net::PlainGetReply reply;
    if (const net::NetworkModule* network = net::networkModule())
        reply = co_await network->plainGet(endpoint, options.timeout);
    // The status is looked at only when the reply both finished and was answered; otherwise the
    // user gets the no-connection message.
    if (!reply.finished || !reply.answered) {
        co_return failure(QStringLiteral(
            "Internetga ulanib bo'lmadi. Havolani tekshirish uchun internet kerak."));
    }
    co_return youtubeCheckOf(reply.status, reply.body, canonical);
}

// Only 200 counts as good. Other statuses without a case of their own, 204 or 500 for instance,
// end in the default message with their number.
YoutubeCheck youtubeCheckOf(int status, const QByteArray& body, const QString& canonical) {
    switch (status) {
        case 200:
            return YoutubeCheck{true, titleOf(body), canonical};
        case 401:
        case 403:
            return failure(
                QStringLiteral("Video yopiq yoki tashqarida ko'rsatishga ruxsat "
                               "yo'q. \"Unlisted\" yoki ochiq video bo'lsin."));
        case 404:
            return failure(
                QStringLiteral("Video topilmadi (havola noto'g'ri yoki video o'chirilgan)."));
        default:
            return failure(QStringLiteral("Tekshirib bo'lmadi (kod ") + QString::number(status) +
                           QStringLiteral("). Keyinroq urinib ko'ring."));
    }
}

void paintYoutubeIcon(QPainter& p, const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFFE62117));
    p.drawRoundedRect(box, 0.3 * h, 0.3 * h);
    QPainterPath triangle;
    // The tip points right at half height. In a box 20 wide and 10 high at the origin the corners
    // are (8, 2.8), (8, 7.2) and (13.4, 5).
    triangle.moveTo(box.left() + 0.4 * w, box.top() + 0.28 * h);
    triangle.lineTo(box.left() + 0.4 * w, box.top() + 0.72 * h);
    triangle.lineTo(box.left() + 0.67 * w, box.top() + 0.5 * h);
    triangle.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(triangle);
    p.restore();
}

double youtubeIconWidth(double fontSize) {
    // Size 10 gives 10.5, raised to 14; size 20 gives 21; size 30 gives 31.5, cut to 26.
    return std::clamp(1.05 * fontSize, 14.0, 26.0);
}

std::optional<ZmPlaceholderSpan> youtubeSpan(const QString& link, double fontSize) {
    const auto canonical = youtubeCanonical(link);
    if (!canonical) return std::nullopt;
    const double w = youtubeIconWidth(fontSize);
    ZmPlaceholderSpan span;
    span.size = QSizeF(w, 0.72 * w);
    // The surrounding ink is ignored, as the icon has fixed colours.
    span.paint = [](QPainter& p, const QRectF& box, const QColor&) { paintYoutubeIcon(p, box); };
    span.tooltip = QString::fromUtf8(kYoutubeTooltip);
    span.link = QUrl(*canonical, QUrl::StrictMode);
    return span;
}

}  // namespace zm
