/*
 * Drives the memorize screen inside a test frame, over sets saved in the local base and sets
 * served by a local test server. A test fills a store or server first, opens the screen, then
 * chooses a source, opens a folder by its key and picks rows by index. Keys join the two sides:
 * "b" plus the set's name for a saved set, "p" plus the set's id for a platform one. Widgets are
 * looked up by object names built from those keys, and waits on a condition cover replies and
 * layout that arrive through the event loop. The base and the theme are shared between tests, so
 * the tests put them back.
 */
#include "app/test_variants/memorize_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/chain/sample_chains.h"
#include "app/reaction/reaction_json.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/variant_plan.h"
#include "app/theme/zm_theme.h"
#include "app/widgets/reaction_picture_view.h"
#include "app/widgets/virtual_grid.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The tag and the index form the left side, so "A" gives A0 to A4, five different equations.
// Calling again with the same tag builds equal equations in new objects.
QList<ReactionPtr> fiveReactions(const QString& tag) {
    QList<ReactionPtr> out;
    for (int i = 0; i < 5; ++i) out.append(test::reactionOf({tag + QString::number(i)}, {"X"}));
    return out;
}

// Gives an empty string when the folder's row or its label is absent, so a comparison with the
// expected text fails instead of crashing on a null pointer.
QString subtitle(const test::ScreenFrame& f, const QString& folderKey) {
    auto* entry = f.find(QStringLiteral("mem_folder_") + folderKey);
    if (!entry) return {};
    auto* label = entry->findChild<QLabel*>("subtitle");
    return label ? label->text() : QString();
}

// The base class must be set up first, because the session saved here takes its token from the
// running server. The base is emptied both before and after a test, so saved sets do not leak from
// one test into the next.
struct MemorizeScreenTest : test::LocalServers {
    void SetUp() override {
        test::LocalServers::SetUp();
        // Signed in, so that the frame shows the screen and its panes get their sizes.
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
        test::clearBase();
    }
    void TearDown() override {
        test::clearBase();
        test::LocalServers::TearDown();
    }
    // The screen is handed to the frame's navigator and the test does not delete it. The short
    // spin lets the event loop show the screen and lay it out before the caller looks for widgets.
    MemorizeScreen* open(test::ScreenFrame& f) {
        auto* screen = new MemorizeScreen;
        f.nav()->pushDetached(screen);
        test::spin(30ms);
        return screen;
    }
};

