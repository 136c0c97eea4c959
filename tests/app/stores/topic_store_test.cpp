/*
 * Checks how topics and reaction chains are read from JSON, numbered, saved and loaded, and what
 * becomes of a file that does not read in full. The TopicData tests work on text in memory, while
 * the TopicStoreTest ones go through the real file at TopicStore::_file(). The store's functions
 * are static and share that file, the copies beside it and one pending notice, so the fixture
 * wipes all three around each test. A load that meets damage makes a copy and leaves a notice,
 * which takeNotice hands out once. The last part registers a save and read pair for a test that
 * kills saves midway.
 */
#include "app/stores/topic_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>

#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "tests/app/base/sample_base.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_test.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

using test::readAll;
using test::writeAll;

TopicData read(const std::string& text) {
    return TopicData::fromJson(Json::parse(text));
}

std::string waterJson() {
    return ReactionJson::toJson(test::water()).dump();
}

std::string chainJson() {
    return GeneticTreeJson::toJson(*test::carbonOxidesChain()).dump();
}

// The counter becomes the larger of the stored "next" and the highest id plus one. With next 5 and
// ids 2 and 9 it is 10, with next 12 and id 9 it stays 12. Chain ids count as well as topic ids, a
// fraction is cut (3.9 gives 3), and a file without either starts at 1.
TEST(TopicData, NextIdIsAboveEveryIdRead) {
    struct Case {
        std::string text;
        int nextId;
    };
    const Case cases[] = {
        {R"({"v":1})", 1},
        {R"({"next":5,"topics":[{"id":2,"name":"a"},{"id":9,"name":"b"}]})", 10},
        {R"({"next":12,"topics":[{"id":9,"name":"b"}]})", 12},
        {R"({"next":3.9})", 3},
        {R"({"next":2,"chains":[{"id":4,"t":)" + chainJson() + "}]}", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.text).nextId, c.nextId) << c.text;
    // The largest id a file may hold still leaves a counter that reads back.
    const TopicData high = read(R"({"topics":[{"id":999999999,"name":"a"}]})");
    // The id 999999999 gives the counter 1000000000, which is written out and read again here. If
    // the reader held "next" to the limit for ids, this file would be refused or the counter lost.
    EXPECT_EQ(read(high.toJson().dump()).nextId, 1000000000);
    TopicData full;
    full.nextId = INT_MAX;
    // At INT_MAX the counter stops: newId returns it and leaves it in place, because adding one
    // would be signed overflow.
    EXPECT_EQ(full.newId(), INT_MAX);
    EXPECT_EQ(full.nextId, INT_MAX) << "never overflows";
    const TopicData empty = read(R"({"v":1})");
    EXPECT_TRUE(empty.topics.isEmpty());
    EXPECT_TRUE(empty.chains.isEmpty());

    // A wrong type for "next", "topics" or "chains" rejects the whole text with an exception. That
    // differs from a bad entry inside a list, which costs only that entry.
    for (const char* bad : {R"({"next":"5"})", R"({"topics":{}})", R"({"chains":5})"})
        EXPECT_THROW(read(bad), std::exception) << bad;
}

