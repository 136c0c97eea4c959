/*
 * Drives BaseStore against its real JSON file: the tests put bytes or sets at BaseStore::_file(),
 * call load, saveSet, deleteSet or _write, then compare the returned sets, the bytes left on disk
 * and the pending notice. They all share that one path, so the fixture wipes the base, its
 * temporary path and the broken copies around each test. Notices are taken once, which makes the
 * order of load and takeNotice matter. The last part writes version-stamped bases through a kill
 * target and reads them back, to show that an interrupted save leaves one whole version.
 */
#include "app/base/base_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <nlohmann/json.hpp>

#include "app/reaction/reaction_json.h"
#include "app/utils/data_folder.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_test.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

using test::readAll;
using test::writeAll;

QStringList names(const QList<SavedSet>& sets) {
    QStringList out;
    for (const auto& s : sets) out << s.name;
    return out;
}

// entryList gives bare file names, so callers join them to the base's folder before opening or
// removing a copy.
QStringList brokenCopies() {
    const QFileInfo base(BaseStore::_file());
    return QDir(base.absolutePath()).entryList({QStringLiteral("baza.buzilgan-*")}, QDir::Files);
}

// Clears before a test as well as after it, so that files left by a run that was cut short cannot
// reach the first test.
class BaseStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        // The temporary path can be a folder here, because FailedWriteLeavesTheBaseAndRaises makes
        // one; left in place, it would make later saves throw.
        QDir(BaseStore::_file() + ".tmp").removeRecursively();
        test::clearBase();
        for (const QString& name : brokenCopies())
            QFile::remove(QFileInfo(BaseStore::_file()).absoluteDir().filePath(name));
    }
};

TEST_F(BaseStoreTest, NoFileIsEmptyAndFirstSaveCreatesOneSet) {
    EXPECT_TRUE(BaseStore::load().isEmpty());
    // Reading a missing base must not create it; only the save below does.
    EXPECT_FALSE(QFileInfo::exists(BaseStore::_file()));
    BaseStore::saveSet("Kislotalar", {test::reactionOf({"H₂"}, {"H"})});
    const auto sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].name, "Kislotalar");
    EXPECT_EQ(sets[0].items.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(BaseStore::_file() + ".tmp"));
    // Comparing bytes pins the compact form and the key order: name before items, and left, right,
    // n within a reaction.
    EXPECT_EQ(
        readAll(BaseStore::_file()),
        R"([{"name":"Kislotalar","items":[{"left":[{"t":"H₂","l":false}],"right":[{"t":"H","l":false}],"n":1}]}])");
    EXPECT_FALSE(BaseStore::takeNotice().has_value());
}

// An empty list holds neither sets nor flat reactions, so load must not take it for the old form
// and convert it. The odd spacing makes any rewrite show up in the bytes.
TEST_F(BaseStoreTest, EmptyListIsNotRewritten) {
    writeAll(BaseStore::_file(), " [ ] ");
    EXPECT_TRUE(BaseStore::load().isEmpty());
    EXPECT_EQ(readAll(BaseStore::_file()), " [ ] ");
    EXPECT_FALSE(BaseStore::takeNotice().has_value());
}

// The old form is a bare array of reactions with no sets around them. load wraps them in one set
// with a fixed name and writes the result back at once, so the file is parsed raw afterwards.
TEST_F(BaseStoreTest, OldFlatFormBecomesOneSetAndIsRewritten) {
    Json flat = Json::array();
    for (const char* f : {"Na", "K", "Li"})
        flat.push_back(ReactionJson::toJson(*test::reactionOf({f, "H₂O"}, {"H₂"})));
    writeAll(BaseStore::_file(), QByteArray::fromStdString(flat.dump()));

    const auto sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].name, "Eski zelmoranlar");
    ASSERT_EQ(sets[0].items.size(), 3);
    EXPECT_EQ(sets[0].items[2]->left[0]->t, "Li");

    const Json now = Json::parse(readAll(BaseStore::_file()).toStdString());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["name"], "Eski zelmoranlar");
    // ordered_json compares objects with their key order, so this also checks that conversion
    // keeps the reactions' keys where they were.
    EXPECT_EQ(now[0]["items"], flat);
}