TEST_F(MemorizeScreenTest, PicksKeepTheirOrderAcrossFolders) {
    const QList<ReactionPtr> a = fiveReactions("A");
    BaseStore::saveSet("Birinchi", a);
    BaseStore::saveSet("Ikkinchi", fiveReactions("B"));
    BaseStore::saveSet("Uchinchi", {a[0]});
    test::ScreenFrame f;
    MemorizeScreen* s = open(f);
    auto* done = f.find<QPushButton>("mem_done");
    EXPECT_FALSE(done->isEnabled());
    EXPECT_EQ(done->text(), "Tayyor");

    // Source 0 lists the sets saved through BaseStore. It has to be chosen before a folder is
    // opened, and index arguments of setPicked() refer to the folder opened last.
    s->chooseSource(0);
    s->openFolder("bBirinchi");
    // Index 3 is picked before index 1, so the order of picking differs from the order in the
    // folder and the later order check can tell the two apart.
    s->setPicked(3, true);
    s->setPicked(1, true);
    s->openFolder("bIkkinchi");
    s->setPicked(0, true);
    s->openFolder("bUchinchi");
    s->setPicked(0, true);  // the same reaction as Birinchi's first, in another folder
    EXPECT_EQ(subtitle(f, "bBirinchi"), "5 ta · 2 ta belgilandi");
    EXPECT_EQ(subtitle(f, "bIkkinchi"), "5 ta · 1 ta belgilandi");
    // Two picks in Birinchi, one in Ikkinchi and one in Uchinchi make 4. Picks are counted by
    // folder and index, so the reaction that stands in two folders counts twice.
    EXPECT_EQ(done->text(), "Tayyor (4)");

    // Select-all keeps the two picked first and appends the rest in index order.
    s->openFolder("bBirinchi");
    auto* all = f.find<QCheckBox>("mem_all");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->text(), "Birinchi — hammasini belgilash");
    EXPECT_FALSE(all->isChecked());
    all->click();
    EXPECT_TRUE(all->isChecked());
    QList<int> order;
    // The selection runs across folders, so it is narrowed to Birinchi here. Picks of the other
    // two folders lie between its own and would break the comparison.
    for (const auto& p : s->selection())
        if (p.folder == "bBirinchi") order.append(p.index);
    EXPECT_EQ(order, (QList<int>{3, 1, 0, 2, 4}));
    // A re-pick goes to the end.
    s->setPicked(3, false);
    // With one of five rows unpicked the box no longer stands for the whole folder, so it must
    // clear itself without being clicked.
    EXPECT_FALSE(all->isChecked());
    s->setPicked(3, true);
    EXPECT_EQ(s->selection().last().index, 3);
    EXPECT_EQ(s->selection().last().folder, "bBirinchi");

    // "Tayyor" opens the generator on the picks; the same reaction twice prints twice.
    s->setAllPicked(false);
    s->openFolder("bUchinchi");
    // Clearing touches the open folder alone: Birinchi's five picks go, while one pick in Ikkinchi
    // and one in Uchinchi stay, which makes 2.
    ASSERT_EQ(s->selection().size(), 2);
    s->openFolder("bBirinchi");
    s->setPicked(0, true);
    done->click();
    test::spin(30ms);
    auto* gen = qobject_cast<GenScreen*>(f.nav()->current());
    ASSERT_TRUE(gen);
    EXPECT_TRUE(gen->memorize());
    // The plan follows the order of picking: Ikkinchi's B0, then A0 from Uchinchi, then A0 from
    // Birinchi, which was picked last. Hence positions 1 and 2 hold the same equation and
    // duplicates are not merged.
    ASSERT_EQ(gen->plan().reactions().size(), 3);
    EXPECT_EQ(gen->plan().reactions()[1]->equation(), a[0]->equation());
    EXPECT_EQ(gen->plan().reactions()[2]->equation(), a[0]->equation());
    // The generator is on top at depth - 1, so depth - 2 is the route directly beneath it. Finding
    // the same screen there means going back returns to the picks.
    EXPECT_EQ(f.nav()->routeAt(f.nav()->depth() - 2), s);  // stays below with its picks
    EXPECT_EQ(s->selection().size(), 3);
}

TEST_F(MemorizeScreenTest, NarrowLayoutGoesUpOneLevelOnBack) {
    BaseStore::saveSet("Birinchi", fiveReactions("A"));
    // These widths stand on both sides of the boundary: 699 is still narrow, 700 is already wide.
    // Moving the limit by a single pixel fails one of the two rounds.
    for (int width : {699, 700}) {
        test::ScreenFrame f(QSize(width, 700));
        MemorizeScreen* s = open(f);
        s->chooseSource(0);
        s->openFolder("bBirinchi");
        auto* back = f.find<QToolButton>("back");
        ASSERT_TRUE(back);
        back->click();
        test::spin(20ms);
        if (width == 699) {
            EXPECT_EQ(f.nav()->current(), s);
            // Narrow panes are counted down by the back button: the first press lands on 1, where
            // the folders show, the next on 0, and the third leaves the screen. The source chosen
            // earlier survives the first step.
            EXPECT_EQ(s->narrowPane(), 1);
            EXPECT_EQ(s->source(), 0);
            test::spin(20ms);
            EXPECT_TRUE(f.find("mem_folders")->isVisibleTo(s));
            EXPECT_FALSE(f.find("mem_items")->isVisibleTo(s));
            EXPECT_TRUE(f.find("mem_folder_bBirinchi"));
            // The button found at the start is pressed again, so the test relies on the same
            // widget staying in place while the panes change.
            back->click();
            EXPECT_EQ(s->narrowPane(), 0);
            back->click();
            test::spin(20ms);
            EXPECT_NE(f.nav()->current(), s);
        } else {
            // The wide layout has no current pane and reports -1, so the back button has no inner
            // step to undo.
            EXPECT_EQ(s->narrowPane(), -1);
            EXPECT_NE(f.nav()->current(), s);  // the wide layout leaves at once
        }
    }
}

