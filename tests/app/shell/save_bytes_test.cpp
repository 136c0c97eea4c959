#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/save_bytes.h"
#include "platform/plugins.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

// A save dialog that answers a given path (or cancels) and remembers the request.
class FakeSaveDialog : public platform::FileSelector {
public:
    std::optional<QString> answer;
    platform::SaveFileRequest last;
    void saveFile(const platform::SaveFileRequest& r, std::function<void(std::optional<QString>)> done) override {
        last = r;
        done(answer);
    }
    void openFiles(const platform::OpenFileRequest&, std::function<void(QStringList)> done) override { done({}); }
    void pickDirectory(const QString&, std::function<void(std::optional<QString>)> done) override {
        done(std::nullopt);
    }
};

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
        done = true;
    }();
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    return out;
}

}  // namespace

TEST(SaveBytes, AddsTheExtensionWhenMissing) {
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
    auto dialog = std::make_shared<FakeSaveDialog>();
    platform::PluginRegistry::instance().setFileSelector(dialog);

    dialog->answer = dir.filePath("report");
    Saved s = save("%PDF-1.4", "pdf");
    ASSERT_TRUE(s.path.has_value());
    EXPECT_EQ(*s.path, dir.filePath("report.pdf"));
    QFile f(*s.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "%PDF-1.4");
    EXPECT_EQ(dialog->last.defaultSuffix, "pdf");
    EXPECT_EQ(dialog->last.suggestedName, "hisobot");
    ASSERT_EQ(dialog->last.filters.size(), 1);
    EXPECT_EQ(dialog->last.filters[0].extensions, QStringList({"pdf"}));

    dialog->answer = std::nullopt;
    Saved cancelled = save("x", "png");
    EXPECT_FALSE(cancelled.path.has_value());
    EXPECT_TRUE(cancelled.error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"report.pdf"}));
    platform::PluginRegistry::instance().setFileSelector(nullptr);
}

TEST(SaveBytes, AFailedWriteIsReported) {
    QTemporaryDir dir;
    auto dialog = std::make_shared<FakeSaveDialog>();
    platform::PluginRegistry::instance().setFileSelector(dialog);

    dialog->answer = dir.filePath("missing-folder/report.pdf");
    Saved s = save("new", "pdf");
    EXPECT_FALSE(s.path.has_value());
    EXPECT_FALSE(s.error.isEmpty());

    platform::PluginRegistry::instance().setFileSelector(nullptr);
}
