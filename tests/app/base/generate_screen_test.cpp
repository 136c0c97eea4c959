/*
 * Runs the generation screen in a frame over bases written with BaseStore::_write, which must
 * happen before the screen is pushed. Marks set on cards or by the toggle are handed to the
 * generator in base order, and search walks its hits across the sets, switching the current set
 * and scrolling to the card. The fixture replaces the real generator with a fake that records the
 * list it receives. Layout tests check the pane widths, the column counts and that a large base
 * builds few cards.
 */
#include "app/base/generate_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include "app/reaction/reaction_text.h"
#include "app/reaction/rich_text.h"
#include "app/base/set_screens.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_pill.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/virtual_grid.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using test::reactionOf;

// Swaps the generator hook for one that stores the received list in handed and returns a plain
// named widget, so tests can tell by object name that the screen was pushed.
class GenerateScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearBase();
        handed.clear();
        SetScreens::generator() = [this](const QList<ReactionPtr>& list) {
            handed = list;
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("fake_generator"));
            return w;
        };
    }
    // The hook holds this fixture, which is gone after the test, so it must not stay installed.
    void TearDown() override { SetScreens::generator() = {}; }

    GenerateScreen* push(test::ScreenFrame& f) {
        auto* screen = new GenerateScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    // A missing label and a hidden one both read as an empty string, which the tests take to mean
    // that no counter is shown.
    static QString counter(GenerateScreen* s) {
        auto* label = s->findChild<QLabel*>("search_counter");
        return label && label->isVisible() ? label->text() : QString();
    }
    QList<ReactionPtr> handed;
};

// Twelve filler reactions, so that a hit can lie far down a set.
QList<ReactionPtr> filler(int n) {
    QList<ReactionPtr> out;
    // Each left side differs (C0, C1 and so on), so a reaction can be told by its equation or
    // found by search.
    for (int i = 0; i < n; ++i) out.append(reactionOf({"C" + QString::number(i)}, {"CO"}));
    return out;
}

TEST_F(GenerateScreenTest, EmptyBaseShowsTheEmptyViewAndGenerateTellsToMark) {
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    auto* empty = screen->findChild<ZmEmpty*>("generate_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->message().startsWith("Hali test fayli yo'q.\n\"Zelmoran tuzish\" oynasida"));
    ASSERT_TRUE(f.click("generate_btn"));
    EXPECT_EQ(f.snack(), "Avval kamida bitta zelmoranni belgilang");
    EXPECT_TRUE(handed.isEmpty());
    // With nothing marked, the button only shows the message and must not open the generator.
    EXPECT_EQ(f.nav()->current(), screen);
}

TEST_F(GenerateScreenTest, MarksAreHandedOnBySetThenPosition) {
    QList<ReactionPtr> second = filler(6);
    BaseStore::_write({{"A", filler(4)}, {"B", filler(2)}, {"C", second}});
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    ASSERT_TRUE(f.click("generate_btn"));
    EXPECT_EQ(f.snack(), "Avval kamida bitta zelmoranni belgilang");

    // Marked out of order on purpose: set 2 before set 0, and position 5 before 1. The list handed
    // on must still run 0/3, 2/1, 2/5.
    screen->setMarked(2, 5, true);
    screen->setMarked(2, 1, true);
    screen->setMarked(0, 3, true);
    EXPECT_EQ(f.find<QPushButton>("generate_btn")->text(), "Generatsiya (3)");
    ASSERT_TRUE(f.click("generate_btn"));
    ASSERT_TRUE(
        test::waitUntil([&] { return f.nav()->current()->objectName() == "fake_generator"; }));
    const QList<SavedSet>& sets = screen->sets();
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0]->equation(), sets[0].items[3]->equation());
    EXPECT_EQ(handed[1]->equation(), sets[2].items[1]->equation());
    EXPECT_EQ(handed[2]->equation(), sets[2].items[5]->equation());
    // The marks stay below the generator.
    f.nav()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() == screen; }));
    EXPECT_EQ(screen->selection().totalSelected(), 3);
}

