/*
 * Runs a ComposeScreen inside a test frame, from typing a reaction to cards, sets, topics and the
 * stored base. A test usually pushes the screen, fills both sides with write, calls ready and then
 * reads cards(), which lists the newest first. Private steps are called directly, while dialogs,
 * menus and focus are driven with clicks and keys. Dialog answers arrive through coroutines, so
 * the tests wait for a state and do not read it at once. The structure editor, the generator, the
 * motion override and the base file are shared between tests, so the fixture sets or clears them
 * around each one.
 */
#include "app/compose/compose_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include "app/base/set_screens.h"
#include "app/compose/compose_card_view.h"
#include "app/compose/compose_controls.h"
#include "app/compose/formula_controller.h"
#include "app/compose/substance_field.h"
#include "app/structure/structure_builder.h"
#include "app/theme/zm_motion.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/widgets/search_counter.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

using test::reactionOf;

StructurePtr benzene() {
    StructureBuilder b;
    b.benzene();
    return std::make_shared<const Structure>(b.build());
}

// A drawing with one placeholder atom.
StructurePtr halBenzene() {
    StructureBuilder b;
    // The ids of the ring's atoms; the placeholder is attached to the first of them.
    const QList<qint64> ring = b.benzene();
    b.subst(ring[0], QStringLiteral("Hal"), -1.5);
    return std::make_shared<const Structure>(b.build());
}

class ComposeScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests count the sets in the base or compare its file byte for byte, so nothing
        // may be left from an earlier test.
        test::clearBase();
        ZmMotion::setReducedOverride(true);
        editorAnswer.reset();
        editorSets.reset();
        savedEditor = ComposeScreen::structureEditor();
        // Answers at once in place of the editor dialog. The sets go back through the shared ph
        // object and the drawing as the result, so a test can change either without the other.
        ComposeScreen::structureEditor() =
            [this](QWidget*, StructurePtr initial,
                   std::shared_ptr<PhSets> ph) -> QCoro::Task<std::optional<Structure>> {
            editorInitial = initial;
            if (editorSets) *ph = *editorSets;
            co_return editorAnswer;
        };
    }
    void TearDown() override {
        ComposeScreen::structureEditor() = savedEditor;
        // A test may have stored a generator that captures its own local variables by reference.
        // It must not be called once that test is over.
        SetScreens::generator() = {};
        ZmMotion::setReducedOverride(std::nullopt);
        // AFailedWriteIsSaidAndLosesNothing puts a folder at this path to block saving. Left
        // there, it would make the saves of later tests fail as well.
        QDir(BaseStore::_file() + ".tmp").removeRecursively();
    }

    ComposeScreen* push(test::ScreenFrame& f, ComposeScreen* screen = nullptr) {
        if (!screen) screen = new ComposeScreen;
        f.nav()->pushDetached(screen);
        // Gives the event loop time to show the screen. Opening a card by index happens after the
        // first frame and would not have run yet.
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }

    // Types the sides into the fields, adding fields as needed.
    static void write(ComposeScreen* s, const QStringList& left, const QStringList& right) {
        // Adds fields until the texts fit. Fields beyond the texts are emptied, because value(i)
        // gives an empty string past the end, so nothing stays from an earlier call.
        auto fill = [s](bool isLeft, const QStringList& texts) {
            while ((isLeft ? s->leftFields() : s->rightFields()).size() < texts.size())
                s->addField(isLeft);
            // Taken after the loop, so that the list includes the fields just added.
            const auto& fields = isLeft ? s->leftFields() : s->rightFields();
            for (int i = 0; i < fields.size(); ++i) fields[i]->setText(texts.value(i));
        };
        fill(true, left);
        fill(false, right);
    }

    static QString equationAt(ComposeScreen* s, int i) {
        return s->cards().at(i).reaction->equation();
    }

    static void ready(ComposeScreen* s) {
        // Enough when no question comes up. Where a dialog is expected, the tests call _ready
        // themselves and wait for the dialog.
        s->_ready();
        test::spin(std::chrono::milliseconds(5));
    }

    // nullopt is a cancelled editor, an empty Structure means the drawing is taken away, and any
    // other value is the new drawing.
    std::optional<Structure> editorAnswer;
    // When set, replaces the placeholder sets as if they had been changed inside the editor.
    std::optional<PhSets> editorSets;
    StructurePtr editorInitial;
    ComposeScreen::StructureEditor savedEditor;
};

