#pragma once
// The ranking of one test ("Mandat chiqarish"): every checked sheet as a
// line, best first, with the pupil's name where the test is bound to a
// group, a note on the pupils not checked yet, and the ranking saved as a
// PDF document or an Excel workbook. The screen changes nothing stored.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include "app/check/mandat_rows.h"

class QPushButton;

namespace zm {

class MandatScreen : public QWidget {
    Q_OBJECT
public:
    // `rows` come ranked; `unchecked` counts the bound group's pupils
    // without a checked sheet (0 without a group).
    MandatScreen(QString title, QList<MandatRow> rows, int unchecked, QWidget* parent = nullptr);

    const QList<MandatRow>& rows() const { return rows_; }

    // Builds the document of that type ("pdf" or "xlsx"), offers it in the
    // save dialog and tells where it went, or why it could not be made.
    QCoro::Task<> _export(QString type);

private:
    QWidget* line(int index, const MandatRow& row, QWidget* parent);

    QString title_;
    QList<MandatRow> rows_;
    int unchecked_ = 0;
};

}  // namespace zm