// Of the five entries under "topics" only ids 4 and 6 survive: one has no id, one has an object
// for "items", one is the number 3. Of the chains, 7 falls for its tree and 8 for its text "ts",
// while 9 stays, since a "new" that is not a boolean only reads as false. The id 4.0 is accepted
// as 4.
TEST(TopicData, BadRecordsAreSkippedOneByOne) {
    const TopicData d =
        read(R"({"topics":[{"name":"no id"},{"id":4.0,"name":"Oksidlar","items":[)" + waterJson() +
             R"(,{"left":"x"},7,)" + waterJson() + R"(]},{"id":5,"items":{}},3,{"id":6}],)" +
             R"("chains":[{"id":7,"t":5},{"id":8,"t":)" + chainJson() + R"(,"ts":"x"},)" +
             R"({"id":9,"t":)" + chainJson() + R"(,"new":1},{"id":10,"t":)" + chainJson() +
             R"(,"ts":1741154820000,"new":true}]})");
    // ASSERT rather than EXPECT, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(d.topics.size(), 2);
    EXPECT_EQ(d.topics[0].id, 4);
    EXPECT_EQ(d.topics[0].name, "Oksidlar");
    EXPECT_EQ(d.topics[0].items.size(), 2) << "the bad reactions are left out, the others stay";
    EXPECT_EQ(d.topics[1].name, "null") << "a missing name is the text null";
    EXPECT_TRUE(d.topics[1].items.isEmpty());

    ASSERT_EQ(d.chains.size(), 2);
    EXPECT_EQ(d.chains[0].id, 9);
    EXPECT_FALSE(d.chains[0].ts.has_value());
    EXPECT_EQ(d.chains[0].atText(), "");
    EXPECT_FALSE(d.chains[0].isNew) << "only the literal true";
    EXPECT_TRUE(d.chains[1].isNew);
    // The highest id read is chain 10, so the next free one is 11.
    EXPECT_EQ(d.nextId, 11);
}

TEST(TopicData, OperationsOnTheData) {
    GenChain chain;
    chain.ts = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    // Hours and days are padded to two digits; a chain without a time gives an empty text, as the
    // test above shows.
    EXPECT_EQ(chain.atText(), "09:07/05.03.2025");

    TopicData d;
    EXPECT_EQ(d.newId(), 1);
    EXPECT_EQ(d.newId(), 2);
    d.topics = {Topic{1, "OKSIDLAR", {}}, Topic{2, "Tuzlar", {}}};
    // Names are compared without regard to case. The optional second argument is the id of a topic
    // to leave out, so a topic can be renamed to another spelling of its own name.
    EXPECT_TRUE(d.nameTaken("Oksidlar"));
    EXPECT_FALSE(d.nameTaken("Oksidlar", 1)) << "the topic left out is the one renamed";
    EXPECT_TRUE(d.nameTaken("tuzlar", 1));
    EXPECT_FALSE(d.nameTaken(" Tuzlar")) << "the caller trims";
}

// Gives each test an empty store. Clearing before as well as after means that files left by an
// aborted run do not reach the first test.
class TopicStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        // The failure switch outlives a test that stops early, so it is turned off here and not
        // only in the test that sets it.
        failBrokenCopiesForTesting(false);
        clear();
    }
    static QDir folder() { return QFileInfo(TopicStore::_file()).absoluteDir(); }
    // The first copy has a fixed name and later ones carry a stamp, so two patterns are needed to
    // find them all. Sorting by name keeps the list comparable.
    static QStringList copies() {
        return folder().entryList({"mavzular.json.buzilgan", "mavzular.buzilgan-*"}, QDir::Files,
                                  QDir::Name);
    }
    static void clear() {
        // One test puts a directory in place of the temporary file, which a plain file removal
        // would not delete.
        QDir(TopicStore::_file() + ".tmp").removeRecursively();
        QFile::remove(TopicStore::_file());
        for (const QString& name : copies()) QFile::remove(folder().filePath(name));
        // Throws away a pending notice, which would otherwise show up in the next test's first
        // takeNotice.
        TopicStore::takeNotice();
    }
};

