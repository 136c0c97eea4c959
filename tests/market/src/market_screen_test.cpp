// The market button, the market screen and the app page against the
// market's stand-in, with a fake of this computer's installer and of the
// URL launcher.
#include "market/src/market_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "app/account/auth.h"
#include "app/net/server_settings.h"
#include "app/shell/navigator.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_pill.h"
#include "app/utils/preferences.h"
#include "app/utils/user_error.h"
#include "market/src/card_column.h"
#include "market/src/catalog.h"
#include "market/src/market_button.h"
#include "market/src/market_os.h"
#include "market/src/new_badge.h"
#include "market/src/video_cache_io.h"
#include "market/src/video_models.h"
#include "market/src/video_screen.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"
#include "tools/test_server/market_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Answers from plain fields that a test may change at any time, also while a screen is open, since
// the fixture and MarketOs share the same object. Its coroutines never wait for anything, so they
// finish or throw within the call.
class FakeOs : public MarketOs {
public:
    // Keyed by entry id. install() does not add to this map, so what a screen shows after an
    // install comes from the returned record and not from a second look here.
    QMap<QString, InstalledApp> have;
    QSet<QString> schemes;
    // Ids in the order of the successful starts; a start that fails throws before it is added.
    QStringList launched;
    bool launchFails = false;
    // How the next installs end: a text of a UserError, "unsupported",
    // "other", or empty for success.
    QString installEnds;
    // Counts the attempts, including those that end in an error.
    int installs = 0;

    QCoro::Task<QMap<QString, InstalledApp>> installed() override { co_return have; }
    QCoro::Task<bool> schemeRegistered(QString scheme) override {
        co_return schemes.contains(scheme);
    }
    QCoro::Task<void> launch(InstalledApp app) override {
        if (launchFails) throw std::runtime_error("no program");
        launched.append(app.id);
        co_return;
    }
    QCoro::Task<InstalledApp> install(MarketApp app, MarketTarget, Progress progress) override {
        ++installs;
        // Progress is reported before the outcome is decided, so a failed install also leaves a
        // started progress behind that the screen has to clear.
        progress(0.4, QStringLiteral("download"));
        // The two reserved words are checked first; any other text that is not empty becomes the
        // message of a UserError, which the screen shows word for word.
        if (installEnds == QLatin1String("unsupported")) throw MarketUnsupported("no");
        if (installEnds == QLatin1String("other")) throw std::runtime_error("http 500");
        if (!installEnds.isEmpty()) throw UserError(installEnds);
        InstalledApp done;
        done.id = app.id;
        done.version = QStringLiteral("2.0");
        done.build = 9;
        done.dir = QStringLiteral("/apps/") + app.id;
        done.exe = done.dir + QStringLiteral("/a.exe");
        co_return done;
    }
};

// Records each address with its mode instead of opening it, and returns a fixed answer. A test can
// thus also prove that nothing was opened.
class FakeLauncher : public platform::UrlLauncher {
public:
    QList<std::pair<QString, Mode>> opened;
    bool answer = true;
    bool launch(const QUrl& url, Mode mode) override {
        opened.append({url.toString(), mode});
        return answer;
    }
};

Json row(const char* id, Json extra = Json::object()) {
    Json r = {{"id", id}, {"name", std::string("Ilova ") + id}, {"tagline", "Qisqa"}};
    // Extra keys replace the defaults as a whole, without merging nested objects: row("a",
    // {{"name", "Foodle"}}) keeps the id and tagline but loses the name "Ilova a".
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
}

