/*
 * Turns a stored test into a JSON object and rebuilds a test from one. The export writes two forms
 * side by side: numeric titles with answer letters under "variants", and the test's own JSON under
 * "zm". On import an object under "zm" wins, and the variants are read only without it.
 * importKeyFile checks and parses raw bytes before importKey builds the test, which is either
 * returned whole or replaced by an exception; no store is touched here.
 */
#include "app/check/answer_key.h"

#include <QDateTime>
#include <cmath>

#include "app/utils/json_text.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString& s) {
    return s.toStdString();
}

// "0042" becomes 42. Text that is no whole number becomes 0, so the exported title is a number in
// every case, as importKey demands of an entry.
int titleNumber(const QString& titul) {
    bool ok = false;
    const int n = titul.toInt(&ok);
    return ok ? n : 0;
}

// Titles are bubbled as four digits and the reader reads every Titul as
// four digits: a key file's 42 is the sheet 0042, and kept so it finds that
// sheet. Longer numbers (and negative ones, which no sheet carries) stay as
// they are.
QString titleText(double title) {
    // A fraction is cut off, so 42.7 ends as 0042. The cast needs a value within 64 bits, which
    // importKey checks before calling.
    const qint64 n = qint64(std::trunc(title));
    if (n >= 0 && n <= 999) return QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
    return QString::number(n);
}

}  // namespace

Json exportKey(const StoredTest& test) {
    Json out = Json::object();
    out["name"] = utf8(test.name);
    out["questionCount"] = test.questionCount();
    out["optionCount"] = 4;
    Json variants = Json::array();
    // A matching test leaves "variants" empty, so it can be rebuilt only from "zm": importKey
    // refuses an empty list.
    if (!test.match) {
        for (const auto& [titul, variant] : test.titles) {
            const QList<int>* row = test.keys.find(variant);
            if (!row) continue;
            Json answers = Json::array();
            // Values outside 0 to 3 still take a place as "", which keeps later answers at their
            // question: {0, -1, 3} goes out as "A", "", "D" and comes back the same.
            for (int v : *row)
                answers.push_back(v >= 0 && v <= 3 ? std::string(1, char('A' + v)) : std::string());
            Json entry = Json::object();
            entry["title"] = titleNumber(titul);
            entry["answers"] = std::move(answers);
            variants.push_back(std::move(entry));
        }
    }
    out["variants"] = std::move(variants);
    out["studentCount"] = test.titles.size();
    out["createdAt"] = utf8(test.created.at.toUTC().toString(Qt::ISODateWithMs));
    Json zm = test.toJson();
    zm.erase("results");
    out["zm"] = std::move(zm);
    return out;
}

QByteArray utf8Bytes(const Json& object) {
    const std::string text = object.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

StoredTest importKey(const Json& key) {
    const StoredTime now = StoredTime::now();
    const QString id = QString::number(QDateTime::currentMSecsSinceEpoch());
    if (!key.is_object()) throw AnswerKeyError(QStringLiteral("Bu fayl javoblar kaliti emas"));
    if (const auto zm = key.find("zm"); zm != key.end() && zm->is_object()) {
        // Id, time and results are overwritten before fromJson sees them, so whatever the file
        // says about these three is ignored.
        Json copy = *zm;
        copy["id"] = utf8(id);
        copy["created"] = utf8(now.text());
        copy["results"] = Json::array();
        return StoredTest::fromJson(copy);
    }
    const auto variants = key.find("variants");
    const auto count = key.find("questionCount");
    // questionCount only has to be present; its value is not used, because each row's length comes
    // from its answers.
    if (variants == key.end() || !variants->is_array() || variants->empty() || count == key.end() ||
        count->is_null())
        throw AnswerKeyError(QStringLiteral("Bu fayl javoblar kaliti emas"));
    if (const auto options = key.find("optionCount"); options != key.end()) {
        if (!options->is_number())
            throw AnswerKeyError(QStringLiteral("Javoblar kalitida \"optionCount\" son emas"));
        if (options->get<double>() > 4)
            throw AnswerKeyError(QStringLiteral("Zelmoran testida faqat 4 variant (A-D) bo'ladi"));
    }
    StoredTest test;
    test.id = id;
    test.created = now;
    int variant = 0;
    for (const Json& entry : *variants) {
        if (!entry.is_object()) continue;
        const auto title = entry.find("title");
        const auto answers = entry.find("answers");
        if (title == entry.end() || !title->is_number() || answers == entry.end() ||
            !answers->is_array())
            continue;
        // A title beyond every whole number of 64 bits names no sheet.
        const double titleValue = title->get<double>();
        // The negated comparison also drops a NaN.
        if (!(std::fabs(titleValue) < 9223372036854775808.0)) continue;
        QList<int> row;
        for (const Json& a : *answers) {
            const QString text = a.is_string() ? QString::fromStdString(a.get<std::string>())
                                               : QString::fromStdString(a.dump());
            // Only the first character counts, and only as a capital: "B)" gives 1, "b" gives -1.
            // A number or null is searched by its JSON text and gives -1 too.
            const qsizetype at = text.isEmpty() ? -1 : QStringLiteral("ABCD").indexOf(text[0]);
            row << int(at);
        }
        // Variants are numbered by the entries kept, so when the second of three is skipped the
        // third becomes variant 2.
        ++variant;
        test.keys.insert(variant, row);
        test.titles.insert(titleText(titleValue), variant);
    }
    if (variant == 0) throw AnswerKeyError(QStringLiteral("Faylda titulli variant topilmadi"));
    const auto name = key.find("name");
    test.name = name == key.end() || name->is_null() ? QStringLiteral("Test")
                : name->is_string() ? QString::fromStdString(name->get<std::string>())
                                    : QString::fromStdString(name->dump());
    return test;
}

StoredTest importKeyFile(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    // Nesting is measured on the raw text, before the parser gets to see it.
    if (jsonNestsDeeperThan(text)) throw UserError(QStringLiteral("Fayl JSON emas"));
    // The last argument turns parse exceptions off; bad text gives a discarded value instead.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) throw UserError(QStringLiteral("Fayl JSON emas"));
    if (!json.is_object()) throw AnswerKeyError(QStringLiteral("Bu fayl javoblar kaliti emas"));
    return importKey(json);
}

}  // namespace zm
