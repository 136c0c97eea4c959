// The platform browser against the in-process stand-in: marks across files
// and teachers, the order they are handed on in, the cache, the mark
// button, saving a file into the base, import mode, the panes' layout, and
// answers that come late or in the wrong shape.
#include "app/platform_screens/platform_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStackedWidget>

#include "app/base/base_store.h"
#include "app/platform_screens/platform_tiles.h"
#include "app/ui/zm_drag_handle.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/virtual_grid.h"
#include "app/widgets/zm_segmented_buttons.h"
#include "tests/app/platform_screens/platform_fixtures.h"
#include "tests/support/task_outcome.h"

namespace zm {
namespace {

using test::Json;
using testserver::Fault;
using namespace std::chrono_literals;

// Runs the platform browser in a test frame against the in-process server and compares the state
// it reports with the tiles, labels and buttons it shows. Each test starts from two teachers and
// three files; the server hands out their ids, and the widget keys are built from those. Tests
// open a file, mark reactions by their zero-based position in it, then read the marks, the text on
// the buttons or the list handed on. Picks return tasks, so a test either awaits them or waits
// until the loaded state appears. Faults are set on the server before the request they are to
// change.
struct PlatformScreenTest : test::PlatformScreens {
    void SetUp() override {
        PlatformScreens::SetUp();
        aliyev = server->addTeacher("Aliyev", "boshqa-kompyuter-0123456789");
        karimova = server->addTeacher("Karimova", "boshqa-kompyuter-9876543210");
        // Positions 0, 1 and 2 in this order; the tests mark and look up reactions by them.
        oxides = server->addSet(
            aliyev, "Oksidlar",
            Json::array({test::rx("Na", "Na₂O"), test::rx("Ca", "CaO"), test::rx("Fe", "FeO")}));
        acids = server->addSet(aliyev, "Kislotalar",
                               Json::array({test::rx("SO₃", "H₂SO₄"), test::rx("P₂O₅", "H₃PO₄")}));
        salts = server->addSet(karimova, "Tuzlar",
                               Json::array({test::rx("Na", "NaCl"), test::rx("K", "KCl")}));
    }
    // A missing tile gives a readable text, so the comparison fails with a message and no null
    // pointer is followed.
    QString subtitleOf(test::ScreenFrame& f, const QString& key) {
        auto* tile = test::shown<PlatformTile>(f, key);
        return tile ? tile->subtitle()->text() : QStringLiteral("<no tile>");
    }
    qint64 aliyev = 0, karimova = 0, oxides = 0, acids = 0, salts = 0;
};

TEST_F(PlatformScreenTest, MarksSurviveChangingFileAndTeacherAndTotalCountsThemAll) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    s->setMarked(0, true);
    s->setMarked(2, true);
    ASSERT_TRUE(openFile(s, aliyev, acids));
    s->setMarked(1, true);
    ASSERT_TRUE(openFile(s, karimova, salts));
    s->setMarked(0, true);
    // Two from oxides, one from acids and one from salts, though only salts is on screen.
    EXPECT_EQ(s->total(), 4);
    EXPECT_EQ(test::shown<QPushButton>(f, "platform_main")->text(), "Generatsiya (4)");
    // Back at the first teacher, the first file's row tells its marks.
    for (const RemoteTeacher& t : *s->teachers())
        if (t.id == aliyev) s->_pickTeacher(t);
    // The pick above is not awaited, so the file rows exist only once the teacher's files have
    // arrived.
    ASSERT_TRUE(f.waitFor(QStringLiteral("platform_file_%1").arg(oxides)));
    // 3 is the size of the file and 2 its marks at positions 0 and 2. The teacher's row further
    // down counts files, not marks.
    EXPECT_EQ(subtitleOf(f, QStringLiteral("platform_file_%1").arg(oxides)),
              "3 ta zelmoran · 2 ta belgilangan");
    EXPECT_EQ(subtitleOf(f, QStringLiteral("platform_file_%1").arg(acids)),
              "2 ta zelmoran · 1 ta belgilangan");
    EXPECT_EQ(subtitleOf(f, QStringLiteral("platform_teacher_%1").arg(aliyev)), "2 ta fayl");
}

TEST_F(PlatformScreenTest, TheHandedOnListKeepsTheOrderFilesWereShownAndThePlatformsPositions) {
    // The second item of this file is not a reaction this program can read.
    Json items = Json::array(
        {test::rx("C", "CO₂"), Json{{"left", 7}}, test::rx("S", "SO₂"), test::rx("P", "P₂O₅")});
    // The unreadable item sits at position 1 of 0 to 3. It is left out of the rows, but the later
    // ones keep their numbers.
    const qint64 mixed = server->addSet(karimova, "Aralash", items);
    QList<ReactionPtr> handed;
    // Catches the list that _generate passes on and gives back no screen, so the test can compare
    // the list itself.
    SetScreens::generator() = [&](const QList<ReactionPtr>& list) -> QWidget* {
        handed = list;
        return nullptr;
    };
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, karimova, mixed));  // shown first, marked last
    EXPECT_EQ(s->visiblePositions(), (std::vector<int>{0, 2, 3}));
    ASSERT_TRUE(openFile(s, aliyev, acids));
    s->setMarked(1, true);
    ASSERT_TRUE(openFile(s, karimova, mixed));
    // Rows are numbered by the platform's positions.
    auto* third = test::shown<EquationText>(f, "platform_eq_2");
    ASSERT_TRUE(third);
    // Position 2 plus one, although this is only the second row shown: the skipped item still
    // counts.
    EXPECT_EQ(third->options().prefix, "3. ");
    s->setMarked(3, true);
    s->setMarked(1, true);  // nothing to mark there
    s->setMarked(2, true);
    // mixed comes first because it was shown first, although acids was marked first. Within a file
    // the positions ascend: 3 was marked before 2, yet the result is {2, 3}.
    EXPECT_EQ(s->marks().ordered(),
              (std::vector<std::pair<qint64, std::vector<int>>>{{mixed, {2, 3}}, {acids, {1}}}));
    s->_generate();
    QStringList equations;
    for (const ReactionPtr& r : handed) equations << r->equation();
    // The same order carried over to reactions: mixed at 2 and 3, then acids at 1.
    EXPECT_EQ(equations, (QStringList{"S → SO₂", "P → P₂O₅", "P₂O₅ → H₃PO₄"}));
}