// Gives each test a signed-in user, a market served by the local server and fakes for the
// installer and the launcher. The fakes and timeouts are set in process-wide places, so what SetUp
// installs there, TearDown has to put back.
class MarketScreens : public test::LocalServers {
protected:
    void SetUp() override {
        // The base class goes first, because the token and the stub below are made from its
        // server.
        test::LocalServers::SetUp();
        // Signed in, so that the frame shows the screens.
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
        // The marks of seen entries are kept in the preferences. Left over from an earlier test,
        // they would make rows look seen and change the counts of new ones.
        QFile::remove(Preferences::filePath());
        QDir(VideoCache::dir()).removeRecursively();
        stub = std::make_unique<testserver::MarketStub>(*server);
        GuideApi::setTimingForTesting({1000ms, 1000ms, 1000ms});
        MarketCatalog::setTimeoutForTesting(2000ms);
        os = std::make_shared<FakeOs>();
        // The fixture keeps its own reference, so a test can still set or read the fake after
        // handing it over.
        MarketOs::setInstance(os);
        launcher = std::make_shared<FakeLauncher>();
        platform::PluginRegistry::instance().setUrlLauncher(launcher);
    }
    void TearDown() override {
        platform::PluginRegistry::instance().setUrlLauncher(nullptr);
        MarketOs::setInstance(nullptr);
        MarketCatalog::setTimeoutForTesting(10000ms);
        GuideApi::setTimingForTesting({});
        Preferences::failForTesting(false);
        // The stub was built on the server of the base class, so it is destroyed before that class
        // takes its servers down.
        stub.reset();
        QFile::remove(Preferences::filePath());
        test::LocalServers::TearDown();
        test::writeTestLogin();
    }
    // Points the server address at a port where nobody listens, so requests fail at once instead
    // of running into a timeout. Call it before openMarket(), which reads the catalogue address
    // when it creates the screen.
    void offline() {
        net::setSettingOverride("ZM_LOGIN_URL",
                                QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    }
    // The built-in rows with these after them.
    void catalogWith(std::initializer_list<Json> rows) {
        Json apps = Json::array();
        // Of the built-in entries just "zm" is taken over, and only as id, name and tagline. A
        // catalogue made with three rows therefore shows four cards.
        for (const MarketApp& a : MarketCatalog::bundled())
            if (a.id == QLatin1String("zm"))
                apps.push_back(row("zm", {{"name", "Zelmoran tuzish"}}));
        for (const Json& r : rows) apps.push_back(r);
        // Replaces the whole catalogue; rows from an earlier call are gone.
        stub->catalog() = Json{{"apps", apps}};
    }
    OrbanelMarketScreen* openMarket(test::ScreenFrame& f) {
        auto* screen = new OrbanelMarketScreen("zm", "uz", MarketCatalog::catalogUrl());
        f.nav()->pushDetached(screen);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a pointer. The screen is returned even if the wait
        // fails.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->loading() && screen->isVisible(); }));
        test::spin(20ms);
        return screen;
    }
    // The same entry can have more than one button of this name under a root, so one that is not
    // hidden within its window is preferred.
    static QPushButton* action(QWidget* root, const QString& id) {
        for (auto* b : root->findChildren<QPushButton*>(QStringLiteral("market_action_") + id))
            if (b->isVisibleTo(root->window())) return b;
        // Falls back to a hidden button, or to null when the entry has none; callers that cannot
        // be sure check for null first.
        return root->findChild<QPushButton*>(QStringLiteral("market_action_") + id);
    }
    // Returns a copy, which stays usable after the screen reloads its list. An unknown id marks
    // the test as failed and yields an empty entry.
    static MarketApp app(OrbanelMarketScreen* s, const QString& id) {
        for (const MarketApp& a : s->apps())
            if (a.id == id) return a;
        ADD_FAILURE() << "no entry " << id.toStdString();
        return {};
    }

    std::unique_ptr<testserver::MarketStub> stub;
    std::shared_ptr<FakeOs> os;
    std::shared_ptr<FakeLauncher> launcher;
};

TEST_F(MarketScreens, EachEntryOffersItsAction) {
    catalogWith({
        row("phone", {{"targets", {{"android", {{"url", "https://p.uz/a.apk"}}}}}}),
        row("phone_soon",
            {{"soon", true}, {"targets", {{"android", {{"url", "https://p.uz/a.apk"}}}}}}),
        row("lost", {{"targets", {{"android", {{"url", "https://p.uz/a.apk"}}}}}}),
        row("same", {{"targets", {{"windows", {{"url", "https://a.uz/s.zip"}, {"build", 4}}}}}}),
        row("nobuild", {{"targets", {{"windows", {{"url", "https://a.uz/n.zip"}}}}}}),
        row("newer", {{"targets", {{"windows", {{"url", "https://a.uz/w.zip"}, {"build", 5}}}}}}),
        row("scheme",
            {{"scheme", "qivora"}, {"targets", {{"windows", {{"url", "https://a.uz/q.zip"}}}}}}),
        row("file", {{"targets", {{"web", {{"url", "file:///etc/passwd"}}}}}}),
    });
    auto inst = [](const char* id, std::optional<int> build) {
        InstalledApp i;
        i.id = id;
        i.build = build;
        i.dir = "/d";
        i.exe = "/d/a.exe";
        return i;
    };
    // "lost" is installed but offered for Android only, so it can just be opened. "same" has build
    // 4 on both sides, "nobuild" has no build in its target, and "newer" has 4 against an offered
    // 5. "zm" is listed too and must still show as the running program.
    os->have = {{"lost", inst("lost", 1)},
                {"same", inst("same", 4)},
                {"nobuild", inst("nobuild", 3)},
                {"newer", inst("newer", 4)},
                {"zm", inst("zm", 1)}};
    os->schemes = {"qivora"};
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    const struct {
        const char* id;
        const char* label;
        bool enabled;
    } cases[] = {
        {"zm", "Hozir ochiq", false},       {"phone", "Tez orada", false},
        {"phone_soon", "Tez orada", false}, {"lost", "Ochish", true},
        {"same", "Ochish", true},           {"nobuild", "Ochish", true},
        {"newer", "Yangilash", true},       {"scheme", "Ochish", true},
        {"file", "Tez orada", false},
    };
    for (const auto& c : cases) {
        QPushButton* b = action(s, c.id);
        ASSERT_TRUE(b) << c.id;
        EXPECT_EQ(b->text(), c.label) << c.id;
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.id;
    }
    // Both entries carry the same disabled label, so only the kind tells an announced entry from
    // one with nothing to offer here.
    EXPECT_EQ(s->actionFor(app(s, "phone_soon")).kind, "soon");
    EXPECT_EQ(s->actionFor(app(s, "phone")).kind, "none");

    // Opening: the installed program, the registered scheme.
    QTest::mouseClick(action(s, "lost"), Qt::LeftButton);
    // The click only starts a coroutine, so the result is awaited while events are processed.
    EXPECT_TRUE(test::waitUntil([&] { return os->launched == QStringList{"lost"}; }));
    QTest::mouseClick(action(s, "scheme"), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !launcher->opened.isEmpty(); }));
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened[0].first, "qivora://open");
    EXPECT_EQ(launcher->opened[0].second, platform::UrlLauncher::Mode::PlatformDefault);
    EXPECT_EQ(os->installs, 0);
    // A "file:" address never reaches the launcher, even when asked to run.
    QCoro::waitFor(s->run(app(s, "file")));
    EXPECT_EQ(launcher->opened.size(), 1);
    // A failed start shows "Xatolik" under the entry.
    os->launchFails = true;
    QTest::mouseClick(action(s, "same"), Qt::LeftButton);
    // The fake throws a plain runtime_error, whose own text must not reach the user; a general
    // word is shown in its place.
    EXPECT_TRUE(test::waitUntil([&] { return s->errors().value("same") == "Xatolik"; }));
    auto* error = s->findChild<QLabel*>("market_error_same");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisibleTo(s));
}

