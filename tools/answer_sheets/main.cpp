// answer_sheets: writes PNG pictures, at three pixels per point, of normal
// answer sheets of 0 to 120 questions at one, two and four copies a page, and
// of matching sheet pages (one chunk with and without Titul, a full page of
// 22 rows, and a sheet split into four pages); then one PDF of all of them,
// each picture filling an A4 page, and one PDF of the same pages drawn as
// vectors with their fonts embedded. With --fuzz-seeds it writes instead the
// seeds of the sheet reader's fuzz target: small filled-in sheets as JPEG and
// PNG bytes, each followed by the byte that tells the target how to read it.
//
//   answer_sheets OUTPUT_FOLDER
//   answer_sheets --fuzz-seeds OUTPUT_FOLDER

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/omr/answer_sheet_page.h"
#include "app/omr/match_sheet_page.h"
#include "app/omr/omr_geometry.h"
#include "app/theme/app_fonts.h"

using namespace zm;

namespace {

constexpr double kRatio = 3;

template <typename Page>
QImage picture(const Page& page, double ratio = kRatio) {
    const QSizeF size = page.size();
    QImage image(int(std::ceil(size.width() * ratio - 1e-9)),
                 int(std::ceil(size.height() * ratio - 1e-9)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(ratio, ratio);
    page.paint(p);
    return image;
}

const QStringList kSubstances = {
    "CH₄",   "C₂H₆",    "C₂H₄",  "C₂H₂",    "C₆H₆",    "CH₃OH", "C₂H₅OH", "CH₃COOH",
    "HCOOH", "CH₃CHO",  "C₃H₈",  "C₆H₅NO₂", "C₆H₅NH₂", "CO₂",   "H₂O",    "NaOH",
    "CaC₂",  "C₆H₁₂O₆", "CH₃Cl", "C₂H₅Cl",  "KMnO₄",   "H₂SO₄", "HNO₃",
};

QStringList questionLabels(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1%2").arg(i / 4 + 1).arg(QChar(u'A' + i % 4));
    return out;
}

struct Picture {
    QString name;
    QImage image;
    bool landscape;
    std::function<void(QPainter&)> paint;  // the page in points
    QSizeF size;
};

template <typename Page>
Picture pictureOf(const QString& name, const Page& page, bool landscape) {
    return Picture{name, picture(page), landscape, [page](QPainter& p) { page.paint(p); },
                   page.size()};
}

// Each page's picture, or its vector drawing, filling an A4 page.
bool writePdf(const QString& path, const QList<Picture>& pictures, bool vector) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageOrientation(pictures.first().landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
    QPainter painter(&pdf);
    for (int i = 0; i < pictures.size(); ++i) {
        if (i > 0) {
            pdf.setPageOrientation(pictures[i].landscape ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
            pdf.newPage();
        }
        if (vector) {
            painter.save();
            painter.scale(pdf.width() / pictures[i].size.width(),
                          pdf.height() / pictures[i].size.height());
            pictures[i].paint(painter);
            painter.restore();
        } else {
            painter.drawImage(QRectF(0, 0, pdf.width(), pdf.height()), pictures[i].image);
        }
    }
    return painter.end();
}

// A pencil mark: a black disk round a point of the sheet, in millimetres.
void mark(QImage& image, double pxPerMm, double xMm, double yMm, double radiusMm) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48));
    p.drawEllipse(QPointF(xMm, yMm) * pxPerMm, radiusMm * pxPerMm, radiusMm * pxPerMm);
}

void markDigits(QImage& image, double pxPerMm, const QList<TitleDigitPoint>& points,
                const QString& number, double radiusMm) {
    for (const TitleDigitPoint& p : points)
        if (p.position < number.size() && number[p.position].digitValue() == p.digit)
            mark(image, pxPerMm, p.x, p.y, radiusMm);
}

// A normal sheet of that many questions at 100 dpi, Titul 0042, ID 1234 when
// it has the grid, the options A, B, C, D, none, A and C in turn.
QImage filledSheet(int questions, bool withId) {
    const double dpi = 100;
    AnswerSheetPage page(questions);
    page.idDigits = withId ? 4 : 0;
    const double pxPerMm = dpi / 25.4;
    QImage image = picture(page, pxPerMm * sheet_mm::kPageWidth / page.pageWidth);
    const SheetGeometry g(questions, withId ? 4 : 0);
    markDigits(image, pxPerMm, g.titlePoints, QStringLiteral("0042"), 0.9 * g.titleBubbleRadiusMm);
    markDigits(image, pxPerMm, g.idPoints, QStringLiteral("1234"), 0.9 * g.titleBubbleRadiusMm);
    for (const AnswerPoint& p : g.answerPoints) {
        const int want = (p.question - 1) % 6;
        if (want == p.option || (want == 5 && (p.option == 0 || p.option == 2)))
            mark(image, pxPerMm, p.x, p.y, 0.8 * g.bubbleRadiusMm);
    }
    return image;
}

// The matching sheet of 6 rows and 8 columns at 100 dpi (with Titul 0042 when
// titled), ID 1234, column k marked in row k mod 6.
QImage filledMatchSheet(bool titled) {
    const double dpi = 100;
    const QList<MatchChunk> chunks = matchChunks(6, 8, titled, true, match_mm::kLabelColDefault);
    const MatchSheetPage page(kSubstances.mid(0, 6), questionLabels(8), chunks[0], 1, 1, titled,
                              match_mm::kLabelColDefault);
    const double pxPerMm = dpi / 25.4;
    QImage image = picture(page, pxPerMm * match_mm::kPageWidth / page.pageWidth);
    if (titled)
        markDigits(image, pxPerMm, MatchGeometry::rowDigits(0), QStringLiteral("0042"), 2.3);
    markDigits(image, pxPerMm, MatchGeometry::rowDigits(1), QStringLiteral("1234"), 2.3);
    const MatchGeometry g(chunks[0], titled, true, match_mm::kLabelColDefault);
    for (int k = 0; k < g.cols(); ++k) {
        const QPointF c = g.bubble(k, k % 6);
        mark(image, pxPerMm, c.x(), c.y(), 0.45 * g.bubbleDiameter());
    }
    return image;
}

// The fuzz target's seeds; the last byte of each is its reading (see
// fuzz/omr_sheet_fuzz.cpp).
int writeSeeds(const QString& folder) {
    struct Seed {
        QString name;
        QImage image;
        const char* format;
        int quality;
        quint8 reading;
    };
    const QList<Seed> seeds{
        {QStringLiteral("sheet_10q.jpg"), filledSheet(10, false), "JPG", 60, 0x00},
        {QStringLiteral("sheet_30q_id.png"),
         filledSheet(30, true).convertToFormat(QImage::Format_Grayscale8), "PNG", -1, 0x0A},
        {QStringLiteral("sheet_45q_forced.jpg"), filledSheet(45, false), "JPG", 40, 0x14},
        {QStringLiteral("match_titled.jpg"), filledMatchSheet(true), "JPG", 60, 0x05},
        {QStringLiteral("match_same_for_all.png"),
         filledMatchSheet(false).convertToFormat(QImage::Format_Grayscale8), "PNG", -1, 0x07},
    };
    int failures = 0;
    for (const Seed& seed : seeds) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        bool ok = seed.image.save(&buffer, seed.format, seed.quality);
        bytes.append(char(seed.reading));
        QFile file(QDir(folder).filePath(seed.name));
        ok = ok && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!registerAppFonts()) std::fprintf(stderr, "warning: some fonts did not load\n");
    const bool seeds = argc == 3 && qstrcmp(argv[1], "--fuzz-seeds") == 0;
    if (argc != 2 && !seeds) {
        std::fprintf(stderr, "usage: answer_sheets [--fuzz-seeds] OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot write to %s\n", argv[argc - 1]);
        return 1;
    }
    if (seeds) return writeSeeds(folder);

