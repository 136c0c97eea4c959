/*
 * Ties the data folder to APPDATA and, in a test run, the session files to the system's temp
 * folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/utils/data_folder.h"

using namespace zm;

TEST(DataFolder, LiesUnderAppdataAndIsOwnerOnly) {
    const QString root = qEnvironmentVariable("APPDATA");
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(appDataRoot(), root);
    const QString folder = dataFolder();
    EXPECT_EQ(folder, QDir(root).filePath("VivazozadeVuzarovo"));
    QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // The mask keeps just the two read bits, so the result is empty only if neither group nor
    // others may read.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(dataFile("baza.json"), QDir(folder).filePath("baza.json"));
}

TEST(DataFolder, TestRunsKeepSessionFilesInTheTestFolder) {
    ASSERT_TRUE(isTestRun());
    EXPECT_EQ(sessionFolder(), QDir(QDir::tempPath()).filePath("VivazozadeVuzarovo_test"));
    EXPECT_TRUE(QFileInfo(sessionFolder()).isDir());
}