TEST_F(MarketScreens, CountsSearchAndTheLineWhenOffline) {
    catalogWith({row("a", {{"downloads", 999}, {"name", "Foodle"}}),
                 row("b", {{"downloads", 1000}, {"tagline", "the FOO finder"}}),
                 row("c", {{"downloads", 0}})});
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    // Joins the texts of the filled labels with a bar, so an unexpected second label would show in
    // the comparison. The answer "none" means that the line was not created at all, as for zero
    // downloads.
    auto downloads = [&](const char* id) -> QString {
        QWidget* line = s->findChild<QWidget*>(QStringLiteral("market_downloads_") + id);
        if (!line) return "none";
        QStringList texts;
        for (QLabel* l : line->findChildren<QLabel*>())
            if (!l->text().isEmpty()) texts << l->text();
        return texts.join("|");
    };
    EXPECT_EQ(downloads("a"), "999 marta yuklab olingan");
    EXPECT_EQ(downloads("b"), "1 000 marta yuklab olingan");
    EXPECT_EQ(downloads("c"), "none");
    EXPECT_FALSE(s->findChild<QWidget*>("market_offline")->isVisibleTo(s));

    auto* search = s->findChild<QLineEdit*>("market_search");
    search->setText(" FOO ");
    auto shownCards = [&] {
        QStringList ids;
        // Filtered cards remain in the column and are merely hidden, so visibility decides and not
        // the presence of the widget.
        for (QWidget* c : s->findChildren<CardColumn*>().first()->cards())
            if (c->isVisibleTo(s)) ids << c->objectName();
        return ids;
    };
    EXPECT_EQ(shownCards(), (QStringList{"market_card_a", "market_card_b"}));
    EXPECT_TRUE(s->findChild<QToolButton*>("market_search_clear")->isVisibleTo(s));
    search->setText("xyz");
    EXPECT_TRUE(shownCards().isEmpty());
    EXPECT_TRUE(s->findChild<QLabel*>("market_none")->isVisibleTo(s));
    // The search narrows the cards only; the parts around them stay even when nothing matches.
    EXPECT_TRUE(s->findChild<QWidget*>("market_hero")->isVisibleTo(s));
    EXPECT_TRUE(s->findChild<QWidget*>("market_guide_zm")->isVisibleTo(s));
    QTest::mouseClick(s->findChild<QToolButton*>("market_search_clear"), Qt::LeftButton);
    EXPECT_EQ(search->text(), "");
    // The three rows and "zm" are back once the field is cleared.
    EXPECT_EQ(shownCards().size(), 4);

    offline();
    f.nav()->pop();
    OrbanelMarketScreen* off = openMarket(f);
    EXPECT_FALSE(off->online());
    EXPECT_TRUE(off->findChild<QWidget*>("market_offline")->isVisibleTo(off));
}

