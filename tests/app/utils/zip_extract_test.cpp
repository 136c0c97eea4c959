// Unpacking archives from the network: a good archive keeps its folders and
// its files' rights; every hostile archive is refused before anything is
// written, and nothing ever lands outside the target folder.
#include "app/utils/zip_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/utils/zip_writer.h"
#include "tools/test_server/update_stub.h"

namespace zm {
namespace {

using testserver::UpdateStub;

// Leaving the function closes the file and flushes it, so the archive is complete on disk before
// the caller opens it. EXPECT is used because ASSERT cannot return from a function that yields a
// value.
QString write(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("a.zip");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Hidden and system entries are listed too, so that a stray dot file or a dangling link would show
// up. The iterator promises no order, hence the sort; a folder that does not exist gives an empty
// list.
QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

TEST(ZipExtract, AGoodArchiveKeepsItsFoldersAndRights) {
    QTemporaryDir dir;
    const QString archive = write(dir, UpdateStub::archive("app_folder", "#!/bin/sh\necho 1\n"));
    const QString target = dir.filePath("out");
    const ZipExtraction result = extractZip(archive, target);
    ASSERT_TRUE(result.ok) << result.failure.toStdString();
    EXPECT_EQ(filesBelow(target),
              (QStringList{"App", "App/data", "App/data/readme.txt", "App/zelmoran_app"}));
    QFile program(target + "/App/zelmoran_app");
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "#!/bin/sh\necho 1\n");
    // The script keeps its execute right while the text file beside it has none, so rights come
    // from each entry and not from one setting for the whole archive.
    EXPECT_TRUE(QFile::permissions(program.fileName()) & QFile::ExeOwner);
    EXPECT_FALSE(QFile::permissions(target + "/App/data/readme.txt") & QFile::ExeOwner);
}

TEST(ZipExtract, HostileArchivesAreRefusedWithNothingWritten) {
    for (const char* kind : {"absolute", "dotdot", "backslash", "colon", "control", "link",
                             "encrypted", "many", "huge"}) {
        SCOPED_TRACE(kind);
        QTemporaryDir dir;
        const QByteArray bytes = UpdateStub::archive(kind);
        ASSERT_FALSE(bytes.isEmpty());
        const QString archive = write(dir, bytes);
        // The target lies two levels down, so an entry that climbs out with ".." by one or two
        // steps still lands inside the temporary folder, where the listing of dir below finds it.
        const QString target = dir.filePath("out/inner");
        const ZipExtraction result = extractZip(archive, target);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.failure.isEmpty());
        // Checked before the first file: not even the good entries are there.
        EXPECT_TRUE(filesBelow(target).isEmpty()) << filesBelow(target).join(",").toStdString();
        // Whether the empty target folder was created before the refusal is left open; both
        // outcomes pass, but nothing else may appear beside the archive.
        EXPECT_EQ(filesBelow(dir.path()),
                  QStringList{"a.zip"} +
                      (QDir(target).exists() ? QStringList{"out", "out/inner"} : QStringList{}));
        // An absolute path would land outside the temporary folder, where the listings cannot see
        // it.
        EXPECT_FALSE(QFile::exists("/tmp/zm_evil"));
    }
}

TEST(ZipExtract, NamesWindowsWouldRenameOrOpenAsADeviceAreRefused) {
    // A trailing dot or space is refused in folder names as well as file names. Device names count
    // in either case and with an extension, so con.txt and Aux.tar.gz are refused, and so is "CON
    // .txt", whose stem is CON once the space is dropped. The number must be a single digit from 1
    // to 9: com1 and COM9 are refused, com0 and com10 are not.
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"App/readme.", false},
        {"App/readme ", false},
        {"App./zelmoran_app", false},
        {"App /zelmoran_app", false},
        {"./zelmoran_app", false},
        {"App/CON", false},
        {"App/con.txt", false},
        {"nul", false},
        {"App/Aux.tar.gz", false},
        {"PRN/readme.txt", false},
        {"App/com1", false},
        {"App/COM9.log", false},
        {"App/lpt5", false},
        {"App/CON .txt", false},
        // Look-alikes that are ordinary names.
        {"App/console.txt", true},
        {"App/com10.txt", true},
        {"App/com0", true},
        {"App/lpt", true},
        {"App/.hidden", true},
        {"App/readme.txt", true},
        {"App/a.b/c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The first entry is a good one, so an empty target after a refusal shows that all names
        // were checked before writing began.
        const QString archive = write(dir, buildZip({{"App/zelmoran_app", "#!/bin/sh\n"},
                                                     {QString::fromLatin1(c.name), "x"}}));
        const QString target = dir.filePath("out");
        EXPECT_EQ(extractZip(archive, target).ok, c.ok);
        if (!c.ok)
            EXPECT_TRUE(filesBelow(target).isEmpty());
        else
            EXPECT_TRUE(QFile::exists(target + "/" + c.name));
    }
}

TEST(ZipExtract, SetUserIdAndOtherSpecialBitsAreDropped) {
    QTemporaryDir dir;
    const QString archive = write(dir, UpdateStub::archive("setuid"));
    const QString target = dir.filePath("out");
    ASSERT_TRUE(extractZip(archive, target).ok);
    // Qt's permission flags have no set-user-ID, set-group-ID or sticky bits, so the mode is read
    // with stat itself.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target + "/zelmoran_app").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID | S_ISVTX), 0u);
    // Only the special bits go; the ordinary rights come through as rwxr-xr-x.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(ZipExtract, ADamagedOrMissingArchiveFails) {
    QTemporaryDir dir;
    // A missing archive is reported through the result like other failures.
    EXPECT_FALSE(extractZip(dir.filePath("none.zip"), dir.filePath("out")).ok);
    QByteArray bytes = UpdateStub::archive("good", QByteArray(4000, 'p'));
    // Damage the first entry's compressed data, behind its local header.
    auto u16 = [&](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    // A ZIP local header has 30 fixed bytes, with the name length at offset 26 and the extra field
    // length at 28, both low byte first. With a name of 8 bytes and no extra field, the data would
    // start at 38.
    const int data = 30 + u16(26) + u16(28);
    // XOR with a nonzero value is certain to change each of the six bytes, whatever the compressor
    // produced, while the headers stay intact.
    for (int i = 0; i < 6; ++i) bytes[data + i] = char(bytes[data + i] ^ 0x55);
    const ZipExtraction result = extractZip(write(dir, bytes), dir.filePath("out"));
    EXPECT_FALSE(result.ok);
}

}  // namespace
}  // namespace zm
