// answer_sheets: writes PNG pictures, at three pixels per point, of normal
// answer sheets of 0 to 120 questions at one, two and four copies a page, and
// of matching sheet pages (one chunk with and without Titul, a full page of
// 22 rows, and a sheet split into four pages); then one PDF of all of them,
// each picture filling an A4 page, and one PDF of the same pages drawn as
// vectors with their fonts embedded.
//
//   answer_sheets OUTPUT_FOLDER

#include <QDir>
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
#include "app/theme/app_fonts.h"

using namespace zm;

namespace {

constexpr double kRatio = 3;

template <typename Page>
QImage picture(const Page& page) {
    const QSizeF size = page.size();
    QImage image(int(std::ceil(size.width() * kRatio - 1e-9)),
                 int(std::ceil(size.height() * kRatio - 1e-9)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(kRatio, kRatio);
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!registerAppFonts()) std::fprintf(stderr, "warning: some fonts did not load\n");
    if (argc < 2) {
        std::fprintf(stderr, "usage: answer_sheets OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot write to %s\n", argv[1]);
        return 1;
    }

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
