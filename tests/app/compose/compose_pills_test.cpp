#include <gtest/gtest.h>

#include <QPushButton>

#include "app/compose/compose_controls.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_controller.h"
#include "app/compose/substance_field.h"
#include "app/structure/structure_builder.h"
#include "app/theme/zm_motion.h"
#include "app/widgets/pill_button.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

class ComposePills : public ::testing::Test {
protected:
    void SetUp() override {
        // The override is static, so it would reach later tests; TearDown takes it back with
        // nullopt.
        ZmMotion::setReducedOverride(true);
        saved = ComposeScreen::elementPicker();
        // The lambda captures the fixture, so it must not stay in the static picker after the
        // test. TearDown puts the saved picker back for that reason.
        ComposeScreen::elementPicker() =
            [this](QWidget*, QString kind,
                   QStringList initial) -> QCoro::Task<std::optional<QStringList>> {
            asked.append(kind);
            askedWith = initial;
            // While `answer` is empty this is a cancelled dialog; a list is the chosen elements.
            co_return answer;
        };
        screen = new ComposeScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
    }
    void TearDown() override {
        ComposeScreen::elementPicker() = saved;
        ZmMotion::setReducedOverride(std::nullopt);
    }
    static void tap(QWidget* w) {
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps a null
        // widget from being clicked.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::spin(std::chrono::milliseconds(5));
    }
    QString text(int i, bool left = true) const {
        return (left ? screen->leftFields() : screen->rightFields())[i]->textEdit()->text();
    }

    test::ScreenFrame f;
    ComposeScreen* screen = nullptr;
    ComposeScreen::ElementPicker saved;
    QStringList asked;
    QStringList askedWith;
    // Stays in force for later taps until a test sets it again.
    std::optional<QStringList> answer;
};

TEST_F(ComposePills, UnknownsCycleAndSuperscriptKeepsTheCaret) {
    auto* n = f.find<PillButton>("unknowns_btn");
    QStringList glyphs;
    // The glyph is read before the tap, so five rounds show the start, three steps and the return
    // to "A". The fifth tap then moves on to two unknowns, which is what the label check below
    // expects.
    for (int i = 0; i < 5; ++i) {
        glyphs.append(n->icon());
        tap(n);
    }
    EXPECT_EQ(glyphs, (QStringList{"A", "A-B", "A-C", "A-D", "A"}));
    EXPECT_EQ(n->label(), QStringLiteral("Noma'lum 2 ta"));

    QLineEdit* edit = screen->leftFields()[0]->textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "SO4");
    // Typed digits become subscripts after a letter; after this button the typed "2-" becomes
    // superscript. The button must not take the focus, or the next keys would miss the field.
    tap(f.find("sup_btn"));
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "2-");
    EXPECT_EQ(edit->text(), QStringLiteral("SO₄²⁻"));
}

TEST_F(ComposePills, ConditionsShowOnThePillsAndTheArrow) {
    // Three marks are given, but the pill has room for two: it shows Δ and hν and counts the third
    // as "+1".
    screen->setConditions(QStringLiteral("Pt"), QStringLiteral("200–400"), {"Δ", "hν", "p"}, true);
    EXPECT_EQ(f.find<PillButton>("catalyst_btn")->label(), QStringLiteral("Katalizator: Pt"));
    EXPECT_EQ(f.find<PillButton>("temp_btn")->label(), QStringLiteral("Harorat: 200–400 °C"));
    EXPECT_EQ(f.find<PillButton>("marks_btn")->label(), QStringLiteral("Belgi: Δ, hν +1"));
    EXPECT_TRUE(f.find<PillButton>("reversible_btn")->active());
    tap(f.find("reversible_btn"));
    EXPECT_FALSE(screen->reversible());
    EXPECT_FALSE(screen->arrow()->reversible());
    // The catalyst dialog's answer reaches the arrow.
    screen->_editCatalyst();
    // The dialog is not sure to be up when _editCatalyst returns, so its field is awaited before
    // it is used.
    ASSERT_TRUE(f.waitFor("catalyst_field"));
    f.find<QLineEdit>("catalyst_field")->setText(QStringLiteral("MnO₂"));
    ASSERT_TRUE(f.click("catalyst_save"));
    ASSERT_TRUE(test::waitUntil([&] { return screen->catalyst() == QStringLiteral("MnO₂"); }));
    EXPECT_TRUE(screen->arrow()->label().startsWith(QStringLiteral("MnO₂")));
}

