#pragma once
// The chain editor's two small dialogs: the texts over and under an arrow
// (reagents, conditions, catalogue marks, each of which may become an
// unknown), and the letter that stands in for an unknown in the generated
// variants. Both only answer; the caller changes the chain.

#include <QCoroTask>
#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>

#include "app/reaction/genetic_tree.h"

class QWidget;

namespace zm {

// Longest label item the arrow dialog takes, in characters.
inline constexpr int kMaxLabelItem = 30;

struct LetterResult {
    bool apply = false;  // true: make unknown with `letter`; false: make known again
    QString letter{};    // trimmed; empty lets the chain give one
};

// Answers the edited (top, bottom) lists on "Saqlash", nothing when cancelled;
// the given lists are never changed.
QCoro::Task<std::optional<std::pair<GItems, GItems>>> showArrowLabelDialog(QWidget* context,
                                                                           GItems top,
                                                                           GItems bottom);

// `unknown` tells whether the thing is an unknown now (only then is removal
// offered); `subject` names it at the start of the explanation.
QCoro::Task<std::optional<LetterResult>> showLetterDialog(QWidget* context, QString letter,
                                                          bool unknown, QString subject);

}  // namespace zm

Q_DECLARE_METATYPE(zm::LetterResult)
