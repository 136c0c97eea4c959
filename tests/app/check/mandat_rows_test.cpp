// The ranking of a test's checked sheets: the order, the labels, the name
// of the exported files, the count of pupils still to check, and the
// workbook read back by openpyxl and by LibreOffice.

#include "app/check/mandat_rows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zm {
namespace {

// Checks how the stored results of a test become a ranking, and how that ranking is exported as a
// workbook. buildMandatRows turns a StoredTest and an optional group into MandatRow values, whose
// label and percentage decide the order; uncheckedPupils looks at the same two inputs from the
// side of the group. The file name and the heading are both derived from the title by separate
// rules. The workbook is built from fixed rows and read back by other programs, so its cell types,
// widths and bold rows are tested as well.
StoredResult result(const QString& key, int correct, int total) {
    StoredResult r{key, 1, correct, total};
    r.file = key + QStringLiteral(".jpg");
    return r;
}

Student pupil(const QString& id, const QString& last, const QString& first) {
    Student s;
    s.id = id;
    s.lastName = last;
    s.firstName = first;
    return s;
}

// Joins label and percentage into one string for each row, so a single list comparison covers the
// order, the naming and the rounding.
QStringList labels(const QList<MandatRow>& rows) {
    QStringList out;
    for (const MandatRow& r : rows)
        out << r.label() + QStringLiteral(" ") + QString::number(r.pct());
    return out;
}

TEST(MandatRows, RankedByPercentThenByLabelIgnoringCase) {
    StoredTest t;
    t.id = QStringLiteral("1");
    // Stored out of order on purpose. 8 of 10 and 16 of 20 both give 80, so three rows tie and
    // their labels have to decide.
    t.results = {result("0001", 8, 10), result("0002", 8, 10), result("N3", 2, 3),
                 result("1042", 1, 8),  result("0005", 0, 0),  result("0006", 16, 20)};
    // Two pupils have just a first name, one in small letters. By character code Bobur would come
    // before aziz; ignoring case puts aziz first.
    Guruh g("g1", "9-A", std::nullopt,
            {pupil("s1", "", "Bobur"), pupil("s2", "", "aziz"), pupil("s3", "Karimova", "Aziza")});
    t.group = g.id;
    t.pupilSheets.insert(QStringLiteral("s1"), QStringLiteral("0001"));
    t.pupilSheets.insert(QStringLiteral("s2"), QStringLiteral("0002"));
    // Sheet 0009 has no result, so this pupil is missing from the ranking and is the one counted
    // as unchecked below.
    t.pupilSheets.insert(QStringLiteral("s3"), QStringLiteral("0009"));  // not checked yet
    // 2 of 3 gives 67, 1 of 8 gives 13 (halves away from zero), no questions 0.
    EXPECT_EQ(labels(buildMandatRows(t, g)),
              (QStringList{"aziz 80", "Bobur 80", "Titul 0006 80", "№3 67", "Titul 1042 13",
                           "Titul 0005 0"}));
    // Without the group every sheet keeps its label.
    EXPECT_EQ(labels(buildMandatRows(t, std::nullopt)).first(), "Titul 0001 80");
    EXPECT_EQ(uncheckedPupils(t, g), 1);
    // With no group there are no pupils to wait for, so the count is 0.
    EXPECT_EQ(uncheckedPupils(t, std::nullopt), 0);
}

TEST(MandatRows, PupilsWithoutACheckedSheetAreCountedAsUnchecked) {
    StoredTest t;
    QList<Student> pupils;
    for (int i = 0; i < 30; ++i) pupils << pupil(QString("s%1").arg(i), "F", QString("I%1").arg(i));
    const Guruh g("g1", "Katta", std::nullopt, pupils);
    // 28 pupils have a sheet, 27 of them checked; two have no sheet at all.
    for (int i = 0; i < 28; ++i) {
        // Four digits with leading zeros, the form of the sheet keys: i = 0 gives 0001 and i = 27
        // gives 0028.
        const QString key = QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0'));
        t.pupilSheets.insert(pupils[i].id, key);
        if (i < 27) t.results.append(result(key, 5, 10));
    }
    // This makes 28 results for 30 pupils. Subtracting one from the other would give 2, but the
    // right count is 3: one pupil whose sheet is unchecked and two without a sheet. The function
    // has to go through the pupils.
    t.results.append(result("0099", 1, 10));  // a sheet of nobody
    EXPECT_EQ(uncheckedPupils(t, g), 3);
}

TEST(MandatRows, FileStemsAndHeadings) {
    // The file name and the heading treat a title differently. Both trim it, but the heading keeps
    // its characters, while the file name turns a colon, a slash or the Uzbek letter mark into an
    // underscore. Dots stay, so ../../etc/passwd becomes .._.._etc_passwd, a single name without
    // folders. A blank title becomes test in the name and Test in the heading.
    const struct {
        const char* title;
        const char* pdfName;
        const char* heading;
    } cases[] = {{"8-sinf: kimyo/1", "mandat_8-sinf_ kimyo_1.pdf", "8-sinf: kimyo/1 — mandat"},
                 {"", "mandat_test.pdf", "Test — mandat"},
                 {"   ", "mandat_test.pdf", "Test — mandat"},
                 {"  Kimyo 9  ", "mandat_Kimyo 9.pdf", "Kimyo 9 — mandat"},
                 {"../../etc/passwd", "mandat_.._.._etc_passwd.pdf", "../../etc/passwd — mandat"},
                 {"Oʻgʻil bolalar", "mandat_O_g_il bolalar.pdf", "Oʻgʻil bolalar — mandat"}};
    for (const auto& c : cases) {
        EXPECT_EQ("mandat_" + mandatFileStem(c.title) + ".pdf", c.pdfName) << c.title;
        EXPECT_EQ(mandatHeading(c.title), c.heading) << c.title;
    }
}

// ---- the workbook ----

QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// One row for each way a label comes about: from the name, from the Titul number, and from an N
// key. The last has no questions either, which tests the percentage of 0 out of 0.
QList<MandatRow> sampleRows() {
    return {{QStringLiteral("Karimova Aziza"), QStringLiteral("0001"), 27, 30},
            {QString(), QStringLiteral("1042"), 20, 30},
            {QString(), QStringLiteral("N3"), 0, 0}};
}

TEST(MandatXlsx, OpenpyxlReadsTheSheetWidthsStylesAndNumbers) {
    QTemporaryDir dir;
    const QString path =
        writeTemp(dir, "mandat_test.xlsx", buildMandatXlsx(QString(), sampleRows()));
    QProcess py;
    // The script prints the sheet names, the widths of six columns, the numbers of the rows whose
    // first cell is bold, and then each row with the Python form of its values.
    py.start("/usr/bin/python3",
             {"-c",
              "import openpyxl,sys\n"
              "wb=openpyxl.load_workbook(sys.argv[1])\nws=wb.active\n"
              "print(wb.sheetnames)\n"
              "print([ws.column_dimensions[c].width for c in 'ABCDEF'])\n"
              "print([r for r in range(1,ws.max_row+1) if ws.cell(r,1).font.b])\n"
              "for r in ws.iter_rows(values_only=True): print(repr(r))",
              path});
    ASSERT_TRUE(py.waitForFinished(30000));
    // A script error is reported here with Python's own message, before the output is compared.
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Rows 1 and 4 are bold: the heading and the column titles, with the count line and an empty
    // row between them. Titul 0001 is in quotes, so it is stored as text and keeps its zeros,
    // while the counts are numbers. The N sheet has no Titul, so that cell is empty.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).toStdString(),
              "['Mandat']\n"
              "[6.0, 34.0, 10.0, 10.0, 10.0, 10.0]\n"
              "[1, 4]\n"
              "('Test — mandat', None, None, None, None, None)\n"
              "(\"To'g'ri javoblar soni. O'quvchilar soni: 3.\", None, None, None, None, None)\n"
              "(None, None, None, None, None, None)\n"
              "('№', 'F.I.Sh', 'Titul', \"To'g'ri\", 'Jami', 'Foiz')\n"
              "(1, 'Karimova Aziza', '0001', 27, 30, 90)\n"
              "(2, 'Titul 1042', '1042', 20, 30, 67)\n"
              "(3, '№3', None, 0, 0, 0)\n");
}

