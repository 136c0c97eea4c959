// The program's icon, manifest and version resource: what the desktop and
// Windows read from the program file, checked on the files it is built from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "app/frame/build_info.h"
#include "app/frame/home_menu.h"
#include "runner/program_identity.h"

using namespace zm;

namespace {

// A file that cannot be opened reads as empty, which the callers then meet as a failed check.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian number of up to four bytes, starting from the highest: bytes 00 01 give 1,
// then 1 * 256 + 0 = 256. The cast to quint8 stops bytes from 0x80 up from being sign-extended.
// The range is not checked here, so callers compare sizes first.
quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

struct IconImage {
    int size = 0;
    bool png = false;
    QImage image;
};

// Reads every image of an .ico file, checking each one's directory entry
// against its data; the failures say which entry is wrong.
std::vector<IconImage> readIcon(const QByteArray& ico, std::vector<std::string>& failures) {
    std::vector<IconImage> images;
    // The header is six bytes: zero, type 1 for icons, then the count. The length is tested first
    // so that the reads after it stay inside the data.
    if (ico.size() < 6 || le(ico, 0, 2) != 0 || le(ico, 2, 2) != 1) {
        failures.push_back("not an icon file");
        return images;
    }
    const int count = int(le(ico, 4, 2));
    for (int i = 0; i < count; ++i) {
        // Entries of 16 bytes follow the 6-byte header, so entry 2 starts at byte 38.
        const qsizetype at = 6 + 16 * i;
        const std::string where = "entry " + std::to_string(i) + ": ";
        if (at + 16 > ico.size()) {
            failures.push_back(where + "directory cut short");
            // Later entries would lie even further past the end, so the loop stops instead of
            // moving on.
            break;
        }
        // One byte cannot hold 256, so the format writes that size as 0.
        const int w = quint8(ico[at]) ? quint8(ico[at]) : 256;
        const int h = quint8(ico[at + 1]) ? quint8(ico[at + 1]) : 256;
        const quint32 bytes = le(ico, at + 8, 4);
        const quint32 offset = le(ico, at + 12, 4);
        if (w != h) failures.push_back(where + "not square");
        if (le(ico, at + 4, 2) != 1) failures.push_back(where + "planes not 1");
        if (le(ico, at + 6, 2) != 32) failures.push_back(where + "not 32 bits per pixel");
        // The sum is made in 64 bits; in 32 bits a large offset could wrap round and pass.
        if (quint64(offset) + bytes > quint64(ico.size())) {
            failures.push_back(where + "data past the end of the file");
            continue;
        }
        const QByteArray data = ico.mid(offset, bytes);
        IconImage out;
        out.size = w;
        // The format is recognised by the eight-byte PNG signature, since the directory entry does
        // not state it.
        out.png = data.startsWith("\x89PNG\r\n\x1a\n");
        if (out.png) {
            // IHDR: 8 bits per channel, colour type 6 (red, green, blue, alpha).
            if (data.size() < 33 || quint8(data[24]) != 8 || quint8(data[25]) != 6)
                failures.push_back(where + "PNG not 8-bit RGBA");
            // Data that fails to decode gives a null image, which the size check at the end of the
            // loop reports.
            out.image = QImage::fromData(data, "PNG").convertToFormat(QImage::Format_ARGB32);
        } else {
            // The mask has one bit per pixel, with rows padded to 32 bits: width 16 takes 4 bytes
            // and width 48 takes 8.
            const int maskStride = ((w + 31) / 32) * 4;
            // The header's height is twice the image's because it counts colours and mask
            // together. A 16 by 16 image must be exactly 40 + 1024 + 64 = 1128 bytes. This exact
            // length also keeps the pixel and mask reads below inside the data.
            if (data.size() < 40 || le(data, 0, 4) != 40 || int(le(data, 4, 4)) != w ||
                int(le(data, 8, 4)) != 2 * h || le(data, 14, 2) != 32 || le(data, 16, 4) != 0 ||
                data.size() != 40 + w * h * 4 + maskStride * h) {
                failures.push_back(where + "bitmap header or length does not match the entry");
                continue;
            }
            // Rows are stored bottom-up; the mask, after the colours, marks
            // the fully transparent pixels.
            out.image = QImage(w, h, QImage::Format_ARGB32);
            const qsizetype maskAt = 40 + qsizetype(w) * h * 4;
            bool maskAgrees = true;
            for (int row = 0; row < h; ++row) {
                // Row 0 of the data is the bottom line of the image, so it goes to y = h - 1.
                const int y = h - 1 - row;
                for (int x = 0; x < w; ++x) {
                    const qsizetype px = 40 + (qsizetype(row) * w + x) * 4;
                    // Each pixel is stored as blue, green, red, alpha, hence the order of the
                    // indexes.
                    const QRgb c = qRgba(quint8(data[px + 2]), quint8(data[px + 1]),
                                         quint8(data[px]), quint8(data[px + 3]));
                    out.image.setPixel(x, y, c);
                    // The leftmost pixel is the highest bit: x = 10 is in byte 1, under 0x80 >> 2
                    // = 0x20.
                    const bool masked =
                        quint8(data[maskAt + row * maskStride + x / 8]) & (0x80 >> (x % 8));
                    // Only alpha 0 may be masked; a partly transparent edge pixel must have its
                    // bit clear.
                    if (masked != (qAlpha(c) == 0)) maskAgrees = false;
                }
            }
            // Reported once for the image, not for each pixel.
            if (!maskAgrees) failures.push_back(where + "mask disagrees with the alpha");
        }
        if (out.image.size() != QSize(w, h))
            failures.push_back(where + "image does not decode at its size");
        images.push_back(out);
    }
    return images;
}

const QString kIconFile = QStringLiteral(ZM_SOURCE_DIR "/assets/icons/zelmoran_app.ico");
const std::set<int> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

TEST(ProgramIcon, HoldsExactlyTheSevenSizesAt32Bits) {
    std::vector<std::string> failures;
    const std::vector<IconImage> images = readIcon(readAll(kIconFile), failures);
    for (const std::string& f : failures) ADD_FAILURE() << f;

    // A multiset keeps repeats, so a size stored twice fails where a plain set would hide it.
    std::multiset<int> sizes;
    for (const IconImage& i : images) sizes.insert(i.size);
    EXPECT_EQ(sizes, std::multiset<int>(kIconSizes.begin(), kIconSizes.end()));

    for (const IconImage& i : images) {
        // Windows takes the large image as PNG and the small ones as bitmaps.
        EXPECT_EQ(i.png, i.size == 256) << i.size;
        const QImage& img = i.image;
        // Pixels of a wrongly sized image could be out of range; readIcon has already reported
        // such an image.
        if (img.size() != QSize(i.size, i.size)) continue;
        // The rounded square: clear corners, the teal gradient along the top
        // edge, and the white flask in the middle rows.
        for (QPoint corner : {QPoint(0, 0), QPoint(i.size - 1, 0), QPoint(0, i.size - 1),
                              QPoint(i.size - 1, i.size - 1)})
            EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << i.size;
        // The point scales with the image: (8, 2) at size 16 and (128, 32) at size 256.
        const QRgb top = img.pixel(i.size / 2, i.size / 8);
        EXPECT_EQ(qAlpha(top), 255) << i.size;
        // The margin tells teal from white or grey, where red and green are nearly equal.
        EXPECT_GT(qGreen(top), qRed(top) + 60) << i.size;
        bool white = false;
        // The whole image is searched, and both loops stop at the first opaque, nearly white
        // pixel.
        for (int y = 0; y < i.size && !white; ++y)
            for (int x = 0; x < i.size && !white; ++x) {
                const QRgb c = img.pixel(x, y);
                white = qAlpha(c) == 255 && qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
            }
        EXPECT_TRUE(white) << "no flask at " << i.size;
    }
}

// The same sizes must survive the way through the compiled resources, not just exist in the source
// file.
TEST(ProgramIcon, LoadsFromTheProgramResourcesInEverySize) {
    const QIcon icon = runner::programIcon();
    ASSERT_FALSE(icon.isNull());
    std::set<int> sizes;
    for (QSize s : icon.availableSizes()) sizes.insert(s.width());
    EXPECT_EQ(sizes, kIconSizes);
}

// The version text and build number appear in the running program, its
// version resource and the home screen's badge; all are the same value.
TEST(ProgramIdentity, VersionResourceAgreesWithTheRunningProgram) {
    // Name, version and icon belong to the whole process. They are saved, read and put back before
    // the first check, so a failed assertion cannot leave them changed for other tests.
    const QString oldName = QCoreApplication::applicationName();
    const QString oldVersion = QCoreApplication::applicationVersion();
    const QIcon oldIcon = QApplication::windowIcon();
    runner::applyProgramIdentity();
    runner::applyProgramIcon();
    const QString version = QCoreApplication::applicationVersion();
    const QString name = QCoreApplication::applicationName();
    const bool hasIcon = !QApplication::windowIcon().isNull();
    QCoreApplication::setApplicationName(oldName);
    QCoreApplication::setApplicationVersion(oldVersion);
    QApplication::setWindowIcon(oldIcon);

    const QString text = QString::fromLatin1(build::kVersionText);
    // One pair of constants appears in several forms. Text 1.2.3 with build 4 would be "1.2.3+4"
    // in the program, "v1.2.3" on the home screen and 1,2,3,4 in the resource's numeric fields.
    EXPECT_EQ(version, text + QLatin1Char('+') + QString::number(build::kBuildNumber));
    EXPECT_EQ(name, QStringLiteral("zelmoran_app"));
    EXPECT_TRUE(hasIcon);
    EXPECT_EQ(QString::fromLatin1(HomeMenu::kVersion), QLatin1Char('v') + text);

    const QString rc =
        QString::fromUtf8(readAll(QStringLiteral(ZM_BINARY_DIR "/runner/zelmoran_app.rc")));
    ASSERT_FALSE(rc.isEmpty());
    // Works on a copy because replace() changes the string in place, and the text is a source for
    // the other forms.
    const QString numbers = QString(text).replace(QLatin1Char('.'), QLatin1Char(',')) +
                            QLatin1Char(',') + QString::number(build::kBuildNumber);
    // Quoted values are collected by key. A key that is absent later reads as an empty string and
    // fails its comparison.
    std::map<QString, QString> values;
    static const QRegularExpression valueLine(
        QStringLiteral(R"re(VALUE\s+"(\w+)",\s+"([^"]*)")re"));
    for (auto it = valueLine.globalMatch(rc); it.hasNext();) {
        const auto m = it.next();
        values[m.captured(1)] = m.captured(2);
    }
    // Multiline mode lets ^ and $ match at each line; otherwise they would match only at the ends
    // of the whole text.
    static const QRegularExpression fixed(
        QStringLiteral(R"(^\s*(FILEVERSION|PRODUCTVERSION)\s+(\S+)\s*$)"),
        QRegularExpression::MultilineOption);
    int fixedCount = 0;
    for (auto it = fixed.globalMatch(rc); it.hasNext(); ++fixedCount)
        EXPECT_EQ(it.next().captured(2), numbers);
    // Without this count, a resource lacking both lines would pass, as the loop above would check
    // nothing.
    EXPECT_EQ(fixedCount, 2);
    EXPECT_EQ(values["FileVersion"], version);
    EXPECT_EQ(values["ProductVersion"], version);
    for (const char* key : {"FileDescription", "InternalName", "ProductName"})
        EXPECT_EQ(values[key], QStringLiteral("zelmoran_app")) << key;
    EXPECT_EQ(values["OriginalFilename"], QStringLiteral("zelmoran_app.exe"));

    // Icon group 101 and the manifest point at files that exist.
    static const QRegularExpression icon(QStringLiteral(R"re(^101\s+ICON\s+"([^"]+)")re"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression manifest(QStringLiteral(R"re(^1\s+24\s+"([^"]+)")re"),
                                             QRegularExpression::MultilineOption);
    const auto iconMatch = icon.match(rc);
    const auto manifestMatch = manifest.match(rc);
    ASSERT_TRUE(iconMatch.hasMatch());
    ASSERT_TRUE(manifestMatch.hasMatch());
    // Contents are compared, not paths, so the resource may name the icon by another route.
    EXPECT_EQ(readAll(iconMatch.captured(1)), readAll(kIconFile));
    EXPECT_TRUE(QFile::exists(manifestMatch.captured(1)));
}

// A manifest Windows cannot parse keeps the program from starting at all.
TEST(ProgramManifest, IsWellFormedAndAsksForItsSettings) {
    QXmlStreamReader xml(readAll(QStringLiteral(ZM_SOURCE_DIR "/runner/zelmoran_app.manifest")));
    QString level, uiAccess, dpi;
    QStringList systems;
    // The loop also ends on a parse error, so the error is checked before the collected values.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        // name() leaves out any namespace prefix, so elements match however the manifest prefixes
        // them.
        if (xml.name() == QLatin1String("requestedExecutionLevel")) {
            level = a.value(QLatin1String("level")).toString();
            uiAccess = a.value(QLatin1String("uiAccess")).toString();
        } else if (xml.name() == QLatin1String("dpiAwareness")) {
            // The setting is the element's text, not an attribute; reading it moves the reader on
            // to the closing tag.
            dpi = xml.readElementText();
        } else if (xml.name() == QLatin1String("supportedOS")) {
            // Collected in a list so that an extra or repeated system fails the exact comparison
            // below.
            systems << a.value(QLatin1String("Id")).toString();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(level, QStringLiteral("asInvoker"));
    EXPECT_EQ(uiAccess, QStringLiteral("false"));
    EXPECT_EQ(dpi, QStringLiteral("PerMonitorV2"));
    // The one identifier of Windows 10 and later.
    EXPECT_EQ(systems, QStringList{QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")});
}
