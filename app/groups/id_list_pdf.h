#pragma once
// The list of pupils' ID numbers as a PDF document ("ID_royxati.pdf"): one
// section per group that has pupils, each starting a page, a table of
// position, name and the ID number the pupil shades on the answer sheet.

#include <QByteArray>
#include <QList>

#include "app/stores/guruh.h"

namespace zm {

// The document's bytes; groups without pupils are left out. Written in the
// "Arial" family (the shipped stand-in where the system has none), embedded.
// Throws std::runtime_error when the document cannot be written.
QByteArray buildIdListPdf(const QList<Guruh>& groups);

}  // namespace zm
