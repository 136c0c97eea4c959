/*
 * Checks the rules behind the reaction condition inputs, first as plain function calls and then
 * through the dialogs that use them. The dialog tests share a fixture: a show function opens a
 * dialog on the frame's navigator and returns a coroutine task, the test finds widgets by object
 * name and drives them, and the task finishes on save with a value or on cancel with nullopt. The
 * fixture also swaps process-wide settings, the motion override and the YouTube checker, and puts
 * them back after the test.
 */
#include "app/compose/condition_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "app/compose/condition_rules.h"
#include "app/compose/mark_catalogue.h"
#include "app/compose/marks_dialog.h"
#include "app/theme/zm_motion.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/fake_oembed.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// A submit yields either a value or an error, so each row fills one and leaves the other nullopt.
// The rows also fix the limits: five digits, two decimals, a letter O among zeros and non-ASCII
// digits are all refused.
TEST(ConditionRules, TemperatureSubmit) {
    struct Case {
        // Raw text of the two input fields. The second may be empty, which means a single
        // temperature, but a blank first field is an error of its own even when the second holds
        // 300.
        const char* a;
        const char* b;
        std::optional<QString> value;
        std::optional<QString> error;
    } cases[] = {
        {"1,5", "", QStringLiteral("1.5"), std::nullopt},
        {"-20", "", QStringLiteral("-20"), std::nullopt},
        {"12345", "", std::nullopt, QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)")},
        {"2.55", "", std::nullopt, QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)")},
        {"200", "4OO", std::nullopt, QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)")},
        {"  ", "300", std::nullopt, QStringLiteral("Haroratni raqam bilan yozing")},
        {"400", "200", QStringLiteral("200–400"), std::nullopt},
        {"-5", "-10", QStringLiteral("-10–-5"), std::nullopt},
        {"250", "250", QStringLiteral("250"), std::nullopt},
        {"250", "250.0", QStringLiteral("250–250.0"), std::nullopt},
        {"٢٥٠", "", std::nullopt, QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)")},
    };
    // A comma becomes a point ("1,5" gives "1.5") and a reversed pair is put in ascending order
    // ("400", "200" gives "200–400"). Equal ends collapse only when their text matches: "250",
    // "250" gives "250", while "250", "250.0" stays a range.
    for (const Case& c : cases) {
        // Names the row by its first field only. Two rows start with "250", so there the compared
        // values tell which one failed.
        SCOPED_TRACE(c.a);
        const TemperatureSubmit s =
            submitTemperature(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.error, c.error);
    }
    // Splitting reverses the joining above. The separator is an en dash, distinct from the hyphen
    // that marks negatives, as in "-10–-5". A single value leaves the second part empty.
    EXPECT_EQ(splitTemperature(QStringLiteral("200–400")),
              std::make_pair(QStringLiteral("200"), QStringLiteral("400")));
    EXPECT_EQ(splitTemperature(QStringLiteral("250")),
              std::make_pair(QStringLiteral("250"), QString()));
}

TEST(ConditionRules, PillTexts) {
    QStringList glyphs;
    int n = 1;
    // Each count is fed back in to get the next one. Five rounds are needed to see the cycle: four
    // different glyphs, then "A" again.
    for (int i = 0; i < 5; ++i) {
        glyphs.append(unknownGlyph(n));
        n = nextUnknownCount(n);
    }
    EXPECT_EQ(glyphs, (QStringList{"A", "A-B", "A-C", "A-D", "A"}));
    // With no marks the label is the bare word, without a colon. With four, the first two are
    // spelled out and the rest become "+2".
    EXPECT_EQ(marksLabel({}), QStringLiteral("Belgi"));
    EXPECT_EQ(marksLabel({"Δ"}), QStringLiteral("Belgi: Δ"));
    // Every mark is shown or counted.
    EXPECT_EQ(marksLabel({"Δ", "hν", "p", "[O]"}), QStringLiteral("Belgi: Δ, hν +2"));
}

