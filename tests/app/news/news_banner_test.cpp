/*
 * Drives the news banner through its visible widgets: News::setItems() feeds lists in, child
 * widgets are found by object name, and taps are sent with QTest. NewsBannerTest puts one banner
 * on a page of a shown frame and swaps the URL launcher for a recording one, so that links can be
 * checked without a browser. HomeNewsTest builds the app against a local server and watches when
 * the first request goes out. The news list, the launcher registry and the screen transition are
 * shared by the whole process, so what a test puts there is taken back at its end.
 */
#include "app/news/news_banner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/account/auth.h"
#include "app/frame/home_menu.h"
#include "app/frame/zelmoran_app.h"
#include "app/shell/navigator.h"
#include "app/ui/app_dialog.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_elided_label.h"
#include "app/widgets/lines_label.h"
#include "platform/plugins.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Records calls instead of opening anything. Entries at the same index of the two lists belong to
// one launch() call.
class FakeLauncher : public platform::UrlLauncher {
public:
    bool launch(const QUrl& url, Mode mode) override {
        opened.append(url);
        modes.append(mode);
        return false;  // a desktop without a browser: nothing to report
    }
    QList<QUrl> opened;
    QList<Mode> modes;
};

// Leaves the id and time at their defaults, since the banner tests look at the texts and the link.
NewsItem item(const QString& title, const QString& body = {}, const QString& link = {}) {
    NewsItem n;
    n.title = title;
    n.body = body;
    n.link = link;
    return n;
}

// Numbers start at 1: numbered(3) gives "Yangilik 1" to "Yangilik 3".
QList<NewsItem> numbered(int count) {
    QList<NewsItem> out;
    for (int i = 1; i <= count; ++i) out.append(item(QStringLiteral("Yangilik %1").arg(i)));
    return out;
}

// A banner on a page of a shown frame, so that its dialog has a window.
class NewsBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the banner is built, because TakesNoRoomWithoutItems expects a new banner
        // to start hidden.
        News::resetForTesting();
        launcher = std::make_shared<FakeLauncher>();
        platform::PluginRegistry::instance().setUrlLauncher(launcher);
        frame = std::make_unique<test::ScreenFrame>();
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        banner = new NewsBanner(page);
        column->addWidget(banner);
        // The stretch takes the spare height, so the banner keeps its own height at the top of the
        // page.
        column->addStretch(1);
        frame->nav()->pushDetached(page);
        test::spin(20ms);
    }
    void TearDown() override {
        // The widgets go first, while the launcher and the list they may use are still in place.
        frame.reset();
        platform::PluginRegistry::instance().setUrlLauncher(nullptr);
        News::resetForTesting();
    }
    QString title() const { return banner->findChild<ZmElidedLabel*>("news_title")->text(); }
    QString pos() const { return banner->findChild<QLabel*>("news_pos")->text(); }
    // Reads the widget's own hidden flag, so the answer doesn't depend on the page around it being
    // on screen. A child that doesn't exist counts as not shown.
    bool shows(const char* key) const {
        auto* w = banner->findChild<QWidget*>(QString::fromLatin1(key));
        return w && !w->isHidden();
    }
    void click(const char* key) {
        auto* b = banner->findChild<QAbstractButton*>(QString::fromLatin1(key));
        // A failed ASSERT leaves just this helper; the calling test runs on without the click.
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Taps the card beside its buttons and waits for the dialog.
    QWidget* openDialog() {
        // The point is in the card's own coordinates. Null comes back when the dialog doesn't
        // appear in time, so callers assert on the result before using it.
        QTest::mouseClick(banner->card(), Qt::LeftButton, {}, QPoint(30, 12));
        if (!frame->waitFor("news_dialog")) return nullptr;
        return frame->find("news_dialog");
    }

    std::shared_ptr<FakeLauncher> launcher;
    std::unique_ptr<test::ScreenFrame> frame;
    // Owned by the page it sits on, not by the fixture.
    NewsBanner* banner = nullptr;
};

TEST_F(NewsBannerTest, TakesNoRoomWithoutItems) {
    EXPECT_TRUE(banner->isHidden());
    // No event loop turn comes between setItems() and the checks, so the banner has to react
    // inside the call.
    News::setItems(numbered(1));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_GT(banner->height(), 0);
    News::setItems({});
    EXPECT_TRUE(banner->isHidden());
}

