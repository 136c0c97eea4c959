// The ranking screen in each of its states, opened from a test's results,
// and its two exports through the save dialog.

#include "app/check/mandat_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "app/check/check_test_screen.h"
#include "app/stores/guruh_store.h"
#include "app/ui/zm_max_width.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/file_bytes.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

// A null parent and a missing label both give a null QString, so a check against real text fails
// with a readable message instead of crashing on a null pointer.
QString labelText(QWidget* w, const QString& key) {
    auto* l = w ? w->findChild<QLabel*>(key) : nullptr;
    return l ? l->text() : QString();
}

class MandatScreenTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Runs before and after each test. The group file is on disk and outlives a test, so a group
    // saved by one test would otherwise be there for the next. The result of takeNotice is dropped
    // on purpose: the call is made for its effect on the store.
    static void clear() {
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
    }
    // The spin lets the event loop lay the screen out. Without it the width checks would measure
    // widgets that have not been given their final size.
    MandatScreen* open(const QString& title, QList<MandatRow> rows, int unchecked) {
        auto* s = new MandatScreen(title, std::move(rows), unchecked);
        f.nav()->pushDetached(s);
        test::spin(std::chrono::milliseconds(30));
        return s;
    }
    test::ScreenFrame f;
};

TEST_F(MandatScreenTest, EachStateShowsWhatItHas) {
    // 209 characters once trimmed: long enough to force wrapping, and with tags that would vanish
    // from the text on screen if the label treated names as rich text.
    const QString longName =
        QStringLiteral("Abdurahmonova Gulchehra <b>Oybek</b> qizi ").repeated(5).trimmed();
    // The middle case keeps the note apart from the table: it depends on the unchecked count
    // alone, so it appears even with no rows. In the last case two names are empty, so their
    // labels have to come from the sheet key.
    const struct {
        const char* name;
        QList<MandatRow> rows;
        int unchecked;
        bool note, empty;
    } cases[] = {
        {"no rows", {}, 0, false, true},
        {"no rows, a whole group unchecked", {}, 30, true, true},
        {"rows and the note",
         {{longName, "0001", 27, 30}, {QString(), "N3", 2, 3}, {QString(), "1042", 1, 8}},
         3,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MandatScreen* s = open(QStringLiteral("9-A"), c.rows, c.unchecked);
        EXPECT_EQ(s->objectName(), "mandat_screen");
        auto* pdf = s->findChild<QPushButton*>("mandat_pdf");
        auto* xlsx = s->findChild<QPushButton*>("mandat_xlsx");
        ASSERT_TRUE(pdf && xlsx);
        EXPECT_EQ(pdf->isEnabled(), !c.rows.isEmpty());
        EXPECT_EQ(xlsx->isEnabled(), !c.rows.isEmpty());
        EXPECT_EQ(pdf->width(), xlsx->width()) << "two buttons of equal width";
        // Presence is compared, not visibility: in the states that do not need it the label must
        // not be created at all, and hiding it would fail here.
        EXPECT_EQ(s->findChild<QLabel*>("mandat_empty") != nullptr, c.empty);
        if (c.empty) {
            EXPECT_EQ(labelText(s, "mandat_empty"), "Hali tekshirilgan o'quvchi yo'q.");
        }
        EXPECT_EQ(s->findChild<QWidget*>("mandat_note") != nullptr, c.note);
        if (c.note) {
            EXPECT_EQ(labelText(s, "mandat_note_text"),
                      QString::number(c.unchecked) +
                          " ta o'quvchi hali tekshirilmagan — ular jadvalga kirmaydi.");
        }
        // The column is at most 900 wide, in a scroll area.
        auto* column = s->findChild<ZmMaxWidth*>();
        ASSERT_TRUE(column);
        EXPECT_EQ(column->maxWidth(), 900);
        EXPECT_LE(column->child()->width(), 900);
        EXPECT_TRUE(s->findChild<QScrollArea*>("mandat_scroll"));
        for (qsizetype i = 0; i < c.rows.size(); ++i) {
            // Object names count from 0 while the printed position counts from 1, so mandat_row_0
            // shows "1".
            QWidget* row = s->findChild<QWidget*>(QStringLiteral("mandat_row_%1").arg(i));
            ASSERT_TRUE(row) << i;
            auto* label = row->findChild<QLabel*>("mandat_label");
            EXPECT_EQ(label->text(), c.rows[i].label());
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << "names are never markup";
            EXPECT_EQ(labelText(row, "mandat_position"), QString::number(i + 1));
        }
        if (!c.rows.isEmpty()) {
            QWidget* first = s->findChild<QWidget*>("mandat_row_0");
            // 27 of 30 is exactly 90%. The third row has 1 of 8, which is 12.5% and must show as
            // 13%, so the percentage is rounded and not cut down to 12. Key "N3" with no name
            // becomes "№3".
            EXPECT_EQ(labelText(first, "mandat_score"), "27/30");
            EXPECT_EQ(labelText(first, "mandat_pct"), "90%");
            EXPECT_EQ(labelText(s->findChild<QWidget*>("mandat_row_1"), "mandat_label"), "№3");
            EXPECT_EQ(labelText(s->findChild<QWidget*>("mandat_row_2"), "mandat_pct"), "13%");
            // The long name wraps inside the window instead of widening it.
            EXPECT_LE(first->mapTo(&f.app, QPoint(first->width(), 0)).x(), f.app.width());
        }
        // The screen is taken off before the next case so that the three do not pile up on the
        // navigator. The pointer s is not used after this.
        f.nav()->pop();
        test::spin(std::chrono::milliseconds(20));
    }
}

TEST_F(MandatScreenTest, TheResultsScreenOpensItWithTheUncheckedPupils) {
    QList<Student> pupils;
    for (int i = 0; i < 30; ++i) {
        Student s;
        s.id = QStringLiteral("s%1").arg(i);
        // Padded to two digits, so pupil 7 is "Familiya07".
        s.lastName = QStringLiteral("Familiya%1").arg(i, 2, 10, QChar('0'));
        s.firstName = QStringLiteral("Ism");
        s.number = i + 1;
        pupils << s;
    }
    QList<Guruh> groups{Guruh("g1", "9-A", std::nullopt, pupils)};
    // The group goes to the store before any screen opens, since the ranking takes its names from
    // there.
    GuruhStore::save(groups);
    StoredTest t = test::normalTest(30);
    t.id4 = false;
    t.group = QStringLiteral("g1");
    for (int i = 0; i < 30; ++i) {
        const QString key = QStringLiteral("%1").arg(i + 1, 4, 10, QChar('0'));
        // This map joins a result to its pupil: i = 26 has sheet "0027", which leads back to s26,
        // "Familiya26 Ism". Pupils 27 to 29 get a sheet but no result, and they are the 3 counted
        // in the note.
        t.pupilSheets.insert(pupils[i].id, key);
        // Pupil i scores i out of 30, so results are stored from worst to best. The order expected
        // below, 26 first and 0 last, can therefore come only from sorting.
        if (i < 27) t.results.append(StoredResult{key, 1, i, 30});
    }
    TestStore::put(t);
    auto* results = new CheckTestScreen(t.id);
    f.nav()->pushDetached(results);
    test::spin(std::chrono::milliseconds(30));
    ASSERT_TRUE(f.click("check_mandat"));
    MandatScreen* s = nullptr;
    // The lambda assigns s on each poll and tests it. It stays null until the ranking is the
    // current screen, so once this passes s can be used without a further check.
    ASSERT_TRUE(
        test::waitUntil([&] { return (s = qobject_cast<MandatScreen*>(f.nav()->current())); }));
    EXPECT_EQ(labelText(s, "mandat_note_text"),
              "3 ta o'quvchi hali tekshirilmagan — ular jadvalga kirmaydi.");
    ASSERT_EQ(s->rows().size(), 27);
    EXPECT_EQ(s->rows().first().name, "Familiya26 Ism") << "best first";
    EXPECT_EQ(s->rows().last().name, "Familiya00 Ism");
}

TEST_F(MandatScreenTest, BothExportsAreOfferedUnderTheTestsNameAndAFailedWriteIsTold) {
    QTemporaryDir dir;
    test::InstalledFileSelector dialog;
    // The title holds a colon and a slash, which cannot stand in file names everywhere. The
    // suggested name has "_" in place of each and keeps the space.
    MandatScreen* s =
        open(QStringLiteral("8-sinf: kimyo/1"), {{QStringLiteral("Aziz"), "0001", 3, 4}}, 0);
    // The magic is how the written file must begin: "%PDF" for a PDF, and "PK" for an xlsx, which
    // is a ZIP archive.
    const struct {
        const char* key;
        const char* suggested;
        const char* magic;
    } cases[] = {{"mandat_pdf", "mandat_8-sinf_ kimyo_1.pdf", "%PDF"},
                 {"mandat_xlsx", "mandat_8-sinf_ kimyo_1.xlsx", "PK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The answer has no extension, so the export has to add it: "chiqdi_mandat_pdf" is written
        // as "chiqdi_mandat_pdf.pdf".
        dialog->saveAnswer = dir.filePath(QStringLiteral("chiqdi_") + c.key);
        // A placeholder message replaces the last one. Without it the second round could be
        // satisfied by the "Saqlandi: " left over from the first.
        f.app.overlays()->showSnackBar(QStringLiteral("-"), 4000);
        ASSERT_TRUE(f.click(c.key));
        ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Saqlandi: "); }));
        const QString ext = QString(c.suggested).section('.', -1);
        const QString path = dir.filePath(QStringLiteral("chiqdi_") + c.key + "." + ext);
        EXPECT_EQ(f.snack(), "Saqlandi: " + path);
        EXPECT_EQ(dialog->lastSave.suggestedName, c.suggested);
        EXPECT_EQ(dialog->lastSave.title, "Mandatni saqlash");
        EXPECT_TRUE(test::readAll(path).startsWith(c.magic));
    }
    // Cancelled: nothing is said.
    dialog->saveAnswer = std::nullopt;
    // Waiting for the request count to rise proves that the dialog was asked. The short spin after
    // it gives an unwanted message time to appear before the placeholder is checked.
    const int before = dialog->saveRequests;
    f.app.overlays()->showSnackBar(QStringLiteral("-"), 4000);
    ASSERT_TRUE(f.click("mandat_pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return dialog->saveRequests == before + 1; }));
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(f.snack(), "-");
    // A folder that is not there cannot be written into.
    dialog->saveAnswer = dir.filePath("yoq/papka/mandat.xlsx");
    ASSERT_TRUE(f.click("mandat_xlsx"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Yaratib bo'lmadi: "); }))
        << f.snack().toStdString();
    // The reason is worded by the system or library, so only its presence is checked, by length.
    EXPECT_GT(f.snack().size(), QString("Yaratib bo'lmadi: ").size()) << "with the reason";
    EXPECT_EQ(s->rows().size(), 1) << "the screen stays as it was";
}

}  // namespace
}  // namespace zm
