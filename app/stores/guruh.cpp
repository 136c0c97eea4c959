/*
 * Converts groups and pupils to and from the JSON of the groups file, and derives a pupil's
 * display texts. Reading is strict about shape: a value of the wrong kind throws GuruhFormatError,
 * while absent members read as empty. The one softened case is a pupil number that jsonWholeNumber
 * refuses, which is dropped and counted through the notInFull pointer that Guruh::fromJson hands
 * on to Student::fromJson.
 */
#include "app/stores/guruh.h"

#include <algorithm>

#include "app/utils/json_text.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    std::optional<QString> text = jsonTextForm(*it);
    if (!text) throw GuruhFormatError(std::string(key) + " is nested too deep");
    return *text;
}

// Stricter than textAt: absent stays distinct from empty, and a present value that is not a
// string, null included, throws.
std::optional<QString> optionalStringAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_string()) throw GuruhFormatError(std::string(key) + " is not a string");
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

QString Student::idText() const {
    if (!number) return {};
    // GuruhStore::assignById compares sheets with this exact text, so a change to the padding also
    // changes which pupil a sheet finds.
    return QStringLiteral("%1").arg(*number, 4, 10, QLatin1Char('0'));
}

QString Student::fullName() const {
    if (lastName.isEmpty()) return firstName;
    return lastName + QLatin1Char(' ') + firstName;
}

Json Student::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["f"] = firstName.toStdString();
    json["l"] = lastName.toStdString();
    // Unset members are left out rather than written as null, because optionalStringAt refuses a
    // null when the file is read back.
    if (qvId) json["qv"] = qvId->toStdString();
    if (number) json["n"] = *number;
    return json;
}

Student Student::fromJson(const Json& json, int* notInFull) {
    if (!json.is_object()) throw GuruhFormatError("a pupil is not an object");
    Student s;
    s.id = textAt(json, "id");
    s.firstName = textAt(json, "f");
    s.lastName = textAt(json, "l");
    s.qvId = optionalStringAt(json, "qv");
    const auto n = json.find("n");
    if (n != json.end() && !n->is_null()) {
        if (!n->is_number()) throw GuruhFormatError("n is not a number");
        // A number beyond any ID grid is no number rather than a broken file;
        // the store keeps the file before a new number replaces it.
        if (const std::optional<int> whole = jsonWholeNumber(*n))
            s.number = *whole;
        else if (notInFull)
            ++*notInFull;
    }
    return s;
}

// GuruhStore::bind hands out sheets in this order, so another comparison would pair pupils with
// other sheets.
QList<Student> Guruh::sorted() const {
    QList<Student> out = students;
    std::stable_sort(out.begin(), out.end(), [](const Student& a, const Student& b) {
        return QString::compare(a.fullName().toLower(), b.fullName().toLower(), Qt::CaseSensitive) <
               0;
    });
    return out;
}

Json Guruh::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    if (qvId) json["qv"] = qvId->toStdString();
    Json list = Json::array();
    for (const Student& s : students) list.push_back(s.toJson());
    json["students"] = std::move(list);
    return json;
}

Guruh Guruh::fromJson(const Json& json, int* notInFull) {
    if (!json.is_object()) throw GuruhFormatError("a group is not an object");
    Guruh g;
    g.id = textAt(json, "id");
    g.name = textAt(json, "name");
    g.qvId = optionalStringAt(json, "qv");
    const auto list = json.find("students");
    // A group without the member is read as having no pupils.
    if (list != json.end()) {
        if (!list->is_array()) throw GuruhFormatError("students is not a list");
        g.students.reserve(qsizetype(list->size()));
        for (const Json& s : *list) g.students.append(Student::fromJson(s, notInFull));
    }
    return g;
}

}  // namespace zm