TEST_F(PlatformScreenTest, AFileOpenedAgainComesFromTheCache) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    ASSERT_TRUE(openFile(s, aliyev, acids));
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    // The file was opened twice, with another one between, so a second request here would mean
    // that leaving a file drops it.
    EXPECT_EQ(requests("GET", QStringLiteral("/api/sets/%1").arg(oxides)), 1);
    EXPECT_EQ(requests("GET", QStringLiteral("/api/sets/%1").arg(acids)), 1);
    EXPECT_EQ(s->visiblePositions().size(), 3u);
}

TEST_F(PlatformScreenTest, TheMarkButtonMarksTheFoundAndUnmarksOnlyThem) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    // The pointer is taken once and read to the end of the test, so the button has to stay the
    // same widget while its label changes.
    auto* mark = test::shown<QPushButton>(f, "platform_mark");
    EXPECT_EQ(mark->text(), "Hammasini belgilash");
    s->setMarked(0, true);  // Na₂O, not found below
    // Lower case finds FeO, leaving position 2 as the one row shown.
    s->reactionFilter()->setText("feo");
    EXPECT_EQ(s->visiblePositions(), std::vector<int>{2});
    EXPECT_EQ(mark->text(), "Topilganlarni belgilash");
    // Adds position 2 to the hidden mark at 0, which makes the count 2.
    mark->click();
    EXPECT_TRUE(s->marks().isMarked(oxides, 2));
    EXPECT_EQ(s->marks().count(oxides), 2);
    // Everything found is now marked, so the same button takes marks away, but only from the found
    // rows: position 0 keeps its mark.
    mark->click();
    EXPECT_FALSE(s->marks().isMarked(oxides, 2));
    EXPECT_TRUE(s->marks().isMarked(oxides, 0));
    s->reactionFilter()->clear();
    // One of three is marked here. A partly marked list is completed, not cleared, so the count
    // goes from 1 to 3 and only then does the label offer unmarking.
    mark->click();  // all of the file
    EXPECT_EQ(s->marks().count(oxides), 3);
    EXPECT_EQ(mark->text(), "Belgilarni olib tashlash");
}