// The catalogue as teachers read it: every group's name, and every mark's
// symbol and meaning, in order ("−" is the minus sign, not a hyphen).
TEST(MarkCatalogue, HoldsTheSixGroups) {
    struct Group {
        const char* name;
        std::vector<std::pair<const char*, const char*>> items;
    };
    // A second, independent copy of the catalogue, so a change to a symbol, a meaning or the order
    // there has to be repeated here.
    const std::vector<Group> want{
        {"Yorug'lik, issiqlik, energiya",
         {{"hν", "Yorug'lik ta'sirida (fotokimyoviy zelmoran, fotosintez, alkanlarni galogenlash)"},
          {"UV", "Ultrabinafsha nurlar ta'sirida"},
          {"Δ", "Qizdirilganda (issiqlik berilganda)"},
          {"t°", "Yuqori haroratda"},
          {"°C", "Selsiy gradusi (harorat birligi, masalan 500 °C)"},
          {"γ", "Gamma-nurlanish ta'sirida (radioliz)"},
          {"MW", "Mikroto'lqinli nurlanish"}}},
        {"Bosim", {{"p", "Bosim ostida"}, {"p↑", "Yuqori bosim ostida"}}},
        {"Muhit",
         {{"[H⁺]", "Kislotali muhit"},
          {"H₃O⁺", "Kislota eritmasi (masalan, gidroliz)"},
          {"[OH⁻]", "Ishqoriy (ishqor) muhit"}}},
        {"Eritma va holat",
         {{"gaz faza", "Gaz fazada"},
          {"qattiq", "Qattiq fazada (qattiq moddalar aralashmasi, qo'shib suyuqlantirish)"}}},
        {"Oksidlanish, qaytarilish, almashinish",
         {{"[O]", "Oksidlanish (oksidlovchi ta'sirida)"},
          {"[H]", "Qaytarilish (vodorod ajralib chiqish paytida / qaytaruvchi)"},
          {"+H₂", "Gidrogenlash (vodorod birikishi)"},
          {"\u2212H₂", "Degidrogenlash (vodorod ajralishi)"},
          {"+H₂O", "Gidratatsiya (suv birikishi)"},
          {"\u2212H₂O", "Degidratatsiya (suv ajralishi)"},
          {"\u2212HCl", "HCl ajralishi (degidrogalogenlash)"}}},
        {"Gaz va cho'kma",
         {{"↓", "Cho'kma tushadi (pastga qaragan strelka)"},
          {"↑", "Gaz ajraladi (yuqoriga qaragan strelka)"}}},
    };
    const QList<MarkGroup>& groups = kMarkGroups();
    // Must stop the test on a mismatch, because the loop below indexes the real groups by the
    // expected count. The item count is asserted for the same reason.
    ASSERT_EQ(groups.size(), qsizetype(want.size()));
    QStringList symbols;
    for (size_t g = 0; g < want.size(); ++g) {
        const MarkGroup& got = groups[qsizetype(g)];
        EXPECT_EQ(got.name, QString::fromUtf8(want[g].name));
        ASSERT_EQ(got.items.size(), qsizetype(want[g].items.size())) << want[g].name;
        for (size_t i = 0; i < want[g].items.size(); ++i) {
            EXPECT_EQ(got.items[qsizetype(i)].symbol, QString::fromUtf8(want[g].items[i].first));
            EXPECT_EQ(got.items[qsizetype(i)].meaning, QString::fromUtf8(want[g].items[i].second))
                << want[g].items[i].first;
            // Flattens the expected groups in reading order, to be compared with the flat list: 7
            // + 2 + 3 + 2 + 7 + 2 = 23.
            symbols << QString::fromUtf8(want[g].items[i].first);
        }
    }
    // Every symbol, group after group: 23 of them.
    EXPECT_EQ(kAllMarkSymbols(), symbols);
    EXPECT_EQ(symbols.size(), 23);
    // The same formula typed with a hyphen is a different string and must not count as a catalogue
    // mark.
    EXPECT_FALSE(kAllMarkSymbols().contains(QStringLiteral("-H₂O")));
}

class ConditionDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ZmMotion::setReducedOverride(true);
        saved = youtubeChecker();
    }
    // The checkers installed by the tests capture a server that is local to the test body, so one
    // left in place would hold a dangling reference.
    void TearDown() override {
        youtubeChecker() = saved;
        ZmMotion::setReducedOverride(std::nullopt);
    }
    // Runs the event loop until the dialog's task finishes, then takes its result. On a timeout it
    // records a failure and returns nullopt instead of blocking in waitFor. The task is moved
    // from, so await it once only.
    template <typename T>
    static std::optional<T> await(QCoro::Task<std::optional<T>>& task) {
        EXPECT_TRUE(test::waitUntil([&] { return task.isReady(); }));
        return task.isReady() ? QCoro::waitFor(std::move(task)) : std::nullopt;
    }
    YoutubeChecker saved;
    test::ScreenFrame f;
};

