/*
 * Exercises saving through a temporary file beside the target, keeping a copy of a broken file,
 * wording file errors and clearing old temporaries. writeFileSafely returns an empty optional on
 * success and the reason as text on failure. The tests use real folders and change permissions and
 * file times, so each one works in its own QTemporaryDir.
 */
#include "app/utils/safe_file.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/file_bytes.h"
#include "tests/support/plain_user.h"

namespace zm {
namespace {

using test::readAll;
using test::writeAll;

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Qt also reports what the current user may do in separate ReadUser, WriteUser and ExeUser flags.
// Masking them out lets the result be compared with kOwnerOnly for equality.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFileInfo(path).permissions() & kModeBits;
}

// Sets the file's modification time that many seconds back.
void age(const QString& path, int seconds) {
    // setFileTime needs an open file, and ReadWrite opens it without cutting its content.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
}

TEST(SafeFile, WritesAndCopiesAreOwnerOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("baza.json");
    // A temporary file that an older version left readable by all.
    writeAll(path + ".tmp", "eski");
    ASSERT_TRUE(QFile::setPermissions(
        path + ".tmp", kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_FALSE(writeFileSafely(path, "[]").has_value());
    EXPECT_EQ(readAll(path), "[]");
    EXPECT_EQ(modeOf(path), kOwnerOnly);
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));

    const std::optional<BrokenCopy> copy = keepBrokenCopy(path);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(modeOf(copy->path), kOwnerOnly);
}

TEST(SafeFile, CommonReasonsAreSaidInUzbek) {
    QTemporaryDir dir;
    const QString open = dir.filePath("ochiq");
    const QString locked = dir.filePath("yopiq");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The folder helps choose the text: permission_denied speaks of missing rights for the
    // writable folder but of a read-only one for the locked folder. A read-only file system gives
    // the read-only text even when the folder's own mode allows writing.
    struct Case {
        std::error_code error;
        QString folder;
        QString text;
    } cases[] = {
        {std::make_error_code(std::errc::permission_denied), open,
         "bu papkaga yozishga ruxsat yo'q"},
        {std::make_error_code(std::errc::operation_not_permitted), open,
         "bu papkaga yozishga ruxsat yo'q"},
        {std::make_error_code(std::errc::permission_denied), locked, "papka faqat o'qish uchun"},
        {std::make_error_code(std::errc::read_only_file_system), open, "papka faqat o'qish uchun"},
        {std::make_error_code(std::errc::no_space_on_device), open, "diskda bo'sh joy qolmadi"},
        {std::make_error_code(std::errc::is_a_directory), open,
         "fayl o'rnida shu nomdagi papka turibdi"},
        // Anything else in the system's own words.
        {std::make_error_code(std::errc::io_error), open,
         QString::fromLocal8Bit(std::make_error_code(std::errc::io_error).message().c_str())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileErrorText(c.error, c.folder), c.text) << c.error.message();
    // Gives back the write right before QTemporaryDir clears the tree.
    QFile::setPermissions(locked, kOwnerOnly | QFileDevice::ExeOwner);
}

// The reasons as a real write meets them.
TEST(SafeFile, AReadOnlyFolderAndAFolderInTheFilesPlaceAreNamed) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("papka");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("mavzular.json");
    writeAll(path, "{}");

    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // Kept to this block so that restoring the folder's permissions and reading the file
        // happen after it has ended.
        const test::PlainUserRights plain;
        EXPECT_EQ(writeFileSafely(path, "[]"), QString("papka faqat o'qish uchun"));
    }
    ASSERT_TRUE(QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner));
    // The failed save must leave the earlier content whole, not emptied or half written.
    EXPECT_EQ(readAll(path), "{}");

    const QString other = QDir(folder).filePath("guruhlar.json");
    // A folder now stands where the file should go, so the save cannot put its result in place.
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_EQ(writeFileSafely(other, "[]"), QString("fayl o'rnida shu nomdagi papka turibdi"));
    EXPECT_FALSE(QFileInfo::exists(other + ".tmp")) << "the temporary file goes with the failure";
    EXPECT_TRUE(QFileInfo(other).isDir());
}

TEST(SafeFile, LeftoverTemporariesOfEarlierRunsAreRemoved) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auth.json");
    // A toolkit name is the file's full name, a dot and six letters. Ab12Cd has digits, AbqCd is
    // one letter short, and backup has six letters but all in lower case, so they stay.
    // auth.jsonx.tmp belongs to another file although its name begins the same way.
    struct Entry {
        const char* name;
        int ageSeconds;  // 0: made now
        bool toolkitNames;
        bool stays;
    } entries[] = {
        {"auth.json.tmp", 3600, false, false},    {"auth.json.AbqCdx", 3600, true, false},
        {"auth.json.AbqCdx", 3600, false, true},   // the toolkit's names only when asked
        {"auth.json.tmp", 0, false, true},         // a save now under way may hold it
        {"auth.json.buzilgan", 3600, true, true},  // a kept copy is no temporary file
        {"auth.json.backup", 3600, true, true},    // somebody's own file
        {"auth.json.Ab12Cd", 3600, true, true},   {"auth.json.AbqCd", 3600, true, true},
        {"auth.jsonx.tmp", 3600, true, true},
    };
    for (const Entry& e : entries) {
        const QString file = dir.filePath(e.name);
        writeAll(file, "{\"token\":\"zm_1\"}");
        if (e.ageSeconds) age(file, e.ageSeconds);
        // The sweep runs once per process for a path, so without this reset only the first entry
        // would be tested at all.
        tidyTemporariesAgainForTesting();
        removeLeftoverTemporaries(path, e.toolkitNames);
        EXPECT_EQ(QFileInfo::exists(file), e.stays) << e.name << " " << e.ageSeconds;
        // Entries reuse names with other settings, so one that stayed must not be there for the
        // next turn.
        QFile::remove(file);
    }

    // Once per run: a file that turns up later waits for the next start.
    tidyTemporariesAgainForTesting();
    removeLeftoverTemporaries(path);
    writeAll(path + ".tmp", "x");
    age(path + ".tmp", 3600);
    // The file is an hour old and would otherwise qualify; it survives because the call above has
    // used up this run's sweep.
    removeLeftoverTemporaries(path);
    EXPECT_TRUE(QFileInfo::exists(path + ".tmp"));

    // A folder of that name is not a temporary file.
    QFile::remove(path + ".tmp");
    ASSERT_TRUE(QDir().mkpath(path + ".tmp"));
    // Without the reset the sweep would be skipped, and the folder would survive without having
    // been looked at.
    tidyTemporariesAgainForTesting();
    removeLeftoverTemporaries(path);
    EXPECT_TRUE(QFileInfo(path + ".tmp").isDir());

    // Every one of any age goes when asked for all.
    writeAll(path + ".ZzqrYy", "t");
    // This call ignores both the age and the once-per-run rule: the file was made just now and
    // still goes. The folder left at the .tmp name does not turn the result into a failure.
    EXPECT_TRUE(removeTemporaries(path, true));
    EXPECT_FALSE(QFileInfo::exists(path + ".ZzqrYy"));
}

}  // namespace
}  // namespace zm
