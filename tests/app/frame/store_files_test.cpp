// Every store of the program as a start leaves them: the data folder
// owner-only, each store written owner-only, the temporary files a killed save
// of an earlier run left behind removed, and a failed save told in the
// teacher's words.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/account/auth.h"
#include "app/base/base_store.h"
#include "app/platform/platform_api.h"
#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/theme/theme_mode.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/plain_user.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using test::writeAll;

// Qt also reports bits for the current user (ReadUser and its kin). Masking them off leaves owner,
// group and others, so a mode can be compared with ==.
constexpr auto kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// In Unix notation this is 0600. A folder also needs the execute bit to be entered, which makes
// kOwnerFolder 0700; kOpenFolder is 0755.
constexpr auto kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
constexpr auto kOpenFolder = kOwnerFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::ExeOther;

// Makes a new QFileInfo on each call, so permissions cached before a change are not seen.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFileInfo(path).permissions() & kModeBits;
}

// One row for each store, so the tests run the same checks over all of them. path and save are
// functions because they run again after the files and folders have changed. An empty `failed`
// marks a store whose failed save is not told, and the test of the messages passes over it.
struct Store {
    const char* name;
    std::function<QString()> path;
    std::function<void()> save;
    QString failed;             // how a failed save begins
    bool toolkitNames = false;  // an older version saved it through the toolkit
};

// Building the table runs none of its functions. The theme row sets the mode that is already in
// force: the look stays as it is, but the permission test relies on set() writing the file even
// then.
std::vector<Store> stores() {
    return {
        {"baza", [] { return BaseStore::_file(); },
         [] {
             BaseStore::_write({{"Gazlar", {}}});
         },
         "Bazani saqlab bo'lmadi: "},
        {"testlar", [] { return TestStore::_file(); }, [] { TestStore::save({}); },
         "Testlarni saqlab bo'lmadi: "},
        {"mavzular", [] { return TopicStore::_file(); }, [] { TopicStore::save(TopicData{}); },
         "Mavzularni saqlab bo'lmadi: "},
        {"guruhlar", [] { return GuruhStore::_file(); },
         [] {
             QList<Guruh> groups{Guruh("g1", "9-A")};
             GuruhStore::save(groups);
         },
         "Guruhlarni saqlab bo'lmadi: "},
        {"settings", [] { return PlatformApi::profilePath(); },
         [] {
             PlatformApi::saveProfile({QStringLiteral("Ali"), PlatformApi::newToken()});
         },
         "Platforma sozlamalarini (settings.json) saqlab bo'lmadi: ", true},
        {"auth",
         [] { return Auth::filePath(); },
         [] {
             Auth::save(std::make_shared<const AuthSession>(AuthSession{"zm1.x", AuthUser{}}));
         },
         {},
         true},
        {"theme",
         [] { return ZmThemeMode::filePath(); },
         [] { ZmThemeMode::instance().set(ZmThemeMode::instance().mode()); },
         {},
         true},
    };
}

// What a save ends with: the message of its failure, or "saved".
QString outcomeOf(const std::function<void()>& save) {
    // Handlers are tried in order, so the general std::exception stands last. Its "other: " prefix
    // makes an unexpected type fail the comparison with a readable text.
    try {
        save();
    } catch (const BaseStoreError& e) {
        return e.message();
    } catch (const UserError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("saved");
}

class StoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    // The permissions come first: a test that stopped early may have left the folder read-only,
    // and then nothing in it could be deleted. clear() also removes the saved login, so the test
    // login is written again for the tests that follow.
    void TearDown() override {
        QFile::setPermissions(dataFolder(), kOwnerFolder);
        clear();
        test::writeTestLogin();
    }
    // A store's path may hold a file or, after one of the tests, a folder. Both removals are tried
    // and the one that does not fit does nothing, so results are not checked.
    static void clear() {
        for (const Store& store : stores()) {
            const QString path = store.path();
            QDir(path).removeRecursively();
            QFile::remove(path);
            removeTemporaries(path, true);
        }
        // Notices are taken and dropped, so one left by this test is not met by the next.
        BaseStore::takeNotice();
        TestStore::takeNotice();
        TopicStore::takeNotice();
        GuruhStore::takeNotice();
        PlatformApi::resetForTesting();
    }
};