TEST_F(ConditionDialogs, TemperatureOpensARangeAndKeepsBadInputOpen) {
    auto task = showTempDialog(f.nav(), QStringLiteral("200–400"));
    ASSERT_TRUE(f.waitFor("temp_1"));
    EXPECT_EQ(f.find<QLineEdit>("temp_1")->text(), QStringLiteral("200"));
    EXPECT_EQ(f.find<QLineEdit>("temp_2")->text(), QStringLiteral("400"));
    EXPECT_TRUE(f.find("temp_remove"));
    f.find<QLineEdit>("temp_1")->setText(QStringLiteral("12345"));
    ASSERT_TRUE(f.click("temp_save"));
    // Nothing signals that a save was refused, so the loop runs briefly to give a wrongly accepted
    // one time to finish the task.
    test::spin(std::chrono::milliseconds(20));
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(f.find<QLabel>("temp_error")->text(),
              QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)"));
    // The fields now hold 500 and "1,5", so the answer shows both the comma rule and the
    // reordering: "1.5–500".
    f.find<QLineEdit>("temp_1")->setText(QStringLiteral("500"));
    f.find<QLineEdit>("temp_2")->setText(QStringLiteral("1,5"));
    ASSERT_TRUE(f.click("temp_save"));
    EXPECT_EQ(await(task), QStringLiteral("1.5–500"));

    // Not set before: no "Olib tashlash"; cancel answers nothing.
    ASSERT_TRUE(test::waitUntil([&] { return !f.find("temp_dialog"); }));
    // Opened only once the first dialog is gone, since both use the same object names and a lookup
    // could find the old field.
    auto none = showTempDialog(f.nav(), QString());
    ASSERT_TRUE(f.waitFor("temp_1"));
    EXPECT_FALSE(f.find("temp_remove"));
    ASSERT_TRUE(f.click("temp_cancel"));
    EXPECT_EQ(await(none), std::nullopt);
}

TEST_F(ConditionDialogs, CatalystTypesFormulasAndSuperscripts) {
    auto task = showCatalystDialog(f.nav(), QString());
    ASSERT_TRUE(f.waitFor("catalyst_field"));
    EXPECT_FALSE(f.find("catalyst_remove"));
    auto* field = f.find<QLineEdit>("catalyst_field");
    field->setFocus();
    QTest::keyClicks(field, "MnO2");
    ASSERT_TRUE(f.click("cat_sup"));
    // keyClicks sends its events straight to the given widget, focused or not, so only this line
    // shows that a user could go on typing after pressing the button.
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "2+");
    ASSERT_TRUE(f.click("catalyst_save"));
    // Digits typed after letters become subscripts, and after the button "2+" becomes superscript:
    // "MnO2" then "2+" gives "MnO₂²⁺".
    EXPECT_EQ(await(task), QStringLiteral("MnO₂²⁺"));
}

TEST_F(ConditionDialogs, VideoLinkMustBeCheckedBeforeSaving) {
    test::FakeOembed server(200, R"({"title":"<b>Natriy</b> va suv","type":"video"})");
    // Runs the real check with only its oEmbed endpoint pointed at the local server, so the reply
    // is still fetched and parsed.
    youtubeChecker() = [&server](QString link) {
        YoutubeCheckOptions options;
        options.site.oembed = server.endpoint();
        return checkYoutube(std::move(link), options);
    };
    const QString stored = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    auto task = showYoutubeDialog(f.nav(), stored);
    ASSERT_TRUE(f.waitFor("youtube_field"));
    auto* status = f.find<QLabel>("youtube_status");
    auto* save = f.find<QPushButton>("youtube_save");
    // A stored link opens as already accepted, with save enabled before any check is requested.
    EXPECT_TRUE(status->text().contains(QStringLiteral("Havola ishlaydi: Saqlangan havola")));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(f.find("youtube_remove"));
    auto* field = f.find<QLineEdit>("youtube_field");
    // Changing the text withdraws the acceptance; going back to the stored link restores it
    // without a new check.
    field->setText(QStringLiteral("https://youtu.be/a_B-c1D2e3F"));
    EXPECT_FALSE(save->isEnabled());
    field->setText(stored);
    EXPECT_TRUE(save->isEnabled());
    field->setText(QStringLiteral("https://youtu.be/a_B-c1D2e3F"));
    ASSERT_TRUE(f.click("youtube_check"));
    ASSERT_TRUE(test::waitUntil([&] { return save->isEnabled(); }));
    // The remote title is text, never markup.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("<b>Natriy</b> va suv")));
    ASSERT_TRUE(f.click("youtube_save"));
    // The short link is saved in the long watch form, with the case, underscore and hyphen of its
    // id unchanged.
    EXPECT_EQ(await(task), QStringLiteral("https://www.youtube.com/watch?v=a_B-c1D2e3F"));
}

