// Feeds arbitrary bytes to the readers of the stored tests and the topics,
// which sync brings from the server. Whatever parses as JSON must read or be
// refused without crashing; what is read must write, read back and write
// the same text again, and the store's direct writer must give the same text
// as the JSON tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/stores/test_model.h"
#include "app/stores/topic_store.h"

namespace {

using Json = nlohmann::ordered_json;

std::string text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void exerciseTest(const zm::StoredTest& t) {
    (void)t.questionCount();
    (void)t.rowCount();
    (void)t.matchSame();
    const std::string first = text(t.toJson());
    std::string direct;
    t.appendJsonText(direct);
    if (direct != first) std::abort();
    zm::StoredTest back;
    try {
        back = zm::StoredTest::fromJson(Json::parse(first));
    } catch (const zm::StoredTestFormatError&) {
        std::abort();  // what was written must read
    }
    if (text(back.toJson()) != first) std::abort();
}

void exerciseTopics(const zm::TopicData& d) {
    const std::string first = text(d.toJson());
    zm::TopicData back;
    try {
        back = zm::TopicData::fromJson(Json::parse(first));
    } catch (const std::exception&) {
        std::abort();
    }
    if (text(back.toJson()) != first) std::abort();
    (void)d.nameTaken(QStringLiteral("Oksidlar"));
    for (const zm::GenChain& c : d.chains) (void)c.atText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    const Json tests = json.is_array() ? json : Json::array({json});
    for (const Json& element : tests) {
        try {
            exerciseTest(zm::StoredTest::fromJson(element));
        } catch (const zm::StoredTestFormatError&) {
        }
    }
    try {
        exerciseTopics(zm::TopicData::fromJson(json));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
