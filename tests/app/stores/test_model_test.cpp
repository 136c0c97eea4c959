/*
 * Pins the stored form of a test to its exact JSON text and back, and the reading and writing of
 * stored times. Two helpers build values by hand; the cases then compare toJson().dump() with
 * literal text, feed parsed JSON to fromJson, and check that appendJsonText gives the same bytes
 * as the tree. Reading has two sides: some odd members are converted or dropped, while others make
 * the whole test throw StoredTestFormatError. The order of members is part of the format, so maps
 * and parser have to keep it.
 */
#include "app/stores/test_model.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

// Builds a local time, as no zone is passed to QDateTime. Milliseconds sit in the QDateTime and
// micros holds only the three digits after them: ms 7 with micros 250 is written as .007250, while
// ms 120 with micros 0 is written as .120.
StoredTime at(int y, int mo, int d, int h, int mi, int s, int ms, int micros = 0) {
    return StoredTime{QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)), micros};
}

// Rows are inserted in list order, and that order decides which variant counts as the first.
StoredTest keyed(QList<std::pair<int, QList<int>>> rows) {
    StoredTest t;
    for (auto& [variant, row] : rows) t.keys.insert(variant, row);
    return t;
}

TEST(StoredTestModel, CountsComeFromTheFirstVariantsRow) {
    EXPECT_EQ(keyed({}).questionCount(), 0);
    EXPECT_EQ(keyed({}).rowCount(), 0);
    // Variant 2 goes in first, so its row {2, -1, 0} decides: three entries give three rows, and
    // the two that aren't -1 give two questions. Variant 1 would have given five rows.
    const StoredTest t = keyed({{2, {2, -1, 0}}, {1, {0, 1, 2, 3, 0}}});
    EXPECT_EQ(t.rowCount(), 3) << "the first member is variant 2";
    EXPECT_EQ(t.questionCount(), 2);
}

TEST(StoredTestModel, MatchSameIsAMatchingTestWithoutTituls) {
    StoredTest normal = keyed({{1, {0}}});
    normal.titles.insert("1234", 1);
    EXPECT_FALSE(normal.matchSame());
    StoredTest same = keyed({{1, {0}}});
    same.match = OrderedMap<int, MatchVariant>{};
    same.match->insert(1, MatchVariant{{"1A"}, 3, 20});
    EXPECT_TRUE(same.matchSame());
    // Differs from same only by its one title, so the title alone must turn the answer to false.
    StoredTest titled = same;
    titled.titles.insert("1234", 1);
    EXPECT_FALSE(titled.matchSame());
}

