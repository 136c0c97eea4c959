#pragma once
// The image side of the mark reader, for the reader and its tests only: the
// red channel, the ink map, ink blobs, the corner markers, the transform from
// sheet millimetres to image pixels, the darkness of a bubble, which bubbles
// of a row count as marked, and the straightened sheet the results are drawn
// on. Everything is pure and runs on the read's worker.
//
// A blob is measured against its own orientation (the smallest rectangle
// round it at any angle), so a marker photographed at a tilt is still a
// square of its true size and fill. A bubble is read two ways: the share of
// ink pixels in its disc, which holds firm pen and pencil marks, and the grey
// of the disc against the paper round its group, which also sees a soft
// pencil that the ink map leaves out.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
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
    // The sides of the smallest rectangle, at any angle, that holds the
    // blob's pixels (as unit squares); the side nearer the horizontal first.
    // Zero when not measured: the upright box then stands in.
    double turnedWidth = 0;
    double turnedHeight = 0;

    int boxWidth() const { return maxX - minX + 1; }
    int boxHeight() const { return maxY - minY + 1; }
    double width() const { return turnedWidth > 0 ? turnedWidth : boxWidth(); }
    double height() const { return turnedHeight > 0 ? turnedHeight : boxHeight(); }
    // The share of the blob's own rectangle that its pixels cover.
    double fill() const { return std::min(1.0, double(count) / (width() * height())); }
    QPointF centroid() const { return {double(sumX) / count, double(sumY) / count}; }
    double size() const { return (width() + height()) / 2.0; }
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
// Components of at least 60 pixels, in the order of their first pixel, each
// with its turned rectangle.
std::vector<_Blob> _blobs(const InkMap& ink, int width, int height);
// The sides of the smallest rectangle at any angle round the unit squares of
// pixel rows: rows[k] holds the first and last column of row top + k (a
// row whose first column lies after its last is empty). The side nearer the
// horizontal comes first.
std::pair<double, double> _turnedBox(const std::vector<std::pair<int, int>>& rows, int top);

// The corner markers found, and whether the picture holds the complete
// markers of more than one sheet (two or four copies printed on one page,
// scanned before they were cut apart).
struct MarkSearch {
    std::optional<Corners> corners;
    bool severalSheets = false;
};
MarkSearch _searchMarks(const std::vector<_Blob>& blobs, const InkMap& ink, int width,
                        double minFrac = 0.02);
inline std::optional<Corners> _findMarks(const std::vector<_Blob>& blobs, const InkMap& ink,
                                         int width, double minFrac = 0.02) {
    return _searchMarks(blobs, ink, width, minFrac).corners;
}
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

// The mean red level (0 black, 255 paper) in a disk round a sheet point,
// over the disk's pixels inside the image; -1 when none is.
double _level(const _Gray& gray, const Homography& h, double scale, double x, double y,
              double radiusMm);
// The paper level round a group of bubbles: the median red level over the
// sheet rectangle that holds their centres widened by marginMm on every
// side, sampled about every three pixels. Marks cover less than half of it,
// so the median is the paper's (pink option cells included, which read as
// paper in red). -1 when the rectangle lies outside the image.
double _paperAround(const _Gray& gray, const Homography& h, double scale,
                    const QList<QPointF>& centres, double marginMm);

// One bubble as the reader sees it: its centre in sheet millimetres, the
// share of ink pixels in its disc and the disc's mean red level.
struct BubbleLook {
    double ink = 0;
    double level = -1;
    QPointF at;
};
// Both measures of one disc in one pass: the same as _dark and _level.
BubbleLook _look(const InkMap& ink, const _Gray& gray, const Homography& h, double scale, double x,
                 double y, double radiusMm);
// How much darker than the paper a disc must be to be a mark, and how far it
// must stand out from the lightest of its neighbours, both as shares of the
// paper level. An empty bubble is as light as the paper or lighter (the
// answer discs are white in pink cells; a printed digit covers a few per
// cent of its disc, and light falling off across a row of ten digits a
// little more); a soft pencil of grey 190 with a third of the paper showing
// through in specks is more than 9 % darker.
inline constexpr double kClearlyDarker = 0.06;
inline constexpr double kStandsOut = 0.06;
// Indices of a group's bubbles (the options of a question, the digits of one
// place) that count as marked, ascending: those that `_marked` finds by ink,
// and those whose disc is clearly darker than the paper round the group and
// stands out from the lightest of its neighbours (the bubbles within 2.6
// times the group's spacing, so that light falling off along a row does not
// count) by at least 0.6 of the most that any bubble of the group stands
// out, so that a smudge or an erased mark beside a firm one stays unmarked
// as with the ink share.
QList<int> _markedBubbles(const QList<BubbleLook>& group, double paper);
// The sheet straightened at 4 pixels a millimetre, sampled bilinearly; white
// where the photograph does not reach.
QImage _flatten(const QImage& image, const Homography& h, double widthMm, double heightMm);

// The darkness at a sheet point, the radius already chosen.
using Darkness = std::function<double(double x, double y)>;
// The marked bubbles of a group, given their centres in sheet millimetres.
using MarkedIn = std::function<QList<int>(const QList<QPointF>& centres)>;

// Four digits, or SheetReadError naming the position without a single mark.
QString _readTitul(const QList<TitleDigitPoint>& points, const MarkedIn& marked);
// Four digits, or empty when a position has no single mark.
QString _readId(const QList<TitleDigitPoint>& points, const MarkedIn& marked);

QByteArray _annotate(const QImage& image, const Homography& h, const SheetGeometry& geometry,
                     const QList<int>& answers, const QList<int>& key);

SheetRead _readSync(const QByteArray& bytes, int questionCount,
                    const std::optional<QString>& forcedTitul, const SheetKeys& keys, bool readId);
MatchRead _readMatchSync(const QByteArray& bytes, const QMap<QString, MatchSheetSpec>& specs,
                         const std::optional<QString>& forcedTitul,
                         const std::optional<MatchSheetSpec>& spec, bool id4);

}  // namespace zm::omr::detail