TEST_F(TopicStoreTest, RoundTripKeepsOrdersAndFlags) {
    EXPECT_EQ(TopicStore::load().nextId, 1);
    EXPECT_FALSE(QFileInfo::exists(TopicStore::_file())) << "not made until the first save";

    TopicData d;
    Reaction second = test::water();
    // Makes the second reaction differ from the first, so the key comparison below notices swapped
    // or repeated items.
    second.c = "t°";
    d.topics.append(
        Topic{d.newId(), "Tuzlar", {makeReaction(test::water()), makeReaction(second)}});
    d.topics.append(Topic{d.newId(), "Asoslar", {}});
    // The odd 123 milliseconds show whether the time is stored finer than whole seconds.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1741154820123);
    d.chains.append(GenChain{d.newId(), test::carbonOxidesChain(), when, true});
    d.chains.append(GenChain{d.newId(), test::carbonOxidesChain(), std::nullopt, false});
    TopicStore::save(d);
    // The start of the file fixes the order of the fields. The topics took ids 1 and 2 and the
    // chains 3 and 4, hence "next":5.
    const QByteArray written = readAll(TopicStore::_file());
    EXPECT_TRUE(
        written.startsWith(R"({"v":1,"next":5,"topics":[{"id":1,"name":"Tuzlar","items":[)"));

    const TopicData back = TopicStore::load();
    ASSERT_EQ(back.topics.size(), 2);
    EXPECT_EQ(back.topics[0].name, "Tuzlar");
    EXPECT_EQ(back.topics[1].name, "Asoslar");
    ASSERT_EQ(back.topics[0].items.size(), 2);
    EXPECT_EQ(ReactionJson::key(*back.topics[0].items[1]), ReactionJson::key(second));
    ASSERT_EQ(back.chains.size(), 2);
    EXPECT_EQ(back.chains[0].id, 3);
    EXPECT_TRUE(back.chains[0].isNew);
    EXPECT_EQ(back.chains[0].ts, when);
    EXPECT_FALSE(back.chains[1].isNew);
    EXPECT_FALSE(back.chains[1].ts.has_value());
    EXPECT_EQ(GeneticTreeJson::toJson(*back.chains[1].tree),
              GeneticTreeJson::toJson(*test::carbonOxidesChain()));
    EXPECT_EQ(back.nextId, 5);
    // Saving what was loaded must give the same bytes, which also catches losses that the single
    // checks above do not look at.
    TopicStore::save(back);
    EXPECT_EQ(readAll(TopicStore::_file()), written);
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(TopicStoreTest, AnUnreadableFileIsKeptOncePerContent) {
    // Valid JSON, but a list where an object is expected, so it counts as unreadable as a whole.
    writeAll(TopicStore::_file(), "[1,2]");
    EXPECT_TRUE(TopicStore::load().topics.isEmpty());
    EXPECT_EQ(copies(), QStringList{"mavzular.json.buzilgan"});
    EXPECT_EQ(readAll(folder().filePath("mavzular.json.buzilgan")), "[1,2]");
    const std::optional<QString> notice = TopicStore::takeNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice,
              "Mavzular faylini (mavzular.json) o'qib bo'lmadi. Eski fayl nusxasi saqlandi: " +
                  QDir::toNativeSeparators(folder().filePath("mavzular.json.buzilgan")));
    TopicStore::load();
    EXPECT_EQ(copies().size(), 1) << "the same content is kept once";
    EXPECT_FALSE(TopicStore::takeNotice().has_value());
    EXPECT_EQ(readAll(TopicStore::_file()), "[1,2]") << "the damaged file stays until a save";

    // A second breakage with other content: the first copy survives.
    writeAll(TopicStore::_file(), "{\"topics\":5}");
    TopicStore::load();
    ASSERT_EQ(copies().size(), 2);
    const QStringList stamped = folder().entryList({"mavzular.buzilgan-*.json"}, QDir::Files);
    ASSERT_EQ(stamped.size(), 1);
    EXPECT_EQ(readAll(folder().filePath("mavzular.json.buzilgan")), "[1,2]");
    EXPECT_EQ(readAll(folder().filePath(stamped[0])), "{\"topics\":5}");
    EXPECT_TRUE(TopicStore::takeNotice().has_value());

    // Both damaged contents already have copies, so this save replaces the file without adding a
    // third.
    TopicStore::save(TopicData{});
    EXPECT_EQ(copies().size(), 2);
    EXPECT_EQ(TopicStore::load().nextId, 1);
}