TEST_F(MarketScreens, NewMarksLastThroughAReloadButNotTheNextOpening) {
    catalogWith({row("a"), row("b", {{"soon", true}})});
    // Without videos the guide has nothing unseen, so only the marks of entries are left to check.
    stub->videos().clear();
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    // "b" is missing because it is announced as soon, and "zm" because built-in entries do not
    // count as new.
    EXPECT_EQ(s->fresh(), (QSet<QString>{"a"}));
    auto isNew = [&](OrbanelMarketScreen* screen, const char* id) {
        return screen->findChild<ZmCard*>(QStringLiteral("market_card_") + id)
            ->findChild<AppIcon*>()
            ->isNew();
    };
    EXPECT_TRUE(isNew(s, "a"));
    EXPECT_FALSE(isNew(s, "b"));
    // No unseen videos: the guide entry shows neither badge nor pill.
    EXPECT_FALSE(s->findChild<ZmPill*>("market_guide_new_zm")->isVisibleTo(s));
    QTest::mouseClick(s->findChild<QToolButton*>("market_refresh"), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !s->loading(); }));
    // The first load has already noted "a" as seen, yet the open screen keeps the set it found at
    // its opening. Taking the set anew on each reload would make the mark vanish under the user's
    // eyes.
    EXPECT_TRUE(isNew(s, "a"));
    f.nav()->pop();
    OrbanelMarketScreen* again = openMarket(f);
    EXPECT_FALSE(isNew(again, "a"));
    EXPECT_TRUE(again->fresh().isEmpty());
}

