// The groups screens as a teacher uses them, and the ID list they print,
// read back with the PDF tools.

#include "app/groups/guruhlar_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/account/auth.h"
#include "app/groups/id_list_pdf.h"
#include "app/stores/guruh_store.h"
#include "app/sync/qv_link.h"
#include "app/theme/app_fonts.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/utils/safe_file.h"
#include "app/widgets/zm_spinner.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tools/test_server/qv_register_stub.h"

namespace zm {
namespace {

// No n means a pupil without an ID number; a qv value marks one who came from the class register.
Student pupil(const QString& id, std::optional<qint64> n, const QString& last, const QString& first,
              std::optional<QString> qv = std::nullopt) {
    Student s;
    s.id = id;
    s.number = n;
    s.lastName = last;
    s.firstName = first;
    s.qvId = qv;
    return s;
}

class GuruhlarScreenTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    // The switch for failing copies is shared by the process, so it is turned off here even when
    // the test that set it stopped early.
    void TearDown() override {
        failBrokenCopiesForTesting(false);
        clear();
    }
    static void clear() {
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
    }
    // Called before the screen is pushed, so that the groups are already in the file when it
    // loads.
    static void store(QList<Guruh> groups) { GuruhStore::save(groups); }

    GuruhlarScreen* push(test::ScreenFrame& f) {
        auto* screen = new GuruhlarScreen;
        f.nav()->pushDetached(screen);
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    // Types into the open dialog's field and answers it.
    static void answer(test::ScreenFrame& f, const QString& field, const QString& text, bool yes) {
        // An ASSERT in a helper returns from the helper only: the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(f.waitFor(field));
        auto* edit = f.find<QLineEdit>(field);
        edit->setText(text);
        ASSERT_TRUE(f.click(yes ? "dialog_yes" : "dialog_no"));
        // The next dialog may use the same field name, so the old field has to be gone before the
        // test opens another.
        ASSERT_TRUE(test::waitUntil([&] { return !f.find<QLineEdit>(field); }));
    }
    // Opens a group by clicking its card in the list. Null means that no such card is shown, and
    // the caller checks for it before using the result.
    static QWidget* openGroup(test::ScreenFrame& f, const QString& id) {
        auto* card = f.find<ZmCard>(QStringLiteral("guruh_") + id);
        if (!card) return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 20));
        test::waitUntil([&] { return f.nav()->current()->objectName() == "guruh_screen"; });
        return f.nav()->current();
    }
};

TEST_F(GuruhlarScreenTest, TypedNamesSplitIntoLastAndFirst) {
    // The first word becomes the last name and the rest the first name. A single word such as
    // "Aziza" goes to the first name and leaves the last name empty. Outer spaces are dropped, and
    // a tab with a space counts as one gap.
    const struct {
        const char* typed;
        const char* last;
        const char* first;
    } cases[] = {{"Karimova Aziza Bahodirovna", "Karimova", "Aziza Bahodirovna"},
                 {"  Aziza ", "", "Aziza"},
                 {"Karimova\t Aziza", "Karimova", "Aziza"}};
    for (const auto& c : cases) {
        const Student s = studentFromTypedName(c.typed);
        EXPECT_EQ(s.lastName, c.last) << c.typed;
        EXPECT_EQ(s.firstName, c.first) << c.typed;
    }
}

