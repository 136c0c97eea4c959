#pragma once
// The rules behind the topics screens that need no widgets: topic names,
// the conditions of a generation run, the ids and marks a run gives its
// chains, and the file name of a chain's picture.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "app/reaction/reaction.h"
#include "app/stores/topic_store.h"
#include "app/topics/topic_gen.h"

namespace zm {

// The equation of a reaction with nothing asked, followed by its conditions
// in brackets when it has any. A chain reaction gives its lines.
QString _eqText(const Reaction& reaction);

// Why `name` (already trimmed) cannot name a topic, or nothing when it can.
// The topic with the id `except` (the one being renamed) does not count.
std::optional<QString> topicNameError(const TopicData& data, const QString& name,
                                      std::optional<int> except = std::nullopt);

// The options of "Tayyorlash shartlari" from the two number fields as typed
// and the choices; or the error of the first field that is not a number in
// its range.
std::variant<GenOptions, QString> readConditions(const QString& totalText, const QString& stepsText,
                                                 GenOptions choices = {});

// "zanjir_<yyyyMMdd_HHmm>.png" from the chain's own time, or
// "zanjir_<id>.png" for a chain without one.
QString chainPngName(const GenChain& chain);

// The chains of one run in the generator's order, with ids drawn from
// `data` from the last chain to the first (the first gets the highest),
// the run's time and no "NEW" mark.
QList<GenChain> numberRunChains(TopicData& data, const QList<GeneticTreePtr>& chains,
                                const QDateTime& at);

// Puts the chains the teacher kept in front of the ready chains, marked as
// the latest run; every older chain loses its mark.
void keepRunChains(TopicData& data, const QList<GenChain>& kept);

// "<n> ta zanjir tayyorlandi", or "Faqat <n> ta topildi (<requested> ta so'ralgan)".
QString runSummary(const GenResult& result);

}  // namespace zm