TEST_F(MemorizeScreenTest, BuildsOnlyTheRowsInView) {
    QList<ReactionPtr> chains;
    for (int i = 0; i < 500; ++i)
        chains.append(test::chainReaction("C" + QString::number(i), "CO₂"));
    BaseStore::saveSet("Zanjirlar", chains);
    test::ScreenFrame f;
    MemorizeScreen* s = open(f);
    s->chooseSource(0);
    s->openFolder("bZanjirlar");
    test::spin(30ms);
    // count() is the number of items in the folder, while builtIndices() names the rows that have
    // widgets. The bound of 60 is loose on purpose of the window height: it separates a screenful
    // from 500 without fixing an exact number.
    EXPECT_EQ(s->itemsGrid()->count(), 500);
    const int built = int(s->itemsGrid()->builtIndices().size());
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 60);
}

TEST_F(MemorizeScreenTest, RowsShowTheRevealedPictureScaledDownToFit) {
    // A short reaction asking two, a chain with unknowns and room left empty
    // in its layout, and an equation wider than any row.
    Reaction asking = *test::reactionOf({"2Na", "Cl₂"}, {"2NaCl"});
    // The declaration above copies the reaction out of its shared pointer, so setting n here does
    // not alter the object the helper made. The check on n further down expects 0 for this row,
    // not 2.
    asking.n = 2;
    Reaction wide = *test::reactionOf({"Fe"}, {});
    // Forty long formulas cannot fit on one line, which forces the picture to wrap at its maximum
    // width and gives a picture wider than the narrow window's row.
    for (int i = 0; i < 40; ++i) wide.right.append(makeSubstance(Substance{"Fe₂(SO₄)₃"}));
    wide.n = 0;
    ReactionPtr chain;
    for (const samples::NamedChain& c : samples::galleryChains())
        if (c.name == "links") chain = Reaction::fromChain(c.chain);
    // If the gallery has no chain of that name the pointer stays null, and the test stops here
    // rather than saving a null reaction.
    ASSERT_TRUE(chain);
    BaseStore::saveSet("Aralash", {makeReaction(asking), chain, makeReaction(wide)});
    // The same three reactions are shown in a window too narrow for the wide picture and in one
    // with room to spare, so both the shrinking and the unscaled case are covered.
    for (const int width : {600, 2560}) {
        SCOPED_TRACE(width);
        test::ScreenFrame f(QSize(width, 1440));
        MemorizeScreen* s = open(f);
        s->chooseSource(0);
        s->openFolder("bAralash");
        // Built, and laid out: each picture beside its check box.
        ASSERT_TRUE(test::waitUntil([&] {
            if (s->itemsGrid()->builtIndices().size() != 3) return false;
            for (int i = 0; i < 3; ++i) {
                auto* view = f.find<QWidget>(QStringLiteral("mem_picture_%1").arg(i));
                // A picture is 38 pixels narrower than its tile once layout is done. Widgets exist
                // before they have that width, so waiting for existence alone would let the scale
                // checks below run on stale sizes.
                if (!view || view->width() != s->itemsGrid()->tile(i)->width() - 38) return false;
            }
            return true;
        }));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto* view = f.find<ReactionPictureView>(QStringLiteral("mem_picture_%1").arg(i));
            ASSERT_TRUE(view);
            const ReactionPicture& p = *view->picture();
            // Font size and wrapping width are the same at both window widths. The picture is
            // built once at these measures and fitted to the row by scaling, not by building it
            // anew for the width.
            EXPECT_EQ(p.fontPx(), 19);
            EXPECT_EQ(p.maxWidth(), 900);
            EXPECT_EQ(p.color().rgba(), ZmTheme::instance().palette().ink);
            EXPECT_TRUE(p.unknowns().isEmpty());  // revealed: every substance shown
            EXPECT_EQ(p.reaction()->n, i == 1 ? 1 : 0);
            // Never wider than the row, never grown; the row is as tall as the picture.
            const double k = ReactionPictureView::scaleFor(p, view->width());
            EXPECT_LE(k, 1.0);
            EXPECT_LE(p.size().width() * k, view->width() + 0.5);
            const QWidget* row = s->itemsGrid()->tile(i);
            // The height is the scaled picture rounded up, at least 28, plus 16. A picture 20 high
            // gives 28 + 16 = 44, one 50.2 high gives 51 + 16 = 67. Subtracting 1e-6 keeps
            // floating-point noise on a whole height from adding a pixel.
            EXPECT_EQ(row->height(),
                      std::max(int(std::ceil(p.size().height() * k - 1e-6)), 28) + 16);
        }
        const ReactionPicture& widePicture =
            *f.find<ReactionPictureView>("mem_picture_2")->picture();
        EXPECT_GT(widePicture.size().width(), 850);  // wrapped at 900
        const bool narrow = width == 600;
        // The wide picture must shrink at 600 and stay at full size at 2560, so "scale below 1"
        // has to equal "narrow" in both rounds. The short reaction after it keeps exactly 1.0 in
        // both.
        EXPECT_EQ(ReactionPictureView::scaleFor(widePicture,
                                                f.find<QWidget>("mem_picture_2")->width()) < 1,
                  narrow);
        EXPECT_EQ(
            ReactionPictureView::scaleFor(*f.find<ReactionPictureView>("mem_picture_0")->picture(),
                                          f.find<QWidget>("mem_picture_0")->width()),
            1.0);
    }
}

