// The program's file selector on Qt's own file dialog: its texts in Uzbek,
// and each kind of file starting where the last one of that kind was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include "platform/plugins/plugin_entry_points.h"
#include "tests/support/test_support.h"

using namespace zm::platform;

namespace {

// The fixture puts the real selector plug-in into the registry and drives its dialog from the
// test. Each helper makes a request, finds the dialog on screen, chooses a file in it and waits
// for the callback. The remembered folders live in a settings file that outlasts the process, so
// they are cleared on both sides of each test.
struct FileDialogTest : ::testing::Test {
    void SetUp() override {
        forgetFolders();
        PluginRegistrar registrar(kFileSelectorPluginName);
        FileSelectorRegisterWithRegistrar(&registrar);
        // The selector is taken back out of the registry after registration, so the tests use the
        // same object the program would find there.
        selector = PluginRegistry::instance().fileSelector();
        // A fatal failure in SetUp keeps the test body from running, so the helpers can use the
        // pointer unchecked.
        ASSERT_TRUE(selector);
    }
    void TearDown() override {
        // The registry is shared by the whole process; emptying its slot keeps later tests from
        // finding this fixture's selector.
        PluginRegistry::instance().setFileSelector(nullptr);
        forgetFolders();
    }
    // The temporary QSettings is destroyed at the end of the statement, which writes the removal
    // out. Removing "last" also removes the keys grouped below it.
    static void forgetFolders() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "VivazozadeVuzarovo", "file_dialogs")
            .remove("last");
    }
    // Finds the dialog among the top-level widgets by type and visibility, because the selector
    // hands back no pointer to it. Answers null when none appears before the wait ends.
    static QFileDialog* shown() {
        QFileDialog* found = nullptr;
        zm::test::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    static QString documents() { return defaultFileFolder(); }
    // Saves `name` in `folder` through the dialog; answers where it started.
    QString save(const QString& extension, const QString& folder, const QString& name) {
        // Two levels tell three states apart: outer empty means no answer yet, inner empty means
        // cancelled, and a path means accepted.
        std::optional<std::optional<QString>> answer;
        selector->saveFile(
            SaveFileRequest{"Saqlash", name, {{extension.toUpper(), {extension}}}, extension},
            [&](std::optional<QString> path) { answer = path; });
        QFileDialog* d = shown();
        EXPECT_TRUE(d);
        if (!d) return {};
        // Read before the folder is changed below, since this is the starting folder that the
        // callers compare.
        const QString started = d->directory().absolutePath();
        d->setDirectory(folder);
        d->selectFile(QDir(folder).filePath(name));
        // QFileDialog overrides accept() as protected; calling through QDialog, where it is
        // public, still runs the override.
        static_cast<QDialog*>(d)->accept();
        EXPECT_TRUE(zm::test::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer.value_or(std::nullopt), QDir(folder).filePath(name));
        return started;
    }
    QString open(const QStringList& extensions, const QString& folder, const QString& name) {
        // An open dialog accepts only files that exist, so an empty one is created first. Saving
        // needs no such step.
        QFile(QDir(folder).filePath(name)).open(QIODevice::WriteOnly);
        std::optional<QStringList> answer;
        selector->openFiles(OpenFileRequest{"Ochish", {{"Fayl", extensions}}, false},
                            [&](QStringList paths) { answer = paths; });
        QFileDialog* d = shown();
        EXPECT_TRUE(d);
        if (!d) return {};
        const QString started = d->directory().absolutePath();
        d->setDirectory(folder);
        d->selectFile(QDir(folder).filePath(name));
        static_cast<QDialog*>(d)->accept();
        EXPECT_TRUE(zm::test::waitUntil([&] { return answer.has_value(); }));
        // A single-file request still answers with a list, here of exactly one path.
        EXPECT_EQ(answer.value_or(QStringList()), QStringList{QDir(folder).filePath(name)});
        return started;
    }
    FileSelector* selector = nullptr;
};