// A record that does not read is left out of the topics; the next save
// would make that final. The file is kept as soon as it is read, and the
// teacher is told how many records were left out and where the copy lies.
TEST_F(TopicStoreTest, AFileWithBadRecordsIsKeptAndTheirNumberTold) {
    const std::string water = waterJson();
    const std::string chain = chainJson();
    const std::string good = R"({"id":1,"name":"Tuzlar","items":[)" + water + "]}";
    struct Case {
        const char* what;
        std::string file;
        int skipped;
        int topics;
        int chains;
    };
    // In the last case four records are lost: the topic with a text id, the two reactions 7 and
    // {"c":5}, and the chain without a tree. Topic 1 itself stays, with no items, so one topic is
    // left.
    const Case cases[] = {
        {"a topic whose id is text",
         R"({"v":1,"next":5,"topics":[)" + good + R"(,{"id":"2","name":"Oksidlar"}]})", 1, 1, 0},
        {"a reaction with a number where text belongs",
         R"({"v":1,"topics":[{"id":1,"name":"Tuzlar","items":[)" + water +
             R"(,{"left":[{"t":5}],"right":[]}]}]})",
         1, 1, 0},
        {"a chain with a broken tree",
         R"({"v":1,"topics":[)" + good + R"(],"chains":[{"id":3,"t":{"k":[1]}},{"id":4,"t":)" +
             chain + "}]}",
         1, 1, 1},
        {"all three, and a reaction that is not an object",
         R"({"v":1,"topics":[{"id":"2"},{"id":1,"items":[7,{"c":5}]}],"chains":[{"id":3}]})", 4, 1,
         0},
    };
    for (const Case& c : cases) {
        // Without this the copy from the previous case would hold the fixed name and the new one
        // would get a stamped name.
        clear();
        const QByteArray bytes = QByteArray::fromStdString(c.file);
        writeAll(TopicStore::_file(), bytes);
        const TopicData d = TopicStore::load();
        EXPECT_EQ(d.topics.size(), c.topics) << c.what;
        EXPECT_EQ(d.chains.size(), c.chains) << c.what;
        ASSERT_EQ(copies(), QStringList{"mavzular.json.buzilgan"}) << c.what;
        const QString copy = folder().filePath("mavzular.json.buzilgan");
        EXPECT_EQ(readAll(copy), bytes) << c.what;
        EXPECT_EQ(TopicStore::takeNotice(),
                  QStringLiteral("Mavzular faylidagi (mavzular.json) %1 ta yozuvni to'liq o'qib "
                                 "bo'lmadi. Eski fayl nusxasi saqlandi: ")
                          .arg(c.skipped) +
                      QDir::toNativeSeparators(copy))
            << c.what;

        // Writes only the records that were read, so the following load finds nothing to skip and
        // leaves no notice.
        TopicStore::save(d);
        EXPECT_EQ(readAll(copy), bytes) << c.what << ": the copy outlives the save";
        EXPECT_EQ(copies().size(), 1) << c.what;
        EXPECT_EQ(TopicStore::load().topics.size(), c.topics) << c.what;
        EXPECT_FALSE(TopicStore::takeNotice().has_value()) << c.what << ": read in full now";
    }
}

TEST_F(TopicStoreTest, ASaveOverAnUnreadableFileWithoutACopyFails) {
    TopicData d;
    d.topics.append(Topic{d.newId(), "Tuzlar", {}});
    TopicStore::save(d);
    TopicStore::load();
    // Replaced behind the store's back (a sync, another program) by something unreadable.
    const QByteArray broken = "{\"topics\":[{\"id\":1,";
    writeAll(TopicStore::_file(), broken);
    // From here no copy can be made, so save has to refuse: overwriting would destroy the only
    // trace of the damaged content.
    failBrokenCopiesForTesting(true);
    try {
        TopicStore::save(d);
        FAIL() << "save must fail";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().startsWith("Mavzularni saqlab bo'lmadi: "));
    }
    EXPECT_EQ(readAll(TopicStore::_file()), broken);
    // Load still returns empty data when its copy fails. The save after it must not take that load
    // as proof that the content was kept.
    EXPECT_TRUE(TopicStore::load().topics.isEmpty());
    EXPECT_THROW(TopicStore::save(d), UserError) << "a failed copy at load is no copy";

    failBrokenCopiesForTesting(false);
    // With copying possible again, the save itself first puts the damaged bytes aside and then
    // writes the new file.
    TopicStore::save(d);
    EXPECT_EQ(readAll(folder().filePath("mavzular.json.buzilgan")), broken);
    EXPECT_EQ(TopicStore::load().topics.size(), 1);
}

