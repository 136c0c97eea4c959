/*
 * Checks how the stores are turned into one JSON document, merged three ways and written back. A
 * document maps prefixed keys to entries: s: for sets, t: for topics, c: for chains and k: for
 * tests. collectLocal builds it from the files, mergeDocs decides each entry from the local, base
 * and server versions, and applyLocal writes the outcome to the stores. Collecting and applying
 * must be each other's inverse, and whatever does not read properly must throw before it can be
 * taken for a deletion.
 */
#include "app/sync/sync_merge.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "app/base/base_store.h"
#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/support/file_bytes.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

// Ordered JSON keeps the keys as they were written, so the texts compared in these tests depend on
// key order too.
Json parse(const std::string& text) {
    return Json::parse(text);
}

// The nine situations the three-way merge must decide. Items stand for
// reactions: the merge never reads them, it only compares their texts.
TEST(SyncMerge, DecidesEachEntryByWhichSideChangedIt) {
    struct Case {
        const char* what;
        std::string local, base, server, merged;
    };
    // Serves as the base of the case with a test changed on both sides, and as an entry equal on
    // both sides in the case with an empty base.
    const std::string testB = R"({"id":"1","keys":{"1":[0,1]},"titles":{"1001":1},"results":[]})";
    // In the case of a test changed on both sides, the newer result wins for each tt: 1002 is the
    // server's (11:00 over 09:00), 1001 the local one (10:00 over 09:30), and 1003, with equal
    // times, stays local with s 7. The list comes out newest first, and the stray 7, which is no
    // result, is left out. Key 1 and title 1001 keep their local values, while key 2 and title
    // 1009 exist only on the server and are added.
    const Case cases[] = {
        {"a reaction removed locally from a set the server left as it was is gone",
         R"({"s:a":{"name":"A","items":[{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"Y"}]}})"},
        {"a set deleted locally that the server changed survives as the server's", R"({})",
         R"({"s:a":{"name":"A","items":[{"r":"X"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"}]}})"},
        {"both sides added reactions: local first, then the server's new ones, each once",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"}]}})",
         R"({"s:a":{"name":"a","items":[{"r":"X"},{"r":"Z"},{"r":"Y"}]}})",
         R"({"s:a":{"name":"A","items":[{"r":"X"},{"r":"Y"},{"r":"Z"}]}})"},
        {"a test changed on both sides: local keys and titles win, results united by tt",
         R"({"k:1":{"id":"1","keys":{"1":[0,2]},"titles":{"1001":1,"1002":2},"results":[)"
         R"({"tt":"1001","at":"2025-03-05T10:00:00.000","s":5},)"
         R"({"tt":"1002","at":"2025-03-05T09:00:00.000","s":1},)"
         R"({"tt":"1003","at":"2025-03-05T09:00:00.000","s":7}]}})",
         R"({"k:1":)" + testB + "}",
         R"({"k:1":{"id":"1","keys":{"1":[3,3],"2":[1,1]},"titles":{"1001":2,"1009":1},"results":[)"
         R"({"tt":"1002","at":"2025-03-05T11:00:00.000","s":2},)"
         R"({"tt":"1001","at":"2025-03-05T09:30:00.000","s":4},)"
         R"({"tt":"1003","at":"2025-03-05T09:00:00.000","s":8},)"
         R"(7]}})",
         R"({"k:1":{"id":"1","keys":{"1":[0,2],"2":[1,1]},"titles":{"1001":1,"1009":1,"1002":2},)"
         R"("results":[{"tt":"1002","at":"2025-03-05T11:00:00.000","s":2},)"
         R"({"tt":"1001","at":"2025-03-05T10:00:00.000","s":5},)"
         R"({"tt":"1003","at":"2025-03-05T09:00:00.000","s":7}]}})"},
        {"a test whose local version lacks match gains the server's",
         R"({"k:1":{"id":"1","keys":{"1":[0,3]},"titles":{},"results":[]}})",
         R"({"k:1":{"id":"1","keys":{"1":[0,1]},"titles":{},"results":[]}})",
         R"({"k:1":{"id":"1","keys":{"1":[0,1]},"titles":{},"results":[],"match":{"1":[2]}}})",
         R"({"k:1":{"id":"1","keys":{"1":[0,3]},"titles":{},"results":[],"match":{"1":[2]}}})"},
        {"an empty base and equal sides unite each entry with itself",
         R"({"s:a":{"name":"A","items":[{"r":"X"}]},"c:1":{"t":1},"k:1":)" + testB + "}", R"({})",
         R"({"s:a":{"name":"A","items":[{"r":"X"}]},"c:1":{"t":1},"k:1":)" + testB + "}",
         R"({"s:a":{"name":"A","items":[{"r":"X"}]},"c:1":{"t":1},"k:1":)" + testB + "}"},
        {"a chain edited locally: the old key goes, the new one comes", R"({"c:new":{"t":"new"}})",
         R"({"c:old":{"t":"old"}})", R"({"c:old":{"t":"old"}})", R"({"c:new":{"t":"new"}})"},
        {"keys only the base has are dropped; the server's new keys follow the local ones",
         R"({"s:b":{"name":"B","items":[]}})", R"({"s:z":{"name":"Z","items":[]}})",
         R"({"t:c":{"name":"C","items":[]},"s:b":{"name":"B","items":[]}})",
         R"({"s:b":{"name":"B","items":[]},"t:c":{"name":"C","items":[]}})"},
        {"an entry the server deleted and the local side left alone is deleted",
         R"({"s:a":{"name":"A","items":[]},"x:odd":1})",
         R"({"s:a":{"name":"A","items":[]},"x:odd":1})", R"({"x:odd":2})", R"({"x:odd":2})"},
    };
    for (const Case& c : cases) {
        const Json local = parse(c.local), server = parse(c.server);
        SyncMerge::Facts facts;
        const Json merged = SyncMerge::mergeDocs(local, parse(c.base), server, &facts);
        // The expected text is parsed and dumped as well, so spacing in the table does not matter,
        // while the order of keys and items does.
        EXPECT_EQ(merged.dump(), parse(c.merged).dump()) << c.what;
        // What the merge tells of itself is what comparing and writing it out give.
        EXPECT_EQ(facts.text, merged.dump()) << c.what;
        // The merge reports these two flags itself, so they are held against a full comparison of
        // the documents.
        EXPECT_EQ(facts.equalsLocal, SyncMerge::_equalDocs(merged, local)) << c.what;
        EXPECT_EQ(facts.equalsServer, SyncMerge::_equalDocs(merged, server)) << c.what;
        // Works out independently which keys changed for the local side: those lost or altered,
        // then those that are new. In the last case s:a is gone and x:odd went from 1 to 2, so
        // both keys are listed.
        std::vector<std::string> differ;
        for (auto it = local.begin(); it != local.end(); ++it)
            if (!merged.contains(it.key()) || merged[it.key()].dump() != it.value().dump())
                differ.push_back(it.key());
        for (auto it = merged.begin(); it != merged.end(); ++it)
            if (!local.contains(it.key())) differ.push_back(it.key());
        // Both lists are sorted because only the set of keys matters here, not the order in which
        // the merge reports them.
        std::sort(differ.begin(), differ.end());
        std::vector<std::string> told = facts.differFromLocal;
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, differ) << c.what;
    }
}

