#pragma once
// The ranking of a test's checked sheets as a PDF document: the heading on
// every page, the count line, and a table of position, name, correct answers
// of all and percentage that runs over as many A4 pages as it needs.

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/check/mandat_rows.h"

namespace zm {

// The document's bytes, in the "Arial" family (the shipped stand-in where the
// system has none), embedded. Throws std::runtime_error when the document
// cannot be written.
QByteArray buildMandatPdf(const QString& title, const QList<MandatRow>& rows);

}  // namespace zm
