/*
 * Tests the store of named reaction sets on the file that BaseStore::file() names, by writing raw
 * bytes, calling the store and comparing the bytes that result. The store has static functions and
 * a pending notice, so the fixture clears the files and the notice before and after each test. The
 * tests cover the normal form, the change from the older flat form on load, and what happens to
 * the file when reading or writing fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "app/base_store.h"
#include "app/reaction_json.h"
#include "tests/app/value_printers.h"

using namespace zm;
using Json = nlohmann::ordered_json;

namespace {

ReactionPtr reaction(const QString& left, const QString& right) {
    Reaction r;
    r.left = {makeSubstance(Substance{.t = left})};
    r.right = {makeSubstance(Substance{.t = right})};
    return makeReaction(std::move(r));
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT in a helper leaves just the helper, and the calling test goes on. The bytes are flushed
// when f is destroyed on return, so the store can read them afterwards.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList names(const QList<SavedSet>& sets) {
    QStringList out;
    for (const SavedSet& s : sets) out.append(s.name);
    return out;
}

class BaseStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static QStringList brokenCopies() {
        return QFileInfo(BaseStore::file())
            .dir()
            .entryList({"baza.buzilgan-*"}, QDir::Files, QDir::Name);
    }
    static void clear() {
        // Folders count too, since one test puts a folder where the temporary file belongs, and it
        // would make writes in the next test fail.
        QDir dir = QFileInfo(BaseStore::file()).dir();
        for (const QString& name :
             dir.entryList({"baza*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFileInfo(dir.filePath(name)).isDir())
                QDir(dir.filePath(name)).removeRecursively();
            else
                QFile::remove(dir.filePath(name));
        }
        // Taking the notice clears it, so a copy made in one test is not reported in the next.
        BaseStore::takeBrokenCopy();
    }
};

}  // namespace

TEST_F(BaseStoreTest, FirstSaveCreatesTheFile) {
    EXPECT_TRUE(BaseStore::load().isEmpty());
    BaseStore::saveSet("Kislotalar", {reaction("SO₃", "H₂SO₄")});
    // The text is compact, and fields left unset, such as c and s, do not appear.
    EXPECT_EQ(
        contents(BaseStore::file()),
        R"([{"name":"Kislotalar","items":[{"left":[{"t":"SO₃","l":false}],"right":[{"t":"H₂SO₄","l":false}],"n":1}]}])");
    const QList<SavedSet> sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].items[0]->right[0]->t, "H₂SO₄");
    EXPECT_FALSE(QFileInfo::exists(BaseStore::file() + ".tmp"));
    EXPECT_FALSE(BaseStore::takeBrokenCopy());
}

TEST_F(BaseStoreTest, SetsAreFoundWithoutRegardToLetterCase) {
    BaseStore::saveSet("Oksidlar", {reaction("C", "CO₂")});
    BaseStore::saveSet("kislotalar", {reaction("SO₃", "H₂SO₄")});
    BaseStore::saveSet("Tuzlar", {});
    // Matches kislotalar, so it replaces that set's items in place, at index 1, and takes over the
    // new spelling.
    BaseStore::saveSet("Kislotalar", {reaction("P₂O₅", "H₃PO₄"), reaction("N₂O₅", "HNO₃")});
    QList<SavedSet> sets = BaseStore::load();
    EXPECT_EQ(names(sets), (QStringList{"Oksidlar", "Kislotalar", "Tuzlar"}));
    EXPECT_EQ(sets[1].items.size(), 2);
    EXPECT_TRUE(sets[2].items.isEmpty());
    EXPECT_TRUE(BaseStore::exists("OKSIDLAR"));
    EXPECT_FALSE(BaseStore::exists("Asoslar"));

    // write() keeps two names that differ just in case, and deleteSet then removes both.
    BaseStore::write(sets + QList<SavedSet>{{"TUZLAR", {}}});
    BaseStore::deleteSet("tuzlar");
    EXPECT_EQ(names(BaseStore::load()), (QStringList{"Oksidlar", "Kislotalar"}));
}

TEST_F(BaseStoreTest, DeleteRewritesEvenWhenNothingMatches) {
    BaseStore::deleteSet("Yo'q");
    EXPECT_EQ(contents(BaseStore::file()), "[]");
}

TEST_F(BaseStoreTest, EmptyListIsNotRewritten) {
    // The spaces serve as a marker: a rewrite would leave [] without them.
    put(BaseStore::file(), " [ ] ");
    EXPECT_TRUE(BaseStore::load().isEmpty());
    EXPECT_EQ(contents(BaseStore::file()), " [ ] ");
}

TEST_F(BaseStoreTest, OldFlatFormBecomesOneSet) {
    Json old = Json::array();
    for (const auto& [l, r] : {std::pair{"Na", "NaOH"}, {"Ca", "CaO"}, {"S", "SO₂"}})
        old.push_back(ReactionJson::toJson(*reaction(l, r)));
    put(BaseStore::file(), QByteArray::fromStdString(old.dump()));

    const QList<SavedSet> sets = BaseStore::load();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].name, "Eski zelmoranlar");
    ASSERT_EQ(sets[0].items.size(), 3);
    EXPECT_EQ(sets[0].items[2]->left[0]->t, "S");
    // load() itself has already rewritten the file in the new form, with the reactions unchanged.
    const Json now = Json::parse(contents(BaseStore::file()).toStdString());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]["name"], "Eski zelmoranlar");
    EXPECT_EQ(now[0]["items"], old);
}

TEST_F(BaseStoreTest, AnythingMalformedReadsAsEmpty) {
    // One bad element empties the whole result: in the fifth case a valid set A stands before a
    // set whose name is a number, and A is not found either.
    const char* cases[] = {
        "not json",
        R"({"name": "A", "items": []})",
        R"([5])",
        R"([{"name": "A", "items": [5]}])",
        R"([{"name": "A", "items": []}, {"name": 3, "items": []}])",
        R"([{"name": "A"}])",
        R"([{"name": "A", "items": [{"left": [], "right": [], "n": "1"}]}])",
        R"([{"left": [], "right": []}, 7])",
    };
    for (const char* text : cases) {
        put(BaseStore::file(), text);
        EXPECT_TRUE(BaseStore::load().isEmpty()) << text;
        EXPECT_FALSE(BaseStore::exists("A")) << text;
    }
}

TEST_F(BaseStoreTest, UnreadableBaseIsKeptBeforeItIsReplaced) {
    // Valid JSON, but the reaction has no right side, so the base fails on its shape and not its
    // syntax.
    const QByteArray broken = R"([{"name": "Kislotalar", "items": [{"left": []}]}])";
    put(BaseStore::file(), broken);
    BaseStore::saveSet("Yangi", {reaction("H₂", "H₂O")});

    QStringList copies = brokenCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(contents(QFileInfo(BaseStore::file()).dir().filePath(copies[0])), broken);
    const std::optional<QString> notice = BaseStore::takeBrokenCopy();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->endsWith(copies[0]));
    EXPECT_FALSE(BaseStore::takeBrokenCopy());  // told once
    EXPECT_EQ(names(BaseStore::load()), QStringList{"Yangi"});

    // Later changes of a readable base keep no copies.
    BaseStore::saveSet("Boshqa", {});
    EXPECT_EQ(brokenCopies().size(), 1);

    // A second broken file in the same second gets its own copy.
    put(BaseStore::file(), "{broken");
    BaseStore::write({});
    put(BaseStore::file(), "{broken again");
    BaseStore::deleteSet("x");
    // Copy names do not follow the contents, so the contents are sorted before comparing. In byte
    // order [ comes before {, which puts the first broken text first.
    QList<QByteArray> kept;
    for (const QString& name : brokenCopies())
        kept.append(contents(QFileInfo(BaseStore::file()).dir().filePath(name)));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{broken, "{broken", "{broken again"}));
    EXPECT_EQ(contents(BaseStore::file()), "[]");
}

TEST_F(BaseStoreTest, FailedWriteLeavesTheBaseAndRaises) {
    BaseStore::saveSet("Kislotalar", {reaction("SO₃", "H₂SO₄")});
    const QByteArray before = contents(BaseStore::file());
    // A folder where the temporary file belongs makes the write fail.
    ASSERT_TRUE(QDir().mkpath(BaseStore::file() + ".tmp"));
    // The write goes to the temporary name first, so when that fails the base has not been
    // touched.
    EXPECT_THROW(BaseStore::saveSet("Tuzlar", {}), BaseStoreError);
    EXPECT_EQ(contents(BaseStore::file()), before);

    // An old-form base that cannot be converted reads as empty and stays.
    Json old = Json::array({ReactionJson::toJson(*reaction("Na", "NaOH"))});
    put(BaseStore::file(), QByteArray::fromStdString(old.dump()));
    // The folder still blocks the temporary file here. Unlike saveSet, load() does not raise.
    EXPECT_TRUE(BaseStore::load().isEmpty());
    EXPECT_EQ(contents(BaseStore::file()), QByteArray::fromStdString(old.dump()));
}
