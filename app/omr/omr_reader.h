#pragma once
// Reading filled-in answer sheets from photographs and scans: one image of a
// normal sheet becomes its Titul, the pupil ID and the option of every
// question; one page of a matching sheet its Titul, ID, page number and the
// row marked in each column. Both come with a picture of the straightened
// sheet on which the marks are ringed. Each read runs on a background worker
// of its own, on copies of its inputs.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "app/omr/omr_geometry.h"
#include "app/utils/user_error.h"

namespace zm {

// The failure that ends a read; its message is shown as it stands.
class SheetReadError : public UserError {
public:
    using UserError::UserError;
};

// What a normal sheet shows.
struct SheetRead {
    QString titul;       // four digits, or the forced Titul
    QList<int> answers;  // per question: 0..3 for A..D, -1 none, -2 several
    QString id;          // four digits, or empty when not asked for or unreadable
    std::optional<QByteArray> annotatedJpg;  // only when the Titul has a key
};

// What the reader must know of one variant's matching sheet.
struct MatchSheetSpec {
    int rows = 0;  // options of the whole sheet
    int cols = 0;  // questions of the whole sheet
    double labelColMm = match_mm::kLabelColDefault;
    QList<int> key;  // one row per column

    // The page chunks; chunk k is page k + 1.
    QList<MatchChunk> chunks(bool titled, bool compact) const {
        return matchChunks(rows, cols, titled, compact, labelColMm);
    }
};

// What one page of a matching sheet shows.
struct MatchRead {
    QString titul;  // read or forced; empty on a sheet without Titul
    int page = 1;
    int pages = 1;
    QList<int> answers;  // per column of the whole sheet; other pages' columns -1
    QByteArray annotatedJpg;
    QString id;
};

// Keys by Titul: one entry per question, negative for a question without key.
using SheetKeys = QMap<QString, QList<int>>;

// Reads a normal sheet. A forced Titul is taken instead of the one marked;
// readId reads the ID grid of sheets that carry it. Fails with
// SheetReadError, or with another exception whose text the caller shows.
QCoro::Task<SheetRead> readAnswerSheet(QByteArray bytes, int questionCount,
                                       std::optional<QString> forcedTitul, SheetKeys keys,
                                       bool readId);

// Reads one page of a matching sheet. With `spec` (one sheet for every pupil)
// no Titul is read; otherwise the Titul read or forced picks its spec. id4
// marks the current compact sheets, which carry the ID row.
QCoro::Task<MatchRead> readMatchSheet(QByteArray bytes, QMap<QString, MatchSheetSpec> specs,
                                      std::optional<QString> forcedTitul,
                                      std::optional<MatchSheetSpec> spec, bool id4);

}  // namespace zm