TEST_F(GenerateScreenTest, CardsAndToggleFollowTheMarks) {
    BaseStore::_write({{"Oksidlar", filler(3)}, {"Bo'sh", {}}});
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    auto* toggle = f.find<QPushButton>("toggle_all");
    EXPECT_EQ(toggle->text(), "Hammasini belgilash");

    // A tap on a card marks it; the set card tells how many are marked.
    auto* card = qobject_cast<ZmCard*>(screen->reactionGrid()->tile(1));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 10, 10));
    EXPECT_TRUE(screen->selection().isMarked(0, 1));
    EXPECT_TRUE(card->findChild<QCheckBox*>("reaction_check")->isChecked());
    // Looks the tile up again on each call, so it still works if the list rebuilds its tiles after
    // a change.
    auto subtitle = [&] {
        return screen->setList()->tile(0)->findChild<MarkedText*>("set_subtitle")->text();
    };
    EXPECT_EQ(subtitle(), "3 ta · 1 ta belgilangan");

    // Mark all, then clear all; the subtitle goes back to the count alone.
    ASSERT_TRUE(f.click("toggle_all"));
    EXPECT_EQ(screen->selection().markedCount(0), 3);
    EXPECT_EQ(toggle->text(), "Belgilarni olib tashlash");
    ASSERT_TRUE(f.click("toggle_all"));
    EXPECT_EQ(screen->selection().markedCount(0), 0);
    EXPECT_EQ(subtitle(), "3 ta zelmoran");

    // An empty set counts as fully marked, and its toggle changes nothing.
    screen->setCurrentSet(1);
    EXPECT_EQ(toggle->text(), "Belgilarni olib tashlash");
    ASSERT_TRUE(f.click("toggle_all"));
    EXPECT_EQ(screen->selection().totalSelected(), 0);
    EXPECT_EQ(toggle->text(), "Belgilarni olib tashlash");
    EXPECT_EQ(f.find<QPushButton>("generate_btn")->text(), "Generatsiya (0)");
}

TEST_F(GenerateScreenTest, SearchFindsOverAllSetsAndStepsAround) {
    // Thirty fillers on each side put the wanted reaction at index 30, numbered "31.", far enough
    // down that the screen has to scroll to it.
    QList<ReactionPtr> far = filler(30);
    far.append(reactionOf({"SO₄²⁻", "Ba²⁺"}, {"BaSO₄"}));
    far.append(filler(30));
    BaseStore::_write({{"Birinchi", filler(5)},
                       {"Sulfatlar", far},
                       {"Suv", {reactionOf({"H₂", "O₂"}, {"H₂O"})}}});
    test::ScreenFrame f(QSize(1280, 700));
    GenerateScreen* screen = push(f);
    QLineEdit* field = screen->searchField();
    EXPECT_EQ(counter(screen), "");

    // 'so4' finds 'SO₄²⁻' and 'BaSO₄': the first hit's set becomes current and
    // its card is scrolled to 0.3 of the view.
    QTest::keyClicks(field, "so4");
    EXPECT_EQ(counter(screen), "1/2");
    EXPECT_EQ(screen->currentSet(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return screen->reactionGrid()->tile(30) != nullptr; }));
    VirtualGrid* grid = screen->reactionGrid();
    const QRect r = grid->itemRect(30);
    // The space left beside the card is split so that 0.3 of it lies above: with a view of 600 and
    // a card of 100, 500 is free and the card's top sits 150 below the view's top.
    const int free = grid->viewport()->height() - r.height();
    EXPECT_NEAR(grid->scrollTarget(), r.top() - 0.3 * free, 1.0);
    // The scroll bar may still be moving towards its target, so the test waits before looking at
    // the card.
    ASSERT_TRUE(test::waitUntil(
        [&] { return grid->verticalScrollBar()->value() == grid->scrollTarget(); }));
    auto* card = qobject_cast<ZmCard*>(grid->tile(30));
    auto* eq = card->findChild<EquationText*>("reaction_equation");
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(eq->text().plainText().startsWith("31. SO₄²⁻"));
    // "so4" in "SO₄²⁻ + Ba²⁺ → BaSO₄": the current hit orange, the other
    // yellow, the text around them unmarked; positions count after "31. ".
    struct Mark {
        int position;
        std::optional<QColor> background;
    } marks[] = {{3, std::nullopt},
                 {4, QColor::fromRgba(kCurrentHitBackground)},
                 {6, QColor::fromRgba(kCurrentHitBackground)},
                 {7, std::nullopt},
                 {4 + 16, std::nullopt},
                 {4 + 17, QColor::fromRgba(kHitBackground)},
                 {4 + 19, QColor::fromRgba(kHitBackground)}};
    // The positions bracket each hit. The first covers 4 to 6, with the space at 3 and the "²" at
    // 7 outside it. The second covers offsets 17 to 19 of the equation, with the "a" of "BaSO₄" at
    // 16 outside it.
    for (const Mark& m : marks)
        EXPECT_EQ(eq->text().lookAt(m.position).background, m.background) << m.position;
    EXPECT_EQ(eq->options().curHit, 0);
    auto* pill = screen->setList()->tile(1)->findChild<ZmPill*>("set_hits");
    EXPECT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->text(), "2");
    EXPECT_FALSE(screen->setList()->tile(0)->findChild<ZmPill*>("set_hits")->isVisible());

    // Enter steps on and keeps the focus; stepping wraps both ways.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(counter(screen), "2/2");
    EXPECT_TRUE(field->hasFocus());
    // The same card now has its second hit current.
    eq = qobject_cast<ZmCard*>(grid->tile(30))->findChild<EquationText*>("reaction_equation");
    EXPECT_EQ(eq->text().lookAt(4).background, QColor::fromRgba(kHitBackground));
    EXPECT_EQ(eq->text().lookAt(4 + 17).background, QColor::fromRgba(kCurrentHitBackground));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(counter(screen), "1/2");
    ASSERT_TRUE(f.click("search_prev"));
    EXPECT_EQ(counter(screen), "2/2");

    // A new text starts at the first hit again; 'h2o' is in the third set.
    field->setText("h2o");
    // Case and subscripts are levelled for the search, so "h2o" finds "H₂O"; "H₂ + O₂" on the left
    // side does not match.
    EXPECT_EQ(counter(screen), "1/1");
    EXPECT_EQ(screen->currentSet(), 2);

    field->setText("xyz");
    EXPECT_EQ(counter(screen), "Topilmadi");
    ASSERT_TRUE(f.click("search_close"));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(counter(screen), "");
    EXPECT_FALSE(f.find("search_prev")->isVisible());
}

