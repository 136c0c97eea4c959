/*
 * Checks the plain rules behind the market without opening a screen: which action an entry offers,
 * how cards fill a given width, and how search, sizes, times, hues and icon letters are worked
 * out. Small builders make entries, targets and installed records, which the tests hand to the
 * functions as values. Several tests walk a table and append the input or row name to a failure,
 * so that the bad row can be found. The tests share no state and need no order.
 */
#include "market/src/market_rules.h"

#include <gtest/gtest.h>

#include "market/src/market_screen.h"
#include "market/src/market_texts.h"

namespace zm {
namespace {

// An omitted build stays empty, which stands for a target without a build number; target({})
// leaves the address empty as well.
MarketTarget target(std::optional<QString> url, std::optional<int> build = std::nullopt) {
    MarketTarget t;
    t.url = std::move(url);
    t.build = build;
    return t;
}

// The id doubles as the name and the tagline is left unset, so the search test fills these in
// itself. Targets keep the order given here.
MarketApp entry(QString id, QList<std::pair<QString, MarketTarget>> targets = {},
                bool soon = false) {
    MarketApp a;
    a.id = id;
    a.name = id;
    a.targets = std::move(targets);
    a.soon = soon;
    return a;
}

InstalledApp installedAt(QString id, std::optional<int> build) {
    InstalledApp i;
    i.id = id;
    i.build = build;
    i.dir = "/x";
    i.exe = "/x/a.exe";
    return i;
}

TEST(MarketAction, TheFirstRuleThatAppliesGivesTheKind) {
    const QString win = "windows";
    const auto archive = [&](std::optional<int> build = std::nullopt) {
        return std::pair{win, target(QString("https://a.uz/a.zip"), build)};
    };
    // The rows follow the precedence of the rules. The own entry stays "self" although it is
    // installed, has a registered scheme and offers build 3 over 1. An update needs both builds
    // and a higher one in the target: 5 over 4 updates, while 4 over 4 or a missing build on
    // either side opens.
    const struct {
        const char* name;
        MarketApp app;
        std::optional<int> installedBuild;  // none: not installed
        bool installed;
        bool scheme;
        const char* kind;
    } cases[] = {
        {"own entry, also installed", entry("zm", {archive(3)}), 1, true, true, "self"},
        {"registered scheme", entry("a", {archive()}), {}, false, true, "open"},
        {"not installed", entry("a", {archive()}), {}, false, false, "install"},
        {"newer build", entry("a", {archive(5)}), 4, true, false, "update"},
        {"equal build", entry("a", {archive(4)}), 4, true, false, "open"},
        {"installed build missing", entry("a", {archive(4)}), {}, true, false, "open"},
        {"target build missing", entry("a", {archive()}), 4, true, false, "open"},
        {"installed, archive gone", entry("a", {{"android", target("https://p")}}), 2, true, false,
         "open"},
        {"windows without url", entry("a", {{"windows", target({})}}), {}, false, false, "none"},
        {"web",
         entry("a", {{"web", target("https://w.uz")}, {"telegram", target("https://t.me/x")}}),
         {},
         false,
         false,
         "web"},
        {"telegram",
         entry("a", {{"telegram", target("https://t.me/x")}}),
         {},
         false,
         false,
         "telegram"},
        {"android only", entry("a", {{"android", target("https://p")}}), {}, false, false, "none"},
        {"android only, soon",
         entry("a", {{"android", target("https://p")}}, true),
         {},
         false,
         false,
         "soon"},
        // Web and Telegram links open in another program only over https.
        {"a file address",
         entry("a", {{"web", target("file:///etc/passwd")}}),
         {},
         false,
         false,
         "none"},
        {"another handler",
         entry("a", {{"telegram", target("tg://resolve?domain=x")}}, true),
         {},
         false,
         false,
         "soon"},
        {"plain http",
         entry("a", {{"web", target("http://w.uz")}, {"telegram", target("https://t.me/y")}}),
         {},
         false,
         false,
         "telegram"},
    };
    for (const auto& c : cases) {
        QMap<QString, InstalledApp> installed;
        // A program installed without a known build has a key with an empty build, while one that
        // is not installed has no key. The first opens, the second installs.
        if (c.installed) installed.insert(c.app.id, installedAt(c.app.id, c.installedBuild));
        QSet<QString> scheme;
        if (c.scheme) scheme.insert(c.app.id);
        EXPECT_EQ(marketActionFor(c.app, "zm", installed, scheme).kind, c.kind) << c.name;
    }
}

TEST(MarketLayout, CardsFlowByTheBodyWidth) {
    // The list is at most 1240 wide, with gaps of 14 and margins of 24 from 700 up, 14 below. For
    // 1920: 1240 - 48 - 28 = 1164, a third of which is 388. For 699: 699 - 28 - 14 = 657, and half
    // is 328.5, so widths are not rounded.
    const struct {
        double width;
        int columns;
        double margin, card, list;
    } market[] = {{1920, 3, 24, 388, 1240}, {1240, 3, 24, 388, 1240}, {1000, 3, 24, 308, 1000},
                  {900, 2, 24, 419, 900},   {700, 2, 24, 319, 700},   {699, 2, 14, 328.5, 699},
                  {640, 2, 14, 299, 640},   {600, 1, 14, 572, 600}};
    for (const auto& c : market) {
        const CardFlow f = marketFlow(c.width);
        EXPECT_EQ(f.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(f.margin, c.margin) << c.width;
        EXPECT_DOUBLE_EQ(f.cardWidth, c.card) << c.width;
        EXPECT_DOUBLE_EQ(f.width, c.list) << c.width;
    }
    // Guide cards have gaps of 16. At 520: 520 - 28 - 16 = 476, two cards of 238; one pixel less
    // leaves a single card of 491. At 1100: 1100 - 48 - 48 = 1004, four cards of 251.
    const struct {
        double width;
        int columns;
        double card;
    } videos[] = {{520, 2, 238},
                  {519, 1, 491},
                  {800, 3, 240},
                  {1100, 4, 251},
                  {1099, 3, 1099.0 / 3 - 16 - 32.0 / 3}};
    for (const auto& c : videos) {
        const CardFlow f = guideFlow(c.width);
        EXPECT_EQ(f.columns, c.columns) << c.width;
        EXPECT_NEAR(f.cardWidth, c.card, 1e-9) << c.width;
    }
}

TEST(MarketPage, SizesPlatformsAndTheStripHeight) {
    EXPECT_EQ(sizeText(1048576), "1.0 MB");
    EXPECT_EQ(sizeText(1572864), "1.5 MB");
    EXPECT_EQ(sizeText(std::nullopt), QString::fromUtf8("—"));
    // The height is 0.8 of the width, held within 240..420: 500 gives 400, 200 would give 160 and
    // is raised to 240, 1600 is cut to 420.
    for (const auto& [width, height] : std::vector<std::pair<double, double>>{
             {200, 240}, {300, 240}, {500, 400}, {525, 420}, {1600, 420}})
        EXPECT_DOUBLE_EQ(shotHeight(width), height) << width;
    // The targets are listed in the reverse of the expected text, which shows that the names come
    // in a fixed order and not in that of the entry.
    const MarketApp app =
        entry("a", {{"telegram", target({})}, {"android", target({})}, {"windows", target({})}});
    EXPECT_EQ(platformsText(app), "Kompyuter, Telefon, Telegram");
    EXPECT_EQ(platformsText(entry("b")), "");
    EXPECT_EQ(infoTarget(app), app.target("windows"));
    MarketApp phone = entry("c", {{"android", target({})}});
    // The pointer leads into the entry's own list, so it holds only while the entry lives and its
    // targets stay unchanged.
    EXPECT_EQ(infoTarget(phone), &phone.targets.first().second);
    EXPECT_EQ(infoTarget(entry("d")), nullptr);
}

TEST(MarketSearch, TrimmedAndCaseBlindOverNameAndTagline) {
    MarketApp a = entry("a");
    a.name = "Foodle";
    MarketApp b = entry("b");
    b.tagline = "the FOO finder";
    MarketApp c = entry("c");
    const QList<MarketApp> apps{a, b, c};
    const auto ids = [](const QList<MarketApp>& list) {
        QStringList out;
        for (const MarketApp& x : list) out << x.id;
        return out;
    };
    EXPECT_EQ(ids(visibleApps(apps, " FOO ")), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(visibleApps(apps, "  ")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(visibleApps(apps, "xyz").isEmpty());
}

TEST(MarketTexts, TablesAnswerTheKeyWhenMissing) {
    EXPECT_EQ(marketText("self"), "Hozir ochiq");
    EXPECT_EQ(marketText("nope"), "nope");
    EXPECT_EQ(guideText("retry"), "Qayta urinish");
    EXPECT_EQ(guideText("offline"),
              QString::fromUtf8("Internet yo'q — saqlangan videolar ko'rsatilmoqda"));
    EXPECT_EQ(guideText("nope"), "nope");
}

TEST(MarketTexts, NumbersTimesAndSpeeds) {
    const std::pair<qint64, const char*> counts[] = {
        {0, "0"},          {999, "999"},
        {1000, "1 000"},   {1234567, "1 234 567"},
        {-1000, "-1 000"}, {2147483648LL, "2 147 483 648"}};
    for (const auto& [n, text] : counts) EXPECT_EQ(groupDigits(n), text) << n;
    // Milliseconds are cut, not rounded: 247999 is 247 whole seconds, so 04:07. Hours appear only
    // when there are some, without a leading zero: 3725 seconds is 1:02:05.
    const std::pair<qint64, const char*> times[] = {{0, "00:00"},         {65000, "01:05"},
                                                    {247999, "04:07"},    {3599000, "59:59"},
                                                    {3725000, "1:02:05"}, {-5, "00:00"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(playTime(ms), text) << ms;
    const std::pair<double, const char*> speeds[] = {
        {0.5, "0.5x"}, {0.75, "0.75x"}, {1.0, "1x"}, {1.25, "1.25x"}, {1.5, "1.5x"}, {2.0, "2.0x"}};
    for (const auto& [s, text] : speeds) EXPECT_EQ(speedLabel(s), text) << s;
}

TEST(MarketTexts, TheMoreLinkFollowsLengthAndLineBreaks) {
    EXPECT_TRUE(descriptionFolds(QString(121, 'a')));
    EXPECT_FALSE(descriptionFolds(QString(120, 'a')));
    // 59 + 1 + 59 + 1 is 120 characters with two line breaks, which still fits. The next text has
    // only 7 characters, but its three breaks fold it.
    EXPECT_FALSE(descriptionFolds(QString(59, 'a') + "\n" + QString(59, 'b') + "\n"));
    EXPECT_TRUE(descriptionFolds("a\nb\nc\nd"));
}

TEST(VideoCard, TheHueWrapsIn64BitsAndStaysInRange) {
    EXPECT_EQ(videoHue(""), 0);
    EXPECT_EQ(videoHue("a"), 97);
    EXPECT_EQ(videoHue("ab"), (97 * 31 + 98) % 360);
    // Long ids overflow 64 bits; the wrapped value read as signed may be
    // negative, and its hue is still taken in 0..359.
    const QString longId(40, QChar('z'));
    quint64 h = 0;
    // Unsigned arithmetic wraps by definition, while overflow of a signed value would be
    // undefined; so the sum is read as signed only at the end.
    for (QChar c : longId) h = h * 31u + c.unicode();
    const qint64 s = qint64(h);
    // In C++ the remainder takes the sign of the dividend, so s % 360 lies in -359..359. Adding
    // 360 and reducing again turns -1 into 359 and leaves 97 as it is.
    EXPECT_EQ(videoHue(longId), int(((s % 360) + 360) % 360));
    for (const QString& id : {QString("v1"), QString(64, QChar('~')), longId}) {
        EXPECT_GE(videoHue(id), 0);
        EXPECT_LT(videoHue(id), 360);
    }
    const auto [from, to] = videoGradient("a");
    EXPECT_EQ(from.hslHue(), 97);
    EXPECT_EQ(to.hslHue(), 137);
}

TEST(AppIcon, TheLetterIsTheFirstGraphemeUpperCased) {
    EXPECT_EQ(AppIcon::letterOf("testchi"), "T");
    EXPECT_EQ(AppIcon::letterOf("  o'qish"), "O");
    // The e with its separate accent is two code units and the emoji with its skin tone is four.
    // Taking just the first QChar would drop the accent or split a surrogate pair.
    EXPECT_EQ(AppIcon::letterOf(QString::fromUtf8("e\u0301lan")), QString::fromUtf8("E\u0301"));
    EXPECT_EQ(AppIcon::letterOf(QString::fromUtf8("👍🏽 ok")), QString::fromUtf8("👍🏽"));
    EXPECT_EQ(AppIcon::letterOf(""), "");
}

}  // namespace
}  // namespace zm