TEST_F(MarketScreens, TheListFlowsByTheWindowWidth) {
    catalogWith({row("a"), row("b"), row("c"), row("d")});
    for (const int width : {1920, 900, 600}) {
        SCOPED_TRACE(width);
        test::ScreenFrame f(QSize(width, 900));
        OrbanelMarketScreen* s = openMarket(f);
        auto* area = s->findChild<QScrollArea*>("market_list");
        // The flow is computed from the viewport and not from the window, since that is the room
        // the cards really get.
        const CardFlow flow = marketFlow(area->viewport()->width());
        // Widget widths are whole pixels, so a fraction in the computed width is cut off. At 1920
        // the list has reached its limit and the card width is a known 388.
        const int expected = width == 1920 ? 388 : int(flow.cardWidth);
        ZmCard* card = s->findChild<ZmCard*>("market_card_a");
        EXPECT_EQ(card->width(), expected);
        EXPECT_EQ(flow.columns, width == 1920 ? 3 : width == 900 ? 2 : 1);
        if (width == 1920) {
            EXPECT_EQ(s->findChild<CardColumn*>()->width(), 1240);
        }
    }
}

TEST_F(MarketScreens, InstallFailuresShowOnTheCardAndThePageAndGoWithTheNextPress) {
    catalogWith({row(
        "demo", {{"targets", {{"windows", {{"url", "https://a.uz/d.zip"}, {"size", 1572864}}}}}})});
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    s->openPage(app(s, "demo"));
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() != s; }));
    auto* page = qobject_cast<AppPage*>(f.nav()->current());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->findChild<QLabel*>("market_hint")->isVisibleTo(page));
    // 1572864 bytes divided by 1048576 is 1.5.
    EXPECT_EQ(page->findChild<QLabel*>("market_info_size")->text(), "1.5 MB");
    const struct {
        const char* ends;
        const char* text;
    } cases[] = {
        {"Nazorat raqami mos kelmadi: fayl buzilgan", "Nazorat raqami mos kelmadi: fayl buzilgan"},
        {"other", "Xatolik"},
        {"unsupported", "Bu qurilma uchun hali mavjud emas"}};
    for (const auto& c : cases) {
        os->installEnds = c.ends;
        QTest::mouseClick(action(page, "demo"), Qt::LeftButton);
        // The text of the previous round is still there when the button is pressed. The wait is
        // sound only because the press removes that text at once, before the event loop runs
        // again.
        ASSERT_TRUE(test::waitUntil([&] { return s->errors().contains("demo"); }));
        EXPECT_EQ(page->findChild<QLabel*>("market_page_error")->text(), c.text);
        EXPECT_TRUE(page->findChild<QLabel*>("market_page_error")->isVisibleTo(page));
        EXPECT_EQ(s->findChild<QLabel*>("market_error_demo")->text(), c.text);
        // The fake had reported 0.4 before it failed; a value left here would keep the entry
        // looking busy.
        EXPECT_TRUE(s->progress().isEmpty());
    }
    // Pressing again first takes the text away; a success installs, opens
    // the program and offers "Ochish".
    os->installEnds.clear();
    QTest::mouseClick(action(page, "demo"), Qt::LeftButton);
    // Checked without waiting in between: the old text has to be gone within the click itself.
    EXPECT_FALSE(s->errors().contains("demo"));
    // Exactly one start also shows that none of the three failed installs opened the program.
    ASSERT_TRUE(test::waitUntil([&] { return os->launched == QStringList{"demo"}; }));
    EXPECT_EQ(action(page, "demo")->text(), "Ochish");
    EXPECT_EQ(page->findChild<QLabel*>("market_installed")->text(),
              QString::fromUtf8("✓ O'rnatilgan · 2.0"));
    EXPECT_FALSE(page->findChild<QLabel*>("market_hint")->isVisibleTo(page));
}

