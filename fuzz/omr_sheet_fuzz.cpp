// Feeds arbitrary bytes to the sheet reader as the file of a photograph or a
// scan: the image is decoded and read as a normal answer sheet or a page of
// a matching sheet, as the last byte says (bit 0: matching; normal sheets:
// bits 1-2 the question count 10, 30, 45 or 120, bit 3 the ID grid, bit 4 a
// forced Titul; matching pages: bit 1 one sheet for every pupil, bit 2 the ID
// row). The seeds are sheets the program draws ("answer_sheets
// --fuzz-seeds"). A read either fails with a message or gives a four-digit
// Titul, an ID of four digits or none, one answer per question within its
// options, and a picture exactly when the Titul has a key.

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/omr/omr_image.h"
#include "app/omr/omr_reader.h"

namespace {

bool fourDigits(const QString& text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const QString kTitul = QStringLiteral("0042");

void readNormal(const QByteArray& bytes, uint8_t reading) {
    static const int kQuestions[] = {10, 30, 45, 120};
    const int questions = kQuestions[(reading >> 1) & 3];
    const bool readId = reading & 8;
    const std::optional<QString> forced =
        reading & 16 ? std::optional<QString>(QStringLiteral("0007")) : std::nullopt;
    QList<int> key;
    for (int i = 0; i < questions; ++i) key << i % 4;
    const zm::SheetKeys keys{{kTitul, key}, {QStringLiteral("0007"), key}};
    zm::SheetRead read;
    try {
        read = zm::omr::detail::_readSync(bytes, questions, forced, keys, readId);
    } catch (const zm::SheetReadError& e) {
        if (e.message().isEmpty()) std::abort();
        return;
    }
    if (forced ? read.titul != *forced : !fourDigits(read.titul)) std::abort();
    if (!read.id.isEmpty() && (!readId || !fourDigits(read.id))) std::abort();
    if (read.answers.size() != questions) std::abort();
    for (int a : read.answers)
        if (a < -2 || a > 3) std::abort();
    if (read.annotatedJpg.has_value() != keys.contains(read.titul)) std::abort();
    if (read.annotatedJpg && QImage::fromData(*read.annotatedJpg).isNull()) std::abort();
}

void readMatch(const QByteArray& bytes, uint8_t reading) {
    zm::MatchSheetSpec spec;
    spec.rows = 6;
    spec.cols = 8;
    spec.labelColMm = zm::match_mm::kLabelColDefault;
    for (int i = 0; i < spec.cols; ++i) spec.key << i % spec.rows;
    const bool sameForAll = reading & 2;
    const bool id4 = reading & 4;
    zm::MatchRead read;
    try {
        read = zm::omr::detail::_readMatchSync(
            bytes, {{kTitul, spec}}, std::nullopt,
            sameForAll ? std::optional<zm::MatchSheetSpec>(spec) : std::nullopt, id4);
    } catch (const zm::SheetReadError& e) {
        if (e.message().isEmpty()) std::abort();
        return;
    }
    if (sameForAll ? !read.titul.isEmpty() : read.titul != kTitul) std::abort();
    if (!read.id.isEmpty() && (!id4 || !fourDigits(read.id))) std::abort();
    if (read.page < 1 || read.page > read.pages) std::abort();
    if (read.answers.size() != spec.cols) std::abort();
    for (int a : read.answers)
        if (a < -2 || a >= spec.rows) std::abort();
    if (QImage::fromData(read.annotatedJpg).isNull()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The application gets no arguments of the fuzzer's to take for its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "omr_sheet_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t reading = data[size - 1];
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size - 1));
    if (reading & 1)
        readMatch(bytes, reading);
    else
        readNormal(bytes, reading);
    return 0;
}
