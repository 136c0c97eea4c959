#pragma once
// Memorize sheets as a Word document: every page picture becomes one A4 page
// without margins, the pictures one after another, no text of their own.

#include <QByteArray>
#include <QList>

namespace zm {

// The DOCX package of the page pictures (PNG bytes, in page order), as the
// bytes of its ZIP archive. Throws std::runtime_error only when the archive
// cannot be written.
QByteArray docxFromPages(const QList<QByteArray>& pngPages);

}  // namespace zm