TEST_F(StoreFilesTest, AStartMakesTheFolderOwnerOnlyAndEveryStoreIsWrittenSo) {
    // Both folders start at 0755, so 0700 below can come only from secureDataFolder().
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), kOpenFolder));
    ASSERT_TRUE(QFile::setPermissions(sessionFolder(), kOpenFolder));
    // A file an older version wrote for everybody to read.
    writeAll(BaseStore::_file(), "[]");
    // Mode 0644 on a file that already exists: the save has to tighten it, not just create new
    // files with the right mode.
    ASSERT_TRUE(QFile::setPermissions(
        BaseStore::_file(), kOwnerFile | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    EXPECT_TRUE(secureDataFolder());
    EXPECT_EQ(modeOf(dataFolder()), kOwnerFolder);
    EXPECT_EQ(modeOf(sessionFolder()), kOwnerFolder);
    for (const Store& store : stores()) {
        EXPECT_EQ(outcomeOf(store.save), "saved") << store.name;
        EXPECT_EQ(modeOf(store.path()), kOwnerFile) << store.name;
    }
}

TEST_F(StoreFilesTest, EveryStoreRemovesWhatAKilledSaveOfAnEarlierRunLeft) {
    // One hour back, so the files count as left by an earlier run and not by a save that is still
    // going on.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    for (const Store& store : stores()) {
        const QString path = store.path();
        QStringList gone{path + ".tmp"};
        // Qt's own temporary names add a dot and six random characters. Only the stores marked
        // toolkitNames are expected to remove names of that form.
        if (store.toolkitNames) gone << path + ".aBkxYq";
        // A name the program never makes is the teacher's own file.
        const QStringList kept{path + ".nusxa1", path + ".backup", path + ".buzilgan"};
        for (const QString& file : gone + kept) {
            writeAll(file, "{\"token\":\"zm1.x\"}");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // setFileTime needs an open file, and it comes after writeAll, since writing would set
            // the time to now again.
            ASSERT_TRUE(f.setFileTime(earlier, QFileDevice::FileModificationTime));
        }
        tidyTemporariesAgainForTesting();  // as at a new start
        // No save is made here: the leftovers must be gone by the time the path has been answered.
        store.path();
        for (const QString& file : gone)
            EXPECT_FALSE(QFileInfo::exists(file)) << store.name << ": " << file.toStdString();
        for (const QString& file : kept) {
            EXPECT_TRUE(QFileInfo::exists(file)) << store.name << ": " << file.toStdString();
            // Removed by hand, because the tidying under test leaves these names alone.
            QFile::remove(file);
        }
    }
}

TEST_F(StoreFilesTest, AFolderInTheFilesPlaceAndAReadOnlyFolderAreSaidInUzbek) {
    for (const Store& store : stores()) {
        if (store.failed.isEmpty()) continue;  // saved quietly: the look, the login
        const QString path = store.path();
        // A folder under the file's own name blocks the save without any change of permissions.
        ASSERT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(outcomeOf(store.save), store.failed + "fayl o'rnida shu nomdagi papka turibdi")
            << store.name;
        // The failed save must leave the folder where it was, since it may hold somebody's files.
        EXPECT_TRUE(QFileInfo(path).isDir()) << store.name;
        QDir(path).removeRecursively();
    }
    clear();

    ASSERT_TRUE(
        QFile::setPermissions(dataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        // Root may write into a read-only folder, so the failure needs a plain user's rights. They
        // last for this block; the folder's mode is changed outside it.
        const test::PlainUserRights plain;
        for (const Store& store : stores()) {
            // The mode was changed on the data folder only. A store kept in another folder would
            // still save, so it is passed over.
            if (store.failed.isEmpty() || QFileInfo(store.path()).absolutePath() != dataFolder())
                continue;
            EXPECT_EQ(outcomeOf(store.save), store.failed + "papka faqat o'qish uchun")
                << store.name;
            EXPECT_FALSE(QFileInfo::exists(store.path())) << store.name;
        }
    }
    // Made writable again before TearDown clears the files.
    ASSERT_TRUE(QFile::setPermissions(dataFolder(), kOwnerFolder));
}

}  // namespace
}  // namespace zm
