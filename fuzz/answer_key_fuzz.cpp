// Feeds arbitrary bytes to the answer-key import as a file the teacher
// chose. What is not an answer key is refused with a message; an
// imported test has an id and no results, writes and reads back the same,
// and goes out again as a key file that imports to the same test.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/check/answer_key.h"

namespace {

using Json = nlohmann::ordered_json;

// The test as imported, apart from what each import makes afresh.
zm::StoredTest withoutStamp(zm::StoredTest test) {
    test.id.clear();
    test.created = {};
    return test;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zm::StoredTest test;
    try {
        test = zm::importKeyFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const zm::UserError& e) {
        if (e.message().isEmpty()) std::abort();
        return 0;
    } catch (const zm::StoredTestFormatError&) {
        return 0;
    }
    if (test.id.isEmpty() || !test.results.isEmpty()) std::abort();
    (void)test.questionCount();
    (void)test.rowCount();
    (void)test.matchSame();

    zm::StoredTest back;
    try {
        back = zm::StoredTest::fromJson(test.toJson());
    } catch (const zm::StoredTestFormatError&) {
        std::abort();  // what was imported must store
    }
    if (!(back == test)) std::abort();

    const QByteArray file = zm::utf8Bytes(zm::exportKey(test));
    const Json again = Json::parse(file.constBegin(), file.constEnd(), nullptr, false);
    if (!again.is_object()) std::abort();
    zm::StoredTest reimported;
    try {
        reimported = zm::importKey(again);
    } catch (const std::exception&) {
        std::abort();  // a key this program wrote must import
    }
    if (!(withoutStamp(reimported) == withoutStamp(test))) std::abort();
    return 0;
}
