/*
 * Turns a structure into a black-on-white PNG in two passes. The first pass measures the picture
 * at the wanted bond length and scales that length down when a side is too long; the second
 * measures again at the final length, and painting uses those values. Measuring and painting share
 * one label font, so the picture has room for the labels drawn.
 */
#include "app/structure/structure_png.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/structure/structure.h"
#include "app/structure/structure_painter.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

constexpr int kMaxSide = 8000;
constexpr int kTargetSide = 7900;

struct Geometry {
    double font = 0;
    QSizeF drawing;
    double margin = 0;
    QSize picture;
};

// At a unit of 120 the font search starts from 50.4 and the margin is 36, so each side is the
// drawing plus 72, rounded up to whole pixels.
Geometry geometryAt(const Structure& structure, double unit) {
    Geometry g;
    g.font = fitLabelFont(structure, unit, 0.42 * unit);
    g.drawing = structureSizeWithLabels(structure, unit, g.font);
    g.margin = 0.3 * unit;
    g.picture = QSize(int(std::ceil(g.drawing.width() + 2 * g.margin)),
                      int(std::ceil(g.drawing.height() + 2 * g.margin)));
    return g;
}

}  // namespace

QSize structurePictureSize(const Structure& structure, double unit) {
    return geometryAt(structure, unit).picture;
}

// The target lies 100 below the limit to leave room for rounding up. A longer side of 12000 at
// unit 120 gives 120 * 7900 / 12000 = 79.
double structurePictureUnit(const Structure& structure, double unit) {
    const QSize s = structurePictureSize(structure, unit);
    const int side = std::max(s.width(), s.height());
    return side > kMaxSide ? unit * kTargetSide / side : unit;
}

QByteArray structureToPng(const Structure& structure, double unit) {
    const double u = structurePictureUnit(structure, unit);
    const Geometry g = geometryAt(structure, u);
    // One image, painted and encoded as it is: near the size limit it takes
    // a quarter of a gigabyte, so no converted copy is made.
    QImage image(g.picture, QImage::Format_RGB32);
    if (image.isNull())
        throw UserError(QStringLiteral("rasm yaratilmadi: %1 × %2 piksellik rasm uchun xotira "
                                       "yetmadi")
                            .arg(g.picture.width())
                            .arg(g.picture.height()));
    // A new QImage holds uninitialised pixels, so the background must be filled before painting.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(g.margin, g.margin);
        StructurePainter(std::make_shared<const Structure>(structure), u, Qt::black, g.font)
            .paint(p, g.drawing);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw UserError(QStringLiteral("rasm yaratilmadi: PNG ko'rinishiga o'tkazib bo'lmadi"));
    return bytes;
}

QString formulaPngName(const Structure& structure) {
    QString formula = structure.formula();
    // Subscript digits are U+2080 to U+2089, so U+2086 becomes '6'.
    for (QChar& ch : formula)
        if (ch.unicode() >= 0x2080 && ch.unicode() <= 0x2089)
            ch = QChar(u'0' + (ch.unicode() - 0x2080));
    return QStringLiteral("formula_") + formula + QStringLiteral(".png");
}

}  // namespace zm
