#pragma once
// Links to videos of experiments on the video site: recognising a link in its
// many forms, turning it into one canonical watch link, asking the site's
// oEmbed service whether the video exists and may be shown, and the small
// icon that opens it.

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include "app/reaction/text_span.h"

class QPainter;

namespace zm {

// The video site's host names and its oEmbed address. Built-in defaults; the
// environment may point them elsewhere (ZM_VIDEO_HOST, ZM_VIDEO_SHORT_HOST,
// ZM_VIDEO_PRIVACY_HOST, ZM_OEMBED_URL).
struct VideoSite {
    QString mainHost;     // "youtube.com"; links and oEmbed use it with "www."
    QString shortHost;    // "youtu.be"
    QString privacyHost;  // "youtube-nocookie.com"
    QUrl oembed;          // "https://www.youtube.com/oembed"

    static VideoSite fromEnvironment();
};

struct YoutubeCheck {
    bool ok = false;
    QString title;               // the video's title, or the message why not
    std::optional<QString> url;  // the canonical link, for a good link only
};

// The 11-character video id of a link, or nothing.
std::optional<QString> youtubeId(const QString& link);
// "https://www.<main host>/watch?v=<id>", or nothing when the link has no id.
std::optional<QString> youtubeCanonical(const QString& link);

struct YoutubeCheckOptions {
    VideoSite site = VideoSite::fromEnvironment();
    std::chrono::milliseconds timeout{10000};
};

// Asks the oEmbed service about the link. Never fails: every failure is a
// not-ok result with a message for the teacher.
QCoro::Task<YoutubeCheck> checkYoutube(QString link, YoutubeCheckOptions options = {});
// What the oEmbed service's answer (its HTTP status and body) says about the
// video with that canonical link.
YoutubeCheck youtubeCheckOf(int status, const QByteArray& body, const QString& canonical);

// The icon: a red rounded box with a white play triangle, filling `box`.
void paintYoutubeIcon(QPainter& painter, const QRectF& box);

// Icon width at a font size: 1.05 of it, held to 14..26; the height is 0.72 of
// the width.
double youtubeIconWidth(double fontSize);

inline constexpr const char* kYoutubeTooltip = "YouTube'da videoni ochish";

// The icon as an inline box of rich text, opening the canonical link. Nothing
// for a link that is not a video link: the icon never opens arbitrary text.
std::optional<ZmPlaceholderSpan> youtubeSpan(const QString& link, double fontSize);

}  // namespace zm
