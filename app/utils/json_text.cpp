#include "app/utils/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

bool appendTextForm(QString& out, const Json& value, int depth, int maxDepth) {
    if (depth > maxDepth) return false;
    switch (value.type()) {
        case Json::value_t::string:
            out += jsonString(value);
            return true;
        case Json::value_t::number_integer:
            out += QString::number(value.get<std::int64_t>());
            return true;
        case Json::value_t::number_unsigned:
            out += QString::number(value.get<std::uint64_t>());
            return true;
        case Json::value_t::number_float:
            out += realText(value.get<double>());
            return true;
        case Json::value_t::boolean:
            out += value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
            return true;
        case Json::value_t::array: {
            out += u'[';
            bool first = true;
            for (const Json& entry : value) {
                if (!first) out += QStringLiteral(", ");
                first = false;
                if (!appendTextForm(out, entry, depth + 1, maxDepth)) return false;
            }
            out += u']';
            return true;
        }
        case Json::value_t::object: {
            out += u'{';
            bool first = true;
            for (const auto& [key, entry] : value.items()) {
                if (!first) out += QStringLiteral(", ");
                first = false;
                out += QString::fromStdString(key);
                out += QStringLiteral(": ");
                if (!appendTextForm(out, entry, depth + 1, maxDepth)) return false;
            }
            out += u'}';
            return true;
        }
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += QStringLiteral("null");
            return true;
        case Json::value_t::binary:
            return true;
    }
    return true;
}

}  // namespace

bool jsonNestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return true;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

std::optional<QString> jsonTextForm(const Json& value, int maxDepth) {
    QString out;
    if (!appendTextForm(out, value, 0, maxDepth)) return std::nullopt;
    return out;
}

QString realText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and their decimal exponent.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int k = int(digits.size());
    const int point = exponent + 1;  // digits before the decimal point

    std::string out = value < 0 ? "-" : "";
    if (point >= k && point <= 21) {
        out += digits + std::string(point - k, '0') + ".0";
    } else if (point > 0 && point <= 21) {
        out += digits.substr(0, point) + "." + digits.substr(point);
    } else if (point > -6 && point <= 0) {
        out += "0." + std::string(-point, '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1(out.c_str());
}

std::optional<double> jsonNumber(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) >= kMaxJsonNumber) return std::nullopt;
    return v;
}

std::optional<int> jsonWholeNumber(const Json& value) {
    if (value.is_number_integer()) {
        // Integers are checked before any conversion, so that 2^63 and beyond
        // cannot wrap.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u >= std::uint64_t(kMaxJsonNumber)) return std::nullopt;
            return int(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i >= std::int64_t(kMaxJsonNumber) || i <= -std::int64_t(kMaxJsonNumber))
            return std::nullopt;
        return int(i);
    }
    const std::optional<double> v = jsonNumber(value);
    if (!v) return std::nullopt;
    return int(std::trunc(*v));
}

std::optional<double> jsonFinite(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> jsonInt(const Json& value) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(kMax)) return std::nullopt;
        return int(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i < kMin || i > kMax) return std::nullopt;
        return int(i);
    }
    const std::optional<double> v = jsonFinite(value);
    if (!v) return std::nullopt;
    const double whole = std::trunc(*v);
    if (whole < double(kMin) || whole > double(kMax)) return std::nullopt;
    return int(whole);
}

std::optional<qint64> jsonInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (value.is_number_integer()) return qint64(value.get<std::int64_t>());
    const std::optional<double> v = jsonFinite(value);
    if (!v) return std::nullopt;
    // 2^63 itself is the first whole value beyond the range; -2^63 is inside.
    constexpr double kLimit = 9223372036854775808.0;
    const double whole = std::trunc(*v);
    if (whole >= kLimit || whole < -kLimit) return std::nullopt;
    return qint64(whole);
}

const Json& jsonAt(const Json& object, const char* key) {
    static const Json null;
    if (!object.is_object()) return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

double roundDecimals(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) return value;
    // The exact decimal expansion far enough past the rounding digit: no
    // double of a magnitude that survives the rounding has a nonzero digit
    // beyond it that could turn a tie into a near-tie.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, decimals + 30);
    if (result.ec != std::errc()) return value;
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    std::string kept = text.substr(0, point) + text.substr(point + 1, decimals);
    const bool up = text[point + 1 + decimals] >= '5';
    if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    kept.insert(kept.size() - decimals, ".");
    double rounded = 0;
    std::from_chars(kept.data(), kept.data() + kept.size(), rounded);
    if (rounded == 0) return 0.0;  // no negative zero in stored forms
    return value < 0 ? -rounded : rounded;
}

}  // namespace zm