TEST_F(MemorizeScreenTest, PicturesFollowTheTheme) {
    BaseStore::saveSet("Bir", fiveReactions("A"));
    test::ScreenFrame f;
    MemorizeScreen* s = open(f);
    s->chooseSource(0);
    s->openFolder("bBir");
    // The row is built through the event loop, so the picture has to exist before the lookups
    // below dereference it.
    ASSERT_TRUE(test::waitUntil([&] { return f.find("mem_picture_0") != nullptr; }));
    ZmTheme::instance().apply(true, false);
    const QRgb dark = ZmTheme::instance().palette().ink;
    // The view is looked up afresh after each theme change, so the check holds whether the row was
    // updated in place or built again.
    EXPECT_EQ(f.find<ReactionPictureView>("mem_picture_0")->picture()->color().rgba(), dark);
    // Returning to the light theme checks the other direction and also leaves the shared theme
    // light for the tests that follow.
    ZmTheme::instance().apply(false, false);
    EXPECT_NE(f.find<ReactionPictureView>("mem_picture_0")->picture()->color().rgba(), dark);
}

TEST_F(MemorizeScreenTest, PlatformRepliesGoToTheFolderThatAskedAndFailuresShowWhereTheyWait) {
    const qint64 teacher = server->addTeacher("Karimova", "1001");
    Json five = Json::array();
    for (const ReactionPtr& r : fiveReactions("P")) five.push_back(ReactionJson::toJson(*r));
    const qint64 slow = server->addSet(teacher, "Sekin", five);
    const qint64 quick =
        server->addSet(teacher, "Tez", Json::array({ReactionJson::toJson(*fiveReactions("Q")[0])}));
    // The sets hold five, one and no items, so the grid's count alone tells which folder is being
    // shown.
    const qint64 broken = server->addSet(teacher, "Buzuq", Json::array());
    test::ScreenFrame f;
    MemorizeScreen* s = open(f);

    // The teachers fail first, then load on choosing again.
    server->setFault("GET", "/api/teachers", testserver::Fault{.status = 500, .times = 1});
    s->chooseSource(2);
    // The message label may also hold the prompt to choose a section on the left, so the wait ends
    // on a text that is neither empty nor that prompt.
    ASSERT_TRUE(test::waitUntil([&] {
        return f.find<QLabel>("mem_message") != nullptr &&
               !f.find<QLabel>("mem_message")->text().isEmpty() &&
               f.find<QLabel>("mem_message")->text() != "Chapdan bo'limni tanlang";
    }));
    EXPECT_FALSE(f.find("mem_teacher_" + QString::number(teacher)));
    // The fault was limited to one request, so the same call now gets the real list. Choosing the
    // source again is what sends the second request.
    s->chooseSource(2);
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.find("mem_teacher_" + QString::number(teacher)) != nullptr; }));

    // A failed list of sets shows its message under the teacher; expanding again retries.
    server->setFault("GET", QStringLiteral("/api/teachers/%1/sets").arg(teacher),
                     testserver::Fault{.status = 500, .times = 1});
    s->expandTeacher(teacher);
    const QString errorKey = QStringLiteral("mem_teacher_error_%1").arg(teacher);
    ASSERT_TRUE(test::waitUntil([&] { return f.find(errorKey) != nullptr; }));
    EXPECT_FALSE(f.find(QStringLiteral("mem_teacher_progress_%1").arg(teacher)));
    // expandTeacher() toggles: the first call closes the failed branch and the second opens it,
    // which asks for the sets again.
    s->expandTeacher(teacher);  // collapse
    s->expandTeacher(teacher);  // expand again
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.find(QStringLiteral("mem_folder_p%1").arg(slow)) != nullptr; }));
    EXPECT_EQ(subtitle(f, QStringLiteral("p%1").arg(slow)), "5 ta");

    // A slow folder left before its reply: the reply is cached, not shown in the next.
    server->setFault("GET", QStringLiteral("/api/sets/%1").arg(slow),
                     testserver::Fault{.delayMs = 150, .times = 1});
    s->openFolder(QStringLiteral("p%1").arg(slow));
    s->openFolder(QStringLiteral("p%1").arg(quick));
    ASSERT_TRUE(test::waitUntil([&] { return s->itemsGrid()->count() == 1; }));
    // Waiting 300 ms outlasts the 150 ms delay, so the late reply has come in by the time the
    // checks confirm that the quick folder is still shown.
    test::spin(300ms);
    EXPECT_EQ(s->folderKey(), QStringLiteral("p%1").arg(quick));
    EXPECT_EQ(s->itemsGrid()->count(), 1);
    const int asked = server->count("GET", QStringLiteral("/api/sets/%1").arg(slow));
    s->openFolder(QStringLiteral("p%1").arg(slow));
    // The count is checked without a wait, so a cached folder must fill the grid within the call
    // itself. The request count taken before and after confirms that the server was not asked
    // again.
    EXPECT_EQ(s->itemsGrid()->count(), 5);  // from the cache
    EXPECT_EQ(server->count("GET", QStringLiteral("/api/sets/%1").arg(slow)), asked);

    // A failed folder shows its message in the items pane; choosing again retries.
    server->setFault("GET", QStringLiteral("/api/sets/%1").arg(broken),
                     testserver::Fault{.status = 500, .times = 1});
    s->expandTeacher(teacher);
    s->expandTeacher(teacher);
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.find(QStringLiteral("mem_folder_p%1").arg(broken)) != nullptr; }));
    s->openFolder(QStringLiteral("p%1").arg(broken));
    // The search is limited to the items pane because the folders pane can hold a label with the
    // same object name.
    auto waitingText = [&] {
        auto* pane = f.find("mem_items");
        auto* label = pane ? pane->findChild<QLabel*>("mem_message") : nullptr;
        return label ? label->text() : QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return !waitingText().isEmpty(); }));
    s->openFolder(QStringLiteral("p%1").arg(broken));
    // This set is empty, so a successful retry shows the text for an empty folder. Seeing it
    // proves that the failure message was replaced.
    ASSERT_TRUE(test::waitUntil([&] { return waitingText() == "Bu papkada zelmoran yo'q"; }));
}

