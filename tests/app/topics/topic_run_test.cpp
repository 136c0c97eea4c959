/*
 * Checks the steps around a chain run without opening a window. Raw text for names and conditions
 * goes in and comes back as an error text or as usable options, while a finished run is numbered,
 * merged into the stored data and summed up in a sentence. Numbering has to come before merging:
 * numberRunChains takes ids from the data but does not store the chains, and keepRunChains then
 * puts the chosen ones in. Each test builds its own data, so they share no state.
 */
#include "app/topics/topic_run.h"

#include <gtest/gtest.h>

namespace zm {
namespace {

TopicData twoTopics() {
    TopicData data;
    data.topics = {Topic{1, QStringLiteral("Metallar")}, Topic{2, QStringLiteral("Kislotalar")}};
    data.nextId = 3;
    return data;
}

TEST(TopicNameRule, BlankAndTakenNamesAreRefused) {
    const TopicData data = twoTopics();
    struct Case {
        QString name;
        // The id of the topic being renamed, whose own name does not count as taken. "kislotalar"
        // is refused for topic 1 because topic 2 has it, while "METALLAR" is accepted for topic 1.
        std::optional<int> except;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {QString(), std::nullopt, QStringLiteral("Mavzu nomini yozing")},
        {QStringLiteral("   "), std::nullopt, QStringLiteral("Mavzu nomini yozing")},
        {QStringLiteral("METALLAR"), std::nullopt, QStringLiteral("Bunday mavzu bor")},
        {QStringLiteral("kislotalar"), 1, QStringLiteral("Bunday mavzu bor")},
        // A rename to the topic's own name in another case is fine.
        {QStringLiteral("METALLAR"), 1, std::nullopt},
        {QStringLiteral("Tuzlar"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(topicNameError(data, c.name, c.except), c.error) << c.name.toStdString();
}

TEST(RunConditions, NumbersAreCheckedInOrder) {
    const QString totalError = QStringLiteral("Jami genetik zelmoranlar: 1 dan 200 gacha son");
    const QString stepsError = QStringLiteral("Maksimal bosqich: 2 dan 10 gacha son");
    struct Case {
        const char* total;
        const char* steps;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"0", "3", totalError},     {"201", "3", totalError},    {"abc", "3", totalError},
        {"", "3", totalError},      {"7", "1", stepsError},      {"7", "11", stepsError},
        {"0", "11", totalError},  // both wrong: only the first
        {" 7 ", "3", std::nullopt}, {"200", "10", std::nullopt}, {"1", "2", std::nullopt},
    };
    for (const Case& c : cases) {
        // The answer holds either an error text or the options. std::get throws on the wrong kind,
        // so an unexpected success fails the test too.
        const auto read = readConditions(QString::fromUtf8(c.total), QString::fromUtf8(c.steps));
        if (c.error)
            EXPECT_EQ(std::get<QString>(read), *c.error) << c.total << " " << c.steps;
        else
            EXPECT_TRUE(std::holds_alternative<GenOptions>(read)) << c.total << " " << c.steps;
    }
    EXPECT_EQ(
        std::get<GenOptions>(readConditions(QStringLiteral(" 7 "), QStringLiteral("3"))).count, 7);
}

TEST(RunConditions, DefaultsGiveTheStandardOptions) {
    const GenOptions o =
        std::get<GenOptions>(readConditions(QStringLiteral("10"), QStringLiteral("3")));
    EXPECT_EQ(o.count, 10);
    EXPECT_EQ(o.maxSteps, 3);
    // The text fields supply just the count and the number of steps; from here on the values are
    // defaults.
    EXPECT_TRUE(o.allUnknown);
    EXPECT_FALSE(o.mainOnly);
    EXPECT_FALSE(o.branched);
    EXPECT_FALSE(o.extraBranches);
    EXPECT_FALSE(o.reagentsUnknown);
    EXPECT_EQ(o.rootUnknown, 2);
    EXPECT_EQ(o.timeLimit, std::chrono::milliseconds(4000));
}

TEST(ChainPicture, NamedByTheChainsOwnTime) {
    GenChain dated;
    dated.id = 12;
    dated.ts = QDateTime(QDate(2025, 3, 3), QTime(9, 5));
    // The date and time are padded with zeros, so 9:05 becomes "0905". A chain without a time is
    // named by its id.
    EXPECT_EQ(chainPngName(dated), QStringLiteral("zanjir_20250303_0905.png"));
    GenChain undated;
    undated.id = 12;
    EXPECT_EQ(chainPngName(undated), QStringLiteral("zanjir_12.png"));
}

TEST(RunChains, IdsFallAlongTheResultAndKeptChainsLeadMarked) {
    TopicData data;
    data.nextId = 8;
    GenChain old;
    old.id = 5;
    old.isNew = true;
    data.chains = {old};
    const QDateTime at(QDate(2025, 3, 3), QTime(9, 5));
    // Three chains take the ids 8, 9 and 10 from nextId, handed out from the back: the first
    // result gets 10. nextId moves on to 11.
    const QList<GenChain> run = numberRunChains(data, {nullptr, nullptr, nullptr}, at);
    ASSERT_EQ(run.size(), 3);
    EXPECT_EQ(run[0].id, 10);
    EXPECT_EQ(run[1].id, 9);
    EXPECT_EQ(run[2].id, 8);
    EXPECT_EQ(data.nextId, 11);
    EXPECT_EQ(run[0].ts, at);
    EXPECT_FALSE(run[0].isNew);

    // The kept chains go in front of the stored ones in the order given, 8 before 10, and are
    // marked as new here, not when numbered. The mark on the older chain is removed.
    keepRunChains(data, {run[2], run[0]});
    ASSERT_EQ(data.chains.size(), 3);
    EXPECT_EQ(data.chains[0].id, 8);
    EXPECT_EQ(data.chains[1].id, 10);
    EXPECT_TRUE(data.chains[0].isNew && data.chains[1].isNew);
    EXPECT_FALSE(data.chains[2].isNew);

    // Keeping nothing adds no chain but still clears the marks of the run before.
    keepRunChains(data, {});
    EXPECT_EQ(data.chains.size(), 3);
    for (const GenChain& c : data.chains) EXPECT_FALSE(c.isNew);
}

TEST(RunChains, SummaryTellsAShortRun) {
    GenResult full;
    full.chains = {nullptr, nullptr};
    full.requested = 2;
    EXPECT_EQ(runSummary(full), QStringLiteral("2 ta zanjir tayyorlandi"));
    GenResult few = full;
    few.requested = 10;
    EXPECT_EQ(runSummary(few), QStringLiteral("Faqat 2 ta topildi (10 ta so'ralgan)"));
}

}  // namespace
}  // namespace zm
