#pragma once
// Small pieces shared by the readers and writers of the stored reaction and
// chain forms: the textual form of a JSON value (used in identity keys and for
// values that stand where a text was expected), numbers as they are read, and
// decimal rounding of stored reals.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace zm {

// Nesting beyond this is never written by the application; readers treat it as
// malformed instead of following it down the stack.
inline constexpr int kMaxJsonTextDepth = 64;

// Arrays and objects nested deeper than this in a file or a reply are refused
// before they are parsed: the parser copies an ordered object's members
// whenever it grows, and copying and writing go down the stack once per
// level, so a few hundred kilobytes of brackets would end the program.
// Nothing the program writes comes near it: the deepest chain a reader takes
// nests about 800 levels.
inline constexpr int kMaxJsonNesting = 1024;

// Whether the JSON text nests arrays and objects deeper than maxDepth
// (brackets inside strings do not count).
bool jsonNestsDeeperThan(std::string_view text, int maxDepth = kMaxJsonNesting);

// Numbers read into the model must be finite and below this magnitude; larger
// values mean nothing for counts, indices, angles or lengths.
inline constexpr double kMaxJsonNumber = 1e9;

// The textual form of a value: a text bare, an integer in decimal, a real as
// realText, true/false, null; a list "[a, b]" and an object "{k: v}" with the
// keys in written order. None when nested deeper than maxDepth.
std::optional<QString> jsonTextForm(const nlohmann::ordered_json& value,
                                    int maxDepth = kMaxJsonTextDepth);

// The shortest decimal that reads back to the same value, with at least one
// digit after the point ("40.0", "0.349"); very large and very small
// magnitudes in exponent form ("1e+21", "1.5e-7").
QString realText(double value);

// A number as read into the model: a finite JSON number of magnitude below
// kMaxJsonNumber, else none.
std::optional<double> jsonNumber(const nlohmann::ordered_json& value);
// jsonNumber cut to its whole part.
std::optional<int> jsonWholeNumber(const nlohmann::ordered_json& value);

// Any finite JSON number, whatever its magnitude; else none. For stored
// values that the writers write as they stand, so that what is written is
// read back.
std::optional<double> jsonFinite(const nlohmann::ordered_json& value);
// A JSON number cut to its whole part when that fits an int; else none.
std::optional<int> jsonInt(const nlohmann::ordered_json& value);
// A JSON number cut to its whole part when that fits 64 bits; else none
// (sizes of files, counts of views and downloads).
std::optional<qint64> jsonInt64(const nlohmann::ordered_json& value);

// Only the JSON value true counts as set.
inline bool jsonTrue(const nlohmann::ordered_json& value) {
    return value.is_boolean() && value.get<bool>();
}

// The value under key, or null when the object has no such key.
const nlohmann::ordered_json& jsonAt(const nlohmann::ordered_json& object, const char* key);

// value rounded to the nearest multiple of 10^-decimals, halves away from zero,
// judged on the exact binary value. Magnitudes of 1e21 and above are returned
// unchanged.
double roundDecimals(double value, int decimals);

// An empty object with room for the given number of members: filling it then
// never copies the members already in it.
inline nlohmann::ordered_json jsonObject(std::size_t members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(members);
    return object;
}

inline QString jsonString(const nlohmann::ordered_json& value) {
    return QString::fromStdString(value.get_ref<const std::string&>());
}

}  // namespace zm
