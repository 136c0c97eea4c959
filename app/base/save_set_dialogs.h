#pragma once
// The two questions of saving a set to the reaction base, shared by the
// screens that save: the set's name ("Bazaga saqlash") and, for a name that
// another set already has, whether to replace it ("Shu nom band").

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace zm {

// The typed name, trimmed (possibly empty); none when cancelled. `helper` is
// the line under the field.
QCoro::Task<std::optional<QString>> askSetName(QWidget* context, QString proposed, QString helper);

// True when the teacher chose "Almashtirish".
QCoro::Task<bool> askReplaceSet(QWidget* context, QString name);

}  // namespace zm