TEST_F(MarketScreens, ThePageOfAnEntryShowsWhatItHas) {
    catalogWith(
        {row("phone",
             {{"soon", true}, {"targets", {{"android", {{"version", "3.1"}, {"size", 1048576}}}}}}),
         row("bare")});
    // Has neither version nor build, so the line about the installed program must do without the
    // version and its dot.
    InstalledApp noVersion;
    noVersion.id = "bare";
    noVersion.dir = "/d";
    noVersion.exe = "/d/a.exe";
    os->have = {{"bare", noVersion}};
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    s->openPage(app(s, "phone"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<AppPage*>(f.nav()->current()); }));
    auto* page = qobject_cast<AppPage*>(f.nav()->current());
    EXPECT_EQ(page->findChild<QLabel*>("market_info_version")->text(), "3.1");
    EXPECT_EQ(page->findChild<QLabel*>("market_info_size")->text(), "1.0 MB");
    EXPECT_EQ(page->findChild<QLabel*>("market_info_platforms")->text(), "Telefon");
    EXPECT_EQ(action(page, "phone")->text(), "Tez orada");
    EXPECT_FALSE(action(page, "phone")->isEnabled());
    // The target of this entry has a version and a size but no address, and the entry is announced
    // as soon; the page still shows what is known.
    EXPECT_FALSE(page->findChild<QWidget*>("market_guide_phone")) << "no guide entry when soon";
    EXPECT_FALSE(page->shots()) << "no strip without screenshots";
    f.nav()->pop();
    test::spin(20ms);
    s->openPage(app(s, "bare"));
    // The id is compared as well, because a wait for any AppPage could be satisfied by the page
    // that was just closed.
    ASSERT_TRUE(test::waitUntil([&] {
        auto* p = qobject_cast<AppPage*>(f.nav()->current());
        return p && p->app().id == "bare";
    }));
    page = qobject_cast<AppPage*>(f.nav()->current());
    // A missing version leaves its label out, whereas a missing size keeps the label and shows a
    // dash.
    EXPECT_FALSE(page->findChild<QLabel*>("market_info_version"));
    EXPECT_EQ(page->findChild<QLabel*>("market_info_size")->text(), QString::fromUtf8("—"));
    EXPECT_EQ(page->findChild<QLabel*>("market_info_platforms")->text(), "");
    EXPECT_EQ(page->findChild<QLabel*>("market_installed")->text(),
              QString::fromUtf8("✓ O'rnatilgan"));
}