TEST_F(ConditionDialogs, ALateCheckIsDropped) {
    test::FakeOembed silent(0, {});  // never answers
    youtubeChecker() = [&silent](QString link) {
        YoutubeCheckOptions options;
        options.site.oembed = silent.endpoint();
        options.timeout = std::chrono::milliseconds(300);
        return checkYoutube(std::move(link), options);
    };
    auto task = showYoutubeDialog(f.nav(), QString());
    ASSERT_TRUE(f.waitFor("youtube_field"));
    EXPECT_FALSE(f.find("youtube_remove"));
    f.find<QLineEdit>("youtube_field")->setText(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    ASSERT_TRUE(f.click("youtube_check"));
    // Cancelling only after the request has arrived ensures that the check is still running when
    // the dialog closes.
    ASSERT_TRUE(test::waitUntil([&] { return silent.requests == 1; }));
    ASSERT_TRUE(f.click("youtube_cancel"));
    EXPECT_EQ(await(task), std::nullopt);
    // The wait must stay longer than the 300 ms timeout set above, or the test would end before
    // the late result arrives.
    test::spin(std::chrono::milliseconds(500));  // the check times out after the dialog is gone
    EXPECT_FALSE(f.find("youtube_status"));
}

TEST_F(ConditionDialogs, MarksKeepTheOrderOfChoosing) {
    // "Δ" is in the catalogue and opens as a checked button; "kons." is not, so it appears as a
    // custom chip. Both count in "Saqlash (2)".
    auto task = showMarksDialog(f.nav(), {QStringLiteral("Δ"), QStringLiteral("kons.")});
    ASSERT_TRUE(f.waitFor("marks_save"));
    EXPECT_EQ(f.find<QPushButton>("marks_save")->text(), QStringLiteral("Saqlash (2)"));
    EXPECT_TRUE(f.find<QPushButton>(QStringLiteral("mark_Δ"))->isChecked());
    EXPECT_TRUE(f.find<QPushButton>("mark_custom_chip"));
    ASSERT_TRUE(f.click("marks_clear"));
    EXPECT_EQ(f.find<QPushButton>("marks_save")->text(), QStringLiteral("Saqlash"));
    ASSERT_TRUE(f.click(QStringLiteral("mark_hν")));
    ASSERT_TRUE(f.click(QStringLiteral("mark_Δ")));
    auto* custom = f.find<QLineEdit>("mark_custom");
    custom->setFocus();
    QTest::keyClicks(custom, "H2SO4");
    EXPECT_EQ(custom->text(), QStringLiteral("H₂SO₄"));
    // The two lengths mark the limit: 25 characters are refused and 24 accepted. Return adds the
    // mark just as the button does, and an empty input shows that it was taken.
    custom->setText(QString(25, QLatin1Char('x')));
    ASSERT_TRUE(f.click("mark_add"));
    EXPECT_EQ(custom->text().size(), 25);  // too long: kept in the input, not added
    custom->setText(QString(24, QLatin1Char('y')));
    QTest::keyClick(custom, Qt::Key_Return);
    EXPECT_TRUE(custom->text().isEmpty());
    ASSERT_TRUE(f.click("marks_save"));
    EXPECT_EQ(await(task), (QStringList{"hν", "Δ", QString(24, QLatin1Char('y'))}));

    ASSERT_TRUE(test::waitUntil([&] { return !f.find("marks_dialog"); }));
    auto cancelled = showMarksDialog(f.nav(), {});
    ASSERT_TRUE(f.waitFor("marks_save"));
    ASSERT_TRUE(f.click(QStringLiteral("mark_hν")));
    ASSERT_TRUE(f.click("marks_cancel"));
    // Cancel drops the mark just chosen and answers nullopt, which a caller can tell apart from an
    // empty list.
    EXPECT_EQ(await(cancelled), std::nullopt);
}

}  // namespace
}  // namespace zm