// A platform set with an item that does not read shows the others and says
// how many were left out; a reply of the wrong shape is shown as a failed
// request in the pane that waits for it, and asking again loads.
TEST_F(MemorizeScreenTest, UnreadablePlatformItemsAreSkippedAndOddRepliesShownWithTheirRetry) {
    const qint64 teacher = server->addTeacher("Karimova", "1001");
    Json items = Json::array();
    for (const ReactionPtr& r : fiveReactions("P").mid(0, 2))
        items.push_back(ReactionJson::toJson(*r));
    // The unreadable item goes between two good ones, giving P0, bad, P1. A reader that stopped at
    // the first failure would show one item instead of two.
    items.insert(items.begin() + 1, Json{{"left", 5}, {"right", "x"}});
    const qint64 set = server->addSet(teacher, "Aralash", items);
    test::ScreenFrame f;
    MemorizeScreen* s = open(f);
    auto paneText = [&](const char* pane) {
        auto* w = f.find(pane);
        auto* label = w ? w->findChild<QLabel*>("mem_message") : nullptr;
        // A hidden label counts as no text, so a message left over from an earlier state cannot
        // satisfy a wait.
        return label && label->isVisible() ? label->text() : QString();
    };

    // The teachers' list in a shape the platform never sends.
    server->setFault("GET", "/api/teachers",
                     testserver::Fault{.status = 200, .body = QByteArray("[1, 2]"), .times = 1});
    // The reply has status 200, so the request itself succeeds and only the check of its shape can
    // turn it into a failure.
    s->chooseSource(2);
    ASSERT_TRUE(test::waitUntil(
        [&] { return paneText("mem_folders") == MemorizeScreen::oddReplyMessage(); }));
    s->chooseSource(2);
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.find("mem_teacher_" + QString::number(teacher)) != nullptr; }));
    s->expandTeacher(teacher);
    const QString key = QStringLiteral("p%1").arg(set);
    ASSERT_TRUE(test::waitUntil([&] { return f.find("mem_folder_" + key) != nullptr; }));

    // The set's reply without its items.
    server->setFault(
        "GET", QStringLiteral("/api/sets/%1").arg(set),
        testserver::Fault{.status = 200, .body = QByteArray(R"({"id": 1})"), .times = 1});
    s->openFolder(key);
    ASSERT_TRUE(test::waitUntil(
        [&] { return paneText("mem_items") == MemorizeScreen::oddReplyMessage(); }));
    EXPECT_FALSE(f.find("mem_spinner")) << "no longer waiting";

    // Asked again: two items show, the unreadable one is counted.
    s->openFolder(key);
    ASSERT_TRUE(test::waitUntil([&] { return s->itemsGrid()->count() == 2; }));
    auto* note = f.find<QLabel>("mem_skipped");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), MemorizeScreen::skippedText(1));
    // The wording is compared with a literal as well as with skippedText(), so a change inside
    // that function does not go unnoticed.
    EXPECT_EQ(note->text(), "1 ta zelmoran o'qilmadi, ro'yxatga kirmadi");
    s->setAllPicked(true);
    // Select-all covers the two rows that were read; the skipped item takes no index and cannot be
    // picked.
    EXPECT_EQ(s->selection().size(), 2);
}

}  // namespace
}  // namespace zm
