// Feeds arbitrary bytes to the video-link check: the first line is a link as
// a teacher types it, the first byte after it picks the HTTP status of the
// oEmbed service's answer and the rest is its body. A recognised link has an
// 11-character id, and its canonical link is recognised as the same video;
// the answer gives a good link for 200 and a message otherwise.

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/reaction/youtube_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end = all.indexOf('\n');
    const QString link = QString::fromUtf8(end < 0 ? all : all.left(end));
    const QByteArray rest = end < 0 ? QByteArray() : all.mid(end + 1);

    static const QRegularExpression idForm(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    const std::optional<QString> id = zm::youtubeId(link);
    const std::optional<QString> canonical = zm::youtubeCanonical(link);
    if (id.has_value() != canonical.has_value()) std::abort();
    if (id) {
        if (!idForm.match(*id).hasMatch()) std::abort();
        if (zm::youtubeId(*canonical) != id || zm::youtubeCanonical(*canonical) != canonical)
            std::abort();
        if (!zm::youtubeSpan(link, 14)) std::abort();
    } else if (zm::youtubeSpan(link, 14)) {
        std::abort();
    }

    static const int kStatus[] = {200, 200, 401, 403, 404, 500, 302, 0};
    const int status = rest.isEmpty() ? 200 : kStatus[uint8_t(rest[0]) % 8];
    const QByteArray body = rest.isEmpty() ? QByteArray() : rest.mid(1);
    const QString at = canonical.value_or(QStringLiteral("https://www.youtube.com/watch?v=x"));
    const zm::YoutubeCheck check = zm::youtubeCheckOf(status, body, at);
    if (check.ok != (status == 200) || (!check.ok && check.title.isEmpty())) std::abort();
    if (check.ok ? check.url != at : check.url.has_value()) std::abort();
    return 0;
}
