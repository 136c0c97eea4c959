// Feeds arbitrary bytes to the image side of the mark reader as a small grey
// picture (the first two bytes give its width and height, the rest its
// pixels): the ink map holds only 0 and 1, every blob lies inside the picture
// with at least 60 pixels and a turned rectangle no larger than its upright
// box, markers found lie inside it, the darkness of any disk stays within
// [0, 1], grey levels and the paper round a group within the byte range (the
// one-pass look of a disc the same as its two measures apart), and
// the marked bubbles of a group are indices of it in ascending order.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/omr/omr_image.h"

using namespace zm::omr::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int w = 1 + data[0] % 96;
    const int h = 1 + data[1] % 96;
    _Gray gray{w, h, std::vector<uint8_t>(std::size_t(w) * h, 255)};
    for (std::size_t i = 2; i < size && i - 2 < gray.pixels.size(); ++i)
        gray.pixels[i - 2] = data[i];

    const InkMap ink = _binarize(gray, 1 + 2 * (data[0] % 80));
    if (ink.size() != gray.pixels.size()) std::abort();
    for (uint8_t v : ink)
        if (v > 1) std::abort();
    const std::vector<_Blob> blobs = _blobs(ink, w, h);
    for (const _Blob& b : blobs)
        if (b.count < 60 || b.minX < 0 || b.minY < 0 || b.maxX >= w || b.maxY >= h ||
            b.fill() <= 0 || b.fill() > 1 || !(b.width() > 0) || !(b.height() > 0) ||
            b.width() * b.height() > double(b.boxWidth()) * b.boxHeight() * (1 + 1e-9))
            std::abort();
    const MarkSearch search = _searchMarks(blobs, ink, w, 0.013);
    const auto& marks = search.corners;
    if (marks)
        for (const QPointF& p : *marks)
            if (p.x() < 0 || p.y() < 0 || p.x() > w || p.y() > h) std::abort();
    const Corners sheet{QPointF(19, 19), QPointF(191, 19), QPointF(19, 278), QPointF(191, 278)};
    const Corners image =
        marks ? *marks : Corners{QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)};
    const Homography hom = _homography(sheet, image);
    const double scale = 1 + data[1] % 7;
    QList<BubbleLook> group;
    QList<QPointF> centres;
    for (int i = 0; i < 8; ++i) {
        const double x = 19 + 21.5 * i, y = 19 + 32 * i;
        const double d = _dark(ink, w, h, hom, scale, x, y, 0.5 + i);
        if (!(d >= 0 && d <= 1)) std::abort();
        const double level = _level(gray, hom, scale, x, y, 0.5 + i);
        if (!(level == -1 || (level >= 0 && level <= 255))) std::abort();
        const BubbleLook look = _look(ink, gray, hom, scale, x, y, 0.5 + i);
        if (look.ink != d || look.level != level) std::abort();
        group.append(look);
        centres << QPointF(x, y);
    }
    const double paper = _paperAround(gray, hom, scale, centres, 2);
    if (!(paper == -1 || (paper >= 0 && paper <= 255))) std::abort();
    const QList<int> marked = _markedBubbles(group, paper);
    for (int k = 0; k < marked.size(); ++k)
        if (marked[k] < 0 || marked[k] >= group.size() || (k > 0 && marked[k] <= marked[k - 1]))
            std::abort();
    return 0;
}
