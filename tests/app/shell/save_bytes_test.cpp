/*
 * Tests how bytes are saved through a file dialog, with an installed fake selector whose
 * saveAnswer stands for the user's choice. The helper save runs the coroutine and folds its three
 * outcomes into one struct: a path when written, neither field when cancelled, an error text when
 * writing failed.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/save_bytes.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

struct Saved {
    std::optional<QString> path;
    QString error;
};

Saved save(const QByteArray& bytes, const QString& ext) {
    Saved out;
    bool done = false;
    [&]() -> QCoro::Task<> {
        try {
            out.path = co_await saveBytes(bytes, ext, "hisobot", "Saqlash");
        } catch (const FileWriteError& e) {
            out.error = e.message();
        }
        // Set after the catch, so the wait below ends for a failed write as well as for a finished
        // or cancelled one.
        done = true;
    }();
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    return out;
}

}  // namespace

TEST(SaveBytes, AddsTheExtensionWhenMissing) {
    // Only the end of the whole path counts, without regard to case: a ".pdf" in the middle of a
    // name or in a folder does not stand in for the extension.
    struct Case {
        QString chosen, expected;
    } cases[] = {
        {"report", "report.pdf"},
        {"REPORT.PDF", "REPORT.PDF"},
        {"report.pdf.txt", "report.pdf.txt.pdf"},
        {"dir.pdf/report", "dir.pdf/report.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(withExtension(c.chosen, "pdf"), c.expected);
}

TEST(SaveBytes, WritesTheChosenFileAndCancelWritesNothing) {
    QTemporaryDir dir;
    test::InstalledFileSelector dialog;

    dialog->saveAnswer = dir.filePath("report");
    Saved s = save("%PDF-1.4", "pdf");
    ASSERT_TRUE(s.path.has_value());
    EXPECT_EQ(*s.path, dir.filePath("report.pdf"));
    QFile f(*s.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-1.4");
    EXPECT_EQ(dialog->lastSave.defaultSuffix, "pdf");
    EXPECT_EQ(dialog->lastSave.suggestedName, "hisobot");
    ASSERT_EQ(dialog->lastSave.filters.size(), 1);
    EXPECT_EQ(dialog->lastSave.filters[0].extensions, QStringList({"pdf"}));

    dialog->saveAnswer = std::nullopt;
    Saved cancelled = save("x", "png");
    EXPECT_FALSE(cancelled.path.has_value());
    EXPECT_TRUE(cancelled.error.isEmpty());
    // The folder still holds just the first file, so cancelling left no empty or partial file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"report.pdf"}));
}

TEST(SaveBytes, AFailedWriteIsReported) {
    QTemporaryDir dir;
    test::InstalledFileSelector dialog;

    // The parent folder does not exist, so the file cannot be created there.
    dialog->saveAnswer = dir.filePath("missing-folder/report.pdf");
    Saved s = save("new", "pdf");
    EXPECT_FALSE(s.path.has_value());
    EXPECT_FALSE(s.error.isEmpty());
}