TEST_F(MarketScreens, TheStripIsAsHighAsTheWindowAllows) {
    test::ScreenFrame f;
    OrbanelMarketScreen* s = openMarket(f);
    s->openPage(app(s, "zm"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<AppPage*>(f.nav()->current()); }));
    auto* page = qobject_cast<AppPage*>(f.nav()->current());
    ASSERT_TRUE(page->shots());
    EXPECT_EQ(page->findChild<QPushButton*>("market_action_zm")->text(), "Hozir ochiq");
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{300, 240}, {500, 400}, {525, 420}, {1280, 420}}) {
        // The width is passed in directly, so the limits can be tested without resizing the
        // window. The strip is 18 pixels higher than its pictures: a width of 500 gives pictures
        // of 400 and a strip of 418.
        page->shots()->setWindowWidth(width);
        EXPECT_EQ(page->shots()->pictureHeight(), height) << width;
        EXPECT_EQ(page->shots()->height(), height + 18) << width;
    }
    EXPECT_EQ(page->shots()->strip()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The home bar's button.
TEST_F(MarketScreens, TheButtonCountsNewEntriesAndUnseenVideos) {
    stub->videos().removeLast();  // three videos
    test::ScreenFrame f;
    auto* button =
        new OrbanelMarketButton("zm", "uz", false, 38, MarketCatalog::catalogUrl(), &f.app);
    button->show();
    // Three unseen videos and two new entries make 5.
    EXPECT_TRUE(test::waitUntil([&] { return button->count() == 5; })) << button->count();
    // A visit marks all as seen; closing the market recounts.
    auto visit = button->open();
    // The market has to finish loading before it is closed, as only loaded entries can be marked
    // as seen.
    ASSERT_TRUE(test::waitUntil([&] {
        auto* m = qobject_cast<OrbanelMarketScreen*>(f.nav()->current());
        return m && !m->loading();
    }));
    test::spin(50ms);
    f.nav()->pop();
    EXPECT_TRUE(test::waitUntil([&] { return button->count() == 0; }));
    // Recounted also when nothing changed: a row added meanwhile counts.
    Json apps = stub->catalog()["apps"];
    apps.push_back(row("later"));
    stub->catalog() = Json{{"apps", apps}};
    // The added row is in place before this visit, so the market loads it and marks it as seen,
    // and the count must not rise after the close.
    visit = button->open();
    ASSERT_TRUE(test::waitUntil([&] {
        auto* m = qobject_cast<OrbanelMarketScreen*>(f.nav()->current());
        return m && !m->loading();
    }));
    f.nav()->pop();
    // The count is 0 before and after, so a wait for 0 would succeed at once and prove nothing. A
    // fixed delay gives a wrong recount time to appear.
    test::spin(300ms);
    EXPECT_EQ(button->count(), 0);
}

TEST_F(MarketScreens, SoonEntriesNeverCountNorAfterTheyStopBeingSoon) {
    catalogWith({row("s", {{"soon", true}})});
    stub->videos().clear();
    EXPECT_TRUE(QCoro::waitFor(MarketNew::newIds(MarketCatalog::parse(stub->catalog()))).isEmpty());
    // An announced entry is not reported as new but is still noted as seen. Without that note it
    // would count as new in the second check, when the row is no longer marked as soon.
    QCoro::waitFor(MarketNew::markSeen(MarketCatalog::parse(stub->catalog())));
    catalogWith({row("s")});
    EXPECT_TRUE(QCoro::waitFor(MarketNew::newIds(MarketCatalog::parse(stub->catalog()))).isEmpty());
}

TEST_F(MarketScreens, AFailingPreferencesStoreSeesTheBuiltInEntriesAndWritesNothing) {
    Preferences::failForTesting(true);
    const QList<MarketApp> bundled = MarketCatalog::bundled();
    // When the store cannot be read, the built-in entries are taken as seen. Otherwise a broken
    // store would report the whole built-in list as new.
    EXPECT_TRUE(QCoro::waitFor(MarketNew::newIds(bundled)).isEmpty());
    QList<MarketApp> more = bundled;
    more.append(MarketCatalog::parse(QByteArray(R"({"apps": [{"id": "x", "name": "X"}]})")));
    EXPECT_EQ(QCoro::waitFor(MarketNew::newIds(more)), QStringList{"x"});
    QCoro::waitFor(MarketNew::markSeen(more));
    // The same answer after markSeen() shows that the failed write was neither kept in memory nor
    // thrown at the caller.
    EXPECT_EQ(QCoro::waitFor(MarketNew::newIds(more)), QStringList{"x"});
    // The store has to work again before the next check, which looks at what was really written.
    Preferences::failForTesting(false);
    EXPECT_FALSE(Preferences().contains(MarketNew::kSeenKey));
}

TEST(MarketButton, BadgeTextAndTheReturnToUpright) {
    EXPECT_EQ(OrbanelMarketButton::badgeText(0), "");
    EXPECT_EQ(OrbanelMarketButton::badgeText(9), "9");
    EXPECT_EQ(OrbanelMarketButton::badgeText(10), "9+");
    EXPECT_EQ(OrbanelMarketButton::badgeText(250), "9+");
    // The time to settle is 80 ms plus 500 ms times the distance to the nearer full turn. At 0.25
    // and 0.75 that distance is 0.25, so 80 + 125 = 205; at 0.5 it is 80 + 250 = 330; at 0 the
    // base of 80 remains.
    const struct {
        double at;
        int ms;
        double end;
    } cases[] = {{0.25, 205, 0}, {0.75, 205, 1}, {0.5, 330, 0}, {0.0, 80, 0}};
    for (const auto& c : cases) {
        OrbanelMarketButton b("zm", "uz", false, 38, "https://127.0.0.1:9/x");
        b.resize(b.sizeHint());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&b, &enter);
        EXPECT_TRUE(b.spinning());
        // Set before the pointer leaves, because the time to settle depends on how far the icon
        // has turned at that moment.
        b.setSpinValueForTesting(c.at);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&b, &leave);
        EXPECT_FALSE(b.spinning());
        EXPECT_EQ(b.settleMs(), c.ms) << c.at;
        // The value ends at exactly 0 also when the icon went forward from 0.75 to the full turn,
        // so the next spin starts from upright.
        EXPECT_TRUE(test::waitUntil([&] { return b.spinValue() == 0.0; })) << c.at;
    }
}

}  // namespace
}  // namespace zm
