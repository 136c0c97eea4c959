// Taking reactions from the teacher's own base into a topic: marks across
// folders, the filters, and the order of what is returned.
#include "app/platform_screens/import_screen.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/ui/zm_empty.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/platform_screens/platform_fixtures.h"

namespace zm {
namespace {

using namespace std::chrono_literals;

// Works on a copy, because reactions are held through shared pointers: writing c through r would
// also change every other list that holds the same reaction.
ReactionPtr withCondition(ReactionPtr r, const QString& c) {
    Reaction copy = *r;
    copy.c = c;
    return makeReaction(std::move(copy));
}

// Reduces reactions to their equation texts, so a comparison covers order and repeats but not
// whether the pointers are the same.
QStringList equations(const QList<ReactionPtr>& list) {
    QStringList out;
    for (const ReactionPtr& r : list) out << r->equation();
    return out;
}

// The base is shared by the whole process, so it is emptied on both sides of a test: before,
// against leftovers, and after, for whichever test comes next.
struct ImportScreenTest : ::testing::Test {
    void SetUp() override { test::clearBase(); }
    void TearDown() override { test::clearBase(); }
};

TEST_F(ImportScreenTest, EdgeCases) {
    const ReactionPtr na = test::reactionOf({"Na"}, {"NaCl"});
    const ReactionPtr k = test::reactionOf({"K"}, {"KCl"});
    const ReactionPtr na2o = test::reactionOf({"Na"}, {"Na₂O"});
    const ReactionPtr fe = test::reactionOf({"Fe"}, {"FeO"});
    const ReactionPtr cracking =
        withCondition(test::reactionOf({"C₈H₁₈"}, {"C₄H₁₀"}), "katalizator");
    // One row of the table: act works on the open screen, then total is compared with the count
    // and the button text. The optional check runs while the screen is still open. A row with
    // total 0 never reaches the comparison with returned.
    struct Case {
        const char* what;
        QList<SavedSet> base;
        std::function<void(ImportScreen&)> act;
        int total;
        QStringList returned;
        std::function<void(ImportScreen&, test::ScreenFrame&)> check = {};
    } cases[] = {
        {"marks in two folders come back folder by folder, each in list order",
         {{"Birinchi", {na, k, na2o}}, {"Ikkinchi", {fe, cracking}}},
         [](ImportScreen& s) {
             // The marks are set against the expected order, second folder first and position 2
             // before 0, so a result in the order of marking would fail.
             s.setFolder(1);
             s.setMarked(1, true);
             s.setFolder(0);
             s.setMarked(2, true);
             s.setMarked(0, true);
         },
         3,
         {"Na → NaCl", "Na → Na₂O", "C₈H₁₈ → C₄H₁₀"}},
        {"with a filter the mark-all button marks only the visible; hidden marks stay",
         {{"Birinchi", {na, k, na2o}}},
         [](ImportScreen& s) {
             // K sits at position 1 and does not match "na", which leaves positions 0 and 2
             // visible. The first press gives 1 + 2 = 3 marks, the second takes the two visible
             // ones away, and the hidden K remains.
             s.setMarked(1, true);
             s.itemFilter()->setText("na");
             s._markAll();
             EXPECT_EQ(s.total(), 3);
             EXPECT_TRUE(s.allMarked());
             s._markAll();  // unmarks the visible only
         },
         1,
         {"K → KCl"}},
        {"a word of the condition finds its reaction",
         {{"Birinchi", {na, cracking}}},
         [](ImportScreen& s) {
             // The word occurs only in the condition, not in either equation. The spaces and
             // capitals show that the filter ignores both.
             s.itemFilter()->setText("  KATALIZ ");
             EXPECT_EQ(s.visibleItems(), std::vector<int>{1});
             s._markAll();
         },
         1,
         {"C₈H₁₈ → C₄H₁₀"}},
        {"a folder hidden by the folder filter stays on the right",
         {{"Birinchi", {na, k}}, {"Ikkinchi", {fe}}},
         [](ImportScreen& s) {
             // Filtering the folder list does not change the current folder: folder 0 is no longer
             // listed, yet its reactions stay visible and setMarked(1) still means its K.
             s.folderFilter()->setText("ikki");
             EXPECT_EQ(s.visibleFolders(), std::vector<int>{1});
             EXPECT_EQ(s.folder(), 0);
             EXPECT_EQ(s.visibleItems(), (std::vector<int>{0, 1}));
             s.setMarked(1, true);
         },
         1,
         {"K → KCl"},
         [](ImportScreen&, test::ScreenFrame& f) {
             EXPECT_TRUE(test::shown(f, "import_card_1"));
             EXPECT_FALSE(test::shown(f, "import_folder_0"));
         }},
        {"an empty base shows only its text and nothing to import",
         {},
         [](ImportScreen&) {},
         0,
         {},
         [](ImportScreen&, test::ScreenFrame& f) {
             auto* empty = test::shown<ZmEmpty>(f, "import_empty");
             ASSERT_TRUE(empty && empty->isVisible());
             EXPECT_EQ(empty->message(),
                       "Baza bo'sh.\n\"Zelmoran tuzish\" oynasida zelmoranlarni yozib, \"Bazaga "
                       "saqlash\" ni bosing.");
             EXPECT_FALSE(test::shown(f, "import_body"));
             EXPECT_FALSE(test::shown<QPushButton>(f, "import_done")->isEnabled());
         }},
        {"the same reaction marked in two folders is returned twice",
         {{"Birinchi", {na}}, {"Ikkinchi", {k, na}}},
         [](ImportScreen& s) {
             // The same reaction is at position 0 in one folder and 1 in the other. Marks belong
             // to a folder and position, so equal reactions are not merged.
             s.setMarked(0, true);
             s.setFolder(1);
             s.setMarked(1, true);
         },
         2,
         {"Na → NaCl", "Na → NaCl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row replaces the base left by the row
        // before it.
        BaseStore::_write(c.base);
        test::ScreenFrame f;
        auto* s = new ImportScreen;
        // The push finishes only when the screen is left, so its task is kept here and awaited
        // after the checks. Awaiting it at once would block before act could run.
        auto pushing = f.nav()->push(s);
        test::spin(20ms);
        c.act(*s);
        test::spin(20ms);
        EXPECT_EQ(s->total(), c.total);
        EXPECT_EQ(test::shown<QPushButton>(f, "import_done")->text(),
                  QStringLiteral("Import qilish (%1)").arg(c.total));
        if (c.check) c.check(*s, f);
        // With nothing marked there is no import to click, so the screen is popped, and the push
        // must then end with an invalid QVariant instead of an empty list.
        if (c.total == 0) {
            f.nav()->pop();
            EXPECT_FALSE(QCoro::waitFor(std::move(pushing)).isValid());
            continue;
        }
        ASSERT_TRUE(f.click("import_done"));
        const QVariant result = QCoro::waitFor(std::move(pushing));
        // A QVariant holding some other type would convert to an empty list, which fails here
        // because every row that gets this far expects at least one equation.
        EXPECT_EQ(equations(result.value<QList<ReactionPtr>>()), c.returned);
    }
}

}  // namespace
}  // namespace zm
