// A platform file's reactions as fetched: an item this program cannot read
// keeps its place, so every position stays the platform's own; the filter
// works on equations normalised once.
#include "app/platform_screens/platform_file_items.h"

#include <gtest/gtest.h>

#include "app/reaction/reaction_json.h"
#include "tests/app/base/base_fixtures.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

TEST(PlatformFileItems, AnUnreadableItemKeepsThePlatformsPositions) {
    const std::vector<Json> items = {
        ReactionJson::toJson(*test::reactionOf({"SO₃", "H₂O"}, {"H₂SO₄"})),
        Json{{"left", "not a list"}},
        ReactionJson::toJson(*test::reactionOf({"Fe", "H₂SO₄"}, {"FeSO₄", "H₂"})),
    };
    const PlatformFileItemsPtr file = PlatformFileItems::read(items);
    EXPECT_EQ(file->fetched, 3);
    EXPECT_EQ(file->unreadable(), 1);
    EXPECT_EQ(file->readable, (std::vector<int>{0, 2}));
    EXPECT_EQ(file->at(1), nullptr);
    ASSERT_TRUE(file->at(2));
    EXPECT_EQ(file->at(2)->right[0]->t, "FeSO₄");

    // "h2so4" finds the subscript digits; past the unreadable item the
    // position is still 2.
    const PlatformFileItems::Rows rows = file->filter("  h2so4 ");
    EXPECT_EQ(rows.positions, (std::vector<int>{0, 2}));
    ASSERT_EQ(rows.hits.size(), 2u);
    const QString first = file->at(0)->equation();
    EXPECT_EQ(first.mid(rows.hits[0][0].start, rows.hits[0][0].end - rows.hits[0][0].start),
              "H₂SO₄");
    EXPECT_EQ(file->filter("feso").positions, (std::vector<int>{2}));
    // A blank filter leaves every readable position, with no hits.
    const PlatformFileItems::Rows all = file->filter("   ");
    EXPECT_EQ(all.positions, (std::vector<int>{0, 2}));
    EXPECT_TRUE(all.hits[0].empty());
    EXPECT_TRUE(file->filter("xyz").positions.empty());
}

}  // namespace
}  // namespace zm
