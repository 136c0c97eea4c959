#pragma once
// What the condition pills and dialogs of the compose screen compute: the
// temperature a teacher types (one value, or a range of two joined by an en
// dash), the pills' labels and the cycle of the number of unknowns.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace zm {

// The two inputs a stored temperature opens with: a range in both, any other
// text in the first.
std::pair<QString, QString> splitTemperature(const QString& stored);

// The temperature dialog's answer for its two inputs: the text to store, or
// the message that keeps the dialog open.
struct TemperatureSubmit {
    std::optional<QString> value;
    std::optional<QString> error;
};
TemperatureSubmit submitTemperature(const QString& first, const QString& second);

// 1, 2, 3, 4 and back to 1.
int nextUnknownCount(int n);
// "A", "A-B", "A-C", "A-D".
QString unknownGlyph(int n);
// The marks pill: "Belgi", or "Belgi: " with the first two marks and
// " +" the count of the others, so that every mark is shown or counted.
QString marksLabel(const QStringList& marks);

}  // namespace zm
