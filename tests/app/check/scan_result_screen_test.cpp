// The checked-sheet viewer: which buttons and texts a view shows, and the
// per-question chips against the key.

#include "app/check/scan_result_screen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "app/widgets/scan_answer_chips.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// A small white picture encoded in memory. The viewer only displays it, so it need not show a
// sheet.
QByteArray jpeg() {
    QImage image(120, 170, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Three questions, one for each case: A matches the key, the second is left blank, and C stands
// against D. The score of 2 out of 3 is set by hand and does not follow from these lists, so a
// screen showing it must take it from the view.
ScanView readView(const QString& key, QList<int> wrong = {}) {
    ScanView v;
    v.sheetKey = key;
    v.correct = 2;
    v.total = 3;
    v.wrong = wrong;
    v.image = jpeg();
    v.answers = QStringList{"A", "", "C"};
    v.key = QStringList{"A", "B", "D"};
    return v;
}

// The frame is declared before the screen and so is ready when the constructor pushes onto its
// navigator.
struct Shown {
    test::ScreenFrame f{{900, 700}};
    ScanResultScreen* screen = nullptr;
    Shown(QList<ScanView> views, int index) {
        screen = new ScanResultScreen(views, index);
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(20));
    }
    QString text(const QString& key) const {
        // A hidden label reads as empty, like a missing one, so a text check here also proves that
        // the label can be seen.
        auto* l = f.find<QLabel>(key);
        return l && l->isVisible() ? l->text() : QString();
    }
    bool visible(const QString& key) const {
        auto* w = f.find(key);
        return w && w->isVisible();
    }
};

TEST(ScanResultScreen, ButtonsAndTitleFollowThePosition) {
    {
        Shown s({readView("0042")}, 0);
        EXPECT_EQ(s.text("scan_label"), QStringLiteral("Titul: 0042"));
        EXPECT_EQ(s.text("scan_score"), QStringLiteral("2 / 3 to'g'ri"));
        EXPECT_FALSE(s.visible("scan_prev"));
        EXPECT_FALSE(s.visible("scan_next"));
        EXPECT_EQ(s.f.find<QPushButton>("scan_done")->text(), QStringLiteral("Tayyor"));
        EXPECT_TRUE(s.visible("scan_legend"));
        EXPECT_TRUE(s.visible("scan_image"));
    }
    {
        // Index 7 is past the end of two views and is brought back to the last, 1. The "(2 / 2)"
        // appears here but not for the single view above.
        Shown s({readView("N3"), readView("N4")}, 7);
        EXPECT_EQ(s.screen->index(), 1);
        EXPECT_EQ(s.text("scan_label"), QStringLiteral("№4   (2 / 2)"));
        EXPECT_TRUE(s.visible("scan_prev"));
        EXPECT_FALSE(s.visible("scan_next"));
        ASSERT_TRUE(s.f.click("scan_prev"));
        test::spin(std::chrono::milliseconds(10));
        EXPECT_EQ(s.screen->index(), 0);
        EXPECT_TRUE(s.visible("scan_next"));
        EXPECT_FALSE(s.visible("scan_prev"));
    }
    {
        // A negative index is brought up to the first view.
        Shown s({readView("0001"), readView("0002")}, -3);
        EXPECT_EQ(s.screen->index(), 0);
        ASSERT_TRUE(s.f.click("scan_done"));
        EXPECT_TRUE(test::waitUntil([&] { return s.f.nav()->depth() == 1; }));
    }
}

TEST(ScanResultScreen, AFailedSheetShowsItsReasonOnly) {
    // This view still has its image, answers and score. The error alone must make the screen hide
    // them.
    ScanView failed = readView("0001");
    failed.error = QStringLiteral("Burchak belgilari topilmadi");
    // A default view has neither an error nor a key. It is treated as failed too, with a general
    // text in place of the reason.
    ScanView bare;
    Shown s({failed, bare}, 0);
    EXPECT_EQ(s.text("scan_label"), QStringLiteral("Topilmadi"));
    EXPECT_EQ(s.text("scan_error_text"), QStringLiteral("Burchak belgilari topilmadi"));
    EXPECT_FALSE(s.visible("scan_legend"));
    EXPECT_FALSE(s.visible("scan_chips_btn"));
    EXPECT_FALSE(s.visible("scan_image"));
    EXPECT_EQ(s.f.find<QPushButton>("scan_done")->text(), QStringLiteral("Yopish"));
    ASSERT_TRUE(s.f.click("scan_next"));
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(s.text("scan_error_text"), QStringLiteral("Varaq o'qilmadi."));
}

TEST(ScanResultScreen, WrongQuestionsAreListedByLabelOrNumber) {
    // When labels are given they replace the numbers: "2B, 4D" is listed and not "2, 4".
    ScanView match = readView("N1", {2, 4});
    match.wrongLabels = QStringList{"2B", "4D"};
    Shown s({readView("0001", {2, 3}), match}, 0);
    EXPECT_EQ(s.text("scan_wrong"), QStringLiteral("Xato yoki belgilanmagan: 2, 3"));
    ASSERT_TRUE(s.f.click("scan_next"));
    test::spin(std::chrono::milliseconds(10));
    EXPECT_EQ(s.text("scan_wrong"), QStringLiteral("Xato yoki belgilanmagan: 2B, 4D"));
}

TEST(ScanResultScreen, ChipsCompareEachAnswerWithTheKey) {
    // The wrong list counts questions from 1. Question 2 is in it as well, but its empty answer
    // makes the chip blank-coloured instead of wrong.
    const QList<ScanChip> chips = scanChips(QStringList{"A", "", "C"}, {"A", "B", "D"}, {2, 3});
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].text, QStringLiteral("A"));
    EXPECT_EQ(chips[0].colour, kChipRight);
    EXPECT_EQ(chips[1].text, QStringLiteral("–"));
    EXPECT_EQ(chips[1].colour, kChipBlank);
    EXPECT_EQ(chips[1].hint, QStringLiteral("2-savol: belgilanmagan, kalit: B"));
    EXPECT_EQ(chips[2].text, QStringLiteral("C"));
    EXPECT_EQ(chips[2].colour, kChipWrong);
    EXPECT_EQ(chips[2].hint, QStringLiteral("3-savol: C, kalit: D"));

    // Without the pupil's answers only the wrong list decides; unkeyed rows get no chip.
    const QList<ScanChip> bare = scanChips(std::nullopt, {"A", "", "C"}, {3});
    // Question 2 has an empty key and is left out, so the second chip is question 3. Chips must be
    // matched by number, not by their place in the list.
    ASSERT_EQ(bare.size(), 2);
    EXPECT_EQ(bare[0].number, 1);
    // Not being in the wrong list means right, so the letter is taken from the key. For a wrong
    // one the pupil's letter is unknown, hence the cross.
    EXPECT_EQ(bare[0].text, QStringLiteral("A"));
    EXPECT_EQ(bare[0].hint, QStringLiteral("1-savol: A"));
    EXPECT_EQ(bare[1].text, QStringLiteral("✕"));
    EXPECT_EQ(bare[1].colour, kChipWrong);
    EXPECT_EQ(bare[1].hint, QStringLiteral("3-savol: noto'g'ri, kalit: C"));

    Shown s({readView("0001", {2, 3})}, 0);
    ASSERT_TRUE(s.f.click("scan_chips_btn"));
    // The name carries the question number, not an index: chip_2 is question 2, the blank one.
    ASSERT_TRUE(s.f.waitFor("chip_2"));
    EXPECT_EQ(s.f.find("chip_2")->toolTip(), QStringLiteral("2-savol: belgilanmagan, kalit: B"));
    EXPECT_EQ(s.text("scan_chips_title"), QStringLiteral("Javoblar: 2 / 3 to'g'ri"));
}

}  // namespace
}  // namespace zm