// The kind depends on the direction as well as the extension: a PDF is "scans" when opened and
// "pdfs" when saved. Upper case makes no difference, an extension with no group is its own kind,
// and an empty list gives "files".
TEST(FileKinds, ScansPrintoutsWorkbooksAndTheRestByExtension) {
    struct Case {
        QStringList extensions;
        bool saving;
        const char* kind;
    } cases[] = {
        {{"jpg", "jpeg", "png", "bmp"}, false, "scans"},
        {{"pdf"}, false, "scans"},
        {{"pdf"}, true, "pdfs"},
        {{"docx"}, true, "pdfs"},
        {{"xlsx"}, true, "workbooks"},
        {{"XLSX"}, false, "workbooks"},
        {{"png"}, true, "png"},
        {{"json"}, false, "json"},
        {{"json"}, true, "json"},
        {{}, false, "files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileKind({{"", c.extensions}}, c.saving), c.kind)
            << c.extensions.join(',').toStdString() << (c.saving ? " saved" : " opened");
}

// Each call checks the folder left by the previous call of the same kind, so the order of the
// lines matters.
TEST_F(FileDialogTest, EachKindStartsWhereItsLastFileWas) {
    QTemporaryDir printouts, scans, books;
    // Nothing remembered yet: the documents folder.
    EXPECT_EQ(save("pdf", printouts.path(), "a.pdf"), QDir(documents()).absolutePath());
    EXPECT_EQ(save("pdf", books.path(), "b.pdf"), printouts.path());
    EXPECT_EQ(save("docx", printouts.path(), "c.docx"), books.path()) << "printouts share a folder";
    // Printouts have been saved three times by now, yet the first scan still starts in the
    // documents folder: kinds do not share their memory.
    EXPECT_EQ(open({"jpg", "png"}, scans.path(), "s.jpg"), QDir(documents()).absolutePath());
    EXPECT_EQ(open({"pdf"}, scans.path(), "s.pdf"), scans.path()) << "a scanned PDF is a scan";
    EXPECT_EQ(save("xlsx", books.path(), "natijalar.xlsx"), QDir(documents()).absolutePath());
    EXPECT_EQ(save("xlsx", books.path(), "natijalar.xlsx"), books.path());
    // The last printout was c.docx in this folder; the scans and workbooks handled since then have
    // not moved it.
    EXPECT_EQ(save("pdf", printouts.path(), "d.pdf"), printouts.path());
    EXPECT_EQ(open({"jpg"}, scans.path(), "t.jpg"), scans.path());
    // A remembered folder that is gone: the documents folder again.
    const QString gone = QDir(scans.path()).filePath("gone");
    QDir().mkpath(gone);
    // Makes "gone" the remembered scans folder; its result is not needed. The folder must exist at
    // this point for the choice to succeed, and is deleted only afterwards.
    open({"jpg"}, gone, "u.jpg");
    QDir(gone).removeRecursively();
    EXPECT_EQ(open({"jpg"}, scans.path(), "t.jpg"), QDir(documents()).absolutePath());
}

TEST_F(FileDialogTest, TheDialogSpeaksUzbek) {
    std::optional<std::optional<QString>> answer;
    selector->saveFile(
        SaveFileRequest{"PDF saqlash", "zelmoran_tuzish.pdf", {{"PDF", {"pdf"}}}, "pdf"},
        [&](std::optional<QString> path) { answer = path; });
    QFileDialog* d = shown();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "PDF saqlash");
    EXPECT_EQ(d->labelText(QFileDialog::Accept), "Saqlash");
    EXPECT_EQ(d->labelText(QFileDialog::Reject), "Bekor qilish");
    EXPECT_EQ(d->labelText(QFileDialog::FileName), "Fayl nomi:");
    EXPECT_EQ(d->labelText(QFileDialog::LookIn), "Papka:");
    EXPECT_EQ(d->labelText(QFileDialog::FileType), "Fayl turi:");
    // Qt's own texts: the columns, the tools' tips.
    auto* tree = d->findChild<QTreeView*>("treeView");
    // These object names belong to the widgets of Qt's own dialog, so finding them also shows that
    // no native dialog was used.
    ASSERT_TRUE(tree && tree->model());
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "Nomi");
    EXPECT_EQ(tree->model()->headerData(1, Qt::Horizontal).toString(), "Hajmi");
    EXPECT_EQ(tree->model()->headerData(3, Qt::Horizontal).toString(), "O'zgargan sana");
    auto* back = d->findChild<QToolButton*>("backButton");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toolTip(), "Orqaga");
    auto* parent = d->findChild<QToolButton*>("toParentButton");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->toolTip(), "Yuqori papka");
    // Cancelling must still call back, with an empty path; the outer optional shows that the
    // answer came.
    d->reject();
    ASSERT_TRUE(zm::test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value()) << "cancelled";
}

}  // namespace