TEST_F(GenerateScreenTest, HitsInOneTextDoNotOverlap) {
    BaseStore::_write({{"A", {reactionOf({"aaaa"}, {"b"})}}});
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    screen->searchField()->setText("aa");
    const std::vector<SelectionHit> hits = screen->_hits();
    ASSERT_EQ(hits.size(), 2u);
    // A hit is set, reaction, start and end, with the end exclusive. The search goes on from the
    // end of the last hit, so "aaaa" gives 0-2 and 2-4 but not 1-3.
    EXPECT_EQ(hits[0], (SelectionHit{0, 0, 0, 2}));
    EXPECT_EQ(hits[1], (SelectionHit{0, 0, 2, 4}));
    // Three hits: back from the first goes to the last, on from the last to the first.
    screen->searchField()->setText("a");
    ASSERT_EQ(screen->_hits().size(), 4u);
    // From index 0 a step back wraps to 3, the last of four, and a step on returns to 0.
    screen->_step(-1);
    EXPECT_EQ(screen->currentHit(), 3);
    screen->_step(+1);
    EXPECT_EQ(screen->currentHit(), 0);
}

// The screen searches equations it normalised once; its hits are those of
// the shared search rule over the plain equations, for every kind of query.
TEST_F(GenerateScreenTest, HitsAreThoseOfTheSearchRuleOverEveryEquation) {
    // Sample sets are joined by cases that are easy to get wrong: repeated letters, raised
    // charges, brackets, a chain reaction and an empty set.
    QList<SavedSet> sets = test::sampleBase(4, 60);
    sets.append(
        SavedSet{"Aralash",
                 {reactionOf({"aaaa", "AaA"}, {"b"}), reactionOf({"SO₄²⁻", "Ba²⁺"}, {"BaSO₄"}),
                  reactionOf({"Fe³⁺", "3OH⁻"}, {"Fe(OH)₃"}), test::chainReaction("Cu", "CuO")}});
    sets.append(SavedSet{"Bo'sh", {}});
    BaseStore::_write(sets);
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    QList<QStringList> equations;
    for (const SavedSet& set : screen->sets()) {
        QStringList texts;
        // A null reaction counts as an empty text and is not skipped, so the positions stay in
        // line with the screen's own.
        for (const ReactionPtr& r : set.items) texts.append(r ? r->equation() : QString());
        equations.append(texts);
    }
    // Padded and blank queries are included, so that spaces must be treated alike on both sides.
    for (const char* query : {"h", " H2O ", "aa", "a", "so4", "SO₄²⁻", "2-", "3+", "(oh)3", "cu",
                              " → ", "+", "xyz", "", "  "}) {
        screen->searchField()->setText(QString::fromUtf8(query));
        EXPECT_EQ(screen->_hits(), GenerateSelection::hits(QString::fromUtf8(query), equations))
            << query;
    }
}

