/*
 * Tests the path from a pasted text to a checked video: finding the id, building the canonical
 * watch link, asking an oEmbed endpoint about it and laying out the icon that opens it. The first
 * and last steps are plain function calls. The network step goes through check, which points
 * checkYoutube at a FakeOembed on which each test sets the status and body and later reads what
 * was asked. The tests compare the user's messages word for word, so a change of wording in the
 * code needs the same change here.
 */
#include "app/reaction/youtube_link.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QUrlQuery>

#include "tests/support/fake_oembed.h"

namespace zm {
namespace {

struct IdCase {
    const char* name;  // the case's name in test listings
    const char* link;
    const char* id;  // nullptr: no id
};

class VideoIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(VideoIds, AreFoundInEveryHostForm) {
    const IdCase& c = GetParam();
    const auto id = youtubeId(QString::fromUtf8(c.link));
    if (c.id == nullptr) {
        // The streamed text is evaluated only when the expectation fails, which is just when id
        // holds a value, so the dereference in the message never meets an empty optional.
        EXPECT_FALSE(id.has_value()) << c.link << " gave " << id->toStdString();
    } else {
        ASSERT_TRUE(id.has_value()) << c.link;
        EXPECT_EQ(*id, QString::fromLatin1(c.id));
    }
}

// An id is accepted only with exactly 11 characters from letters, digits, "-" and "_", and only on
// the listed hosts, whatever their case. The scheme may be missing and blanks around the link are
// ignored. The last argument turns each name into a test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    YoutubeId, VideoIds,
    ::testing::Values(
        IdCase{"short_link", "https://youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"short_link_with_query", "youtu.be/dQw4w9WgXcQ?t=42", "dQw4w9WgXcQ"},
        IdCase{"short_link_extra_path", "  https://youtu.be/dQw4w9WgXcQ/extra  ", "dQw4w9WgXcQ"},
        IdCase{"short_link_without_id", "https://youtu.be/", nullptr},
        IdCase{"watch", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"watch_extra_query_keys",
               "https://www.youtube.com/watch?feature=share&v=a_B-c1D2e3F&t=5", "a_B-c1D2e3F"},
        IdCase{"watch_bare_main_host_http", "http://youtube.com/watch?v=dQw4w9WgXcQ",
               "dQw4w9WgXcQ"},
        IdCase{"watch_without_v", "https://www.youtube.com/watch", nullptr},
        IdCase{"watch_with_path", "https://www.youtube.com/watch/dQw4w9WgXcQ", nullptr},
        IdCase{"shorts", "https://www.youtube.com/shorts/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"embed", "https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"live", "https://www.youtube.com/live/dQw4w9WgXcQ?si=x", "dQw4w9WgXcQ"},
        IdCase{"v", "https://www.youtube.com/v/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"shorts_10_characters", "https://www.youtube.com/shorts/dQw4w9WgXc",
               nullptr},  // 10 characters
        IdCase{"shorts_12_characters", "https://www.youtube.com/shorts/dQw4w9WgXcQQ",
               nullptr},  // 12 characters
        IdCase{"embed_invalid_character", "https://www.youtube.com/embed/dQw4w9WgX!Q", nullptr},
        IdCase{"channel", "https://www.youtube.com/channel/dQw4w9WgXcQ", nullptr},
        IdCase{"shorts_without_id", "https://www.youtube.com/shorts", nullptr},
        IdCase{"mobile_host", "https://m.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"music_host", "https://music.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"privacy_host", "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        IdCase{"other_sub_host", "https://gaming.youtube.com/watch?v=dQw4w9WgXcQ", nullptr},
        IdCase{"two_sub_labels", "https://www.m.youtube.com/watch?v=dQw4w9WgXcQ", nullptr},
        IdCase{"look_alike_suffix", "https://youtube.com.evil.example/watch?v=dQw4w9WgXcQ",
               nullptr},
        IdCase{"look_alike_prefix", "https://notyoutube.com/watch?v=dQw4w9WgXcQ", nullptr},
        IdCase{"main_host_in_capitals", "https://WWW.YOUTUBE.COM/watch?v=dQw4w9WgXcQ",
               "dQw4w9WgXcQ"},
        IdCase{"short_host_in_capitals", "https://YOUTU.BE/AbCdEfGhIjK", "AbCdEfGhIjK"},
        IdCase{"bare_id", "dQw4w9WgXcQ", nullptr},  // a bare id is no link
        IdCase{"empty", "", nullptr}, IdCase{"blank", "   ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever form the link had, the result is one fixed form with the id alone: the time mark t=1
// and the mobile host are both dropped. A text without an id gives no link at all.
TEST(YoutubeCanonical, IsTheWatchLinkOnTheMainHost) {
    EXPECT_EQ(youtubeCanonical("youtu.be/dQw4w9WgXcQ?t=1"),
              QString("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(youtubeCanonical("https://m.youtube.com/shorts/AbCdEfGhIjK"),
              QString("https://www.youtube.com/watch?v=AbCdEfGhIjK"));
    EXPECT_FALSE(youtubeCanonical("https://example.com/x").has_value());
}

using test::FakeOembed;

// Runs the coroutine to its end inside an ordinary test: waitFor keeps an event loop going until
// the task is done, so options and server outlive the request. Setting the endpoint to the fake's
// keeps the tests off the real service.
YoutubeCheck check(const QString& link, const FakeOembed& server,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    YoutubeCheckOptions options;
    options.site.oembed = server.endpoint();
    options.timeout = timeout;
    return QCoro::waitFor(checkYoutube(link, options));
}

TEST(CheckYoutube, GoodVideoGivesTitleAndCanonicalLink) {
    FakeOembed server(200, R"({"title":"Natriyning suv bilan reaksiyasi","type":"video"})");
    const YoutubeCheck result = check("https://youtu.be/dQw4w9WgXcQ", server);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.title, "Natriyning suv bilan reaksiyasi");
    EXPECT_EQ(result.url, QString("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));

    // The canonical link goes in the query as one percent-encoded component.
    const QUrl asked(QString::fromLatin1(server.target));
    EXPECT_EQ(asked.path(), "/oembed");
    // The raw request target is compared, not the decoded query. An unescaped "?" or "=" in the
    // link could look the same after decoding.
    EXPECT_TRUE(
        server.target.contains("url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3DdQw4w9WgXcQ"))
        << server.target.toStdString();
    EXPECT_EQ(QUrlQuery(asked).queryItemValue("format"), "json");
}

struct StatusCase {
    const char* name;  // the case's name in test listings
    int status;
    QByteArray body;
    bool ok;
    const char* title;
};

class CheckStatuses : public ::testing::TestWithParam<StatusCase> {};

// An answer whose members nest far deeper than any reply: refused unread.
QByteArray nestedAnswer() {
    // The brackets are balanced, so the 300000 levels form valid JSON with a proper title after
    // them. Getting the general words instead of "Natriy" shows that the title was not taken from
    // such an answer.
    return "{\"html\": " + QByteArray(300000, '[') + QByteArray(300000, ']') +
           ", \"type\": \"video\", \"title\": \"Natriy\"}";
}

TEST_P(CheckStatuses, GiveTheTeacherTheRightWords) {
    const StatusCase& c = GetParam();
    FakeOembed server(c.status, c.body);
    const YoutubeCheck result = check("https://www.youtube.com/watch?v=dQw4w9WgXcQ", server);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.title, QString::fromUtf8(c.title));
    // A link is handed back only together with ok, so a refused video leaves nothing to store.
    EXPECT_EQ(result.url.has_value(), c.ok);
}

// The status alone decides ok. With 200 a body that yields no usable title still passes, under the
// general title "Video topildi". 401 and 403 share one message, 404 has its own, and other
// failures such as 429 and 500 put their code into the text.
INSTANTIATE_TEST_SUITE_P(
    YoutubeCheck, CheckStatuses,
    ::testing::Values(
        StatusCase{"ok_body_not_json", 200, "<html>not json</html>", true, "Video topildi"},
        StatusCase{"ok_body_json_array", 200, R"(["title"])", true, "Video topildi"},
        StatusCase{"ok_title_not_text", 200, R"({"title": 5})", true, "Video topildi"},
        StatusCase{"ok_title_not_utf8", 200, "{\"title\":\"\xff\xfe\"}", true, "Video topildi"},
        StatusCase{"ok_nested_too_deep", 200, nestedAnswer(), true, "Video topildi"},
        StatusCase{"status_401", 401, "", false,
                   "Video yopiq yoki tashqarida ko'rsatishga ruxsat yo'q. \"Unlisted\" yoki ochiq "
                   "video bo'lsin."},
        StatusCase{"status_403", 403, "Forbidden", false,
                   "Video yopiq yoki tashqarida ko'rsatishga ruxsat yo'q. \"Unlisted\" yoki ochiq "
                   "video bo'lsin."},
        StatusCase{"status_404", 404, "Not Found", false,
                   "Video topilmadi (havola noto'g'ri yoki video o'chirilgan)."},
        StatusCase{"status_500", 500, "", false,
                   "Tekshirib bo'lmadi (kod 500). Keyinroq urinib ko'ring."},
        StatusCase{"status_429", 429, "", false,
                   "Tekshirib bo'lmadi (kod 429). Keyinroq urinib ko'ring."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckYoutube, NoAnswerWithinTheTimeOutIsNoInternet) {
    FakeOembed server(0, "");
    const auto started = std::chrono::steady_clock::now();
    const YoutubeCheck result =
        check("https://youtu.be/dQw4w9WgXcQ", server, std::chrono::milliseconds(300));
    // The bound lies well above the 300 ms asked for, to leave room for a slow machine, and below
    // the 10 seconds that check uses by default, so a timeout that is not passed on makes the test
    // fail.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // One request did arrive, so the failure comes from waiting for the answer and not from a
    // connection that was never made.
    EXPECT_EQ(server.requests, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.title,
              "Internetga ulanib bo'lmadi. Havolani tekshirish uchun internet kerak.");
}

TEST(CheckYoutube, RefusedConnectionIsNoInternet) {
    QUrl closed;
    {
        // The fake lives only inside this block. Its endpoint has to be read before the block
        // ends; afterwards the address is well formed but its server is gone.
        FakeOembed gone(200, "{}");
        closed = gone.endpoint();
    }
    // The options are built by hand because check wants a living server. The timeout stays at its
    // default.
    YoutubeCheckOptions options;
    options.site.oembed = closed;
    const YoutubeCheck result =
        QCoro::waitFor(checkYoutube("https://youtu.be/dQw4w9WgXcQ", options));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.title,
              "Internetga ulanib bo'lmadi. Havolani tekshirish uchun internet kerak.");
}

TEST(CheckYoutube, TextThatIsNoVideoLinkIsNotSent) {
    FakeOembed server(200, "{}");
    const YoutubeCheck result = check("https://example.com/watch?v=dQw4w9WgXcQ", server);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.title,
              "Bu YouTube video havolasiga o'xshamaydi (masalan: "
              "https://www.youtube.com/watch?v=...)");
    // The server would have answered 200, so a count of zero proves that the link was turned down
    // before anything was sent.
    EXPECT_EQ(server.requests, 0);
}

TEST(YoutubeSpan, IconSizeFollowsTheFontWithinLimits) {
    // The width is 1.05 times the font size, held between 14 and 26: 14 gives 14.7, 10 would give
    // 10.5 and is raised to 14, 30 would give 31.5 and is lowered to 26.
    EXPECT_DOUBLE_EQ(youtubeIconWidth(14), 14.7);
    EXPECT_DOUBLE_EQ(youtubeIconWidth(10), 14);
    EXPECT_DOUBLE_EQ(youtubeIconWidth(30), 26);

    const auto span = youtubeSpan("https://youtu.be/dQw4w9WgXcQ", 30);
    ASSERT_TRUE(span.has_value());
    EXPECT_DOUBLE_EQ(span->size.width(), 26);
    // The height is 0.72 of the width: 26 × 0.72 = 18.72.
    EXPECT_DOUBLE_EQ(span->size.height(), 18.72);
    EXPECT_FALSE(span->style.has_value());
    EXPECT_EQ(span->link, QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(span->tooltip, "YouTube'da videoni ochish");
}

TEST(YoutubeSpan, NoIconForTextThatIsNoVideoLink) {
    // A span carries a link to open, so a text with another scheme must give no span at all, not
    // an icon that would open it.
    EXPECT_FALSE(youtubeSpan("file:///C:/Windows/System32/calc.exe", 14).has_value());
    EXPECT_FALSE(youtubeSpan("javascript:alert(1)", 14).has_value());
}

}  // namespace
}  // namespace zm
