// The ranking as a PDF document, read back by the poppler and qpdf tools.

#include "app/check/mandat_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/theme/shipped_fonts.h"

namespace zm {
namespace {

// Builds the ranking as PDF bytes, writes them to a temporary folder and lets command line tools
// report on the page size, the fonts, the structure and the text. Each tool is run as a process
// whose standard output becomes a string. If a tool does not finish within its 60 seconds, the
// string is empty and the caller's exit code keeps its starting value. Where a tool is missing,
// the tests are skipped and do not fail.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks at the same absolute paths that the tests start, so a tool installed elsewhere counts as
// missing.
bool haveTools() {
    for (const char* tool :
         {"/usr/bin/pdfinfo", "/usr/bin/pdffonts", "/usr/bin/pdftotext", "/usr/bin/qpdf"})
        if (!QFile::exists(tool)) return false;
    return true;
}

// The file lies in the caller's folder and goes with it, so the QTemporaryDir has to outlive the
// use of the path.
QString written(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("mandat.pdf");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(MandatPdf, A4WithTheShippedFontEmbeddedAndTheCountLine) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    // Must come before the PDF is built, so that the shipped font is there to be drawn with and
    // embedded.
    ASSERT_TRUE(registerAppFonts());
    QTemporaryDir dir;
    // The title is just spaces, so the heading falls back to Test. The three rows cover a named
    // pupil, a numbered sheet without a name, and a sheet of the N kind with no questions.
    const QString path = written(
        dir,
        buildMandatPdf(QStringLiteral("  "), {{QStringLiteral("Karimova Aziza"), "0001", 27, 30},
                                              {QString(), "1042", 20, 30},
                                              {QString(), "N3", 0, 0}}));
    const QString info = run("/usr/bin/pdfinfo", {path});
    // A4 is 210 by 297 mm, which makes 595.28 by 841.89 points. Rounded page sizes are accepted
    // too.
    EXPECT_TRUE(info.contains("595.28 x 841.89 pts (A4)") || info.contains("595 x 842 pts (A4)"))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\\n")));
    // pdffonts prints a line of titles and a line of dashes first; mid(2) drops both and leaves
    // one row for each font.
    const QStringList fontRows =
        run("/usr/bin/pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty());
    for (const QString& row : fontRows) {
        EXPECT_TRUE(row.contains("LiberationSans") || row.contains("Arial")) << row.toStdString();
        EXPECT_TRUE(row.contains(" yes ")) << "embedded: " << row.toStdString();
    }
    // run leaves the value alone when qpdf does not finish, so starting from -1 keeps such a run
    // from looking like exit code 0.
    int qpdfExit = -1;
    run("/usr/bin/qpdf", {"--check", path}, &qpdfExit);
    EXPECT_EQ(qpdfExit, 0);
    // -layout keeps the columns of a row on one line, and the final dash sends the text to
    // standard output. The gaps vary in width, hence the patterns with one or more spaces.
    const QString text = run("/usr/bin/pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains("Test — mandat")) << text.toStdString();
    EXPECT_TRUE(text.contains("To'g'ri javoblar soni. O'quvchilar soni: 3."));
    EXPECT_TRUE(text.contains(QRegularExpression("№ +F\\.I\\.Sh +To'g'ri +Foiz")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("1 +Karimova Aziza +27/30 +90%")));
    // Without a name the label is made from the sheet key. 20 of 30 is 66.7 and rounds to 67.
    EXPECT_TRUE(text.contains(QRegularExpression("2 +Titul 1042 +20/30 +67%")));
    // With no questions the percentage is 0 and nothing is divided by zero.
    EXPECT_TRUE(text.contains(QRegularExpression("3 +№3 +0/0 +0%")));
}

TEST(MandatPdf, SixtyRowsRunOntoASecondPageUnderTheHeaders) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    ASSERT_TRUE(registerAppFonts());
    QList<MandatRow> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({QStringLiteral("Familiya%1 Ism").arg(i + 1, 2, 10, QChar('0')),
                     QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0')), 30 - i / 3, 30});
    // A name long enough to wrap stays whole in its row.
    rows[59].name = QStringLiteral("Abdurahmonova Gulchehra Oybek qizi ").repeated(4).trimmed();
    QTemporaryDir dir;
    const QString path = written(dir, buildMandatPdf(QStringLiteral("9-A: kimyo"), rows));
    int qpdfExit = -1;
    run("/usr/bin/qpdf", {"--check", path}, &qpdfExit);
    EXPECT_EQ(qpdfExit, 0);
    const QString text = run("/usr/bin/pdftotext", {"-layout", path, "-"});
    // For looking at the result by eye: the variable holds the target path. QFile::copy does not
    // overwrite, so an existing file there stays as it is.
    if (qEnvironmentVariableIsSet("ZM_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("ZM_KEEP_PDF"));
    // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after the
    // last one, so the size is the number of pages.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("9-A: kimyo — mandat"));
        EXPECT_TRUE(page.contains(QRegularExpression("№ +F\\.I\\.Sh +To'g'ri +Foiz")));
    }
    EXPECT_TRUE(pages[0].contains("O'quvchilar soni: 60."));
    EXPECT_FALSE(pages[1].contains("O'quvchilar soni")) << "the count line opens the table only";
    EXPECT_TRUE(pages[0].contains("Familiya01 Ism"));
    EXPECT_TRUE(pages[1].contains("Familiya59 Ism"));
    EXPECT_TRUE(pages[1].contains("Abdurahmonova"));
    // Every row once, none lost at the page break.
    for (int i = 1; i <= 59; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Familiya%1 Ism").arg(i, 2, 10, QChar('0'))), 1) << i;
}

}  // namespace
}  // namespace zm