// The order of the entries in a document is ignored, but inside an entry the text decides:
// swapping x and y makes a difference, and so does 1.0 against 1, since the two are written
// differently.
TEST(SyncMerge, DocumentsAreEqualByTheTextOfEachEntry) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"x":1,"y":2}})", R"({"b":{"x":1,"y":2},"a":1})", true},
        {R"({"b":{"x":1,"y":2}})", R"({"b":{"y":2,"x":1}})", false},
        {R"({"a":1})", R"({"a":1,"b":2})", false},
        {R"({"a":1.0})", R"({"a":1})", false},
        {R"({})", R"({})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncMerge::_equalDocs(parse(c.a), parse(c.b)), c.equal) << c.a << " " << c.b;
    const Json null;
    // The first argument is a null pointer, standing for a key that is not there; the second
    // points to a JSON null.
    EXPECT_TRUE(SyncMerge::_same(nullptr, &null)) << "a missing value counts as null";
}

TEST(SyncMerge, ItemsReadWhatTheyCanAndMustBeAList) {
    // One reaction that reads, a number and an empty object: the last two are dropped without an
    // error, which leaves 1.
    const Json items = Json::array({ReactionJson::toJson(test::water()), 5, Json::object()});
    EXPECT_EQ(SyncMerge::_parse(items).size(), 1);
    // A single bad item is tolerated, a container that is no list is not.
    EXPECT_THROW(SyncMerge::_parse(Json::object()), UserError);
}

