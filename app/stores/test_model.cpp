/*
 * Reads and writes stored tests as JSON. Writing exists in two forms that must agree: toJson
 * builds a tree, while appendJsonText puts the same members in the same order straight into a
 * string, so a new member belongs in both and in fromJson. Reading goes from StoredTest down to
 * its results and layouts, and a broken shape leaves through broken() as StoredTestFormatError.
 * Times are softer, since one that cannot be read becomes the present moment. StoredTime keeps
 * milliseconds in a QDateTime and the remaining microseconds beside it.
 */
#include "app/stores/test_model.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/utils/json_text.h"

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

// Marked noreturn, so the readers can call it in a check and carry on below as if the value were
// good.
[[noreturn]] void broken(const char* what) {
    throw StoredTestFormatError(what);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString textOf(const std::string& text) {
    return QString::fromStdString(text);
}

// A JSON integer in int range; anything else breaks the record.
int requiredInt(const Json& value, const char* what) {
    // Unsigned values are compared before any signed conversion: 18446744073709551615 read as a
    // signed 64-bit number would turn into -1 and pass.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(INT_MAX)) broken(what);
        return int(u);
    }
    // A real number is refused even when it is whole, so 5.0 breaks the record where 5 does not.
    if (!value.is_number_integer()) broken(what);
    const auto i = value.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) broken(what);
    return int(i);
}

QList<int> intList(const Json& value, const char* what) {
    if (!value.is_array()) broken(what);
    QList<int> out;
    out.reserve(qsizetype(value.size()));
    for (const Json& entry : value) out.append(requiredInt(entry, what));
    return out;
}

Json intArray(const QList<int>& values) {
    Json out = Json::array();
    // The JSON type has no reserve of its own, so the underlying array is reached to avoid
    // regrowth on long rows.
    out.get_ref<Json::array_t&>().reserve(std::size_t(values.size()));
    for (int v : values) out.push_back(v);
    return out;
}

// A member name that must be a decimal integer ("1", "-2", "+3").
int memberNumber(const std::string& name, const char* what) {
    const char* begin = name.data();
    const char* end = begin + name.size();
    // from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The name has to be used up entirely: "1a" stops at the letter, "" and "+" hold no digits,
    // and a number beyond int sets the error code.
    if (begin == end || ec != std::errc() || ptr != end) broken(what);
    return value;
}

// Any value as text; a missing or null value gives the empty text.
QString textOrEmpty(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return jsonString(value);
    const std::optional<QString> text = jsonTextForm(value);
    if (!text) broken("a text nested too deep");
    return *text;
}

// Unlike textOrEmpty, a null gets no special treatment here and goes through jsonTextForm.
QString anyText(const Json& value) {
    if (value.is_string()) return jsonString(value);
    const std::optional<QString> text = jsonTextForm(value);
    if (!text) broken("a text nested too deep");
    return *text;
}

// A time that is missing, not a string or unparsable does not cost the record; it reads as now,
// and so differs from one reading to the next until the record is saved.
StoredTime timeOr(const Json& value) {
    if (value.is_string()) {
        if (std::optional<StoredTime> t = StoredTime::parse(jsonString(value))) return *t;
    }
    return StoredTime::now();
}

// One unreadable member name or row entry breaks the whole record; no row is skipped.
OrderedMap<int, QList<int>> rowsByNumber(const Json& object, const char* what) {
    OrderedMap<int, QList<int>> out;
    out.reserve(qsizetype(object.size()));
    for (const auto& [name, row] : object.items())
        out.insert(memberNumber(name, what), intList(row, what));
    return out;
}

Json rowsObject(const OrderedMap<int, QList<int>>& rows) {
    Json out = Json::object();
    for (const auto& [number, row] : rows) out[std::to_string(number)] = intArray(row);
    return out;
}

