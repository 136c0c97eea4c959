#pragma once
// A teacher's groups of pupils: each pupil with the ID number they shade in
// the four-digit ID grid of the answer sheet. Groups are made by hand or
// come from the class register; "guruhlar.json" keeps them (GuruhStore).

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace zm {

// A group or pupil entry that breaks the file's shape; the whole file then
// counts as unreadable.
class GuruhFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Student {
    QString id;  // "s<microseconds>" made by hand, "qv_<register id>" imported
    QString firstName;
    QString lastName;
    std::optional<QString> qvId;   // the class register's pupil id
    std::optional<qint64> number;  // the ID number shaded on the sheet

    // The number padded to four digits ("0007"); larger ones keep every
    // digit; empty without a number.
    QString idText() const;
    // "Last First", or the first name alone when there is no last name.
    QString fullName() const;

    nlohmann::ordered_json toJson() const;
    // Throws GuruhFormatError. A number beyond any ID grid ("n": 1e30) is read
    // as no number and counted in *notInFull, when given.
    static Student fromJson(const nlohmann::ordered_json& json, int* notInFull = nullptr);

    friend bool operator==(const Student&, const Student&) = default;
};

struct Guruh {
    QString id;  // "g<microseconds>" made by hand, "qv_<register id>" imported
    QString name;
    std::optional<QString> qvId;  // the class register's group id
    QList<Student> students;

    Guruh() = default;
    Guruh(QString id, QString name, std::optional<QString> qvId = std::nullopt,
          QList<Student> students = {})
        : id(std::move(id)),
          name(std::move(name)),
          qvId(std::move(qvId)),
          students(std::move(students)) {}

    // The pupils by lower-cased full name, compared by character code; equal
    // names keep their stored order.
    QList<Student> sorted() const;

    nlohmann::ordered_json toJson() const;
    // Throws GuruhFormatError. *notInFull, when given, counts the pupils not
    // read in full (Student::fromJson).
    static Guruh fromJson(const nlohmann::ordered_json& json, int* notInFull = nullptr);

    friend bool operator==(const Guruh&, const Guruh&) = default;
};

// What merging a class-register snapshot did.
struct QvApplied {
    int groupsCreated = 0;
    int studentsAdded = 0;
    int studentsRemoved = 0;

    friend bool operator==(const QvApplied&, const QvApplied&) = default;
};

}  // namespace zm