TEST_F(BaseStoreTest, SaveReplacesSameNameInPlaceWithNewCase) {
    BaseStore::_write({{"Oksidlar", {}}, {"kislotalar", {}}, {"Tuzlar", {}}});
    BaseStore::saveSet("Kislotalar", {test::reactionOf({"HCl"}, {"H", "Cl"})});
    const auto sets = BaseStore::load();
    // The match ignores case, but the new spelling is stored: "kislotalar" at index 1 becomes
    // "Kislotalar" at index 1 and is not appended after "Tuzlar".
    EXPECT_EQ(names(sets), (QStringList{"Oksidlar", "Kislotalar", "Tuzlar"}));
    EXPECT_EQ(sets[1].items.size(), 1);
}

TEST_F(BaseStoreTest, DeleteRemovesEveryCaseVariantAndAlwaysRewrites) {
    // _write stores the list as given, which lets the test set up three spellings of one name that
    // saveSet would have merged.
    BaseStore::_write({{"Tuzlar", {}}, {"TUZLAR", {}}, {"Oksidlar", {}}, {"tuzlar", {}}});
    BaseStore::deleteSet("tuzLar");
    EXPECT_EQ(names(BaseStore::load()), QStringList{"Oksidlar"});

    // Nothing to remove: the file is still written anew (in compact form).
    writeAll(BaseStore::_file(), "[ {\"name\": \"A\", \"items\": [] } ]");
    BaseStore::deleteSet("yo'q");
    EXPECT_EQ(readAll(BaseStore::_file()), "[{\"name\":\"A\",\"items\":[]}]");
}

// A base written elsewhere, with every object's keys in reverse order and
// nested objects inside the texts (which become their text forms in the
// order they were read), is rewritten byte for byte as before: the writer
// decides the order of the stored keys, the reader that of the text forms.
TEST_F(BaseStoreTest, LoadAndSaveWriteTheSameBytesWhateverTheKeyOrderRead) {
    const QString data = QStringLiteral(ZM_SOURCE_DIR "/tests/data/base/");
    writeAll(BaseStore::_file(), readAll(data + QStringLiteral("unusual_key_order.json")));
    const QList<SavedSet> sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 3);
    // Saving a set under its own name with its own items changes no content, so any difference in
    // the bytes comes from the reader or the writer.
    BaseStore::saveSet(sets[1].name, sets[1].items);
    EXPECT_EQ(readAll(BaseStore::_file()),
              readAll(data + QStringLiteral("unusual_key_order.saved.json")));
}

// A key met twice in one object keeps its first place and its last value,
// at every depth: in the reaction itself and in an object read as a text.
TEST_F(BaseStoreTest, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
    // Traced: the second name wins, giving "B", and n ends as 3. Inside m, z takes its later value
    // [] but stays ahead of a, and y ends as {}, which gives the text {z: [], a: [{y: {}}]}.
    writeAll(BaseStore::_file(),
             "[{\"name\":\"A\",\"name\":\"B\",\"items\":[{\"left\":[],\"right\":[],"
             "\"n\":1,\"m\":[{\"z\":1,\"a\":[{\"y\":2,\"y\":{}}],\"z\":[]}],\"n\":3}]}]");
    const QList<SavedSet> sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].name, "B");
    ASSERT_EQ(sets[0].items.size(), 1);
    EXPECT_EQ(sets[0].items[0]->n, 3);
    EXPECT_EQ(sets[0].items[0]->m, QStringList{"{z: [], a: [{y: {}}]}"});
}

TEST_F(BaseStoreTest, ExistsIgnoresCase) {
    BaseStore::_write({{"Metallar", {}}});
    EXPECT_TRUE(BaseStore::exists("METALLAR"));
    EXPECT_TRUE(BaseStore::exists("metallar"));
    // "Metall" is only the start of "Metallar"; names must match as a whole.
    EXPECT_FALSE(BaseStore::exists("Metall"));
}