TEST_F(ComposePills, TheFirstSetIsChosenThenTheTokenWritten) {
    // Cancelled: nothing changes.
    tap(f.find("Hal_btn"));
    EXPECT_EQ(asked, QStringList{"Hal"});
    EXPECT_TRUE(screen->halSets().isEmpty());

    QLineEdit* edit = screen->leftFields()[1]->textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "HH");
    // With the caret between the two letters, "HH" becomes "HHalH": the token goes in at the caret
    // and not at the end.
    edit->setCursorPosition(1);
    answer = QStringList{"Cl", "Br"};
    tap(f.find("Hal_btn"));
    ASSERT_TRUE(test::waitUntil([&] { return screen->halSets().size() == 1; }));
    EXPECT_EQ(text(1), QStringLiteral("HHalH"));
    EXPECT_EQ(f.find<QPushButton>("Hal_chip_0")->text(), QStringLiteral("Hal: Cl, Br"));
    // One set: a tap writes the bare token.
    tap(f.find("Hal_btn"));
    EXPECT_EQ(text(1), QStringLiteral("HHalHalH"));

    // A second set numbers the bare tokens and goes at the end.
    screen->rightFields()[0]->setText(QStringLiteral("Hal₂"));
    // The new set turns each bare Hal into Hal¹, in the right field too, where the index goes
    // before the subscript: "Hal₂" becomes "Hal¹₂". The token of the new set, Hal², is added to
    // the left field being edited.
    answer = QStringList{"F", "I"};
    tap(f.find("Hal_add"));
    ASSERT_TRUE(test::waitUntil([&] { return screen->halSets().size() == 2; }));
    EXPECT_EQ(text(1), QStringLiteral("HHal¹Hal¹HHal²"));
    EXPECT_EQ(text(0, false), QStringLiteral("Hal¹₂"));
    EXPECT_EQ(f.find<QPushButton>("Hal_chip_1")->text(), QStringLiteral("Hal²: F, I"));

    // Editing a set through its chip changes no formula.
    answer = QStringList{"Cl", "At"};
    tap(f.find("Hal_chip_0"));
    ASSERT_TRUE(test::waitUntil([&] { return screen->halSets()[0] == QStringList{"Cl", "At"}; }));
    // The picker is opened with the set as it stood before the edit, so the user changes it and
    // does not start from nothing.
    EXPECT_EQ(askedWith, (QStringList{"Cl", "Br"}));
    EXPECT_EQ(text(1), QStringLiteral("HHal¹Hal¹HHal²"));
}

TEST_F(ComposePills, TheMenuPicksASetAndThreeSetsOfferNoMore) {
    screen->setSets({{"F", "Cl"}, {"Br", "I"}}, {});
    QLineEdit* edit = screen->leftFields()[0]->textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "CH3");
    edit->setCursorPosition(1);
    tap(f.find("Hal_btn"));
    ASSERT_TRUE(f.waitFor("popup_item_2"));
    EXPECT_EQ(f.find<QPushButton>("popup_item_2")->text(), QStringLiteral("+ Yangi galogen"));
    // Menu items count from 0 and token indexes from 1, so item 1 writes Hal² at the caret: "CH₃"
    // becomes "CHal²H₃".
    ASSERT_TRUE(f.click("popup_item_1"));
    EXPECT_EQ(text(0), QStringLiteral("CHal²H₃"));
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("popup_layer"); }));

    // A dismissed menu changes nothing.
    tap(f.find("Hal_btn"));
    ASSERT_TRUE(f.waitFor("popup_layer"));
    QTest::keyClick(f.find("popup_layer"), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("popup_layer"); }));
    EXPECT_EQ(text(0), QStringLiteral("CHal²H₃"));

    screen->setSets({{"F", "Cl"}, {"Br", "I"}, {"Cl", "I"}}, {});
    EXPECT_TRUE(test::waitUntil([&] { return !f.find("Hal_add"); }));
    // Items 0 to 2 are now the three sets. A fourth item would be the offer to add one, which is
    // gone at three.
    tap(f.find("Hal_btn"));
    ASSERT_TRUE(f.waitFor("popup_item_2"));
    EXPECT_FALSE(f.find("popup_item_3"));
}

TEST_F(ComposePills, ATokenGoesToTheFirstTypedLeftField) {
    // One metal set is enough for the bare token, so the taps below write Me without a menu.
    screen->setSets({}, {{"Na", "K"}});
    StructureBuilder b;
    b.benzene();
    screen->leftFields()[0]->setStructure(std::make_shared<const Structure>(b.build()));
    // Untouched fields: the first left one without a drawing.
    tap(f.find("Me_btn"));
    EXPECT_EQ(text(1), QStringLiteral("Me"));
    // A drawn current field sends it there too.
    screen->leftFields()[0]->textEdit()->setFocus();
    tap(f.find("Me_btn"));
    EXPECT_EQ(text(1), QStringLiteral("MeMe"));
}

}  // namespace
}  // namespace zm