// The caller makes sure that two characters exist at this position. The answer -1 marks a
// non-digit, which parseWritten tests for all its fields together.
int twoDigits(QStringView s, qsizetype at) {
    const int a = s[at].unicode() - '0';
    const int b = s[at + 1].unicode() - '0';
    if (a < 0 || a > 9 || b < 0 || b > 9) return -1;
    return a * 10 + b;
}

std::optional<StoredTime> makeTime(int y, int mo, int d, int h, int mi, int s, int micro) {
    const QDate date(y, mo, d);
    // QTime holds milliseconds only, so 123456 microseconds split into 123 here and 456 in the
    // second field of StoredTime.
    const QTime time(h, mi, s, micro / 1000);
    // Refuses dates and times that do not exist, such as 30 February or hour 24. The QDateTime
    // below is given no zone and so means local time.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return StoredTime{QDateTime(date, time), micro % 1000};
}

// The form the system writes, read without the general pattern.
std::optional<StoredTime> parseWritten(QStringView t) {
    // The length is tested first, because the fixed positions after it may be read only in a text
    // of 23 characters ("2024-05-01T09:30:00.250") or 26 (six fraction digits). Any other form
    // answers nothing and is left to the pattern in StoredTime::parse.
    if ((t.size() != 23 && t.size() != 26) || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' ||
        t[13] != u':' || t[16] != u':' || t[19] != u'.')
        return std::nullopt;
    const int c = twoDigits(t, 0), yy = twoDigits(t, 2), mo = twoDigits(t, 5), d = twoDigits(t, 8),
              h = twoDigits(t, 11), mi = twoDigits(t, 14), s = twoDigits(t, 17);
    int fraction = 0;
    for (qsizetype i = 20; i < t.size(); ++i) {
        const int digit = t[i].unicode() - '0';
        if (digit < 0 || digit > 9) return std::nullopt;
        fraction = fraction * 10 + digit;
    }
    // Three digits are milliseconds: "250" becomes 250000 microseconds, the unit makeTime takes.
    if (t.size() == 23) fraction *= 1000;
    if (c < 0 || yy < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    // The year was read as two pairs: 20 and 24 give 20 * 100 + 24 = 2024.
    return makeTime(c * 100 + yy, mo, d, h, mi, s, fraction);
}

// The compact JSON text of the stores, written without building a JSON
// tree: a file of a few hundred tests holds a million numbers, and a tree of
// them costs more to build and free than the text itself.
void putString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative
        // and fall under the control character test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Control characters without a short escape get four hex digits: byte 0x1f gives
                // the high digit 1 and the low digit f, so it ends in 001f. Bytes of longer UTF-8
                // sequences are copied as they are.
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void putString(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    putString(out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void putInt(std::string& out, long long value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not tested.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void putInts(std::string& out, const QList<int>& values) {
    out += '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        putInt(out, values[i]);
    }
    out += ']';
}

void putRows(std::string& out, const OrderedMap<int, QList<int>>& rows) {
    out += '{';
    bool first = true;
    for (const auto& [number, row] : rows) {
        if (!first) out += ',';
        first = false;
        // JSON member names must be strings, hence the quotes around the number.
        out += '"';
        putInt(out, number);
        out += "\":";
        putInts(out, row);
    }
    out += '}';
}

// Members of one object, with the commas between them.
class Members {
public:
    explicit Members(std::string& out) : out_(out) { out_ += '{'; }
    // The closing brace is written when the object goes out of scope. A nested Members must
    // therefore end before the outer one writes its next member, or the braces and commas fall in
    // the wrong places.
    ~Members() { out_ += '}'; }
    // A member name the system chose (plain ASCII).
    std::string& operator()(const char* name) {
        // The name is copied without escaping. The caller must append exactly one value to the
        // returned string before asking for the next member.
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    // A member name from the data.
    std::string& operator()(const QString& name) {
        if (!first_) out_ += ',';
        first_ = false;
        // Names such as pupil ids may contain quotes or backslashes, so they are escaped like any
        // other text.
        putString(out_, name);
        out_ += ':';
        return out_;
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

// ---- StoredTime ----

StoredTime StoredTime::now() {
    // QDateTime has no finer unit than the millisecond, so the microsecond part is zero and text()
    // writes three fraction digits.
    return StoredTime{QDateTime::currentDateTime(), 0};
}

QString StoredTime::text() const {
    const QDate d = at.date();
    const QTime t = at.time();
    char buffer[48];
    // Years before 1 keep their sign in front of four digits, as ISO 8601 has them.
    int len = std::snprintf(buffer, sizeof buffer, "%s%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                            d.year() < 0 ? "-" : "", std::abs(d.year()), d.month(), d.day(),
                            t.hour(), t.minute(), t.second(), t.msec());
    // Millisecond 123 with 456 microseconds ends in ".123456", and without microseconds in ".123".
    // For four-digit years these are the two lengths parseWritten recognises.
    if (micros != 0)
        len += std::snprintf(buffer + len, sizeof buffer - std::size_t(len), "%03d", micros);
    return QString::fromLatin1(buffer, len);
}

std::optional<StoredTime> StoredTime::parse(QStringView text) {
    // The system's own form is tried first, which spares most such texts the regular expression.
    if (std::optional<StoredTime> t = parseWritten(text)) return t;
    // Groups 1 to 6 are the date and time fields, 7 the fraction, 8 the whole zone, and 9 to 11
    // its sign, hours and minutes. The code below uses these numbers, so a new capturing group
    // would shift them. The time of day may be missing.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch()) return std::nullopt;
    // An absent field counts as zero, so a date alone means midnight.
    auto number = [&](int group) {
        return m.capturedView(group).isEmpty() ? 0 : m.capturedView(group).toInt();
    };
    // Brought to exactly six digits: "5" becomes "500000" microseconds, and digits after the sixth
    // are cut off, not rounded.
    QString fraction = m.captured(7).left(6);
    while (fraction.size() < 6) fraction += u'0';
    std::optional<StoredTime> local = makeTime(number(1), number(2), number(3), number(4),
                                               number(5), number(6), fraction.toInt());
    // Without a zone the written time is already taken as local.
    if (!local || m.capturedView(8).isEmpty()) return local;
    // A zone: the written wall time is in that zone; keep it as local time.
    int offset = 0;
    // "Z" has no sign group, so its offset stays zero. "+05:30" gives (5 * 60 + 30) * 60 = 19800
    // seconds, and a minus sign turns that around.
    if (!m.capturedView(9).isEmpty()) {
        offset = (number(10) * 60 + number(11)) * 60;
        if (m.capturedView(9) == u"-") offset = -offset;
    }
    const QDateTime zoned(local->at.date(), local->at.time(), QTimeZone(offset));
    if (!zoned.isValid()) return std::nullopt;
    // Only the QDateTime is converted; the microseconds stay valid because the offset is in whole
    // seconds.
    local->at = zoned.toLocalTime();
    return local;
}

// ---- MatchVariant ----

Json MatchVariant::toJson() const {
    Json c = Json::array();
    for (const QString& column : columns) c.push_back(utf8(column));
    Json out = Json::object();
    out["c"] = std::move(c);
    out["r"] = rows;
    out["w"] = labelWidth;  // always a real: 20 is written 20.0
    return out;
}

void MatchVariant::appendJsonText(std::string& out) const {
    Members m(out);
    m("c") += '[';
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        putString(out, columns[i]);
    }
    out += ']';
    putInt(m("r"), rows);
    // Dumped by the JSON library so that the real number has the same form as in toJson.
    m("w") += Json(labelWidth).dump();
}

// All three members are required; a layout lacking one breaks the test that holds it.
MatchVariant MatchVariant::fromJson(const Json& json) {
    if (!json.is_object()) broken("a matching layout is not an object");
    const Json& c = jsonAt(json, "c");
    if (!c.is_array()) broken("matching columns missing");
    MatchVariant out;
    for (const Json& column : c) out.columns.append(anyText(column));
    out.rows = requiredInt(jsonAt(json, "r"), "matching rows");
    const Json& w = jsonAt(json, "w");
    if (!w.is_number()) broken("matching label width");
    out.labelWidth = w.get<double>();
    return out;
}

// ---- StoredResult ----

Json StoredResult::toJson() const {
    Json out = Json::object();
    // Empty or unset parts are left out, and fromJson reads their absence back as empty or unset.
    if (!pupilId.isEmpty()) out["id"] = utf8(pupilId);
    if (answers) out["a"] = intArray(*answers);
    out["tt"] = utf8(sheetKey);
    out["v"] = variant;
    out["s"] = correct;
    out["t"] = total;
    out["at"] = utf8(checkedAt.text());
    out["f"] = utf8(file);
    if (pageMarks) out["p"] = rowsObject(*pageMarks);
    return out;
}

void StoredResult::appendJsonText(std::string& out) const {
    // The closing brace comes from the destructor, so the text in out is complete only after this
    // function returns.
    Members m(out);
    if (!pupilId.isEmpty()) putString(m("id"), pupilId);
    if (answers) putInts(m("a"), *answers);
    putString(m("tt"), sheetKey);
    putInt(m("v"), variant);
    putInt(m("s"), correct);
    putInt(m("t"), total);
    putString(m("at"), checkedAt.text());
    putString(m("f"), file);
    if (pageMarks) putRows(m("p"), *pageMarks);
}

// The three numbers must be present and fit an int, while missing texts become empty. Page marks
// that are not an object and answers that are not an array are left unset, but a bad entry inside
// either still breaks the record.
StoredResult StoredResult::fromJson(const Json& json) {
    if (!json.is_object()) broken("a result is not an object");
    StoredResult out;
    out.sheetKey = textOrEmpty(jsonAt(json, "tt"));
    out.variant = requiredInt(jsonAt(json, "v"), "result variant");
    out.correct = requiredInt(jsonAt(json, "s"), "result score");
    out.total = requiredInt(jsonAt(json, "t"), "result total");
    out.checkedAt = timeOr(jsonAt(json, "at"));
    out.file = textOrEmpty(jsonAt(json, "f"));
    if (const Json& p = jsonAt(json, "p"); p.is_object())
        out.pageMarks = rowsByNumber(p, "page marks");
    if (const Json& a = jsonAt(json, "a"); a.is_array()) out.answers = intList(a, "answers");
    out.pupilId = textOrEmpty(jsonAt(json, "id"));
    return out;
}

// ---- StoredTest ----

int StoredTest::questionCount() const {
    // The first variant stands for all of them. Negative entries hold a row without being a
    // question: for 2, -1, 0, 3 this answers 3 while rowCount() answers 4.
    if (keys.isEmpty()) return 0;
    int count = 0;
    for (int entry : keys.first().second)
        if (entry >= 0) ++count;
    return count;
}

int StoredTest::rowCount() const {
    return keys.isEmpty() ? 0 : int(keys.first().second.size());
}

bool StoredTest::matchSame() const {
    return match.has_value() && titles.isEmpty();
}

Json StoredTest::toJson() const {
    Json out = Json::object();
    out["id"] = utf8(id);
    out["created"] = utf8(created.text());
    out["name"] = utf8(name);
    out["keys"] = rowsObject(keys);
    Json t = Json::object();
    for (const auto& [titul, variant] : titles) t[utf8(titul)] = variant;
    out["titles"] = std::move(t);
    Json r = Json::array();
    r.get_ref<Json::array_t&>().reserve(std::size_t(results.size()));
    for (const StoredResult& result : results) r.push_back(result.toJson());
    out["results"] = std::move(r);
    // A map that is set but empty is still written, as an empty object, so it does not come back
    // as unset.
    if (match) {
        Json m = Json::object();
        for (const auto& [number, layout] : *match) m[std::to_string(number)] = layout.toJson();
        out["match"] = std::move(m);
    }
    if (group) out["g"] = utf8(*group);
    if (!pupilSheets.isEmpty()) {
        Json st = Json::object();
        for (const auto& [pupil, sheet] : pupilSheets) st[utf8(pupil)] = utf8(sheet);
        out["st"] = std::move(st);
    }
    // Written only when true; fromJson takes the value from jsonTrue for whatever stands there.
    if (id4) out["id4"] = true;
    return out;
}

void StoredTest::appendJsonText(std::string& out) const {
    Members m(out);
    putString(m("id"), id);
    putString(m("created"), created.text());
    putString(m("name"), name);
    putRows(m("keys"), keys);
    {
        // The enclosing block ends this object, and so writes its brace, before "results" is
        // begun.
        Members t(m("titles"));
        for (const auto& [titul, variant] : titles) putInt(t(titul), variant);
    }
    // The string that m returns is out itself, so the brackets, commas and results appended below
    // land in the same text.
    m("results") += '[';
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (i) out += ',';
        results[i].appendJsonText(out);
    }
    out += ']';
    if (match) {
        Members layouts(m("match"));
        for (const auto& [number, layout] : *match) {
            // The temporary number text lives until the end of the statement, and its characters
            // are copied into out before that.
            layout.appendJsonText(layouts(std::to_string(number).c_str()));
        }
    }
    if (group) putString(m("g"), *group);
    if (!pupilSheets.isEmpty()) {
        Members st(m("st"));
        for (const auto& [pupil, sheet] : pupilSheets) putString(st(pupil), sheet);
    }
    if (id4) m("id4") += "true";
}

StoredTest StoredTest::fromJson(const Json& json) {
    if (!json.is_object()) broken("a test is not an object");
    StoredTest out;
    // An id need not be a string; another kind of value is taken in its text form.
    out.id = anyText(jsonAt(json, "id"));
    out.created = timeOr(jsonAt(json, "created"));
    out.name = textOrEmpty(jsonAt(json, "name"));

    const Json& keys = jsonAt(json, "keys");
    // Keys are the one table a test cannot lack; titles and results may be absent and are then
    // empty.
    if (!keys.is_object()) broken("keys missing");
    out.keys = rowsByNumber(keys, "keys");

    const Json& titles = jsonAt(json, "titles");
    if (!titles.is_null()) {
        if (!titles.is_object()) broken("titles is not an object");
        out.titles.reserve(qsizetype(titles.size()));
        for (const auto& [titul, variant] : titles.items())
            out.titles.append(textOf(titul), requiredInt(variant, "title variant"));
    }

    const Json& results = jsonAt(json, "results");
    if (!results.is_null()) {
        if (!results.is_array()) broken("results is not a list");
        out.results.reserve(qsizetype(results.size()));
        for (const Json& result : results) out.results.append(StoredResult::fromJson(result));
    }

    // Anything but an object leaves the layouts unset, yet a malformed layout inside the object
    // breaks the test.
    if (const Json& match = jsonAt(json, "match"); match.is_object()) {
        OrderedMap<int, MatchVariant> layouts;
        for (const auto& [number, layout] : match.items())
            layouts.insert(memberNumber(number, "match variant"), MatchVariant::fromJson(layout));
        out.match = std::move(layouts);
    }

    const Json& g = jsonAt(json, "g");
    // Absent or null means the test is bound to no group; a number is refused here, although the
    // test's id may be one.
    if (g.is_string())
        out.group = jsonString(g);
    else if (!g.is_null())
        broken("group is not a text");

    if (const Json& st = jsonAt(json, "st"); !st.is_null()) {
        // Unlike "match", a present value of another kind is an error and is not ignored.
        if (!st.is_object()) broken("pupil sheets is not an object");
        for (const auto& [pupil, sheet] : st.items())
            out.pupilSheets.append(textOf(pupil), anyText(sheet));
    }
    out.id4 = jsonTrue(jsonAt(json, "id4"));
    return out;
}

}  // namespace zm