TEST_F(ComposeScreenTest, ASetOpensNewestFirstAndSavesInItsOrder) {
    SavedSet set{QStringLiteral("Uch"),
                 {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"}), reactionOf({"E"}, {"F"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    ASSERT_EQ(s->cards().size(), 3);
    // The set keeps its oldest reaction first and the screen shows the newest on top, so card 0 is
    // item 2. oldestFirst turns the order back for saving.
    EXPECT_EQ(s->cards()[0].reaction, set.items[2]);
    EXPECT_EQ(s->cards()[2].reaction, set.items[0]);
    EXPECT_EQ(oldestFirst(s->cards()), set.items);
    EXPECT_EQ(s->setName(), QStringLiteral("Uch"));
}

TEST_F(ComposeScreenTest, OpenIndexOpensItsReactionAfterTheFirstFrame) {
    SavedSet set{QStringLiteral("Uch"),
                 {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"}), reactionOf({"E"}, {"F"})}};
    // The index counts in the set's order: item 0 of three is card 2. An index past the end or
    // below zero opens nothing and leaves all three cards.
    struct Case {
        int index;
        bool opens;
    } cases[] = {{0, true}, {3, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        test::ScreenFrame f;
        auto* s = new ComposeScreen(set, {}, c.index);
        EXPECT_FALSE(s->editing());  // not before it is shown
        push(f, s);
        if (c.opens) {
            ASSERT_TRUE(s->editing());
            EXPECT_EQ(s->editing()->reaction, set.items[0]);
            EXPECT_EQ(s->editIndex(), 2);
            EXPECT_EQ(s->leftFields()[0]->textEdit()->text(), QStringLiteral("A"));
            EXPECT_EQ(s->readyButton()->text(), QStringLiteral("Tayyor (o'zgartirish)"));
        } else {
            EXPECT_FALSE(s->editing());
            EXPECT_EQ(s->cards().size(), 3);
        }
    }
}

TEST_F(ComposeScreenTest, ReadyMakesATopCardAndEmptiesTheFields) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    write(s, {"2H2", "O2"}, {"2H2O"});
    s->setConditions(QStringLiteral("Pt"), QStringLiteral("200"), {QStringLiteral("Δ")}, true);
    s->setN(3);
    EXPECT_TRUE(s->readyButton()->complete());
    ready(s);
    ASSERT_EQ(s->cards().size(), 1);
    EXPECT_EQ(s->cards()[0].reaction->c, QStringLiteral("Pt"));
    // The side with two fields keeps both of them, emptied, for the next reaction.
    EXPECT_EQ(s->leftFields().size(), 2);
    EXPECT_TRUE(s->leftFields()[0]->textEdit()->text().isEmpty());
    EXPECT_TRUE(s->draft().c.isEmpty() && s->draft().m.isEmpty() && !s->draft().rv);
    EXPECT_EQ(s->n(), 3);  // the number of unknowns stays
    EXPECT_FALSE(s->readyButton()->complete());
    EXPECT_EQ(s->arrow()->label(), QString());
}

TEST_F(ComposeScreenTest, LockedMajorityWarnsWithTheCounts) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    write(s, {"A", "B"}, {"C"});
    // Locks C, so A and B are the two that can be unknown while three are asked for.
    s->rightFields()[0]->lockBadge()->click();
    s->setN(3);
    ready(s);
    EXPECT_EQ(f.snack(), QStringLiteral("Qulflangan moddalar ko'p: faqat 2 ta modda noma'lum bo'la "
                                        "oladi (3 ta so'ralgan)"));
    // This is a warning and not a refusal: the card is made all the same.
    EXPECT_EQ(s->cards().size(), 1);
}

TEST_F(ComposeScreenTest, EditingAThenBPutsABackInItsPlace) {
    SavedSet set{QStringLiteral("S"),
                 {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"}), reactionOf({"E"}, {"F"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    // The card under edit leaves the list and its index is remembered, which is why two cards
    // remain.
    s->_edit(1);  // C -> D
    ASSERT_EQ(s->cards().size(), 2);
    s->leftFields()[0]->setText(QStringLiteral("C2"));
    // The index is read against the list without the card under edit, so 0 is E → F. The edited
    // card goes back between the others first, then E → F is taken out, which leaves C2 → D on
    // top.
    s->_edit(0);  // E -> F: C2 -> D goes back to position 1 first
    ASSERT_EQ(s->cards().size(), 2);
    EXPECT_EQ(equationAt(s, 0), reactionOf({"C2"}, {"D"})->equation());
    EXPECT_EQ(s->editIndex(), 0);
    // Unchanged, the card under edit is not its own duplicate.
    ready(s);
    ASSERT_EQ(s->cards().size(), 3);
    EXPECT_EQ(equationAt(s, 0), set.items[2]->equation());
    EXPECT_FALSE(s->editIndex());
    EXPECT_EQ(s->readyButton()->text(), QStringLiteral("Tayyor"));
}

TEST_F(ComposeScreenTest, ACopyGoesAboveItsCardAndUnchangedIsADuplicate) {
    SavedSet set{QStringLiteral("S"), {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    // Card 1 is A → B. A copy fills the fields and its original stays in the list, unlike an edit,
    // so an unchanged copy meets its own original and is refused.
    s->_duplicate(1);
    EXPECT_EQ(s->cards().size(), 2);
    EXPECT_EQ(s->readyButton()->text(), QStringLiteral("Tayyor (o'zgartirish)"));
    ready(s);
    EXPECT_EQ(s->cards().size(), 2);
    EXPECT_TRUE(f.snack().startsWith(QStringLiteral("Bunday zelmoran bor")));
    s->rightFields()[0]->setText(QStringLiteral("2B"));
    ready(s);
    // The changed copy went in at index 1 and pushed A → B down to 2, so it stands right above the
    // card it was copied from.
    ASSERT_EQ(s->cards().size(), 3);
    EXPECT_EQ(equationAt(s, 1), QStringLiteral("A → 2B"));
}

TEST_F(ComposeScreenTest, AChainCardStaysWhenOpened) {
    SavedSet set{QStringLiteral("Aralash"),
                 {test::chainReaction("Na", "NaOH"), reactionOf({"H2"}, {"H"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    // The fields hold one reaction and cannot rebuild a chain, so the chain card stays in the list
    // while it is open. Taking it out could lose it when the next card is opened.
    s->_edit(1);  // the chain card
    EXPECT_EQ(s->cards().size(), 2);
    s->_edit(0);  // another card: the chain must not be rebuilt from the fields
    s->_settleEditing();
    ASSERT_EQ(s->cards().size(), 2);
    EXPECT_TRUE(s->cards()[1].reaction->chain);
    EXPECT_EQ(s->cards()[1].reaction, set.items[0]);
}

TEST_F(ComposeScreenTest, TwinAnswerOnePutsTheEarlierCardInTheFieldsAndPulses) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    // Short enough to watch the glow end within the test; the default lasts ten seconds.
    s->setGlowInterval(400);
    write(s, {"H2", "O2"}, {"H2O"});
    ready(s);
    ASSERT_EQ(s->cards().size(), 1);
    // The left side matches the card apart from the 2, so this is a look-alike and not a
    // duplicate.
    write(s, {"2H2", "O2"}, {"2H2O"});
    s->_ready();
    ASSERT_TRUE(f.waitFor(QStringLiteral("twin_dialog"))) << f.snack().toStdString();
    EXPECT_FALSE(f.find(QStringLiteral("twin_cur")) == nullptr);
    EXPECT_FALSE(f.click(QStringLiteral("twin_prev")));  // only the current one has a coefficient
    ASSERT_TRUE(f.click(QStringLiteral("twin_cur")));
    ASSERT_TRUE(test::waitUntil([&] { return s->glowing(); }));
    EXPECT_EQ(s->cards().size(), 1);  // answer 0 saves nothing
    EXPECT_EQ(s->leftFields()[0]->textEdit()->text(), QStringLiteral("2H2"));
    EXPECT_TRUE(s->leftFields()[0]->glow()->on());
    // The right side has a coefficient too, but the question is about the left one, so only that
    // field is pointed out.
    EXPECT_FALSE(s->rightFields()[0]->glow()->on());
    // The wait further down looks for glowing() to become true, so this pulse must be over first.
    s->_stopGlow();

    // The other way round: the earlier card has the coefficient.
    s->_edit(0);
    s->leftFields()[0]->setText(QStringLiteral("4H2"));
    s->rightFields()[0]->setText(QStringLiteral("4H2O"));
    ready(s);  // 4H2 + O2 → 4H2O as a card
    // Now the typed reaction has no coefficient and the 4H2 card does, so the dialog offers the
    // earlier one instead.
    write(s, {"H2", "O2"}, {"H2O"});
    s->_ready();
    ASSERT_TRUE(f.waitFor(QStringLiteral("twin_dialog")));
    ASSERT_TRUE(f.click(QStringLiteral("twin_prev")));
    ASSERT_TRUE(test::waitUntil([&] { return s->glowing(); }));
    // The typed reaction was saved as a card, and the earlier one left the list for the fields.
    // The list therefore still holds one.
    ASSERT_EQ(s->cards().size(), 1);
    EXPECT_EQ(equationAt(s, 0), QStringLiteral("H2 + O2 → H2O"));
    ASSERT_TRUE(s->editing());
    EXPECT_EQ(s->leftFields()[0]->textEdit()->text(), QStringLiteral("4H2"));
    EXPECT_EQ(s->glowTimer()->interval(), 400);
    // A second pulse restarts the time.
    test::spin(std::chrono::milliseconds(300));
    s->_startGlow();
    // 300 and 250 make 550 ms since the first start, more than the 400 ms interval. The glow can
    // still be on only if the second start began the time again.
    test::spin(std::chrono::milliseconds(250));
    EXPECT_TRUE(s->glowing());
    ASSERT_TRUE(test::waitUntil([&] { return !s->glowing(); }, std::chrono::milliseconds(1000)));
    EXPECT_FALSE(s->leftFields()[0]->glow()->on());
}

TEST_F(ComposeScreenTest, GlowLastsTenSecondsByDefault) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    s->_startGlow();
    EXPECT_EQ(s->glowTimer()->interval(), 10000);
    EXPECT_TRUE(s->glowTimer()->isActive());
    // Under reduced motion the pulse shows steady.
    EXPECT_FALSE(s->leftFields()[0]->glow()->running());
    EXPECT_GT(s->leftFields()[0]->glow()->value(), 0);
}

TEST_F(ComposeScreenTest, ShuffleAndRemove) {
    SavedSet set{QStringLiteral("S"), {reactionOf({"A", "B"}, {"C"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    const QList<int> before = s->cards()[0].unknowns;
    s->_shuffleUnknown(0);
    EXPECT_NE(s->cards()[0].unknowns, before);
    // The A here is the letter of the first unknown and not the substance A:
    // SearchStepsThroughTheHits expects the same line for a reaction of barium chloride.
    EXPECT_EQ(s->cardView(0)->unknownLine(), QStringLiteral("A = ?"));

    // Two presses of "O'chirish" remove one card.
    ZmMotion::setReducedOverride(false);
    SavedSet two{QStringLiteral("S"), {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"})}};
    ComposeScreen* t = push(f, new ComposeScreen(two));
    test::spin(std::chrono::milliseconds(400));
    t->_removeCard(0);
    t->_removeCard(0);
    ASSERT_TRUE(test::waitUntil([&] { return t->cards().size() == 1; }));
    // One card left is not proof yet: a second removal could still finish late, so the size is
    // read again after another wait.
    test::spin(std::chrono::milliseconds(400));
    ASSERT_EQ(t->cards().size(), 1);
    EXPECT_EQ(t->cards()[0].reaction, two.items[0]);
}

TEST_F(ComposeScreenTest, TopicModeSavesToTheTopicAndOnClosing) {
    SavedSet set{QStringLiteral("Mavzu"),
                 {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"}), reactionOf({"E"}, {"F"})}};
    QList<QList<ReactionPtr>> got;
    test::ScreenFrame f;
    // Passing a callback is what puts the screen in topic mode: the save button changes its text
    // and there is no button for generating.
    ComposeScreen* s =
        push(f, new ComposeScreen(set, [&](const QList<ReactionPtr>& r) { got.append(r); }));
    EXPECT_TRUE(f.find<QWidget>(QStringLiteral("save_btn")));
    EXPECT_FALSE(f.find<QWidget>(QStringLiteral("generate_btn")));
    EXPECT_EQ(f.find<ZmToolbarButton>(QStringLiteral("save_btn"))->text(),
              QStringLiteral("Mavzuga saqlash"));
    s->_edit(1);
    // Typed but not confirmed with "Tayyor". Saving in the middle of an edit must hand over the
    // card as it was, at its old place, and so must closing the screen.
    s->leftFields()[0]->setText(QStringLiteral("changed"));
    s->_saveToBase();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], set.items);  // the card as it was, in its place
    EXPECT_EQ(f.snack(), QStringLiteral("Mavzuga saqlandi (3 ta zelmoran)"));
    f.nav()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1], set.items);
}

// Back with cards the base does not hold asks first, in the program's own
// question: keeping them is the focused answer (Enter or Escape keep them),
// leaving closes the screen. Without unsaved cards back goes straight back.
TEST_F(ComposeScreenTest, BackAsksBeforeLosingUnsavedCards) {
    test::ScreenFrame f;
    // Presses back and checks that the screen stays exactly when a question is expected. It then
    // waits for that question; without one it returns true, so ASSERT_TRUE can be used on the
    // result.
    auto backTo = [&](ComposeScreen* s, bool asks) {
        s->findChild<QToolButton*>(QStringLiteral("back"))->click();
        test::spin(std::chrono::milliseconds(20));
        EXPECT_EQ(f.nav()->current() == s, asks);
        return asks ? f.waitFor(QStringLiteral("compose_leave_stay")) : true;
    };
    {
        // A new screen without cards, and one opened on a set and left as it
        // was, go straight back.
        ComposeScreen* s = push(f);
        write(s, {"A"}, {});  // fields only: no card yet
        ASSERT_FALSE(s->unsavedCards());
        backTo(s, false);
        // The first screen has been left, so s is pointed at the new one before anything else uses
        // it.
        s = push(f, new ComposeScreen(SavedSet{"Eski", {reactionOf({"A"}, {"B"})}}));
        ASSERT_FALSE(s->unsavedCards());
        backTo(s, false);
    }
    ComposeScreen* s = push(f);
    write(s, {"A"}, {"B"});
    ready(s);
    ASSERT_TRUE(s->unsavedCards());
    ASSERT_TRUE(backTo(s, true));
    EXPECT_EQ(f.find(QStringLiteral("dialog_title"))->property("text").toString(),
              QStringLiteral("Saqlanmagan zelmoranlar"));
    auto* stay = f.find<QPushButton>(QStringLiteral("compose_leave_stay"));
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->text(), QStringLiteral("Qolish"));
    EXPECT_TRUE(test::waitUntil([&] { return stay->hasFocus(); }));
    // A second back while the question stands changes nothing.
    s->findChild<QToolButton*>(QStringLiteral("back"))->click();
    // Time for a second dialog to appear, if the press opened one; the count below must stay at
    // one.
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(f.app.findChildren<QPushButton*>(QStringLiteral("compose_leave_stay")).size(), 1);
    QTest::keyClick(stay, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !f.find(QStringLiteral("compose_leave_stay")); }));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(f.nav()->current(), s);
    EXPECT_EQ(s->cards().size(), 1);

    // Saved, the cards are safe: back goes back. A removed card is a change
    // again; this time the teacher leaves.
    s->_saveToBase();
    ASSERT_TRUE(f.waitFor(QStringLiteral("set_name_field")));
    f.find<QLineEdit>(QStringLiteral("set_name_field"))->setText(QStringLiteral("Yangi"));
    ASSERT_TRUE(f.click(QStringLiteral("name_save")));
    // The click returns before the base is written, so the saved state is awaited.
    ASSERT_TRUE(test::waitUntil([&] { return !s->unsavedCards(); }));
    write(s, {"C"}, {"D"});
    ready(s);
    ASSERT_TRUE(s->unsavedCards());
    // Removes the newest card, C → D, which was not saved. The list is then the saved one again
    // and nothing counts as unsaved, so the check compares with the saved cards and does not just
    // note that something changed.
    s->_removeCard(0);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(s->unsavedCards());
    // Now the saved card is gone as well. The list is empty but differs from the base, so back has
    // to ask.
    s->_removeCard(0);
    test::spin(std::chrono::milliseconds(20));
    ASSERT_TRUE(s->unsavedCards());
    ASSERT_TRUE(backTo(s, true));
    // Becomes null if the screen is deleted on leaving, so the wait below does not compare against
    // a dangling pointer.
    QPointer<ComposeScreen> screen(s);
    ASSERT_TRUE(f.click(QStringLiteral("compose_leave_confirm")));
    ASSERT_TRUE(test::waitUntil([&] { return f.nav()->current() != screen; }));
    EXPECT_EQ(f.nav()->depth(), 1);
    // The base keeps what was saved.
    EXPECT_EQ(BaseStore::load().at(0).items.size(), 1);
}

// In topic mode the cards go to the topic on closing: back asks nothing.
TEST_F(ComposeScreenTest, BackInTopicModeAsksNothing) {
    test::ScreenFrame f;
    QList<QList<ReactionPtr>> got;
    ComposeScreen* s = push(f, new ComposeScreen(SavedSet{"Mavzu", {}},
                                                 [&](const QList<ReactionPtr>& r) { got << r; }));
    write(s, {"A"}, {"B"});
    ready(s);
    // The new card does not count as unsaved, because closing the screen hands it to the topic.
    EXPECT_FALSE(s->unsavedCards());
    s->findChild<QToolButton*>(QStringLiteral("back"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(f.nav()->depth(), 1);
    EXPECT_FALSE(f.find(QStringLiteral("compose_leave_stay")));
    EXPECT_EQ(got[0].size(), 1);
}

TEST_F(ComposeScreenTest, NamingTheSet) {
    // Writes a set to the base directly, without a screen, so there is a name to collide with.
    BaseStore::_write({{QStringLiteral("Kislotalar"), {reactionOf({"X"}, {"Y"})}}});
    QFile file(BaseStore::_file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact bytes are kept to show later that answering no did not even rewrite the file.
    const QByteArray original = file.readAll();
    file.close();

    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    write(s, {"A"}, {"B"});
    ready(s);
    auto save = [&](const QString& name) {
        // The previous name dialog may still be closing; never type into it.
        EXPECT_TRUE(test::waitUntil([&] { return !f.find(QStringLiteral("set_name_field")); }));
        s->_saveToBase();
        EXPECT_TRUE(f.waitFor(QStringLiteral("set_name_field")));
        f.find<QLineEdit>(QStringLiteral("set_name_field"))->setText(name);
        EXPECT_TRUE(f.click(QStringLiteral("name_save")));
        test::spin(std::chrono::milliseconds(30));
    };
    // Spaces alone are no name: the user is told so and nothing is saved.
    save(QStringLiteral("   "));
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == QStringLiteral("Nomini yozing"); }));
    // Another set's name in other letters asks; "Yo'q" leaves the base as it was.
    save(QStringLiteral("KISLOTALAR"));
    ASSERT_TRUE(f.waitFor(QStringLiteral("replace_no")));
    EXPECT_TRUE(f.click(QStringLiteral("replace_no")));
    test::spin(std::chrono::milliseconds(30));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    file.close();
    // The refused name must not stick to the screen, or the next save would take it for the
    // screen's own.
    EXPECT_FALSE(s->setName());

    save(QStringLiteral("Yangi"));
    ASSERT_TRUE(test::waitUntil([&] { return s->setName() == QStringLiteral("Yangi"); }));
    EXPECT_EQ(f.snack(), QStringLiteral("\"Yangi\" bazaga saqlandi (1 ta zelmoran)"));
    // Its own name in other letters replaces without asking.
    save(QStringLiteral("YANGI"));
    ASSERT_TRUE(test::waitUntil([&] { return s->setName() == QStringLiteral("YANGI"); }));
    EXPECT_FALSE(f.find(QStringLiteral("replace_no")));
    const QList<SavedSet> sets = BaseStore::load();
    // "Yangi" was replaced by "YANGI" and not joined by it, so there are two sets with the one
    // written at the start.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1].name, QStringLiteral("YANGI"));
}

TEST_F(ComposeScreenTest, AFailedWriteIsSaidAndLosesNothing) {
    test::ScreenFrame f;
    ComposeScreen* s =
        push(f, new ComposeScreen(SavedSet{QStringLiteral("Eski"), {reactionOf({"A"}, {"B"})}}));
    write(s, {"C"}, {"D"});
    // A folder at the temporary path cannot be opened as a file, so the save fails at its first
    // step, before the real base is touched.
    ASSERT_TRUE(QDir().mkpath(BaseStore::_file() + ".tmp"));
    s->_saveToBase();
    ASSERT_TRUE(f.waitFor(QStringLiteral("set_name_field")));
    f.find<QLineEdit>(QStringLiteral("set_name_field"))->setText(QStringLiteral("Boshqa"));
    ASSERT_TRUE(f.click(QStringLiteral("name_save")));
    ASSERT_TRUE(test::waitUntil(
        [&] { return f.snack().startsWith(QStringLiteral("Bazani saqlab bo'lmadi")); }));
    // The new name is taken on only after a successful write. The cards and the half typed field
    // stay too, so the user can try again.
    EXPECT_EQ(s->setName(), QStringLiteral("Eski"));
    EXPECT_EQ(s->cards().size(), 1);
    EXPECT_EQ(s->leftFields()[0]->textEdit()->text(), QStringLiteral("C"));
}

TEST_F(ComposeScreenTest, TheBaseScreenOpensASetHere) {
    test::ScreenFrame f;
    ASSERT_TRUE(SetScreens::compose());
    const SavedSet set{QStringLiteral("S"), {reactionOf({"A"}, {"B"})}};
    // The base screen reaches this one through a factory. The returned screen is not pushed
    // anywhere here, so the test deletes it itself.
    auto* screen = qobject_cast<ComposeScreen*>(SetScreens::compose()(set));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->setName(), QStringLiteral("S"));
    EXPECT_EQ(screen->cards().size(), 1);
    delete screen;
}

TEST_F(ComposeScreenTest, GenerationGetsTheCardsOldestFirst) {
    QList<ReactionPtr> handed;
    // Stands in for the generating screen: keeps the list it is given and returns a plain widget
    // that can be known by its name.
    SetScreens::generator() = [&](const QList<ReactionPtr>& r) {
        handed = r;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("fake_generator"));
        return w;
    };
    SavedSet set{QStringLiteral("S"), {reactionOf({"A"}, {"B"}), reactionOf({"C"}, {"D"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    s->_generate();
    EXPECT_EQ(f.snack(), QStringLiteral("Avval kamida bitta zelmoranni yozib, 'Tayyor' bosing"));
    ComposeScreen* t = push(f, new ComposeScreen(set));
    // Opens C → D and takes it out of the list. Generating must put it back first, or only one
    // reaction would be handed over.
    t->_edit(0);
    t->_generate();
    ASSERT_TRUE(
        test::waitUntil([&] { return f.nav()->current()->objectName() == "fake_generator"; }));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0], set.items[0]);
    EXPECT_EQ(handed[1]->equation(), set.items[1]->equation());  // rebuilt from the fields
    EXPECT_EQ(f.nav()->routeAt(f.nav()->depth() - 2), t);        // the screen stays below
}

TEST_F(ComposeScreenTest, TheCoefficientBadgeFollowsTheText) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    SubstanceField* field = s->leftFields()[0];
    field->textEdit()->setFocus();
    // The 2 in front of the formula stays a coefficient of normal size, while the digits after
    // letters turn into subscripts.
    QTest::keyClicks(field->textEdit(), "2H2SO4");
    EXPECT_EQ(field->textEdit()->text(), QStringLiteral("2H₂SO₄"));
    EXPECT_EQ(s->current(), field);
    EXPECT_TRUE(field->glow()->isVisible());
    EXPECT_TRUE(field->lockBadge()->isVisible());
    field->coefBadge()->click();
    EXPECT_TRUE(field->keepCoef());
    // With the caret right behind the leading 2, one Backspace deletes the coefficient. The kept
    // mark goes with it, so a coefficient typed later starts unmarked.
    field->textEdit()->setCursorPosition(1);
    QTest::keyClick(field->textEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(field->glow()->isVisible());
    EXPECT_FALSE(field->keepCoef());
    field->textEdit()->setCursorPosition(0);
    QTest::keyClicks(field->textEdit(), "2");
    EXPECT_TRUE(field->glow()->isVisible());
    EXPECT_FALSE(field->coefBadge()->on());
    // Tokens are drawn extra-bold.
    field->setText(QStringLiteral("Hal¹₂ + Me"));
    // Both tokens are found. Hal¹ takes four characters from the start with its index, and the
    // subscript ₂ after it stays outside the bold part.
    ASSERT_EQ(field->textEdit()->boldRanges().size(), 2u);
    EXPECT_EQ(field->textEdit()->boldRanges()[0], std::make_pair(0, 4));
}

TEST_F(ComposeScreenTest, TheStructureEditorChangesTheField) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    SubstanceField* field = s->leftFields()[0];
    field->setText(QStringLiteral("3"));
    // Cancelled: nothing changes.
    s->_editStructure(field);
    test::spin(std::chrono::milliseconds(5));
    EXPECT_FALSE(field->structure());

    // The typed 3 must survive a new drawing, since it is the coefficient of the drawn substance.
    editorAnswer = *benzene();
    s->_editStructure(field);
    ASSERT_TRUE(test::waitUntil([&] { return bool(field->structure()); }));
    EXPECT_EQ(field->textEdit()->text(), QStringLiteral("3"));
    EXPECT_TRUE(field->grossBadge()->isVisible());

    // A wrong typed gross formula goes when the drawing changes.
    field->setUseGross(true);
    // Fits benzene, so it stands until the ring of five below replaces the drawing. It would then
    // contradict the new atoms, so it is cleared and the user is told.
    field->setGrossText(QStringLiteral("C6H6"));
    StructureBuilder b;
    b.ring(5, 0);
    editorAnswer = b.build();
    s->_editStructure(field);
    ASSERT_TRUE(test::waitUntil([&] { return field->grossEdit()->text().isEmpty(); }));
    EXPECT_EQ(f.snack(),
              QStringLiteral("Grafik formula o'zgargani uchun brutto formula tozalandi"));

    // "Olib tashlash": a plain input with the digits again.
    editorAnswer = Structure{};
    s->_editStructure(field);
    ASSERT_TRUE(test::waitUntil([&] { return !field->structure(); }));
    EXPECT_EQ(field->textEdit()->text(), QStringLiteral("3"));
    EXPECT_FALSE(field->useGross());
    EXPECT_FALSE(field->grossBadge()->isVisible());
}

TEST_F(ComposeScreenTest, ASecondHalSetNumbersTokensAndAtoms) {
    test::ScreenFrame f;
    ComposeScreen* s = push(f);
    s->setSets({{"Cl"}}, {});
    // One token is already numbered although there is a single set. The step to two sets must
    // leave it alone and number the bare ones, with the coefficient in "2HHal" kept.
    write(s, {"Hal₂", "Hal²"}, {"2HHal"});
    s->addField(false);
    s->rightFields()[1]->setStructure(halBenzene());
    editorAnswer = *benzene();
    // The second set comes from inside the structure editor and not from the pills, and it has to
    // number the other fields all the same.
    editorSets = PhSets({{"Cl"}, {"Br"}}, {});
    s->_editStructure(s->leftFields()[0]);
    ASSERT_TRUE(test::waitUntil([&] { return s->halSets().size() == 2; }));
    EXPECT_EQ(s->leftFields()[1]->textEdit()->text(), QStringLiteral("Hal²"));
    EXPECT_EQ(s->rightFields()[0]->textEdit()->text(), QStringLiteral("2HHal¹"));
    bool numbered = false;
    // Atoms in drawings carry the same tokens as the text, so the bare Hal atom has to become Hal¹
    // too.
    for (const Atom& a : s->rightFields()[1]->structure()->atoms())
        numbered |= a.el == QStringLiteral("Hal¹");
    EXPECT_TRUE(numbered);
}

TEST_F(ComposeScreenTest, WidthDecidesThePanels) {
    // One pixel below the limit of 700, so the panels are not side by side and the handle between
    // them is hidden.
    test::ScreenFrame f(QSize(699, 700));
    ComposeScreen* s = push(f);
    EXPECT_FALSE(s->sideBySide());
    EXPECT_FALSE(s->dragHandle()->isVisible());
    EXPECT_FALSE(s->emptyState()->isVisible());
    f.app.resize(700, 700);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(s->sideBySide());
    EXPECT_TRUE(s->emptyState()->isVisible());
    f.app.resize(1000, 700);
    test::spin(std::chrono::milliseconds(20));
    // The default share is a quarter of the window: 250 of 1000. Dragging the handle 100 to the
    // left then adds 100.
    EXPECT_EQ(s->panelWidth(), 250);
    EXPECT_EQ(s->cardsPanel()->width(), 250);
    s->dragBy(-100);
    EXPECT_EQ(s->cardsPanel()->width(), 350);
    // The field with the keyboard keeps it when the layout changes form.
    s->leftFields()[0]->textEdit()->setFocus();
    QTest::keyClicks(s->leftFields()[0]->textEdit(), "Na");
    // Going back under the limit rearranges the panels around the fields; the one being typed in
    // must lose neither its text nor the keyboard.
    f.app.resize(600, 700);
    test::spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(s->leftFields()[0]->textEdit()->hasFocus());
    EXPECT_EQ(s->leftFields()[0]->textEdit()->text(), QStringLiteral("Na"));
}

// At 800 x 600 the bar's buttons are icons as large as their icons, and
// "Tayyor" stays in view over the bottom of the editor panel however tall
// the fields grow; pressed there, it makes the card. On a tall window it
// stands in its place below the fields.
TEST_F(ComposeScreenTest, At800x600TheButtonsAreIconsAndTayyorStaysInView) {
    test::ScreenFrame f(QSize(800, 600));
    ComposeScreen* s = push(f);
    auto* search = f.find<QLineEdit>(QStringLiteral("compose_search"));
    for (const char* key : {"save_btn", "generate_btn"}) {
        auto* b = f.find<ZmToolbarButton>(QString::fromLatin1(key));
        ASSERT_TRUE(b && b->compact()) << key;
        EXPECT_EQ(b->size(), b->iconSize() + QSize(18, 18)) << key;
        EXPECT_LE(b->mapTo(&f.app, QPoint(b->width(), 0)).x(), f.app.width()) << key;
    }
    EXPECT_EQ(search->width(), 330);
    // Every pill set and a structure on each side: taller than the window.
    s->setSets({{"F", "Cl"}, {"Br", "I"}}, {{"Na", "K"}});
    s->setConditions(QStringLiteral("FeBr₃"), QStringLiteral("200–400"), {"hν", "Δ"}, true);
    s->leftFields()[0]->setStructure(benzene());
    s->rightFields()[0]->setStructure(benzene());
    s->leftFields()[1]->setText(QStringLiteral("Br2"));
    s->rightFields()[1]->setText(QStringLiteral("HBr"));
    test::spin(std::chrono::milliseconds(30));
    // Guards the test itself: if the fields fitted into the view, the button would be visible
    // without being pinned.
    ASSERT_GT(f.find(QStringLiteral("compose_editor_panel"))->height(),
              s->findChild<QScrollArea*>(QStringLiteral("compose_editor"))->viewport()->height());
    ReadyButton* ready = s->readyButton();
    EXPECT_TRUE(s->readyPinned());
    EXPECT_TRUE(ready->isVisible());
    // The button's place is measured in the window and not in its parent, because the parent
    // changes when it is pinned.
    const QRect inWindow(ready->mapTo(&f.app, QPoint()), ready->size());
    EXPECT_TRUE(f.app.rect().contains(inWindow)) << inWindow.y() << " " << inWindow.height();
    EXPECT_LE(inWindow.right(), s->cardsPanel()->mapTo(&f.app, QPoint()).x());
    // A real click at the pinned place, so something lying over the button would make this fail
    // where calling _ready would not.
    QTest::mouseClick(ready, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return s->cards().size() == 1; }));
    // A tall window has room for it in its place.
    f.app.resize(1280, 1000);
    test::spin(std::chrono::milliseconds(30));
    EXPECT_FALSE(s->readyPinned());
    // Unpinned, the button belongs to its slot in the panel again and scrolls along with the
    // fields.
    EXPECT_EQ(ready->parentWidget(), f.find(QStringLiteral("ready_slot")));
}

TEST_F(ComposeScreenTest, SearchStepsThroughTheHits) {
    SavedSet set{QStringLiteral("S"),
                 {reactionOf({"BaCl₂", "SO₄²⁻"}, {"BaSO₄"}), reactionOf({"H₂SO₄"}, {"H₂O"})}};
    test::ScreenFrame f;
    ComposeScreen* s = push(f, new ComposeScreen(set));
    QTest::keyClicks(s->searchField(), "so4");
    // Two hits are in the barium card and one is in H₂SO₄. The newest card comes first, so the
    // count starts there.
    ASSERT_EQ(s->_hits().size(), 3u);
    EXPECT_EQ(s->searchCounter()->text(), QStringLiteral("1/3"));
    EXPECT_TRUE(s->cardView(0)->unknownLine().isEmpty());  // no unknowns while searching
    EXPECT_TRUE(f.click(QStringLiteral("search_prev")));
    // Stepping back from the first hit goes round to the last, index 2, shown as 3/3. Return steps
    // forward and goes round to the first again.
    EXPECT_EQ(s->currentHit(), 2);
    EXPECT_EQ(s->searchCounter()->text(), QStringLiteral("3/3"));
    QTest::keyClick(s->searchField(), Qt::Key_Return);
    EXPECT_EQ(s->searchCounter()->text(), QStringLiteral("1/3"));
    // Makes the query "so4x", which no card holds, so the counter gives way to a message.
    QTest::keyClicks(s->searchField(), "x");
    EXPECT_EQ(s->searchCounter()->text(), QStringLiteral("Topilmadi"));
    EXPECT_TRUE(f.click(QStringLiteral("search_close")));
    EXPECT_TRUE(s->searchField()->text().isEmpty());
    EXPECT_FALSE(s->searchCounter()->isVisible());
    // The unknowns hidden during the search are back once it is closed.
    EXPECT_EQ(s->cardView(1)->unknownLine(), QStringLiteral("A = ?"));
}

}  // namespace
}  // namespace zm
