/*
 * Checks that stored texts and lists survive into a new Preferences object, and that a store that
 * cannot be reached reports it instead of losing data. The tests share one file and one static
 * failure switch, so the fixture resets both around them.
 */
#include "app/utils/preferences.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zm {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // Removed beforehand as well, since an aborted earlier run may have left the file behind.
    void SetUp() override { QFile::remove(Preferences::filePath()); }
    void TearDown() override {
        // The switch is static and would carry over into the next test if an ASSERT ended this one
        // early.
        Preferences::failForTesting(false);
        QFile::remove(Preferences::filePath());
    }
};

TEST_F(PreferencesTest, TextsAndListsOfTextsComeBackFromANewStore) {
    {
        // This store is destroyed at the end of the block, before the second one is built to read
        // the values.
        Preferences prefs;
        EXPECT_FALSE(prefs.text("a"));
        EXPECT_FALSE(prefs.textList("l"));
        EXPECT_TRUE(prefs.setText("a", "qiymat, \"bir\"\nikki"));
        EXPECT_TRUE(prefs.setTextList("l", {"x", "y,z", ""}));
        EXPECT_TRUE(prefs.setTextList("one", {"yolg'iz"}));
        EXPECT_TRUE(prefs.setTextList("none", {}));
        EXPECT_TRUE(prefs.setText("gone", "1"));
        EXPECT_TRUE(prefs.remove("gone"));
        EXPECT_EQ(prefs.status(), Preferences::Status::Ok);
    }
    Preferences again;
    EXPECT_EQ(again.text("a"), "qiymat, \"bir\"\nikki");
    EXPECT_EQ(again.textList("l"), (QStringList{"x", "y,z", ""}));
    EXPECT_EQ(again.textList("one"), QStringList{"yolg'iz"});
    EXPECT_EQ(again.textList("none"), QStringList{});  // there, and empty
    EXPECT_FALSE(again.text("gone"));
    EXPECT_FALSE(again.contains("gone"));
}

TEST_F(PreferencesTest, AFailingStoreSaysSoAndReadsNothing) {
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.setText("kept", "1"));
    }
    Preferences::failForTesting(true);
    // Built after the switch is set, so the failure already shows in status() before a read or
    // write is tried.
    Preferences prefs;
    EXPECT_EQ(prefs.status(), Preferences::Status::AccessError);
    EXPECT_FALSE(prefs.text("kept"));
    EXPECT_FALSE(prefs.setText("new", "1"));
    EXPECT_FALSE(prefs.setTextList("list", {"a"}));
    EXPECT_FALSE(prefs.remove("kept"));
    Preferences::failForTesting(false);
    Preferences after;
    EXPECT_EQ(after.text("kept"), "1");  // nothing was removed
    EXPECT_FALSE(after.contains("new"));
}

}  // namespace
}  // namespace zm
