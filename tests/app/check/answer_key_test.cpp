// Answer-key files: a test's round trip, key files from other programs, and
// the files refused.

#include "app/check/answer_key.h"

#include <gtest/gtest.h>

#include "app/check/check_row.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/task_outcome.h"

namespace zm {
namespace {

using Json = nlohmann::ordered_json;

// Export gives one variants entry per Titul, not per key: three Tituls share two keys here, so the
// first and third carry the same answers. The test itself travels beside them under zm, which lets
// import restore the group, the pupil sheets and id4.
TEST(AnswerKey, ATestComesBackWithoutResultsUnderANewId) {
    StoredTest t = test::normalTest(3);
    t.group = QStringLiteral("g1");
    t.pupilSheets.insert(QStringLiteral("s1"), QStringLiteral("0002"));
    t.results.append(StoredResult{QStringLiteral("0001"), 1, 20, 30});
    // Replaces variant 1's key with four rows; -1 is a row without a key and must be exported as
    // an empty string, so 0, 1, -1, 3 becomes A, B, blank, D.
    t.keys.insert(1, {0, 1, -1, 3});
    const Json key = exportKey(t);
    EXPECT_EQ(key["variants"].size(), 3u);
    EXPECT_EQ(key["variants"][0]["answers"], (Json{"A", "B", "", "D"}));
    EXPECT_EQ(key["variants"][2]["title"], 3);
    EXPECT_EQ(key["studentCount"], 3);
    EXPECT_FALSE(key["zm"].contains("results"));
    // Goes through text and back, so that what is imported is what a written file would hold, not
    // the object still in memory.
    const Json read = Json::parse(utf8Bytes(key).toStdString());
    const StoredTest back = importKey(read);
    EXPECT_NE(back.id, t.id);
    EXPECT_TRUE(back.results.isEmpty());
    EXPECT_EQ(back.name, t.name);
    EXPECT_EQ(back.keys, t.keys);
    EXPECT_EQ(back.titles, t.titles);
    EXPECT_EQ(back.group, t.group);
    EXPECT_EQ(back.pupilSheets, t.pupilSheets);
    EXPECT_TRUE(back.id4);

    // A matching test with one sheet for everybody has no Tituls, yet it must come back with its
    // match data.
    const StoredTest match =
        importKey(exportKey(test::sameSheetTest(test::sampleMatchSpec(5, 4, 30))));
    ASSERT_TRUE(match.match);
    EXPECT_TRUE(match.matchSame());
}

// Only entries with a numeric title become variants, numbered as they are accepted: "x" and the
// text title "7" are skipped, so 42, fourth in the list, is variant 2. The later 1001.9 is cut to
// 1001 and points that title at variant 3, while the title keeps its first place in the order.
TEST(AnswerKey, KeyFilesWithoutTheTestAreBuiltFromTheirVariants) {
    const Json key = Json::parse(R"({"name": "Kimyo", "questionCount": 3, "optionCount": 4,
        "variants": [{"title": 1001, "answers": ["A", "C", ""]}, "x", {"title": "7", "answers": []},
                     {"title": 42, "answers": ["b", "E", "Ab"]}, {"title": 1001.9, "answers": ["D"]}]})");
    const StoredTest t = importKey(key);
    EXPECT_EQ(t.name, QStringLiteral("Kimyo"));
    EXPECT_EQ(*t.keys.find(1), (QList<int>{0, 2, -1}));
    // Only the first character counts, and it must be a capital A to D: b and E give -1, Ab gives
    // 0.
    EXPECT_EQ(*t.keys.find(2), (QList<int>{-1, -1, 0}));
    EXPECT_EQ(t.titles.keys(), (QStringList{"1001", "0042"}));
    EXPECT_EQ(*t.titles.find(QStringLiteral("0042")), 2);
    EXPECT_EQ(*t.titles.find(QStringLiteral("1001")), 3);  // the later entry of the same title
    EXPECT_TRUE(t.results.isEmpty());
    EXPECT_FALSE(t.id4);
    EXPECT_FALSE(t.group);
    EXPECT_EQ(
        importKey(
            Json::parse(R"({"questionCount": 1, "variants": [{"title": 5, "answers": ["A"]}]})"))
            .name,
        QStringLiteral("Test"));

    // A title beyond 64 bits is left out, and the variants are numbered without it.
    const StoredTest beyond = importKey(Json::parse(R"({"questionCount": 1, "variants": [
        {"title": 1e300, "answers": ["A"]}, {"title": -9007199254740993, "answers": ["C"]}]})"));
    // The title passes through a double, which cannot hold -9007199254740993 and rounds it to the
    // even neighbour ending in 992. The skipped entry takes no number, so the answer C, stored as
    // 2, belongs to variant 1.
    EXPECT_EQ(beyond.titles.keys(), (QStringList{"-9007199254740992"}));
    EXPECT_EQ(*beyond.keys.find(1), (QList<int>{2}));
}