// S → SO₂ → SO₃.
GeneticTreePtr sulfurChain() {
    // A node takes its finished outgoing edges when it is made, so the chain is built from its
    // end: SO₃ first, the root last.
    auto node = [](const QString& t, QList<GEdgePtr> out = {}) {
        GNode n;
        n.subs = {test::sub(t)};
        n.out = std::move(out);
        return makeNode(std::move(n));
    };
    return std::make_shared<const GeneticTree>(GeneticTree{
        .root =
            node("S", {makeEdge(GEdge{.to = node("SO₂", {makeEdge(GEdge{.to = node("SO₃")})})})})});
}

// The stores read and write fixed files, so these are removed before and after each test, and
// pending notices are dropped so that a read error of one test does not show up in the next.
class SyncMergeFiles : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        QFile::remove(BaseStore::_file());
        QFile::remove(TopicStore::_file());
        QFile::remove(TestStore::_file());
        BaseStore::takeNotice();
        TopicStore::takeNotice();
        TestStore::takeNotice();
    }
    // Equal arguments give an equal test, so a test built again later yields the very JSON text
    // that the collected document must hold.
    static StoredTest storedTest(const QString& id, QDate day) {
        StoredTest t;
        t.id = id;
        t.name = QStringLiteral("Nazorat ") + id;
        t.created = StoredTime{QDateTime(day, QTime(9, 7)), 0};
        t.keys.insert(1, {0, 1, 2});
        t.titles.insert(QStringLiteral("1001"), 1);
        return t;
    }
    // Two sets differing only by letter case, one topic, two chains (the
    // older first, as a hand-edited file may hold them) and two tests.
    static void writeFixture() {
        const ReactionPtr w = makeReaction(test::water());
        // The first set is empty and its namesake holds a reaction, so the number of items tells
        // which of the two was kept.
        BaseStore::_write({SavedSet{QStringLiteral("Kislota"), {}}, SavedSet{"Tuzlar", {w}},
                           SavedSet{QStringLiteral("kislota"), {w}}});
        TopicData data;
        // The ids are handed out in the order of these calls: 1 for the topic, 2 and 3 for the
        // chains. The tests rely on that, and on 4 being the next free one.
        data.topics.append(Topic{data.newId(), QStringLiteral("Oksidlar"), {w}});
        data.chains.append(
            GenChain{data.newId(), sulfurChain(), QDateTime::fromMSecsSinceEpoch(1000), false});
        // The newer chain (5000 against 1000) is also the one marked as new, so a lost mark or a
        // swapped order can be noticed.
        data.chains.append(GenChain{data.newId(), test::carbonOxidesChain(),
                                    QDateTime::fromMSecsSinceEpoch(5000), true});
        TopicStore::save(data);
        TestStore::save({storedTest("2", QDate(2025, 3, 6)), storedTest("1", QDate(2025, 3, 5))});
    }
};