TEST_F(GuruhlarScreenTest, AddingAGroupNeedsANameAndSurvivesAReload) {
    test::ScreenFrame f;
    GuruhlarScreen* screen = push(f);
    auto* empty = screen->findChild<ZmEmpty*>("guruh_empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());

    ASSERT_TRUE(f.click("guruh_add"));
    // A name of spaces is refused even when confirmed, and "9-A" below is dropped because the
    // answer is no; the store must stay empty after both.
    answer(f, "guruh_input", "   ", true);
    ASSERT_TRUE(f.click("guruh_add"));
    answer(f, "guruh_input", "9-A", false);
    EXPECT_TRUE(GuruhStore::load().isEmpty());

    ASSERT_TRUE(f.click("guruh_add"));
    answer(f, "guruh_input", "  9-A sinf ", true);
    ASSERT_EQ(GuruhStore::load().size(), 1);
    // Stored without the outer spaces: "  9-A sinf " becomes "9-A sinf".
    EXPECT_EQ(GuruhStore::load()[0].name, "9-A sinf");
    EXPECT_TRUE(GuruhStore::load()[0].id.startsWith('g'));
    // Uses the pointer found at the start, so the screen has to hide this widget rather than
    // delete it.
    EXPECT_TRUE(test::waitUntil([&] { return !empty->isVisible(); }));
}

TEST_F(GuruhlarScreenTest, PupilsGetTheirNumberAtOnceAndRegisterPupilsStay) {
    // The group's own pupils hold 1, 2 and 4, and the register pupil holds 77. The pupil added
    // below gets the free 3 ("0003"), not 5 or 78, so a gap is filled before the numbers go on.
    store({Guruh("g1", "9-A", std::nullopt,
                 {pupil("s1", 1, "Aliyev", "Bek"), pupil("s2", 2, "Boboyev", "Olim"),
                  pupil("s4", 4, "Doniyorov", "Jasur"),
                  pupil("qv_9", 77, "Valiyeva", "Nigora", QString("9"))})});
    test::ScreenFrame f;
    push(f);
    QWidget* group = openGroup(f, "g1");
    ASSERT_NE(group, nullptr);
    // Four pupils, three delete buttons: the one from the register cannot be removed here.
    EXPECT_EQ(group->findChildren<QToolButton*>("student_delete").size(), 3)
        << "a register pupil has no delete button";
    ASSERT_NE(group->findChild<QWidget*>("student_qv_9"), nullptr);
    EXPECT_EQ(group->findChild<QWidget*>("student_qv_9")->findChildren<QToolButton*>().size(), 0);

    ASSERT_TRUE(f.click("student_add"));
    answer(f, "student_input", "Karimova Aziza Bahodirovna", true);
    // A copy of the stored group, kept for the rest of the test because `added` refers into it.
    const Guruh stored = *GuruhStore::find(QString("g1"));
    ASSERT_EQ(stored.students.size(), 5);
    const Student& added = stored.students.last();
    EXPECT_EQ(added.lastName, "Karimova");
    EXPECT_EQ(added.firstName, "Aziza Bahodirovna");
    EXPECT_EQ(added.idText(), "0003");
    QWidget* row = nullptr;
    // The pupil's id is made while the program runs, so the row's name is put together from the
    // stored record.
    ASSERT_TRUE(test::waitUntil([&] {
        row = group->findChild<QWidget*>(QStringLiteral("student_") + added.id);
        return row != nullptr;
    }));
    QStringList texts;
    for (auto* l : row->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("ID: 0003")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Karimova Aziza Bahodirovna"));

    // Back on the list, the count follows.
    f.nav()->pop();
    ASSERT_TRUE(
        test::waitUntil([&] { return f.nav()->current()->objectName() == "guruhlar_screen"; }));
    QStringList listTexts;
    test::waitUntil([&] {
        // Emptied on each poll, so the list holds only what the card shows now and not texts from
        // earlier rounds.
        listTexts.clear();
        for (auto* l : f.find<ZmCard>("guruh_g1")->findChildren<QLabel*>()) listTexts << l->text();
        return listTexts.contains("5 ta o'quvchi");
    });
    // Four stored pupils and the added one; the register pupil is counted too.
    EXPECT_TRUE(listTexts.contains("5 ta o'quvchi")) << listTexts.join('|').toStdString();
}

TEST_F(GuruhlarScreenTest, AFailedSaveIsToldAndTheChangeStaysShown) {
    QFile::remove(GuruhStore::_file());
    QFile broken(GuruhStore::_file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // An array that is never closed, so the file cannot be parsed and counts as broken.
    broken.write("[1");
    broken.close();
    // The file is kept as soon as it is read; here no copy can be made.
    failBrokenCopiesForTesting(true);
    test::ScreenFrame f;
    GuruhlarScreen* screen = push(f);
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack() ==
               "Guruhlar faylini (guruhlar.json) o'qib bo'lmadi va uning nusxasini saqlab "
               "bo'lmadi, shuning uchun fayl o'zgartirilmaydi.";
    })) << f.snack().toStdString();
    ASSERT_TRUE(f.click("guruh_add"));
    answer(f, "guruh_input", "9-B", true);
    EXPECT_TRUE(test::waitUntil([&] {
        return f.snack() == "Guruhlarni saqlab bo'lmadi: eski faylning nusxasini olib bo'lmadi";
    })) << f.snack().toStdString();
    // The new group stays in memory and on the screen although it did not reach the disk, so the
    // teacher's input is not lost with the failed save.
    ASSERT_EQ(screen->groups().size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return screen->findChildren<ZmCard*>().size() == 1; }));
    // The bytes are compared as they were written: with no copy kept, a save must not replace the
    // only remaining data.
    QFile again(GuruhStore::_file());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "[1") << "the unreadable file stays";
}

