#pragma once
// The dialog in which the elements a placeholder may stand for are chosen:
// halogens for "Hal", metals for "Me". The compose screen's chips and the
// structure editor's marks open it.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace zm {

struct ElementGroup {
    QString heading;
    QStringList symbols;
};
// The groups offered for a kind: the halogens for "Hal", the metals else.
const QList<ElementGroup>& elementGroups(const QString& kind);

// Answers the chosen symbols in table order when the teacher presses
// "Tayyor" (two at least), nothing for "Bekor" or a press outside.
QCoro::Task<std::optional<QStringList>> pickElements(QWidget* context, QString kind,
                                                     QStringList initial);

}  // namespace zm
