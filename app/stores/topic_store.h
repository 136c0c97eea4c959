#pragma once
// The teacher's topics and kept generated chains: "mavzular.json" in the
// data folder, one JSON object {"v": 1, "next", "topics", "chains"}. The
// topics screens load it, change it in memory and save it whole after every
// change; the test plan and the memorize screen read it.
//
// Reading is lenient record by record: a topic, chain or reaction that does
// not read is left out. A file that left something out, or cannot be read at
// all (it then loads as empty), is copied beside itself as soon as it is read
// ("mavzular.json.buzilgan", or "mavzular.buzilgan-<time>.json" when that
// name holds another copy), and takeNotice() tells how many records were left
// out and where the copy lies; a save over such a file that has no copy fails
// and leaves it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm {

struct Topic {
    int id = 0;
    QString name{};
    QList<ReactionPtr> items{};  // in the teacher's order
};

// One kept generated chain.
struct GenChain {
    int id = 0;
    GeneticTreePtr tree{};
    std::optional<QDateTime> ts{};  // when it was generated (local time)
    bool isNew = false;             // added by the latest finished generation run ("new")

    // "HH:mm/dd.MM.yyyy"; empty without a time.
    QString atText() const;
};

struct TopicData {
    QList<Topic> topics{};
    QList<GenChain> chains{};  // newest first
    int nextId = 1;            // topics and chains draw ids from this one counter

    // nextId, which then goes up by one.
    int newId();
    // Whether a topic other than the one with id except has this name, in any
    // letter case. The caller trims.
    bool nameTaken(const QString& name, std::optional<int> except = std::nullopt) const;

    nlohmann::ordered_json toJson() const;
    // Throws std::invalid_argument when the object as a whole is unreadable
    // ("next" not a number, "topics" or "chains" not lists). skipped, when
    // given, gets the number of topics, chains and reactions left out.
    static TopicData fromJson(const nlohmann::ordered_json& json, int* skipped = nullptr);
};

class TopicStore {
public:
    TopicStore() = delete;

    // Empty when there is no file or it cannot be read; only a data folder
    // that cannot be made reaches the caller.
    static TopicData load();
    // As load, but none when the file exists and did not read in full (a
    // record left out, or nothing readable).
    static std::optional<TopicData> loadWhole();
    // The topics that the bytes of an existing "mavzular.json" hold, decoded
    // without the store's state, so on any thread: none when they do not read
    // in full (load() keeps the copy and tells the teacher then).
    static std::optional<TopicData> _decodeWhole(const QByteArray& bytes);
    // Tells the store that the file read in full with this stamp, taken
    // before its bytes were read, as its own read would.
    static void _noteWholeRead(const QString& stamp);
    // Throws UserError ("Mavzularni saqlab bo'lmadi: …").
    static void save(const TopicData& data);
    // The path of "mavzular.json"; makes the data folder when missing.
    static QString _file();

    // A message about a topics file that did not read in full, given once for
    // each state of the file; none else.
    static std::optional<QString> takeNotice();
};

}  // namespace zm