TEST_F(PlatformScreenTest, PaneFiltersFindNamesInAnyCaseAndMarkWhatTheyFound) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    s->teacherFilter()->setText("  KARIM ");
    auto* tile = test::shown<PlatformTile>(f, QStringLiteral("platform_teacher_%1").arg(karimova));
    ASSERT_TRUE(tile);
    EXPECT_FALSE(test::shown(f, QStringLiteral("platform_teacher_%1").arg(aliyev)));
    // The hit covers the five letters of "Karim" in the name, not the eight characters typed: the
    // spaces around the query are cut off before matching.
    EXPECT_EQ(tile->title()->hits(), (std::vector<TextHit>{{0, 5}}));
    s->teacherFilter()->setText("yo'q");
    auto* hint = test::shown<QLabel>(f, "platform_teachers_hint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Topilmadi");
    s->teacherFilter()->clear();
    for (const RemoteTeacher& t : *s->teachers())
        if (t.id == aliyev) s->_pickTeacher(t);
    // Until the files have arrived there are no rows for the file filter to narrow.
    ASSERT_TRUE(test::waitUntil([&] { return s->teacherFiles().has_value(); }));
    s->fileFilter()->setText("kislo");
    EXPECT_TRUE(test::shown(f, QStringLiteral("platform_file_%1").arg(acids)));
    EXPECT_FALSE(test::shown(f, QStringLiteral("platform_file_%1").arg(oxides)));
}

TEST_F(PlatformScreenTest, AnEmptyFileShowsTopilmadiAndNothingToMark) {
    const qint64 empty = server->addSet(karimova, "Bo'sh", Json::array());
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, karimova, empty));
    auto* none = test::shown<QLabel>(f, "platform_reactions_none");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "Topilmadi");
    // With no rows, no found reaction is left unmarked, so the button carries its unmarking label.
    EXPECT_EQ(test::shown<QPushButton>(f, "platform_mark")->text(), "Belgilarni olib tashlash");
}

TEST_F(PlatformScreenTest, SavingAFileTwiceLeavesOneSetAndReplacesItsOtherCaseInPlace) {
    BaseStore::saveSet("Mening", {test::reactionOf({"H₂"}, {"H₂O"})});
    // Differs from the name the screen will save under only in case, and stands between two other
    // sets so that a change of place would show.
    BaseStore::saveSet("OKSIDLAR (ALIYEV)", {test::reactionOf({"Cu"}, {"CuO"})});
    BaseStore::saveSet("Oxirgi", {test::reactionOf({"Zn"}, {"ZnO"})});
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, aliyev, oxides));
    s->setMarked(1, true);  // marks do not matter: the whole file goes
    f.click("platform_save");
    EXPECT_EQ(f.snack(), "Bazaga saqlandi: Oksidlar (Aliyev)");
    // The second save meets the name in its exact spelling and must replace that set, not add a
    // fourth.
    f.click("platform_save");
    const QList<SavedSet> base = BaseStore::load();
    QStringList names;
    for (const SavedSet& set : base) names << set.name;
    // The middle set keeps its place but takes the new spelling and the file's three reactions in
    // place of Cu → CuO.
    EXPECT_EQ(names, (QStringList{"Mening", "Oksidlar (Aliyev)", "Oxirgi"}));
    ASSERT_EQ(base[1].items.size(), 3);
    EXPECT_EQ(base[1].items[2]->equation(), "Fe → FeO");

    // A base that cannot be written says why, in the store's words.
    ASSERT_TRUE(QDir().mkpath(BaseStore::_file() + ".tmp"));
    s->_saveToMyBase();
    EXPECT_TRUE(f.snack().startsWith("Bazani saqlab bo'lmadi")) << f.snack().toStdString();
    // Left in place, the directory would make later saves to the base fail as well.
    QDir(BaseStore::_file() + ".tmp").removeRecursively();
}

TEST_F(PlatformScreenTest, ImportModeHasNoDeleteAndReturnsTheMarkedReactions) {
    test::ScreenFrame f;
    auto* s = new PlatformScreen(true);
    // The task ends with the route's result, so it is held here while the test works the screen
    // and awaited after the last click.
    auto pushing = f.nav()->push(s);
    ASSERT_TRUE(test::waitUntil([&] { return s->teachers().has_value(); }));
    EXPECT_EQ(test::shown(f, "platform_delete"), nullptr);
    EXPECT_EQ(test::shown<QPushButton>(f, "platform_main")->text(), "Import qilish (0)");
    // With nothing marked the button only shows a message. The route must stay open, or the caller
    // would receive an empty import.
    f.click("platform_main");
    EXPECT_EQ(f.snack(), "Avval kamida bitta zelmoranni belgilang");
    EXPECT_EQ(f.nav()->current(), s);
    ASSERT_TRUE(openFile(s, karimova, salts));
    s->setMarked(1, true);
    f.click("platform_main");
    // Ends when the screen closes itself with a result, a QVariant holding the list of marked
    // reactions.
    const QVariant result = QCoro::waitFor(std::move(pushing));
    const QList<ReactionPtr> list = result.value<QList<ReactionPtr>>();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->equation(), "K → KCl");
}