// The texts cover a bad item after good ones, wrong types, a missing items key, an unclosed list,
// data after the end and a byte that UTF-8 does not allow. Good sets beside the bad piece are not
// returned either, since saving such a partial list would drop the rest.
TEST_F(BaseStoreTest, OneBadPieceMakesTheWholeBaseEmpty) {
    const std::string good = ReactionJson::toJson(*test::reactionOf({"Na"}, {"Na"})).dump();
    const std::vector<std::string> files = {
        "[{\"name\":\"A\",\"items\":[" + good + "]},{\"name\":\"B\",\"items\":[" + good + ",7]}]",
        "[{\"name\":\"A\",\"items\":[" + good + "]},{\"name\":5,\"items\":[]}]",
        "[{\"name\":\"A\",\"items\":{}}]",
        "[{\"name\":\"A\",\"items\":[{\"left\":3}]}]",
        "[3]",
        "{\"name\":\"A\"}",
        "[{\"name\":\"A\",\"items\":[]}",
        "[{\"name\":\"A\"}]",
        "[{\"name\":\"A\",\"items\":[{\"left\":[],\"right\":[],\"n\":\"1\"}]}]",
        "[{\"left\":[],\"right\":[]},7]",
        "not json",
        "[{\"name\":\"A\",\"items\":[]}] []",
        "[{\"name\":\"A\",\"items\":[]}]]",
        "[{\"name\":\"A\",\"items\":[{\"left\":[],\"right\":[],\"c\":\"\xff\"}]}]",
    };
    for (const auto& text : files) {
        SCOPED_TRACE(text);
        writeAll(BaseStore::_file(), QByteArray::fromStdString(text));
        EXPECT_TRUE(BaseStore::load().isEmpty());
        EXPECT_FALSE(BaseStore::exists("A"));
        // Reading must leave the unreadable file as it was, byte for byte.
        EXPECT_EQ(readAll(BaseStore::_file()).toStdString(), text);
    }
}

// Follows one broken file through two notices: load reports that it could not be read, and the
// first change then copies it aside and reports where the copy is.
TEST_F(BaseStoreTest, UnreadableBaseIsCopiedBeforeItIsReplaced) {
    const QByteArray broken = "[{\"name\":\"Muhim\",\"items\":[{\"left\":[";
    writeAll(BaseStore::_file(), broken);

    EXPECT_TRUE(BaseStore::load().isEmpty());
    const auto found = BaseStore::takeNotice();
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->contains("o'qib bo'lmadi"));
    BaseStore::load();
    EXPECT_FALSE(BaseStore::takeNotice().has_value()) << "told once per file";
    EXPECT_TRUE(brokenCopies().isEmpty()) << "reading alone changes nothing";

    BaseStore::saveSet("Yangi", {});
    const QStringList copies = brokenCopies();
    ASSERT_EQ(copies.size(), 1);
    const QString copyPath = QFileInfo(BaseStore::_file()).absoluteDir().filePath(copies[0]);
    EXPECT_EQ(readAll(copyPath), broken);
    EXPECT_EQ(BaseStore::lastBrokenCopy(), copyPath);
    const auto kept = BaseStore::takeNotice();
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->contains(QDir::toNativeSeparators(copyPath)));
    EXPECT_EQ(names(BaseStore::load()), QStringList{"Yangi"});

    // A second broken file in the same second gets a copy of its own.
    writeAll(BaseStore::_file(), "nonsense");
    // Deleting replaces the file too, so it must make a copy first, and that copy must not
    // overwrite the earlier one.
    BaseStore::deleteSet("Yangi");
    EXPECT_EQ(brokenCopies().size(), 2);
    EXPECT_EQ(readAll(copyPath), broken);
}

// A save decides from the last read whether the file is unreadable; a file
// replaced or spoiled since that read is read again before it is replaced.
TEST_F(BaseStoreTest, BaseSpoiledAfterItsReadIsStillCopied) {
    BaseStore::saveSet("Kislotalar", {test::reactionOf({"SO₃"}, {"H₂SO₄"})});
    ASSERT_EQ(names(BaseStore::load()), QStringList{"Kislotalar"});
    // The first text is cut-off JSON, the second is valid JSON of the wrong shape; both count as
    // unreadable.
    for (const QByteArray& spoiled : {QByteArray("[{\"name\":\"Kislo"), QByteArray("[3]")}) {
        SCOPED_TRACE(spoiled.toStdString());
        writeAll(BaseStore::_file(), spoiled);
        // No load comes between spoiling and writing, so the last read still says the base is
        // fine. Trusting it would overwrite the spoiled file without a copy.
        BaseStore::_write({SavedSet{QStringLiteral("Yangi"), {}}});
        EXPECT_EQ(names(BaseStore::load()), QStringList{"Yangi"});
    }
    const QStringList copies = brokenCopies();
    ASSERT_EQ(copies.size(), 2);
    QStringList kept;
    for (const QString& copy : copies)
        kept << QString::fromUtf8(
            readAll(QFileInfo(BaseStore::_file()).absoluteDir().filePath(copy)));
    // The order of the copies' names need not be the order in which they were made, so the
    // contents are sorted before comparing.
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"[3]", "[{\"name\":\"Kislo"}));
}

