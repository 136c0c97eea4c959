// The platform screens as the application frame opens them: the home card
// opens the browser, whose main button opens the test page editor; "Bazamga
// olish" writes the base; a topic imports from the teacher's own base and
// from the platform.
#include <gtest/gtest.h>

#include "app/base/base_store.h"
#include "app/frame/home_menu.h"
#include "app/platform_screens/import_screen.h"
#include "app/stores/topic_store.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/variant_plan.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topic_screens.h"
#include "app/ui/zm_card.h"
#include "tests/app/platform_screens/platform_fixtures.h"

namespace zm {
namespace {

using test::Json;
using namespace std::chrono_literals;

// Walks the real application frame with mouse clicks, from the home card or a topic to the
// platform browser and back, and checks what reaches the base, the topic store and the test page
// editor. SetUp empties the two static screen hooks before the frame is built, so the frame's own
// screens are the ones tested. One teacher with a two-reaction file is put on the server, and the
// tests open that file and mark its reactions by position. Loading and route changes finish later
// than the click that starts them, so each such step is awaited before the next.
struct PlatformRoutesTest : test::PlatformScreens {
    void SetUp() override {
        PlatformScreens::SetUp();
        // The hook is static and outlives the test, so its old value is kept here for TearDown to
        // put back.
        importer_ = TopicScreens::importer();
        // The frame installs its own screens where none is installed.
        SetScreens::generator() = {};
        TopicScreens::importer() = {};
        aliyev = server->addTeacher("Aliyev", "boshqa-kompyuter-0123456789");
        // Na → Na₂O is position 0 and Ca → CaO position 1; setMarked in the tests counts the same
        // way.
        oxides = server->addSet(aliyev, "Oksidlar",
                                Json::array({test::rx("Na", "Na₂O"), test::rx("Ca", "CaO")}));
        // Removed before and after each test, so topics written by one are not loaded by the next.
        QFile::remove(TopicStore::_file());
    }
    void TearDown() override {
        TopicScreens::importer() = importer_;
        QFile::remove(TopicStore::_file());
        PlatformScreens::TearDown();
    }
    TopicScreens::Importer importer_;
    qint64 aliyev = 0, oxides = 0;
};

TEST_F(PlatformRoutesTest, TheHomeCardOpensTheBrowserAndItsMainButtonTheTestPageEditor) {
    // The frame with its own home screen, as the program starts it.
    Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
    struct Frame {
        ZelmoranApp app{nullptr};
        Navigator* nav() const { return app.navigator(); }
        QString snack() const { return app.overlays()->snackBarText(); }
        // Gives false when no such button is shown, so an ASSERT_TRUE around it stops at the
        // missing button. After the click b is only tested, because the click may have replaced
        // its screen.
        bool click(const QString& key) const {
            auto* b = test::shown<QAbstractButton>(*this, key);
            if (b) QTest::mouseClick(b, Qt::LeftButton);
            return b;
        }
        // Runs also when an ASSERT leaves the test early, so the instant transition does not stay
        // set for later tests.
        ~Frame() { Navigator::setTransition({}); }
    } f;
    f.app.resize(1280, 800);
    f.app.show();
    test::spin(20ms);
    auto* home = qobject_cast<HomeMenu*>(f.nav()->routeAt(0));
    ASSERT_TRUE(home);
    ZmCard* card = home->card("platform");
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(
        test::waitUntil([&] { return f.nav()->current()->objectName() == "platform_screen"; }));
    auto* s = qobject_cast<PlatformScreen*>(f.nav()->current());
    ASSERT_TRUE(s && !s->importMode());
    ASSERT_TRUE(test::waitUntil([&] { return s->teachers().has_value(); }));
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    // Nothing is marked yet: saving takes the whole file, under the file's name with the teacher's
    // in brackets.
    ASSERT_TRUE(f.click("platform_save"));
    ASSERT_TRUE(BaseStore::exists("Oksidlar (Aliyev)"));
    s->setMarked(1, true);
    ASSERT_TRUE(f.click("platform_main"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<GenScreen*>(f.nav()->current()); }));
    auto* gen = qobject_cast<GenScreen*>(f.nav()->current());
    ASSERT_EQ(gen->plan().reactions().size(), 1);
    EXPECT_EQ(gen->plan().reactions()[0]->equation(), "Ca → CaO");
    // The browser waits below with its marks.
    f.nav()->pop();
    // Compares pointers: it must be the same screen object, since a new one would have lost its
    // marks.
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == s; }));
    EXPECT_EQ(s->total(), 1);
}

TEST_F(PlatformRoutesTest, ATopicImportsFromTheOwnBaseAndFromThePlatform) {
    BaseStore::saveSet("Mening",
                       {test::reactionOf({"Zn"}, {"ZnO"}), test::reactionOf({"Cu"}, {"CuO"})});
    auto data = std::make_shared<TopicData>();
    data->topics = {Topic{1, "Oksidlar", {test::reactionOf({"Cu"}, {"CuO"})}}};
    test::ScreenFrame f;
    auto* detail = new TopicDetailScreen(data, 1);
    f.nav()->pushDetached(detail);
    test::spin(20ms);

    // From the own base: both reactions, one of which the topic holds.
    ASSERT_TRUE(f.click("topic_import"));
    ASSERT_TRUE(f.waitFor("import_mine"));
    f.click("import_mine");
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<ImportScreen*>(f.nav()->current()); }));
    auto* mine = qobject_cast<ImportScreen*>(f.nav()->current());
    // Marks both Zn and Cu. The topic already holds Cu → CuO, so one is added, one is counted as
    // held, and the topic grows from 1 to 2.
    mine->_markAll();
    ASSERT_TRUE(f.click("import_done"));
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == detail; }));
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }));
    EXPECT_EQ(f.snack(), "1 ta zelmoran import qilindi (1 tasi mavzuda bor edi)");
    ASSERT_EQ(data->topics[0].items.size(), 2);
    EXPECT_EQ(data->topics[0].items[1]->equation(), "Zn → ZnO");

    // From the platform, in import mode.
    // The first choice has closed.
    ASSERT_TRUE(test::waitUntil([&] { return !test::shown(f, "import_platform"); }));
    ASSERT_TRUE(f.click("topic_import"));
    ASSERT_TRUE(f.waitFor("import_platform"));
    ASSERT_TRUE(f.click("import_platform"));
    // The object name tells import mode from plain browsing. On failure the current route and the
    // last message are printed.
    ASSERT_TRUE(test::waitUntil([&] {
        return f.nav()->current()->objectName() == "platform_screen_import";
    })) << f.nav()->current()->objectName().toStdString()
        << " " << f.snack().toStdString();
    auto* browser = qobject_cast<PlatformScreen*>(f.nav()->current());
    ASSERT_TRUE(test::waitUntil([&] { return browser->teachers().has_value(); }));
    ASSERT_TRUE(openFile(browser, aliyev, oxides));
    browser->setMarked(0, true);
    ASSERT_TRUE(f.click("platform_main"));
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == detail; }));
    ASSERT_TRUE(test::waitUntil([&] { return data->topics[0].items.size() == 3; }));
    EXPECT_EQ(data->topics[0].items[2]->equation(), "Na → Na₂O");
    // Reads the store's file again, so the import is known to be written and not only present in
    // data.
    EXPECT_EQ(TopicStore::load().topics[0].items.size(), 3);
}

}  // namespace
}  // namespace zm