TEST_F(PlatformScreenTest, ANarrowBodyShowsOnePaneAndAWideOneSharesItsWidth) {
    // One pixel below 700, the width from which PlatformPanes::wide holds.
    test::ScreenFrame f(QSize(699, 700));
    PlatformScreen* s = open(f);
    ASSERT_EQ(s->body()->width(), 699);
    auto* tabs = test::shown<ZmSegmentedButtons>(f, "platform_tabs");
    ASSERT_TRUE(tabs && tabs->isVisible());
    EXPECT_EQ(tabs->button(0)->text(), "Ustoz");
    EXPECT_EQ(tabs->button(1)->text(), "Fayllar");
    EXPECT_EQ(tabs->button(2)->text(), "Zelmoran");
    // Lists the panes that are on screen now, so one comparison shows both a missing pane and one
    // too many.
    auto shown = [&] {
        QList<int> out;
        for (int i = 0; i < 3; ++i)
            if (test::shown(f, QStringLiteral("platform_pane_%1").arg(i))) out << i;
        return out;
    };
    EXPECT_EQ(shown(), QList<int>{0});
    // Picking a teacher goes to the files, picking a file to the reactions.
    for (const RemoteTeacher& t : *s->teachers())
        if (t.id == aliyev) s->_pickTeacher(t);
    // Checked right after the pick with no wait: the pane changes at once, not when the files
    // arrive.
    EXPECT_EQ(shown(), QList<int>{1});
    EXPECT_EQ(tabs->current(), 1);
    ASSERT_TRUE(openFile(s, aliyev, acids));
    EXPECT_EQ(shown(), QList<int>{2});
    QTest::mouseClick(tabs->button(0), Qt::LeftButton);
    EXPECT_EQ(shown(), QList<int>{0});

    f.app.resize(700, 700);
    test::spin(20ms);
    ASSERT_EQ(s->body()->width(), 700);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_EQ(shown(), (QList<int>{0, 1, 2}));
    auto width = [&](int i) {
        return test::shown(f, QStringLiteral("platform_pane_%1").arg(i))->width();
    };
    // The two handles take 16 of the 700 px. Of the remaining 684 each quarter is 171, and the
    // reactions get the other 342.
    EXPECT_EQ(width(0), 171);
    EXPECT_EQ(width(1), 171);
    EXPECT_EQ(width(2), 342);

    // Reactions under 200: the two others give equal parts.
    s->panes().teacherFrac = 0.5;
    s->panes().filesFrac = 0.3;
    // The resize lays the panes out with the new fractions. Of 784 shared px, 392 and 235.2 leave
    // 156.8 for the reactions, 43.2 short of 200, so each of the other two gives 21.6. The widgets
    // get whole pixels: 370.4 becomes 370 and 213.6 becomes 214.
    f.app.resize(800, 700);
    test::spin(20ms);
    EXPECT_EQ(width(2), 200);
    EXPECT_EQ(width(0), 370);  // 392 − 21.6
    EXPECT_EQ(width(1), 214);  // 235.2 − 21.6

    // Drags by the handles stop at 150 and where the reactions keep 200.
    s->panes() = PlatformPanes{};
    f.app.resize(1000, 700);
    test::spin(20ms);
    // Press, move and release on one handle. The move event is built by hand so that it carries
    // the held left button and a global position dx away from the press.
    auto drag = [&](int handle, double dx) {
        auto* h = test::shown<ZmDragHandle>(f, QStringLiteral("platform_handle_%1").arg(handle));
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(4, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 100), h->mapToGlobal(QPointF(4 + dx, 100)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h, &move);
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(4, 100));
    };
    // The teachers pane starts at 246 of 984 px and stops at 150; the files pane takes the 96 it
    // gives up and becomes 342.
    drag(0, -600);
    EXPECT_EQ(width(0), 150);
    // The files pane grows to 984 − 150 − 200 = 634 and stops there, with the reactions at their
    // least width.
    drag(1, +2000);
    EXPECT_EQ(width(2), 200);
    drag(1, -2000);
    EXPECT_EQ(width(1), 150);
}