TEST_F(NewsBannerTest, StepsWrapAroundAndTheCountShowsFromTwoItems) {
    News::setItems(numbered(1));
    EXPECT_FALSE(shows("news_prev"));
    EXPECT_FALSE(shows("news_pos"));
    EXPECT_FALSE(shows("news_next"));

    News::setItems(numbered(3));
    EXPECT_EQ(title(), "Yangilik 1");
    EXPECT_EQ(pos(), "1/3");
    // Back from the first place wraps to the last: index 0 of 3 becomes 2, shown as 3/3. One step
    // forward wraps to index 0 again.
    click("news_prev");
    EXPECT_EQ(title(), "Yangilik 3");
    EXPECT_EQ(pos(), "3/3");
    click("news_next");
    EXPECT_EQ(title(), "Yangilik 1");
    click("news_next");
    EXPECT_EQ(pos(), "2/3");
    EXPECT_FALSE(frame->find("news_dialog"));  // the steps open no dialog
}

TEST_F(NewsBannerTest, AShorterListShowsTheFirstWhenThePlaceIsGone) {
    News::setItems(numbered(5));
    // Three steps reach index 3, the fourth title. A list of two has no index 3, so the banner
    // returns to index 0 and not to the nearest end, index 1.
    for (int i = 0; i < 3; ++i) click("news_next");
    ASSERT_EQ(title(), "Yangilik 4");
    News::setItems(numbered(2));
    EXPECT_EQ(title(), "Yangilik 1");
    EXPECT_EQ(pos(), "1/2");
    // A list that still holds the place keeps it.
    click("news_next");
    // Index 1 exists in the list of four as well, so the second item stays.
    News::setItems(numbered(4));
    EXPECT_EQ(title(), "Yangilik 2");
}

TEST_F(NewsBannerTest, AnItemWithoutATitleIsPlatformNewsAndItsDialogNews) {
    News::setItems({item({}, QStringLiteral("Server ertaga yangilanadi."))});
    EXPECT_EQ(title(), "Platforma yangiligi");
    EXPECT_TRUE(shows("news_body"));
    QWidget* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* heading = dialog->findChild<QLabel*>("news_dialog_title");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), "Yangilik");
    EXPECT_EQ(dialog->findChild<QTextEdit*>("news_dialog_body")->toPlainText(),
              "Server ertaga yangilanadi.");
    // Looks for the button itself, not its hidden flag: without a link the dialog has no such
    // child.
    EXPECT_FALSE(dialog->findChild<QPushButton*>("news_dialog_link"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("news_dialog_close"), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return !frame->find("news_dialog"); }));
}

TEST_F(NewsBannerTest, OnlyWebLinksGetTheButtonAndOpenInTheBrowser) {
    // The first link has a host but the wrong scheme, the second the right scheme but an empty
    // host. The third has both, so the button appears at the third item.
    News::setItems({item("a", {}, "ftp://zelmoran.uz/x"), item("b", {}, "https:///x"),
                    item("c", "matn", "https://zelmoran.uz/yangilik/3")});
    EXPECT_FALSE(shows("news_link_btn"));
    EXPECT_FALSE(shows("news_body"));  // no body, no line for it
    click("news_next");
    EXPECT_FALSE(shows("news_link_btn"));
    click("news_next");
    ASSERT_TRUE(shows("news_link_btn"));
    click("news_link_btn");
    // An ASSERT, because the lines below index into the recorded lists.
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened[0], QUrl("https://zelmoran.uz/yangilik/3"));
    EXPECT_EQ(launcher->modes[0], platform::UrlLauncher::Mode::ExternalApplication);
    EXPECT_FALSE(frame->find("news_dialog"));  // the link button opens no dialog

    QWidget* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* open = dialog->findChild<QPushButton*>("news_dialog_link");
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    // Gives a dialog that wrongly closes on the click the time to disappear before it is looked
    // for.
    test::spin(30ms);
    EXPECT_EQ(launcher->opened.size(), 2);
    EXPECT_TRUE(frame->find("news_dialog"));  // the dialog stays open
}

