#pragma once
// The answer-key file that carries a stored test to another computer: the
// keys as letters per Titul for any reader, and the whole test (without its
// results) for this program, which rebuilds the test from it.

#include <QByteArray>
#include <nlohmann/json.hpp>

#include "app/stores/test_model.h"
#include "app/utils/user_error.h"

namespace zm {

// A file that is no answer key, or one this program cannot use.
class AnswerKeyError : public UserError {
public:
    using UserError::UserError;
};

// The key object of a test; the test is not changed.
nlohmann::ordered_json exportKey(const StoredTest& test);
// The compact UTF-8 text of the object.
QByteArray utf8Bytes(const nlohmann::ordered_json& object);
// A new test (new id and time, no results) from a key object. Throws
// AnswerKeyError, or StoredTestFormatError for a broken inner test.
StoredTest importKey(const nlohmann::ordered_json& key);
// importKey of a chosen file's bytes. Throws UserError ("Fayl JSON emas") for
// bytes that are no JSON (or nest too deep to read), AnswerKeyError, or
// StoredTestFormatError.
StoredTest importKeyFile(const QByteArray& bytes);

}  // namespace zm
