// zm_app_icon: writes the program's icon, the flask on the brand's teal
// gradient as the home screen's title badge shows it, drawn afresh at 16, 24,
// 32, 48, 64, 128 and 256 pixels so that no size is a scaled copy of another.
//
//   zm_app_icon OUTPUT.ico [PNG_FOLDER]
//
// The sizes below 256 are stored as 32-bit bitmaps with their transparency
// mask, the 256-pixel image as PNG, as Windows expects. With a folder given,
// every size is also written there as a PNG to look at.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"
#include "app/ui/zm_icon_badge.h"

using namespace zm;

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QImage drawMark(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A thin margin from 32 pixels up, as desktop icons leave one.
    const double margin = size / 32;
    const ZmPalette& palette = ZmPalette::light();
    paintIconBadge(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin),
                   QStringLiteral("science"), palette.brand(), palette, 1.0, false);
    p.end();
    return image;
}

void putU16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putU32(QByteArray& out, quint32 v) {
    putU16(out, quint16(v & 0xFFFF));
    putU16(out, quint16(v >> 16));
}

// An icon image as a device-independent bitmap: the header (its height
// counting the colour rows and the mask rows), the colour rows bottom-up in
// blue, green, red, alpha order, then the 1-bit mask rows, set where the
// pixel is fully transparent.
QByteArray bitmapEntry(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    putU32(out, 40);
    putU32(out, quint32(w));
    putU32(out, quint32(2 * h));
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, 0);
    putU32(out, quint32(w * h * 4 + maskStride * h));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            out.append(char(qAlpha(row[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0) mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        out.append(mask);
    }
    return out;
}

QByteArray pngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zm_app_icon OUTPUT.ico [PNG_FOLDER]\n");
        return 2;
    }
    if (!registerAppFonts()) {
        std::fprintf(stderr, "zm_app_icon: the icon font did not load\n");
        return 1;
    }
    const QString pngFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!pngFolder.isEmpty()) QDir().mkpath(pngFolder);

    std::vector<QByteArray> entries;
    for (int size : kSizes) {
        const QImage image = drawMark(size);
        entries.push_back(size >= 256 ? pngEntry(image) : bitmapEntry(image));
        if (!pngFolder.isEmpty())
            image.save(QDir(pngFolder).filePath(QStringLiteral("icon_%1.png").arg(size)));
    }

    QByteArray ico;
    putU16(ico, 0);
    putU16(ico, 1);
    putU16(ico, quint16(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int size = kSizes[i];
        ico.append(char(size >= 256 ? 0 : size));
        ico.append(char(size >= 256 ? 0 : size));
        ico.append('\0');
        ico.append('\0');
        putU16(ico, 1);
        putU16(ico, 32);
        putU32(ico, quint32(entries[i].size()));
        putU32(ico, offset);
        offset += quint32(entries[i].size());
    }
    for (const QByteArray& entry : entries) ico.append(entry);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "zm_app_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