std::string text(const Json& value) {
    return value.dump();
}

TEST_F(SyncMergeFiles, CollectsTheFilesAndWritesAnEqualDocumentBackUnchanged) {
    writeFixture();
    const std::string w = text(ReactionJson::toJson(test::water()));
    // A chain's key is c: followed by the chain's own JSON text. In the expected document that
    // text is therefore dumped once more as a string, which escapes its inner quotes, and
    // substr(1) drops the opening quote because the key has already begun with c:.
    const std::string c1 = text(GeneticTreeJson::toJson(*sulfurChain()));
    const std::string c2 = text(GeneticTreeJson::toJson(*test::carbonOxidesChain()));
    const std::string t1 = text(storedTest("1", QDate(2025, 3, 5)).toJson());
    const std::string t2 = text(storedTest("2", QDate(2025, 3, 6)).toJson());
    const Json doc = SyncMerge::collectLocal();
    // The later of Kislota and kislota stands at the earlier one's place.
    EXPECT_EQ(doc.dump(), R"({"s:kislota":{"name":"kislota","items":[)" + w +
                              R"(]},"s:tuzlar":{"name":"Tuzlar","items":[)" + w +
                              R"(]},"t:oksidlar":{"name":"Oksidlar","items":[)" + w + R"(]},"c:)" +
                              Json(c1).dump().substr(1, std::string::npos) + R"(:{"t":)" + c1 +
                              R"(,"ts":1000},"c:)" + Json(c2).dump().substr(1, std::string::npos) +
                              R"(:{"t":)" + c2 + R"(,"ts":5000},"k:2":)" + t2 + R"(,"k:1":)" + t1 +
                              "}");

    // Taken before the document is applied, so that an equal stamp afterwards shows the tests file
    // was left alone.
    const QString testsStamp = fileStamp(TestStore::_file());
    SyncMerge::applyLocal(doc);
    const QList<SavedSet> sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 2) << "only one of the two sets named alike remains";
    EXPECT_EQ(sets[0].name, QStringLiteral("kislota"));
    EXPECT_EQ(sets[0].items.size(), 1);
    EXPECT_EQ(sets[1].name, QStringLiteral("Tuzlar"));
    const TopicData topics = TopicStore::load();
    ASSERT_EQ(topics.topics.size(), 1);
    EXPECT_EQ(topics.topics[0].id, 1);
    ASSERT_EQ(topics.chains.size(), 2);
    // A chain's entry holds only its tree and its time, so the id and the mark cannot come from
    // the document; applying has to find them in the chain already stored.
    EXPECT_EQ(topics.chains[0].id, 3) << "newest first, ids and marks kept";
    EXPECT_TRUE(topics.chains[0].isNew);
    EXPECT_EQ(topics.chains[1].id, 2);
    EXPECT_EQ(fileStamp(TestStore::_file()), testsStamp) << "equal tests are not rewritten";
    // The chains have changed places in the file by now, and the documents still count as equal
    // because the order of entries is not compared.
    EXPECT_TRUE(SyncMerge::_equalDocs(SyncMerge::collectLocal(), doc));
}

// Edits the collected document the way a merge could: two entries go and two come, one of them
// unreadable.
TEST_F(SyncMergeFiles, NewEntriesGetFreshIdsAndTestsFollowTheDocument) {
    writeFixture();
    Json doc = SyncMerge::collectLocal();
    doc.erase("k:2");
    doc.erase("s:tuzlar");
    // The new topic is valid as an entry, but neither of its two items reads as a reaction, so it
    // is stored with an empty list.
    doc["t:yangi"] = parse(R"({"name":"Yangi","items":[5,{"n":"x"}]})");
    doc["c:x"] = parse(R"({"t":{"r":"not a chain"}})");
    SyncMerge::applyLocal(doc);
    ASSERT_EQ(BaseStore::load().size(), 1);
    const TopicData topics = TopicStore::load();
    ASSERT_EQ(topics.topics.size(), 2);
    // The fixture has used up the ids 1 to 3, so the new topic gets 4 and does not clash with a
    // chain.
    EXPECT_EQ(topics.topics[1].id, 4);
    EXPECT_EQ(topics.topics[1].name, QStringLiteral("Yangi"));
    EXPECT_TRUE(topics.topics[1].items.isEmpty()) << "unreadable reactions are left out";
    EXPECT_EQ(topics.chains.size(), 2) << "an unreadable chain is skipped";
    const QList<StoredTest> tests = TestStore::load();
    ASSERT_EQ(tests.size(), 1);
    // Test 2 was erased from the document and is therefore gone from the store: a key that is
    // absent means a deletion, not something to be kept.
    EXPECT_EQ(tests[0].id, QStringLiteral("1"));
}