// The message tells the refusals apart: a missing question count or an empty variants list is no
// key at all, five options are a key that cannot be used here, and a list without one usable title
// has a message of its own.
TEST(AnswerKey, FilesThatAreNoKeyAreRefused) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "x"})", "Bu fayl javoblar kaliti emas"},
        {R"({"questionCount": 3, "variants": []})", "Bu fayl javoblar kaliti emas"},
        {R"({"questionCount": null, "variants": [{"title": 1, "answers": []}]})",
         "Bu fayl javoblar kaliti emas"},
        {R"([1, 2])", "Bu fayl javoblar kaliti emas"},
        {R"({"questionCount": 3, "optionCount": 5, "variants": [{"title": 1, "answers": []}]})",
         "Zelmoran testida faqat 4 variant (A-D) bo'ladi"},
        {R"({"questionCount": 3, "variants": [{"title": "1", "answers": []}, 4]})",
         "Faylda titulli variant topilmadi"},
        // Titles no whole number of 64 bits holds name no sheet.
        {R"({"questionCount": 1, "variants": [{"title": 1e300, "answers": ["A"]},
             {"title": -1e300, "answers": ["A"]}, {"title": 18446744073709551615, "answers": []},
             {"title": 9223372036854775807, "answers": ["B"]}]})",
         "Faylda titulli variant topilmadi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            importKey(Json::parse(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const AnswerKeyError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Takes the raw bytes of a chosen file, so parsing itself can fail. Bytes that do not parse give a
// UserError, while valid JSON that is no object gives an AnswerKeyError, and the two must stay
// apart.
TEST(AnswerKey, ChosenFilesAreReadAsJsonObjectsFirst) {
    EXPECT_EQ(importKeyFile(R"({"questionCount": 1, "variants": [{"title": 5, "answers": ["B"]}]})")
                  .keys.find(1)
                  ->value(0),
              1);
    // Nesting far beyond any key file is no JSON to this program: the parser
    // would copy it down the stack until the program ended.
    const QByteArray deep =
        R"({"name": )" + QByteArray(300000, '[') + QByteArray(300000, ']') +
        R"(, "questionCount": 1, "variants": [{"title": 5, "answers": ["A"]}]})";
    const struct {
        QByteArray bytes;
        const char* message;
        bool key;  // refused as no answer key, rather than as no JSON
    } cases[] = {
        {"<html>", "Fayl JSON emas", false},
        {"", "Fayl JSON emas", false},
        {deep, "Fayl JSON emas", false},
        {"[1, 2]", "Bu fayl javoblar kaliti emas", true},
        {R"("kalit")", "Bu fayl javoblar kaliti emas", true},
    };
    for (const auto& c : cases) {
        // The nested case is over 600,000 bytes long, so only its start goes into the failure
        // trace.
        SCOPED_TRACE(c.bytes.left(40).toStdString());
        try {
            importKeyFile(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const AnswerKeyError& e) {
            EXPECT_TRUE(c.key);
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        } catch (const UserError& e) {
            EXPECT_FALSE(c.key);
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Another program's key file numbers its sheets 7, 42, 305: the sheets carry
// four Titul digits and are read as 0007, 0042 and 0305, so the imported test
// keeps its Tituls in that form and grades those sheets; longer numbers stay
// as they are.
TEST(AnswerKey, ShortTitlesFindTheirSheets) {
    Json answers = Json::array();
    for (int v : test::sampleKey(1)) answers.push_back(std::string(1, char('A' + v)));
    Json variants = Json::array();
    for (int title : {7, 42, 305, 1234, 0})
        variants.push_back(Json{{"title", title}, {"answers", answers}});
    const StoredTest t = importKey(Json{{"name", "Boshqa dastur"},
                                        {"questionCount", 30},
                                        {"optionCount", 4},
                                        {"variants", variants}});
    EXPECT_EQ(t.titles.keys(), (QStringList{"0007", "0042", "0305", "1234", "0000"}));
    // scanBytes records the result in the test it is given, so it works on a copy and t is
    // exported below as it was imported.
    StoredTest checked = t;
    const CheckRow row =
        test::outcomeOf(scanBytes(checked, test::normalSheet("0042", test::sampleKey(1)),
                                  QStringLiteral("42.jpg")))
            .value.value();
    EXPECT_FALSE(row.error);
    EXPECT_EQ(row.sheetKey, QStringLiteral("0042"));
    EXPECT_EQ(row.correct, 30);
    ASSERT_EQ(checked.results.size(), 1);
    // Exported again, the titles are the same numbers.
    const Json back = exportKey(t);
    // Numbers again, without the padding: 0042 goes out as 42 and 0000 as 0.
    EXPECT_EQ(back["variants"][1]["title"], 42);
    EXPECT_EQ(back["variants"][4]["title"], 0);
}

}  // namespace
}  // namespace zm