TEST_F(GuruhlarScreenTest, PrintingOnlyEmptyGroupsOpensNoDialog) {
    // Groups exist, but none has a pupil; it is the pupils that decide whether there is something
    // to print.
    store({Guruh("g1", "Bo'sh"), Guruh("g2", "Bo'sh 2")});
    // Takes the place of the system's file dialog while it lives, and records each request.
    test::InstalledFileSelector dialog;
    test::ScreenFrame f;
    push(f);
    ASSERT_TRUE(f.click("guruh_print_ids"));
    EXPECT_TRUE(test::waitUntil([&] { return f.snack() == "Hali o'quvchi yo'q"; }));
    // Read after the message has come, so the print action has already had its chance to open the
    // dialog.
    EXPECT_EQ(dialog->saveRequests, 0);
}

TEST_F(GuruhlarScreenTest, PrintingSavesTheIdListAndSaysWhere) {
    QTemporaryDir dir;
    store({Guruh("g1", "9-A", std::nullopt, {pupil("s1", 1, "Aliyev", "Bek")})});
    test::InstalledFileSelector dialog;
    // The answer has no extension on purpose: "royxat" must be saved as "royxat.pdf", and the
    // message must name that path.
    dialog->saveAnswer = dir.filePath("royxat");
    test::ScreenFrame f;
    push(f);
    ASSERT_TRUE(f.click("guruh_print_ids"));
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith("Saqlandi: "); }));
    EXPECT_EQ(f.snack(), "Saqlandi: " + dir.filePath("royxat.pdf"));
    EXPECT_EQ(dialog->lastSave.suggestedName, "ID_royxati.pdf");
    EXPECT_EQ(dialog->lastSave.title, "ID ro'yxatini saqlash");
    QFile pdf(dir.filePath("royxat.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF starts with these bytes, so this tells a real document from an empty file or
    // another format.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

// ---- the class register's classes taken in ----

class GuruhlarImportTest : public test::LocalServers {
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override {
        // The base class comes first, since the register stub is built on its server.
        test::LocalServers::SetUp();
        qv = std::make_unique<testserver::QvRegisterStub>(*server);
        clear();
        AuthUser user;
        user.id = server->defaultUserId;
        // The token and the user carry the server's default id, the same one classes() looks up,
        // so edits there reach the account that is signed in.
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
    }
    void TearDown() override {
        clear();
        // The stub works on the server, so it goes before the base class takes the server down.
        qv.reset();
        test::LocalServers::TearDown();
    }
    static void clear() {
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
    }
    // A reference into the stub's own data: what a test changes here is what the next import
    // receives.
    Json& classes() { return qv->accounts()[server->defaultUserId].groups; }
    int snapshots() const { return server->count("POST", "/integration/wq/snapshot"); }
    // Opens the list and lets its quiet import on opening end.
    GuruhlarScreen* open(test::ScreenFrame& f) {
        // Waits for the very first snapshot request, so it fits one opening per test. The short
        // spin after it lets the answer be taken in.
        auto* screen = new GuruhlarScreen;
        f.nav()->pushDetached(screen);
        EXPECT_TRUE(test::waitUntil([&] { return snapshots() == 1; }));
        test::spin(std::chrono::milliseconds(30));
        return screen;
    }
    // Presses the cloud button and waits for the import's message.
    QString import(test::ScreenFrame& f, GuruhlarScreen* screen) {
        // Puts up "-" as a marker, so a new message is told from an older one even when both have
        // the same words. The wait also needs busy() to be false, so the import has ended when the
        // text is read.
        f.app.overlays()->showSnackBar(QStringLiteral("-"), 4000);
        if (!f.click("guruh_qv")) return QStringLiteral("no button");
        test::waitUntil([&] { return !screen->busy() && f.snack() != "-"; });
        return f.snack();
    }

    std::unique_ptr<testserver::QvRegisterStub> qv;
};

TEST_F(GuruhlarImportTest, OpeningTakesTheClassesInQuietlyAndTheButtonTellsTheCounts) {
    test::ScreenFrame f;
    GuruhlarScreen* screen = open(f);
    ASSERT_EQ(screen->groups().size(), 2) << "the register's classes came on opening";
    EXPECT_TRUE(test::waitUntil([&] { return f.find<ZmCard>("guruh_qv_701"); }));
    EXPECT_EQ(f.snack(), QString()) << "the quiet import says nothing";

    // A pupil joins 7-A: nothing went, so the message ends with the new ones.
    classes()[0]["students"].push_back(
        {{"id", "p6"}, {"firstName", "Jasur"}, {"lastName", "Toshmatov"}, {"wqId", "0031"}});
    // Zero counts of new groups and pupils are still named, while the part about removed ones
    // appears only when something went.
    EXPECT_EQ(import(f, screen), "Qivora Jurnaldan olindi: 0 yangi guruh, 1 yangi o'quvchi");
    // A new class, and a pupil leaves 8-B.
    classes()[1]["students"].erase(0);
    // The new class has no pupils and one pupil was erased from another class, so the counts are 1
    // new group, 0 new pupils and 1 gone. Its id "903" becomes "qv_903" in the card's name.
    classes().push_back({{"id", "903"}, {"name", "9-V sinf"}, {"students", Json::array()}});
    EXPECT_EQ(import(f, screen),
              "Qivora Jurnaldan olindi: 1 yangi guruh, 0 yangi o'quvchi, 1 ta o'chdi");
    EXPECT_EQ(screen->groups().size(), 3);
    EXPECT_TRUE(test::waitUntil([&] { return f.find<ZmCard>("guruh_qv_903"); }));
}

TEST_F(GuruhlarImportTest, WhileBusyTheButtonRestsWithASpinnerInItsPlace) {
    test::ScreenFrame f;
    GuruhlarScreen* screen = open(f);
    auto* button = f.find<QToolButton>("guruh_qv");
    auto* spinner = f.find<ZmSpinner>("guruh_qv_spinner");
    ASSERT_TRUE(button && spinner);
    EXPECT_EQ(button->toolTip(), "Qivora Jurnaldan olish");
    EXPECT_FALSE(spinner->isVisible());
    // Measured before the import, to show below that the button keeps its size and the row does
    // not shift.
    const QSize size = button->size();
    testserver::Fault slow;
    // The delay of 400 ms keeps the import running while the busy state is checked. It is set
    // after open(), so the quiet import is not slowed.
    slow.delayMs = 400;
    server->setFault("POST", "/integration/wq/snapshot", slow);
    ASSERT_TRUE(f.click("guruh_qv"));
    // Checked with no wait in between: busy has to be set within the click itself, which also
    // keeps a second press from starting another import.
    EXPECT_TRUE(screen->busy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(button->size(), size);
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(GuruhlarImportTest, AnAccountNotInTheRegisterIsToldAndAMalformedAnswerClearsBusy) {
    // Set before opening, so the quiet import meets the refusal as well. It must stay silent
    // there, while the button tells the same result in words.
    qv->accounts()[server->defaultUserId].found = false;
    test::ScreenFrame f;
    GuruhlarScreen* screen = open(f);
    EXPECT_TRUE(screen->groups().isEmpty());
    EXPECT_EQ(f.snack(), QString());
    EXPECT_EQ(import(f, screen), qvStatusText(QvStatus::noQv));

    // The account is found, but its groups are a string instead of an array, which has to be told
    // as a wrong answer.
    qv->accounts()[server->defaultUserId] = {true, Json("7-A sinf")};
    EXPECT_EQ(import(f, screen), "Qivora Jurnal javobi noto'g'ri: guruhlar ro'yxati yo'q");
    // busy has to be cleared on the failing path too, or the button would stay disabled.
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(f.find<QToolButton>("guruh_qv")->isEnabled());
    EXPECT_FALSE(QFile::exists(GuruhStore::_file())) << "nothing was written";

    // Without the stand-in at all the register is out of reach.
    testserver::Fault drop;
    drop.kind = testserver::Fault::Kind::Drop;
    // The dropped connection is put on the bridge and not on the snapshot request, and must give
    // the offline text rather than the "not in the register" one.
    server->setFault("POST", "/qv/bridge", drop);
    EXPECT_EQ(import(f, screen), qvStatusText(QvStatus::offline));
}

// ---- the document, read back by the poppler and qpdf tools ----

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    // The arguments go as a list without a shell, so a path with spaces needs no quoting. A
    // program that does not finish within 60 seconds gives an empty text and leaves exitCode
    // untouched.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool haveTools() {
    // The same full paths that the test below calls, so finding them here means that those
    // programs are present.
    for (const char* tool :
         {"/usr/bin/pdfinfo", "/usr/bin/pdffonts", "/usr/bin/pdftotext", "/usr/bin/qpdf"})
        if (!QFile::exists(tool)) return false;
    return true;
}

TEST(IdListPdf, A4SectionsWithEmbeddedFontAndRepeatedHeaders) {
    // The tools are not part of the program, so a machine without them skips the test instead of
    // failing it.
    if (!haveTools()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    // Registered before the document is built, because the text is set and embedded with these
    // fonts.
    ASSERT_TRUE(registerAppFonts());
    Guruh big("g1", "9-A");
    // Names run from Familiya00 to Familiya59 and numbers from 1 to 60. The two-digit padding
    // makes the order by text the same as the order by number; without it "Familiya10" would sort
    // before "Familiya2".
    for (int i = 0; i < 60; ++i)
        big.students << pupil(QString("s%1").arg(i), i + 1,
                              QString("Familiya%1").arg(i, 2, 10, QChar('0')), "Ism");
    // The 61st pupil has no number and is spelled with the letter ʻ, not an ASCII apostrophe, so
    // both the dash for a missing number and the font's cover of that letter are tested.
    big.students << pupil("sx", {}, "Gʻaniyeva", "Oʻgʻiloy");
    const QList<Guruh> groups = {
        big, Guruh("g2", "Bo'sh"),
        Guruh("g3", "10-B", std::nullopt, {pupil("t", 12, "Zokirov", "Anvar")})};
    QTemporaryDir dir;
    const QString path = dir.filePath("ID_royxati.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildIdListPdf(groups));
    // Closed before the tools run, so that everything written has reached the file they open.
    file.close();

    const QString info = run("/usr/bin/pdfinfo", {path});
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 points; the form rounded to whole points is
    // accepted too.
    EXPECT_TRUE(info.contains("595.28 x 841.89 pts (A4)") || info.contains("595 x 842 pts (A4)"))
        << info.toStdString();
    const QString fonts = run("/usr/bin/pdffonts", {path});
    // pdffonts prints a title row and a row of dashes first, and mid(2) drops them.
    const QStringList fontRows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty());
    for (const QString& row : fontRows) {
        // contains() and not ==, because an embedded subset carries a prefix before the font's
        // name.
        EXPECT_TRUE(row.contains("LiberationSans") || row.contains("Arial")) << row.toStdString();
        EXPECT_TRUE(row.contains(" yes ")) << "embedded: " << row.toStdString();
    }
    // Starts at -1, so a qpdf that never finished is not taken for success, which is 0.
    int qpdfExit = -1;
    run("/usr/bin/qpdf", {"--check", path}, &qpdfExit);
    EXPECT_EQ(qpdfExit, 0);

    // -layout keeps the cells of one table row on one line, so a name such as "Familiya00 Ism" can
    // be found as a whole; the final "-" sends the text to standard output.
    const QString text = run("/usr/bin/pdftotext", {"-layout", path, "-"});
    // The temporary folder goes at the end of the test; this variable names a place to keep the
    // document for a look by eye. QFile::copy does not replace a file that is already there.
    if (qEnvironmentVariableIsSet("ZM_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("ZM_KEEP_PDF"));
    // pdftotext ends each page with a form feed, so the empty part after the last one is skipped
    // and the parts equal the pages.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    // 61 rows of 9-A fill three pages; the empty group has no section.
    ASSERT_EQ(pages.size(), 4) << text.toStdString();
    // The first three pages belong to 9-A, and each must repeat the title and the column heads, so
    // that a single printed sheet can be read alone.
    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(pages[i].contains("9-A — ID raqamlar")) << "page " << i + 1;
        EXPECT_TRUE(pages[i].contains("Familiya va ism")) << "page " << i + 1;
        EXPECT_TRUE(pages[i].contains("ID raqam")) << "page " << i + 1;
    }
    EXPECT_TRUE(pages[0].contains("Javoblar varaqasida ID raqamingizni bo'yang."));
    EXPECT_TRUE(pages[0].contains("№"));
    EXPECT_TRUE(pages[0].contains("Familiya00 Ism"));
    // Number 1 is printed with four digits.
    EXPECT_TRUE(pages[0].contains("0001"));
    EXPECT_FALSE(pages[1].contains("Javoblar varaqasida")) << "the note opens a section only";
    EXPECT_TRUE(pages[2].contains("Gʻaniyeva Oʻgʻiloy")) << "sorted last: G with ʻ after F";
    EXPECT_TRUE(pages[2].contains("—")) << "no number";
    EXPECT_TRUE(pages[3].contains("10-B — ID raqamlar"));
    EXPECT_TRUE(pages[3].contains("Zokirov Anvar"));
    // Searched in the whole text, so the group without pupils appears on no page, not even as a
    // title.
    EXPECT_FALSE(text.contains("Bo'sh"));
}

}  // namespace
}  // namespace zm