TEST_F(SyncMergeFiles, ADocumentThatDoesNotReadWritesNothing) {
    writeFixture();
    // The sets in the documents below are all valid and only a topic or a chain is bad. Finding
    // the base file unchanged as well shows that everything is read before the first file is
    // written.
    const QByteArray base = test::readAll(BaseStore::_file());
    const QByteArray topics = test::readAll(TopicStore::_file());
    const Json good = SyncMerge::collectLocal();
    // Three ways for a topic to be malformed: items that are no list, no items at all, and an
    // entry that is no object.
    for (const char* bad : {R"({"name":"Z","items":{}})", R"({"name":"Z"})", R"(3)"}) {
        Json doc = good;
        doc["t:z"] = parse(bad);
        EXPECT_THROW(SyncMerge::applyLocal(doc), UserError) << bad;
    }
    Json doc = good;
    // The tree reads here, but the time is text. This throws, unlike an entry whose tree is
    // unreadable, which the test above sees skipped.
    doc["c:z"] = Json::object(
        {{"t", GeneticTreeJson::toJson(*test::carbonOxidesChain())}, {"ts", "yesterday"}});
    EXPECT_THROW(SyncMerge::applyLocal(doc), UserError);
    EXPECT_EQ(test::readAll(BaseStore::_file()), base);
    EXPECT_EQ(test::readAll(TopicStore::_file()), topics);
}

// A file that does not read in full would hand on less than it holds, and
// the merge would delete the rest on the server and every computer.
TEST_F(SyncMergeFiles, AFileThatDidNotReadInFullFailsTheCollection) {
    struct Case {
        const char* what;
        QString file;
        QByteArray bytes;
    };
    // The cases range from a file that is no JSON at all to one where a single item is bad. The
    // byte ff never occurs in valid UTF-8, so the last one fails on its encoding although its
    // brackets and quotes are in order.
    const Case cases[] = {
        {"broken JSON in the base", BaseStore::_file(), R"([{"name":"A","items":[)"},
        {"one unreadable reaction in the base", BaseStore::_file(),
         R"([{"name":"A","items":[5]}])"},
        {"topics as a list", TopicStore::_file(), "[]"},
        {"one topic whose id is text", TopicStore::_file(),
         R"({"v":1,"next":3,"topics":[{"id":"x","name":"A","items":[]}],"chains":[]})"},
        {"one unreadable test", TestStore::_file(), R"([{"name":"no id"}])"},
        {"bad UTF-8 in the tests", TestStore::_file(), "[\"\xff\"]"},
    };
    for (const Case& c : cases) {
        clear();
        writeFixture();
        // Written over a complete fixture, so the other two files read well and the error can come
        // only from this one.
        test::writeAll(c.file, c.bytes);
        EXPECT_THROW(SyncMerge::collectLocal(), UserError) << c.what;
    }
    clear();
    // A missing file is no error, unlike a damaged one: a new installation has nothing stored yet
    // and hands on an empty document.
    EXPECT_EQ(SyncMerge::collectLocal().dump(), "{}") << "missing files are empty";
}

}  // namespace
}  // namespace zm