TEST_F(TopicStoreTest, AHalfWrittenTemporaryFileLeavesTheOldFile) {
    TopicData d;
    d.topics.append(Topic{d.newId(), "Tuzlar", {makeReaction(test::water())}});
    TopicStore::save(d);
    const QByteArray before = readAll(TopicStore::_file());
    // Stands for a save cut off midway: load reads only the real file, and the leftover is not
    // treated as damage.
    writeAll(TopicStore::_file() + ".tmp", before.left(before.size() / 2));
    EXPECT_EQ(TopicStore::load().topics.size(), 1);
    EXPECT_TRUE(copies().isEmpty());

    ASSERT_TRUE(QFile::remove(TopicStore::_file() + ".tmp"));
    // A directory at the temporary path makes the save fail before the real file is touched,
    // whatever the permissions of the user running the tests.
    ASSERT_TRUE(QDir().mkpath(TopicStore::_file() + ".tmp"));
    EXPECT_THROW(TopicStore::save(TopicData{}), UserError);
    EXPECT_EQ(readAll(TopicStore::_file()), before);
}

// ---- saves killed at any moment ----

// Topics of school reactions for each version: the first topic's name
// carries the version and the number of reactions changes with it.
TopicData topicsOfVersion(int version) {
    // The size argument is 160 plus 16 for each step of version % 7, so version 3 gives 208 and
    // version 10 gives 208 again. The result must depend on the version alone, because
    // versionOfTopics rebuilds it for comparison.
    TopicData d;
    for (const SavedSet& set : test::sampleBase(4, 160 + version % 7 * 16))
        d.topics.append(Topic{d.newId(), set.name, set.items});
    d.topics[0].name = QStringLiteral("Tekshiruv %1").arg(version);
    d.chains.append(GenChain{d.newId(), test::carbonOxidesChain(), std::nullopt, true});
    return d;
}

// Finds out which version is on disk, or returns nothing if the state is not a whole one. The
// number is the part of the first topic's name after the space; the data for that version is then
// built anew and the counts compared, list by list.
std::optional<int> versionOfTopics() {
    const TopicData d = TopicStore::load();
    // The load must come first, since it is what leaves the notice. A notice means that the file
    // was damaged, which counts as a failed read even if some topics came through.
    if (TopicStore::takeNotice() || d.topics.isEmpty()) return std::nullopt;
    bool ok = false;
    const int version = d.topics[0].name.section(QLatin1Char(' '), 1).toInt(&ok);
    if (!ok) return std::nullopt;
    const TopicData expected = topicsOfVersion(version);
    if (d.topics.size() != expected.topics.size() || d.chains.size() != 1) return std::nullopt;
    for (qsizetype i = 0; i < d.topics.size(); ++i)
        if (d.topics[i].items.size() != expected.topics[i].items.size()) return std::nullopt;
    return version;
}

// Registered while the globals are set up, before the tests run. The save and read functions
// belong together: a change to what topicsOfVersion builds is followed by the reader, but a change
// to the name's format must be made in both.
const char* const kTopicsKill = test::registerKillTarget("topic_store", [] {
    return test::KillTarget{.save = [](int version) { TopicStore::save(topicsOfVersion(version)); },
                            .read = versionOfTopics,
                            .folder = dataFolder(),
                            .files = {QStringLiteral("mavzular.json")}};
});

TEST_F(TopicStoreTest, SavesKilledAtAnyMomentLeaveTheOldOrTheNewTopics) {
    // Every state found after a kill has to be one that versionOfTopics recognises, so a
    // half-saved file fails here.
    EXPECT_TRUE(test::survivesKills(kTopicsKill));
}

}  // namespace
}  // namespace zm
