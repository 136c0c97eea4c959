#pragma once
// The image side of the mark reader, for the reader and its tests only: the
// red channel, the ink map, ink blobs, the corner markers, the transform from
// sheet millimetres to image pixels, the darkness of a bubble, which bubbles
// of a row count as marked, and the straightened sheet the results are drawn
// on. Everything is pure and runs on the read's worker.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/omr/omr_geometry.h"
#include "app/omr/omr_reader.h"

namespace zm::omr::detail {

// One grey image, a byte per pixel, row by row.
struct _Gray {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// 1 for ink, 0 for paper, row by row.
using InkMap = std::vector<std::uint8_t>;

// One 4-connected component of ink pixels.
struct _Blob {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    std::int64_t count = 0;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;

    int boxWidth() const { return maxX - minX + 1; }
    int boxHeight() const { return maxY - minY + 1; }
    double fill() const { return double(count) / (double(boxWidth()) * boxHeight()); }
    QPointF centroid() const { return {double(sumX) / count, double(sumY) / count}; }
    double size() const { return (boxWidth() + boxHeight()) / 2.0; }
};

// Four image points in sheet order: top-left, top-right, bottom-left and the
// bottom-right ring.
using Corners = std::array<QPointF, 4>;
// Sheet millimetres to image pixels; h[8] is 1.
using Homography = std::array<double, 9>;

// The annotation colours.
inline const QColor _green(34, 197, 94);   // agrees with the key
inline const QColor _red(239, 68, 68);     // disagrees with the key
inline const QColor _amber(245, 158, 11);  // a question without key
inline const QColor _blue(37, 99, 235);    // the key's answer, not marked

_Gray _redChannel(const QImage& image);
InkMap _binarize(const _Gray& gray, int win = 121);
// Components of at least 60 pixels, in the order of their first pixel.
std::vector<_Blob> _blobs(const InkMap& ink, int width, int height);
std::optional<Corners> _findMarks(const std::vector<_Blob>& blobs, const InkMap& ink, int width,
                                  double minFrac = 0.02);
Homography _homography(const Corners& sheet, const Corners& image);
inline QPointF _apply(const Homography& h, double x, double y) {
    const double d = h[6] * x + h[7] * y + h[8];
    return {(h[0] * x + h[1] * y + h[2]) / d, (h[3] * x + h[4] * y + h[5]) / d};
}
// The share of ink pixels in a disk round a sheet point.
double _dark(const InkMap& ink, int width, int height, const Homography& h, double scale, double x,
             double y, double radiusMm);
// Indices of the values that count as marked, ascending.
QList<int> _marked(const QList<double>& values);
// The sheet straightened at 4 pixels a millimetre, sampled bilinearly; white
// where the photograph does not reach.
QImage _flatten(const QImage& image, const Homography& h, double widthMm, double heightMm);

// The darkness at a sheet point, the radius already chosen.
using Darkness = std::function<double(double x, double y)>;

// Four digits, or SheetReadError naming the position without a single mark.
QString _readTitul(const QList<TitleDigitPoint>& points, const Darkness& dark);
// Four digits, or empty when a position has no single mark.
QString _readId(const QList<TitleDigitPoint>& points, const Darkness& dark);

QByteArray _annotate(const QImage& image, const Homography& h, const SheetGeometry& geometry,
                     const QList<int>& answers, const QList<int>& key);

SheetRead _readSync(const QByteArray& bytes, int questionCount,
                    const std::optional<QString>& forcedTitul, const SheetKeys& keys, bool readId);
MatchRead _readMatchSync(const QByteArray& bytes, const QMap<QString, MatchSheetSpec>& specs,
                         const std::optional<QString>& forcedTitul,
                         const std::optional<MatchSheetSpec>& spec, bool id4);

}  // namespace zm::omr::detail