TEST_F(GenerateScreenTest, PaneWidthAndColumnsFollowTheWindow) {
    BaseStore::_write({{"A", filler(7)}});
    {
        // The inner scope closes this narrow frame before the wide one is built.
        test::ScreenFrame f(QSize(500, 600));
        GenerateScreen* screen = push(f);
        // 0.28 of 500 would be 140; the pane does not go below 200.
        EXPECT_EQ(screen->setList()->width(), 200);
        EXPECT_EQ(screen->reactionGrid()->columns(), 1);
        // Narrow windows show the toggle as an icon with the text as tooltip.
        EXPECT_FALSE(f.find("toggle_all")->isVisible());
        EXPECT_EQ(f.find("toggle_all_icon")->toolTip(), "Hammasini belgilash");
        EXPECT_FALSE(f.find("app_bar_title")->isVisible());
    }
    test::ScreenFrame f(QSize(1600, 800));
    GenerateScreen* screen = push(f);
    EXPECT_TRUE(f.find("app_bar_title")->isVisible());
    // 0.28 of 1600 is 448, which leaves the grid roughly 1150, within the two-column range checked
    // at the end.
    EXPECT_EQ(screen->setList()->width(), int(0.28 * 1600));
    EXPECT_EQ(screen->reactionGrid()->columns(), 2);
    // A drag moves the border; the share survives resizing.
    ZmDragHandle* handle = screen->dragHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 100));
    // The event is built by hand so that it carries the held left button and a global point 10000
    // to the right, far beyond the window. The border must then stop where 420 is left for the
    // grid.
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 100), handle->mapToGlobal(QPointF(10004, 100)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(4, 100));
    EXPECT_EQ(screen->setList()->width(), 1600 - 420);
    f.app.resize(2400, 800);
    test::spin(std::chrono::milliseconds(20));
    // The drag left a share of 1180 / 1600 = 0.7375, which gives 1770 at the new width of 2400.
    EXPECT_NEAR(screen->setList()->width(), (1600.0 - 420.0) / 1600.0 * 2400.0, 1.0);

    struct Case {
        int pane, columns;
    } cases[] = {{619, 1}, {620, 2}, {1499, 2}, {1500, 3}};
    // The cases sit on both sides of each threshold: two columns start at 620 and three at 1500.
    for (const Case& c : cases) EXPECT_EQ(GenerateScreen::columnsFor(c.pane), c.columns) << c.pane;
}

TEST_F(GenerateScreenTest, ALargeBaseBuildsOnlyTheVisibleCards) {
    QList<SavedSet> sets;
    sets.append({"Katta", filler(5000)});
    BaseStore::_write(sets);
    test::ScreenFrame f;
    GenerateScreen* screen = push(f);
    // The limit is loose, but far below 5000: it fails if the grid builds cards for the whole set.
    EXPECT_LT(screen->reactionGrid()->builtIndices().size(), 120);
    // Only the last reaction matches, so the screen jumps the full length of the set. The cards
    // passed on the way must not be built and kept.
    screen->searchField()->setText("C4999 ");
    ASSERT_TRUE(test::waitUntil([&] { return screen->reactionGrid()->tile(4999) != nullptr; }));
    EXPECT_LT(screen->reactionGrid()->builtIndices().size(), 120);
}

}  // namespace
}  // namespace zm