TEST(StoredTestModel, FullTestHasExactJsonText) {
    StoredTest t;
    t.id = "1735700000000";
    t.created = at(2025, 3, 5, 9, 7, 0, 120);
    t.name = "8-sinf";
    t.keys.insert(1, {0, -1, 3});
    t.keys.insert(2, {2, 1, 0});
    // 5678 goes in before 1234 and must be written in that order; a map sorted by key would fail
    // here.
    t.titles.insert("5678", 2);
    t.titles.insert("1234", 1);
    StoredResult r;
    r.sheetKey = "5678";
    r.variant = 2;
    r.correct = 1;
    r.total = 2;
    r.checkedAt = at(2025, 3, 6, 14, 0, 5, 7, 250);
    r.file = "scan 1.jpg";
    r.answers = QList<int>{2, -2, -1};
    r.pupilId = "0042";
    t.results = {r};
    StoredResult m;
    m.sheetKey = "N1";
    m.variant = 1;
    m.checkedAt = at(2025, 3, 6, 14, 1, 0, 0);
    m.file = "varaq.pdf #2";
    m.pageMarks = OrderedMap<int, QList<int>>{};
    m.pageMarks->insert(1, {0, -1});
    t.results.append(m);
    t.match = OrderedMap<int, MatchVariant>{};
    t.match->insert(1, MatchVariant{{"1A", "1B"}, 4, 20});
    t.group = "g7";
    t.pupilSheets.insert("p3", "5678");
    t.id4 = true;

    // The two results together show where the optional members stand: "id" and "a" come before
    // "tt", and "p" comes last. A member that is renamed or moved shows up in this literal.
    EXPECT_EQ(t.toJson().dump(),
              R"({"id":"1735700000000","created":"2025-03-05T09:07:00.120","name":"8-sinf",)"
              R"("keys":{"1":[0,-1,3],"2":[2,1,0]},"titles":{"5678":2,"1234":1},"results":[)"
              R"({"id":"0042","a":[2,-2,-1],"tt":"5678","v":2,"s":1,"t":2,)"
              R"("at":"2025-03-06T14:00:05.007250","f":"scan 1.jpg"},)"
              R"({"tt":"N1","v":1,"s":0,"t":0,"at":"2025-03-06T14:01:00.000","f":"varaq.pdf #2",)"
              R"("p":{"1":[0,-1]}}],"match":{"1":{"c":["1A","1B"],"r":4,"w":20.0}},)"
              R"("g":"g7","st":{"p3":"5678"},"id4":true})");
    // Comparing text alone would miss a member that is written but ignored on reading; the round
    // trip catches it.
    EXPECT_EQ(StoredTest::fromJson(t.toJson()), t);
    std::string direct;
    t.appendJsonText(direct);
    EXPECT_EQ(direct, t.toJson().dump()) << "the store writes this text without the tree";

    // With nothing optional set, "match", "g", "st" and "id4" vanish from the text, while the
    // empty name, keys and titles are still written.
    StoredTest bare;
    bare.id = "1";
    bare.created = at(2025, 1, 2, 3, 4, 5, 6);
    bare.results = {m};
    // The copied result still has page marks; without them it holds no optional member, and the
    // text must leave "p" out rather than write null.
    bare.results[0].pageMarks.reset();
    EXPECT_EQ(bare.toJson().dump(),
              R"({"id":"1","created":"2025-01-02T03:04:05.006","name":"","keys":{},"titles":{},)"
              R"("results":[{"tt":"N1","v":1,"s":0,"t":0,"at":"2025-03-06T14:01:00.000",)"
              R"("f":"varaq.pdf #2"}]})");
    EXPECT_EQ(StoredTest::fromJson(bare.toJson()), bare);
    direct.clear();
    bare.appendJsonText(direct);
    EXPECT_EQ(direct, bare.toJson().dump());
}

TEST(StoredTestModel, TextsAreEscapedAsTheJsonWriterDoes) {
    StoredTest t;
    t.id = "q\"uote\\back";
    // Mixes control characters with and without a short JSON escape, DEL, and characters of two,
    // three and four UTF-8 bytes. The lone surrogate at the end has no UTF-8 form, so the
    // conversion puts a replacement in its place.
    t.name = QString::fromUtf8("tab\tline\nret\rbell\x07\x1f del\x7f ö Na₂SO₄ 🧪 ") +
             QChar(0xD800);
    t.titles.insert("\b\f", 1);
    t.pupilSheets.insert("p\"1", "\u0001");
    t.group = "";
    t.match = OrderedMap<int, MatchVariant>{};
    // As a double, 0.1 + 0.2 is 0.30000000000000004; a writer that rounded to fewer digits would
    // part from dump() here.
    t.match->insert(-2, MatchVariant{{"1A\n"}, 1, 0.1 + 0.2});
    std::string direct;
    t.appendJsonText(direct);
    EXPECT_EQ(direct, t.toJson().dump());
    // The name read back can't equal t.name, since the surrogate was replaced on the way out, so
    // the expected side makes the same trip through UTF-8.
    EXPECT_EQ(StoredTest::fromJson(Json::parse(direct)).name, QString::fromUtf8(t.name.toUtf8()));
}

TEST(StoredTestModel, LabelWidthIsAlwaysAReal) {
    EXPECT_EQ(MatchVariant({}, 2, 20).toJson().dump(), R"({"c":[],"r":2,"w":20.0})");
    // A whole number is accepted as width and a number as column, but both change on rewriting: 20
    // becomes 20.0 and 1 becomes "1".
    const MatchVariant read = MatchVariant::fromJson(Json::parse(R"({"c":[1,"2B"],"r":2,"w":20})"));
    EXPECT_EQ(read.labelWidth, 20.0);
    EXPECT_EQ(read.columns, (QStringList{"1", "2B"}));
    EXPECT_EQ(read.toJson().dump(), R"({"c":["1","2B"],"r":2,"w":20.0})");
}

TEST(StoredTestModel, LenientMembersReadAsText) {
    // The fallback is the clock at the moment of reading, so the bound is taken before the call,
    // with a second to spare.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const StoredTest t = StoredTest::fromJson(Json::parse(R"({"id":5,"keys":{}})"));
    EXPECT_EQ(t.id, "5");
    EXPECT_EQ(t.name, "");
    EXPECT_TRUE(t.titles.isEmpty());
    EXPECT_TRUE(t.results.isEmpty());
    EXPECT_FALSE(t.match.has_value()) << "match only from an object";
    EXPECT_FALSE(t.group.has_value());
    EXPECT_GE(t.created.at, before) << "no creation time gives the current time";

    // Where text is wanted, a number becomes its digits; the optional "match", "a" and "p" count
    // as absent when they have the wrong type. The key "+3" reads as variant 3.
    const StoredTest u = StoredTest::fromJson(Json::parse(
        R"({"id":"a","name":12,"keys":{"+3":[1]},"match":[1],"g":null,"st":{"p":7},"id4":"true",)"
        R"("results":[{"tt":1234,"v":1,"s":0,"t":0,"a":"x","p":[],"id":42}]})"));
    EXPECT_EQ(u.name, "12");
    EXPECT_EQ(u.keys.first().first, 3);
    EXPECT_FALSE(u.match.has_value());
    EXPECT_EQ(*u.pupilSheets.find("p"), "7");
    EXPECT_FALSE(u.id4) << "only the literal true";
    ASSERT_EQ(u.results.size(), 1);
    EXPECT_EQ(u.results[0].sheetKey, "1234");
    EXPECT_EQ(u.results[0].pupilId, "42");
    EXPECT_FALSE(u.results[0].answers.has_value()) << "answers only from a list";
    EXPECT_FALSE(u.results[0].pageMarks.has_value());
}

TEST(StoredTestModel, ABrokenRuleAnywhereMakesTheTestUnreadable) {
    // One bad member at any depth must fail the whole test, not yield a test with a part missing.
    // The line to the lenient cases above is fine: "match":[1] is dropped, but a match object with
    // a bad entry throws, and "name":12 is converted, but "g":5 throws.
    const char* cases[] = {
        R"({"id":"1"})",                   // no keys
        R"({"id":"1","keys":{"x":[0]}})",  // variant not a number
        R"({"id":"1","keys":{"1.5":[0]}})",
        R"({"id":"1","keys":{"1":[0.5]}})",  // entry not an integer
        R"({"id":"1","keys":{"1":[1.0]}})",
        R"({"id":"1","keys":{"1":[3000000000]}})",  // beyond int
        R"({"id":"1","keys":{"1":{}}})",
        R"({"id":"1","keys":{},"titles":{"1234":"1"}})",
        R"({"id":"1","keys":{},"titles":[]})",
        R"({"id":"1","keys":{},"results":[{"tt":"1","s":0,"t":0}]})",  // no "v"
        R"({"id":"1","keys":{},"results":[5]})",
        R"({"id":"1","keys":{},"results":[{"v":1,"s":0,"t":0,"a":[1,"2"]}]})",
        R"({"id":"1","keys":{},"results":[{"v":1,"s":0,"t":0,"p":{"one":[1]}}]})",
        R"({"id":"1","keys":{},"match":{"a":{"c":[],"r":1,"w":1}}})",
        R"({"id":"1","keys":{},"match":{"1":{"c":[],"r":1}}})",
        R"({"id":"1","keys":{},"match":{"1":{"r":1,"w":1}}})",
        R"({"id":"1","keys":{},"g":5})",
    };
    // The parse sits inside the check, so a typo in a text throws another type and fails the case
    // instead of passing as a broken rule.
    for (const char* text : cases)
        EXPECT_THROW(StoredTest::fromJson(Json::parse(text)), StoredTestFormatError) << text;
}

TEST(StoredTestModel, ReadAndRewriteChangesNoByte) {
    const std::string text =
        R"({"id":"9","created":"2025-03-05T09:07:00.123456","name":"T","keys":{"2":[1],"1":[0]},)"
        R"("titles":{"5678":2,"1234":1,"0007":1},"results":[{"tt":"5678","v":2,"s":1,"t":1,)"
        R"("at":"2025-03-05T10:00:00.000001","f":"a.jpg"}]})";
    const StoredTest t = StoredTest::fromJson(Json::parse(text));
    EXPECT_EQ(t.titles.keys(), (QList<QString>{"5678", "1234", "0007"}));
    EXPECT_EQ(t.keys.keys(), (QList<int>{2, 1}));
    // The fraction .123456 splits into 123 ms in the QDateTime and 456 here; without this part the
    // rewritten text would lose its last three digits.
    EXPECT_EQ(t.created.micros, 456);
    EXPECT_EQ(t.toJson().dump(), text);
}

TEST(StoredTime, ReadsIsoFormsAndWritesNoZone) {
    struct Case {
        const char* text;
        StoredTime local;
    };
    // A fraction counts from its first digit, so .5 is 500 ms, and digits past the sixth are cut,
    // not rounded: .1234567 gives 456 micros, not 457. A date alone means midnight.
    const Case cases[] = {
        {"2025-03-05T09:07:00.123", at(2025, 3, 5, 9, 7, 0, 123)},
        {"2025-03-05T09:07:00.123456", at(2025, 3, 5, 9, 7, 0, 123, 456)},
        {"2025-03-05 09:07", at(2025, 3, 5, 9, 7, 0, 0)},
        {"20250305T090705", at(2025, 3, 5, 9, 7, 5, 0)},
        {"2025-03-05", at(2025, 3, 5, 0, 0, 0, 0)},
        {"2025-03-05T09:07:00.5", at(2025, 3, 5, 9, 7, 0, 500)},
        {"2025-03-05T09:07:00.1234567", at(2025, 3, 5, 9, 7, 0, 123, 456)},
    };
    for (const Case& c : cases) {
        const std::optional<StoredTime> t = StoredTime::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(*t, c.local) << c.text;
    }
    // Far years keep a form that reads back.
    for (const char* far : {"-0005-03-05T09:07:00.000", "12025-03-05T09:07:00.000"}) {
        const std::optional<StoredTime> t = StoredTime::parse(QString::fromLatin1(far));
        ASSERT_TRUE(t.has_value()) << far;
        EXPECT_EQ(t->text(), QString::fromLatin1(far));
    }
    // The right shape isn't enough: month 13, 30 February and hour 25 name no moment and must give
    // no value.
    for (const char* bad :
         {"", "gestern", "2025-13-01T00:00:00.000", "2025-02-30", "2025-03-05T25:00"})
        EXPECT_FALSE(StoredTime::parse(QString::fromLatin1(bad)).has_value()) << bad;

    // A zone is turned into local time; the text then carries none.
    const std::optional<StoredTime> utc = StoredTime::parse(u"2025-03-05T09:07:00.000Z");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(utc->at.toUTC(), QDateTime(QDate(2025, 3, 5), QTime(9, 7), QTimeZone::utc()));
    // 14:07 at +05:00 is 09:07 UTC, the same moment as above, whatever zone the machine is in.
    const std::optional<StoredTime> plus = StoredTime::parse(u"2025-03-05T14:07:00+05:00");
    ASSERT_TRUE(plus.has_value());
    EXPECT_EQ(plus->at, utc->at);
    // The text is read back as local time, so a value left in UTC would shift by the zone's offset
    // on the next read.
    EXPECT_EQ(utc->at.timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(utc->text().contains('Z'));
    EXPECT_FALSE(utc->text().contains('+'));
}

}  // namespace
}  // namespace zm