TEST_F(PlatformScreenTest, ALateAnswerForATeacherPickedBeforeIsDropped) {
    // Holds back only Aliyev's files, so the answer to the first pick arrives after the answer to
    // the second.
    server->setFault("GET", QStringLiteral("/api/teachers/%1/sets").arg(aliyev), test::later(300));
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    RemoteTeacher a, k;
    // The server has just these two teachers, so whoever is not Aliyev is Karimova.
    for (const RemoteTeacher& t : *s->teachers()) (t.id == aliyev ? a : k) = t;
    // Both picks are started before either is awaited, so the two requests are under way together.
    QCoro::Task<> slow = s->_pickTeacher(a);
    QCoro::Task<> fast = s->_pickTeacher(k);
    QCoro::waitFor(std::move(fast));
    QCoro::waitFor(std::move(slow));  // Aliyev's files arrive now
    ASSERT_TRUE(s->teacherFiles());
    // Aliyev has two files and Karimova one, so the size alone already shows whose list was kept.
    ASSERT_EQ(s->teacherFiles()->size(), 1u);
    EXPECT_EQ(s->teacherFiles()->front().name, "Tuzlar");
    EXPECT_EQ(s->pickedTeacher()->id, karimova);
    // The dropped answer must not leave the loading state on either.
    EXPECT_FALSE(s->loadingSets());
}

TEST_F(PlatformScreenTest, AFailedOrUnreadableTeachersReplyShowsItsTextAndARetry) {
    // The first case is an error status with a code that has its own text. The second is a 200
    // with valid JSON of the wrong shape, shown as a failed connection with the reason in
    // brackets.
    const struct Case {
        const char* what;
        Fault fault;
        const char* text;
    } cases[] = {
        {"too_many", test::answer(500, R"({"error":"too_many"})"),
         "Juda ko'p so'rov. Birozdan keyin urinib ko'ring."},
        {"a reply of the wrong shape", test::answer(200, R"({"a":1})"),
         "Platformaga ulanib bo'lmadi. Internetni tekshiring. (javob o'qilmadi)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the screen opens, because opening it already asks for the teachers.
        server->setFault("GET", "/api/teachers", c.fault);
        test::ScreenFrame f;
        PlatformScreen* s = open(f);
        ASSERT_TRUE(s->teachersError());
        EXPECT_EQ(*s->teachersError(), c.text);
        auto* message = test::shown<QLabel>(f, "platform_teachers_error");
        ASSERT_TRUE(message && message->isVisible());
        EXPECT_EQ(message->text(), c.text);
        // From here on the server gives its real answer, so the retry can succeed.
        server->clearFaults();
        ASSERT_TRUE(f.click("platform_retry"));
        ASSERT_TRUE(test::waitUntil([&] { return s->teachers().has_value(); }));
        // A successful retry has to clear the old error, not only fill the list.
        EXPECT_FALSE(s->teachersError());
        EXPECT_TRUE(f.waitFor(QStringLiteral("platform_teacher_%1").arg(aliyev)));
    }
}

TEST_F(PlatformScreenTest, AWrongShapedFileReplyEndsTheLoadingWithItsText) {
    server->setFault("GET", QStringLiteral("/api/sets/%1").arg(acids),
                     test::answer(200, R"({"items":3})"));
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    for (const RemoteTeacher& t : *s->teachers())
        if (t.id == aliyev) s->_pickTeacher(t);
    ASSERT_TRUE(test::waitUntil([&] { return s->teacherFiles().has_value(); }));
    // Built by hand with the id, name and count the server has for this file, so the pick is the
    // same as one from the list.
    s->_pickFile(RemoteSet{acids, "Kislotalar", 2});
    ASSERT_TRUE(test::waitUntil([&] { return !f.snack().isEmpty(); }));
    EXPECT_EQ(f.snack(), "Platformaga ulanib bo'lmadi. Internetni tekshiring. (javob o'qilmadi)");
    // The bad reply is not kept under the file's id, and the screen has no items to show for it.
    EXPECT_FALSE(s->isCached(acids));
    EXPECT_EQ(s->fileItems(), nullptr);
}

}  // namespace
}  // namespace zm