// Only where LibreOffice is installed (it is no dependency of the build).
TEST(MandatXlsx, LibreOfficeOpensTheWorkbook) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString path = writeTemp(dir, "mandat.xlsx", buildMandatXlsx("9-A", sampleRows()));
    QProcess lo;
    lo.setWorkingDirectory(dir.path());
    // The profile lies in the temporary folder, so the run does not touch the user's own profile
    // or meet a LibreOffice that is already open with it.
    lo.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                       dir.path(), path});
    // Three minutes, since LibreOffice first has to set up the new profile.
    ASSERT_TRUE(lo.waitForFinished(180000));
    // The converter keeps the name of the workbook and changes the ending, so mandat.xlsx gives
    // mandat.csv.
    QFile csv(dir.filePath("mandat.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // The empty third row is written as five commas, so it is not dropped with the empty parts.
    // Heading, count line, empty row, column titles and three pupils make 7, and the titles are at
    // index 3.
    ASSERT_EQ(lines.size(), 7) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "9-A — mandat,,,,,");
    EXPECT_EQ(lines[1], "To'g'ri javoblar soni. O'quvchilar soni: 3.,,,,,");
    EXPECT_EQ(lines[3], "№,F.I.Sh,Titul,To'g'ri,Jami,Foiz");
    EXPECT_EQ(lines[4], "1,Karimova Aziza,0001,27,30,90");
    EXPECT_EQ(lines[6], "3,№3,,0,0,0");
}

}  // namespace
}  // namespace zm
