/*
 * Turns the plain values of the topics screens into checked results, ordered chain lists and
 * display text. Input that cannot be used comes back as a message for the teacher, not as an
 * exception. Changes to TopicData happen in memory, and writing them to the store is left to the
 * caller.
 */
#include "app/topics/topic_run.h"

namespace zm {

QString _eqText(const Reaction& reaction) {
    QString text = reaction.equation();
    if (reaction.hasConditions()) text += QStringLiteral("    [") + reaction.arrowLabel() + u']';
    return text;
}

std::optional<QString> topicNameError(const TopicData& data, const QString& name,
                                      std::optional<int> except) {
    if (name.trimmed().isEmpty()) return QStringLiteral("Mavzu nomini yozing");
    if (data.nameTaken(name.trimmed(), except)) return QStringLiteral("Bunday mavzu bor");
    return std::nullopt;
}

namespace {

// Both bounds are inclusive. Empty text, letters and values too large for an int clear `ok`, so
// they end like a number out of range: with 1 and 200, "200" passes while "201" gives nothing.
std::optional<int> numberIn(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::variant<GenOptions, QString> readConditions(const QString& totalText, const QString& stepsText,
                                                 GenOptions choices) {
    const auto total = numberIn(totalText, 1, 200);
    if (!total) return QStringLiteral("Jami genetik zelmoranlar: 1 dan 200 gacha son");
    const auto steps = numberIn(stepsText, 2, 10);
    if (!steps) return QStringLiteral("Maksimal bosqich: 2 dan 10 gacha son");
    // These three replace whatever the caller set; the other choices pass through unchanged.
    choices.count = *total;
    choices.maxSteps = *steps;
    choices.timeLimit = std::chrono::milliseconds(4000);
    return choices;
}

QString chainPngName(const GenChain& chain) {
    const QString stamp =
        chain.ts ? chain.ts->toString(QStringLiteral("yyyyMMdd_HHmm")) : QString::number(chain.id);
    return QStringLiteral("zanjir_") + stamp + QStringLiteral(".png");
}

QList<GenChain> numberRunChains(TopicData& data, const QList<GeneticTreePtr>& chains,
                                const QDateTime& at) {
    QList<GenChain> run;
    run.reserve(chains.size());
    // Prepending restores the generator's order: if newId() gives 7, 8, 9 for three chains, the
    // list reads 9, 8, 7.
    for (qsizetype i = chains.size() - 1; i >= 0; --i) {
        GenChain chain;
        chain.id = data.newId();
        chain.tree = chains[i];
        chain.ts = at;
        run.prepend(std::move(chain));
    }
    return run;
}

void keepRunChains(TopicData& data, const QList<GenChain>& kept) {
    // Old marks are cleared even when `kept` is empty.
    for (GenChain& chain : data.chains) chain.isNew = false;
    QList<GenChain> front = kept;
    for (GenChain& chain : front) chain.isNew = true;
    data.chains = front + data.chains;
}

QString runSummary(const GenResult& result) {
    const auto n = result.chains.size();
    if (result.isShort())
        return QStringLiteral("Faqat %1 ta topildi (%2 ta so'ralgan)").arg(n).arg(result.requested);
    return QStringLiteral("%1 ta zanjir tayyorlandi").arg(n);
}

}  // namespace zm