TEST_F(BaseStoreTest, FailedWriteLeavesTheBaseAndRaises) {
    BaseStore::saveSet("Kislotalar", {test::reactionOf({"SO₃"}, {"H₂SO₄"})});
    const QByteArray before = readAll(BaseStore::_file());
    // A folder where the temporary file belongs makes the write fail.
    ASSERT_TRUE(QDir().mkpath(BaseStore::_file() + ".tmp"));
    // Both kinds of change must report the failure by throwing, or the caller would believe the
    // change was stored.
    EXPECT_THROW(BaseStore::saveSet("Tuzlar", {}), BaseStoreError);
    EXPECT_THROW(BaseStore::deleteSet("Kislotalar"), BaseStoreError);
    EXPECT_EQ(readAll(BaseStore::_file()), before);

    // An old-form base that cannot be converted reads as empty and stays.
    const Json old = Json::array({ReactionJson::toJson(*test::reactionOf({"Na"}, {"NaOH"}))});
    writeAll(BaseStore::_file(), QByteArray::fromStdString(old.dump()));
    EXPECT_TRUE(BaseStore::load().isEmpty());
    EXPECT_EQ(readAll(BaseStore::_file()), QByteArray::fromStdString(old.dump()));
    // Unblocks writing, so the next save can convert the old form and add to it.
    QDir(BaseStore::_file() + ".tmp").removeRecursively();

    // A change then keeps the old reactions: they are not lost with the file.
    BaseStore::saveSet("Yangi", {});
    EXPECT_EQ(names(BaseStore::load()), (QStringList{"Eski zelmoranlar", "Yangi"}));
    // The old form is readable, so it is converted and not set aside as broken.
    EXPECT_TRUE(brokenCopies().isEmpty());
}

// A base of school reactions for each version: the first set's name carries
// the version and the size changes with it, so that a mix of two versions
// reads as neither.
QList<SavedSet> baseOfVersion(int version) {
    static QMap<int, QList<SavedSet>> sizes;
    // Sizes run from 120 to 192 in steps of 12: version 10 gives 10 % 7 = 3, so 120 + 36 = 156.
    // Neighbouring versions thus differ in size, while versions seven apart share one and differ
    // by name.
    const int size = 120 + version % 7 * 12;
    // Each size is built once and kept, since the kill test may ask for many versions.
    if (!sizes.contains(size)) sizes.insert(size, test::sampleBase(4, size));
    // This is a copy, so renaming its first set leaves the cached base unchanged.
    QList<SavedSet> sets = sizes.value(size);
    sets[0].name = QStringLiteral("Tekshiruv %1").arg(version);
    return sets;
}

// Gives the version on disk only if the base matches it as a whole: same set names and same number
// of items in each set. A notice, an empty base or a name without a number gives nullopt.
std::optional<int> versionOfBase() {
    const QList<SavedSet> sets = BaseStore::load();
    // load must run first, because it is what raises the notice taken here.
    if (BaseStore::takeNotice() || sets.isEmpty()) return std::nullopt;
    bool ok = false;
    // Takes what follows the first space: "Tekshiruv 12" gives "12".
    const int version = sets[0].name.section(QLatin1Char(' '), 1).toInt(&ok);
    if (!ok) return std::nullopt;
    const QList<SavedSet> expected = baseOfVersion(version);
    if (names(sets) != names(expected)) return std::nullopt;
    for (qsizetype i = 0; i < sets.size(); ++i)
        if (sets[i].items.size() != expected[i].items.size()) return std::nullopt;
    return version;
}

// Registration runs while this constant is initialised, so the target is known by the time the
// test below passes its name on.
const char* const kBaseKill = test::registerKillTarget("base_store", [] {
    return test::KillTarget{.save = [](int version) { BaseStore::_write(baseOfVersion(version)); },
                            .read = versionOfBase,
                            .folder = dataFolder(),
                            .files = {QStringLiteral("baza.json")}};
});

TEST_F(BaseStoreTest, SavesKilledAtAnyMomentLeaveTheOldOrTheNewBase) {
    EXPECT_TRUE(test::survivesKills(kBaseKill));
}

}  // namespace
}  // namespace zm