TEST_F(NewsBannerTest, ServerTextsShowAsTyped) {
    News::setItems({item("<b>x</b>", "<i>y</i> &amp; <a href='https://z.uz'>z</a>")});
    auto* heading = banner->findChild<ZmElidedLabel*>("news_title");
    EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    EXPECT_EQ(heading->shownText(), "<b>x</b>");
    // Joining with spaces gives the text back as long as it is wrapped at spaces and nothing is
    // cut off.
    EXPECT_EQ(banner->findChild<LinesLabel*>("news_body")->lines().join(' '),
              "<i>y</i> &amp; <a href='https://z.uz'>z</a>");
    QWidget* dialog = openDialog();
    ASSERT_TRUE(dialog);
    auto* dialogTitle = dialog->findChild<QLabel*>("news_dialog_title");
    EXPECT_EQ(dialogTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialogTitle->text(), "<b>x</b>");
    auto* body = dialog->findChild<QTextEdit*>("news_dialog_body");
    EXPECT_EQ(body->toPlainText(), "<i>y</i> &amp; <a href='https://z.uz'>z</a>");
    // A cut title's tip shows the whole text as typed too.
    News::setItems({item(QStringLiteral("<b>x</b> ").repeated(80))});
    // The title now has 80 times 9 characters, far too many for the label. The help event is sent
    // by hand, as no pointer rests on the label.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), heading->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(heading, &help);
    // QToolTip renders text that looks like markup as rich text, so the tags must arrive escaped
    // to be seen as typed.
    EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;x&lt;/b&gt;"))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
    // This is still the body of the dialog opened above; changing the list must not have destroyed
    // it.
    EXPECT_TRUE(body->isReadOnly());
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(NewsBannerTest, ALongBodyTakesTwoLinesCutWithAnEllipsis) {
    const QString body = QStringLiteral("Birinchi qator matni.\n\n") +
                         QStringLiteral("Davomi juda uzun. ").repeated(60);
    News::setItems({item("Uzun", body)});
    const QStringList lines = banner->findChild<LinesLabel*>("news_body")->lines();
    ASSERT_EQ(lines.size(), 2);
    // The blank line between the paragraphs becomes one space, so the second paragraph starts on
    // the first line and the two lines are filled.
    EXPECT_TRUE(lines[0].startsWith("Birinchi qator matni. Davomi")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // The dialog shows the whole text with its breaks.
    QWidget* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QTextEdit*>("news_dialog_body")->toPlainText(), body);
}

TEST_F(NewsBannerTest, TheDialogIsNarrowerInANarrowWindow) {
    News::setItems({item("Uzun", QStringLiteral("so'z ").repeated(400))});
    QWidget* dialog = openDialog();
    ASSERT_TRUE(dialog);
    test::spin(30ms);
    auto* body = dialog->findChild<QTextEdit*>("news_dialog_body");
    EXPECT_EQ(body->width(), 520);
    // The long text scrolls inside the dialog, which stays in the window.
    EXPECT_LE(dialog->height(), frame->app.height());
    // The dialog is already open here, so it has to follow a window that shrinks and not just
    // measure the window when it opens.
    frame->app.resize(kMinimumWindowSize);
    test::spin(30ms);
    EXPECT_LT(body->width(), 520);
    // The dialog's right edge in window coordinates; beyond the window's width it would be cut
    // off.
    EXPECT_LE(dialog->mapTo(&frame->app, QPoint(dialog->width(), 0)).x(), frame->app.width());
}

// The banner as the frame wires it into the home screen.
class HomeNewsTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        News::resetForTesting();
        // Answering false makes News act as it does outside a test run; the requests counted below
        // depend on it.
        News::testRunCheck() = [] { return false; };
        // A list cached by an earlier test would show at the start, where the banner must stay
        // hidden.
        QFile::remove(News::filePath());
    }
    void TearDown() override {
        News::resetForTesting();
        QFile::remove(News::filePath());
        LocalServers::TearDown();
    }
};

TEST_F(HomeNewsTest, NothingIsAskedBeforeTheHomeShowsThenOnceThoughNothingShows) {
    auto session = std::make_shared<AuthSession>();
    // A login is needed for this test to mean anything: without one no request is sent, whether
    // the home shows or not.
    session->token = server->issueToken(server->defaultUserId);
    Auth::save(session);
    server->news = Json::array();
    // Calls done() at once, so no animation delays a screen change. The setting is static and is
    // put back at the end.
    Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
    ZelmoranApp app(nullptr);
    app.resize(1280, 800);
    auto* home = app.findChild<HomeMenu*>();
    ASSERT_TRUE(home);
    auto* banner = qobject_cast<NewsBanner*>(home->banner());
    ASSERT_TRUE(banner);
    // Long enough for a request sent too early to reach the server and be counted.
    test::spin(100ms);
    EXPECT_FALSE(banner->started());
    EXPECT_EQ(server->count("POST", "/zm/news"), 0);

    app.show();
    ASSERT_TRUE(test::waitUntil([&] { return server->count("POST", "/zm/news") == 1; }));
    // The wait above ends at the first request; this pause would let a second one show up in the
    // count.
    test::spin(100ms);
    EXPECT_EQ(server->count("POST", "/zm/news"), 1);
    EXPECT_TRUE(News::running());
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(home->findChild<QWidget*>("home_banner_slot")->isHidden());

    // A new list shows above the sections, inside the backdrop.
    News::setItems(numbered(2));
    auto* slot = home->findChild<QWidget*>("home_banner_slot");
    EXPECT_FALSE(slot->isHidden());
    test::spin(30ms);
    // Both positions are mapped to the home screen first, since each widget's own coordinates
    // start at its parent.
    EXPECT_LT(slot->mapTo(home, QPoint()).y(),
              home->findChild<QWidget*>("home_scroll")->mapTo(home, QPoint()).y());
    Navigator::setTransition({});
}

}  // namespace
}  // namespace zm