    QList<Picture> pictures;
    for (int questions : {0, 10, 11, 30, 45, 91, 120})
        for (int perPage : {1, 2, 4})
            pictures << pictureOf(QStringLiteral("sheet_%1q_x%2").arg(questions).arg(perPage),
                                  AnswerSheetPage(questions, perPage), false);

    const auto matching = [&](const QString& name, int rows, int cols, bool titled) {
        const QStringList rowLabels = kSubstances.mid(0, rows);
        const double labelCol = matchLabelColMm(rowLabels, titled);
        const QList<MatchChunk> chunks = matchChunks(rows, cols, titled, true, labelCol);
        for (int i = 0; i < chunks.size(); ++i)
            pictures << pictureOf(
                chunks.size() > 1 ? QStringLiteral("%1_p%2").arg(name).arg(i + 1) : name,
                MatchSheetPage(rowLabels, questionLabels(cols), chunks[i], i + 1,
                               int(chunks.size()), titled, labelCol),
                true);
    };
    matching(QStringLiteral("match_titled"), 6, 8, true);
    matching(QStringLiteral("match_untitled"), 6, 8, false);
    matching(QStringLiteral("match_22rows"), 22, 24, true);
    matching(QStringLiteral("match_4pages"), 23, 50, true);

    int failures = 0;
    for (const Picture& pic : pictures) {
        const QString file = QStringLiteral("%1/%2.png").arg(folder, pic.name);
        if (!pic.image.save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
        }
    }

    if (!writePdf(folder + QStringLiteral("/answer_sheets.pdf"), pictures, false)) ++failures;
    if (!writePdf(folder + QStringLiteral("/answer_sheets_vector.pdf"), pictures, true)) ++failures;
    return failures ? 1 : 0;
}
