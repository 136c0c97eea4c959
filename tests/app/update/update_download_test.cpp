// Verified downloads against the stand-in: only the announced bytes, whole,
// replace the destination; every broken download leaves no part file and
// the older file as it was.
#include "app/update/update_download.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "app/update/update_manager.h"
#include "tests/support/local_servers.h"
#include "tools/test_server/update_stub.h"

namespace zm {
namespace {

using namespace std::chrono_literals;
using testserver::Fault;

// Runs downloadVerified against a local stub server and compares what lies on disk afterwards with
// what was announced. The fixture serves one payload, and file() announces its address, digest and
// size; a test passes that on unchanged, or first spoils the server's answer or the announcement.
// download() blocks until the coroutine is done, so the checks can read the destination right
// after it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpdateDownloadTest : public test::LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        stub = std::make_unique<testserver::UpdateStub>(*server);
        payload = QByteArray(300000, 'z');
        // Breaks up the uniform fill, so that a block written in the wrong place changes the
        // content: index 7 holds 7, index 259 holds 259 - 256 = 3.
        for (int i = 0; i < payload.size(); i += 7) payload[i] = char(i);
        stub->setArchive(payload);
        stub->setPacing(64 * 1024, 2);
        setDownloadTimeoutsForTesting({0ms, 2s, 300ms, 0ms});
        // Nothing in SetUp creates "sub"; the first test relies on the download making the folder.
        destination = folder.filePath("sub/Zelmoran_148.zip");
    }
    void TearDown() override {
        setDownloadTimeoutsForTesting({});
        LocalServers::TearDown();
    }
    // The digest is taken from the payload at the moment of the call, so the announcement is right
    // until a case changes it.
    UpdateFile file() const {
        return UpdateFile{
            server->baseUrl() + "/zm/download/windows",
            QString::fromLatin1(
                QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex()),
            payload.size()};
    }
    bool download(const UpdateFile& f, DownloadProgress progress = {}) {
        return QCoro::waitFor(downloadVerified(f, destination, std::move(progress)));
    }
    std::unique_ptr<testserver::UpdateStub> stub;
    QByteArray payload;
    QTemporaryDir folder;
    QString destination;
};

TEST_F(UpdateDownloadTest, TheAnnouncedBytesArriveWithProgress) {
    std::vector<std::pair<qint64, qint64>> reports;
    ASSERT_TRUE(download(file(), [&](qint64 r, qint64 t) { reports.emplace_back(r, t); }));
    EXPECT_EQ(readAll(destination), payload);
    EXPECT_FALSE(QFile::exists(destination + ".part"));
    // The opening report of zero, the closing one and at least one between them.
    ASSERT_GE(reports.size(), 3u) << "a report per chunk";
    EXPECT_EQ(reports.front(), std::make_pair(qint64(0), qint64(payload.size())));
    EXPECT_EQ(reports.back(), std::make_pair(qint64(payload.size()), qint64(payload.size())));
    EXPECT_EQ(fileSha256(destination), file().sha256);
}

TEST_F(UpdateDownloadTest, BrokenDownloadsLeaveNoPartAndTheOlderFile) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        std::function<void(UpdateFile&)> announce;
    } cases[] = {
        {"cut", Fault{.kind = Fault::Kind::Cut, .afterBytes = 100000}, {}},
        {"stalled", Fault{.kind = Fault::Kind::StallAfterHeaders, .afterBytes = 100000}, {}},
        {"corrupt", Fault{.kind = Fault::Kind::Corrupt}, {}},
        {"endless", Fault{.kind = Fault::Kind::Endless}, {}},
        {"404", Fault{.status = 404}, {}},
        {"wrong digest", std::nullopt, [](UpdateFile& f) { f.sha256 = QString(64, 'b'); }},
        {"shorter than announced", std::nullopt, [](UpdateFile& f) { f.size += 10; }},
        {"longer than announced", std::nullopt, [](UpdateFile& f) { f.size -= 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one destination, so the older file is written afresh for each.
        QFile::remove(destination);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(destination).absolutePath()));
        {
            QFile old(destination);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older build");
        }
        // The cases without a fault need the whole payload served; a fault left from the case
        // before would make them fail for the wrong reason.
        server->clearFaults();
        if (c.fault) server->setFault("GET", "/zm/download/windows", *c.fault);
        UpdateFile f = file();
        // Size cases keep the right digest: 300000 bytes are announced as 300010 or 299990, so the
        // size alone has to refuse them.
        if (c.announce) c.announce(f);
        EXPECT_FALSE(download(f));
        EXPECT_FALSE(QFile::exists(destination + ".part"));
        EXPECT_EQ(readAll(destination), "older build");
    }
}

TEST(FileSha256, StreamsTheWholeFile) {
    QTemporaryDir dir;
    // The 17 bytes past 3 MiB leave a short last read, which has to be hashed too.
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'q');
    QFile f(dir.filePath("x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_EQ(
        fileSha256(f.fileName()),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(fileSha256(dir.filePath("missing")).isEmpty());
}

}  // namespace
}  // namespace zm
