// The search over the whole platform in the platform screen's bar: short
// queries send nothing, a burst of typing one request after its last
// change, older answers are dropped, hits are marked through the search
// normaliser and open in the panes.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTimer>

#include "app/platform_screens/platform_search.h"
#include "app/platform_screens/platform_tiles.h"
#include "app/ui/zm_shimmer_list.h"
#include "app/widgets/virtual_grid.h"
#include "tests/app/platform_screens/platform_fixtures.h"

namespace zm {
namespace {

using test::Json;
using namespace std::chrono_literals;

struct PlatformSearchTest : test::PlatformScreens {
    void SetUp() override {
        PlatformScreens::SetUp();
        aliyev = server->addTeacher("Aliyev", "boshqa-kompyuter-0123456789");
        karimova = server->addTeacher("Karimova", "boshqa-kompyuter-9876543210");
        // 40 reactions, the sixth a chain (a row of 170 px, the others 52).
        big = server->addSet(aliyev, "Katta fayl", test::reactions(40, 5));
        other = server->addSet(karimova, "Tuzlar", Json::array({test::rx("Na", "NaCl")}));
    }
    int searches() const {
        int n = 0;
        for (const auto& r : server->requests()) n += r.path == QLatin1String("/api/search");
        return n;
    }
    qint64 aliyev = 0, karimova = 0, big = 0, other = 0;
};

TEST_F(PlatformSearchTest, ShortQueriesSendNothingAndABurstSendsOneRequestAfterItsLastChange) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    QLineEdit* field = s->searchField();
    for (const char* text : {"a", "   ", " b "}) {
        field->setText(text);
        EXPECT_FALSE(s->globalOpen()) << text;
        EXPECT_FALSE(s->searchTimer()->isActive()) << text;
    }
    // Two characters open the panel with its placeholder at once.
    field->setText("ab");
    EXPECT_TRUE(s->globalOpen());
    EXPECT_TRUE(s->globalLoading());
    ASSERT_TRUE(s->searchPanel()->isVisible());
    EXPECT_TRUE(s->searchPanel()->findChild<ZmShimmerList*>("platform_search_loading"));
    for (const char* text : {"abc", "abcd", "alie"}) {
        field->setText(text);
        EXPECT_TRUE(s->searchTimer()->isActive());
        EXPECT_EQ(s->searchTimer()->interval(), 350);
    }
    test::spin(20ms);
    EXPECT_EQ(searches(), 0);
    // The last change starts the timer anew; with it shortened, the burst
    // ends in one request, for the last text.
    PlatformScreen::setSearchDelay(0ms);
    field->setText("aliyev");
    ASSERT_TRUE(test::waitUntil([&] { return s->globalResult().has_value(); }));
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(server->requests().last().query.queryItemValue("q"), "aliyev");
    EXPECT_FALSE(s->globalLoading());
    EXPECT_TRUE(test::shown(f, QStringLiteral("hit_teacher_%1").arg(aliyev)));
    // Opening a hit closes the panel; a tap into the field shows the same
    // result again, with no request.
    s->_openTeacherHit(s->globalResult()->teachers.front());
    EXPECT_FALSE(s->globalOpen());
    EXPECT_EQ(s->pickedTeacher()->id, aliyev);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(s->globalOpen());
    EXPECT_TRUE(s->searchPanel()->isVisible());
    test::spin(20ms);
    EXPECT_EQ(searches(), 1);
    // One character again: the panel closes and the result is dropped.
    field->setText("a");
    EXPECT_FALSE(s->globalOpen());
    EXPECT_FALSE(s->globalResult());
    EXPECT_FALSE(s->searchPanel()->isVisible());
}

TEST_F(PlatformSearchTest, AnAnswerForAnOlderQueryIsDropped) {
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    s->searchField()->setText("tuz");
    s->searchTimer()->stop();
    QCoro::waitFor(s->_search("tuz"));
    ASSERT_TRUE(s->globalResult());
    ASSERT_EQ(s->globalResult()->sets.size(), 1u);
    // The answer for "katta", typed before, comes after.
    QCoro::waitFor(s->_search("katta"));
    ASSERT_TRUE(s->globalResult());
    EXPECT_EQ(s->globalResult()->sets.front().name, "Tuzlar");
    EXPECT_FALSE(s->globalLoading());
}

TEST_F(PlatformSearchTest, HitsAreMarkedThroughTheNormaliserAndAnEmptyResultSaysSo) {
    // The platform's own matching is its business; its answer is shown.
    Json reply = {{"teachers", Json::array()},
                  {"sets", Json::array()},
                  {"reactions", Json::array({Json{{"set_id", big},
                                                  {"set", "Katta fayl"},
                                                  {"teacher_id", aliyev},
                                                  {"teacher", "Aliyev"},
                                                  {"idx", 3},
                                                  {"text", "SO₃ + H₂O → H₂SO₄"}}})}};
    server->setFault("GET", "/api/search",
                     test::answer(200, QByteArray::fromStdString(reply.dump())));
    PlatformScreen::setSearchDelay(0ms);
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    s->searchField()->setText("h2so4");
    ASSERT_TRUE(test::waitUntil([&] { return s->globalResult().has_value(); }));
    auto* hit = test::shown<PlatformTile>(f, QStringLiteral("hit_reaction_%1_3").arg(big));
    ASSERT_TRUE(hit);
    const QString title = hit->title()->text();
    ASSERT_EQ(hit->title()->hits().size(), 1u);
    const TextHit h = hit->title()->hits()[0];
    EXPECT_EQ(title.mid(h.start, h.end - h.start), "H₂SO₄");
    EXPECT_EQ(hit->subtitle()->text(), "Aliyev · Katta fayl");

    server->clearFaults();
    s->searchField()->setText("yo'q narsa");
    ASSERT_TRUE(test::waitUntil([&] { return s->globalResult() && s->globalResult()->isEmpty(); }));
    auto* empty = test::shown<QLabel>(f, "platform_search_empty");
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_EQ(empty->text(), "Hech narsa topilmadi");
}

TEST_F(PlatformSearchTest, AHitInThePickedTeachersFileScrollsToItsRowWithoutFetchingFiles) {
    test::ScreenFrame f(QSize(1280, 800));
    PlatformScreen* s = open(f);
    ASSERT_TRUE(openFile(s, aliyev, big));
    const QString setsPath = QStringLiteral("/api/teachers/%1/sets").arg(aliyev);
    ASSERT_EQ(requests("GET", setsPath), 1);
    QScrollBar* bar = s->reactionList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const struct Case {
        int position;
        int offset;  // the rows' heights before it, minus 80, within the list's range
    } cases[] = {{0, 0}, {1, 0}, {20, 19 * 52 + 170 - 80}, {39, bar->maximum()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        s->reactionList()->verticalScrollBar()->setValue(0);
        QCoro::waitFor(s->_openHit(aliyev, "Aliyev", big, "Katta fayl", c.position));
        ASSERT_TRUE(test::waitUntil([&] { return s->hitScrollTarget() == c.offset; }));
        EXPECT_EQ(s->flashIndex(), c.position);
        EXPECT_EQ(bar->value(), c.offset);
        EXPECT_EQ(s->pickedFile()->id, big);
    }
    EXPECT_EQ(requests("GET", setsPath), 1);
    EXPECT_EQ(requests("GET", QStringLiteral("/api/sets/%1").arg(big)), 1);
    // The row brought into view is drawn in the warm accent.
    auto* row = test::shown<PlatformRowBackground>(f, "platform_row_39");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->look(), PlatformRowBackground::Look::Flash);
}

TEST_F(PlatformSearchTest, AHitStopsWhenAnotherTeacherOrFileWasPickedMeanwhile) {
    server->setFault("GET", QStringLiteral("/api/teachers/%1/sets").arg(karimova),
                     test::later(300));
    test::ScreenFrame f;
    PlatformScreen* s = open(f);
    RemoteTeacher a;
    for (const RemoteTeacher& t : *s->teachers())
        if (t.id == aliyev) a = t;
    // The hit's teacher loads slowly; meanwhile the teacher picks Aliyev.
    QCoro::Task<> opening = s->_openHit(karimova, "Karimova", other, "Tuzlar", 0);
    QCoro::Task<> picking = s->_pickTeacher(a);
    QCoro::waitFor(std::move(picking));
    QCoro::waitFor(std::move(opening));
    EXPECT_EQ(s->pickedTeacher()->id, aliyev);
    EXPECT_FALSE(s->pickedFile());
    EXPECT_FALSE(s->flashIndex());

    // The file changes while the hit's file loads: no flash for another file.
    server->setFault("GET", QStringLiteral("/api/sets/%1").arg(big), test::later(300));
    ASSERT_TRUE(test::waitUntil([&] { return s->teacherFiles().has_value(); }));
    const qint64 second = server->addSet(aliyev, "Ikkinchi", Json::array({test::rx("Cu", "CuO")}));
    QCoro::Task<> hit = s->_openHit(aliyev, "Aliyev", big, "Katta fayl", 3);
    QCoro::Task<> pick = s->_pickFile(RemoteSet{second, "Ikkinchi", 1});
    QCoro::waitFor(std::move(pick));
    QCoro::waitFor(std::move(hit));
    EXPECT_EQ(s->pickedFile()->id, second);
    EXPECT_FALSE(s->flashIndex());
    EXPECT_TRUE(s->isCached(big));  // still kept for later
}

}  // namespace
}  // namespace zm
