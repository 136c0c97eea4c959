#pragma once
// Filled-in answer sheets without photographs: the project's own pages are
// printed into images at a chosen resolution, bubbles are blackened with
// pencil-grey disks of uneven size and place, and the result is
// "photographed": turned, seen at a slant, laid on a dark table, lit
// unevenly, blurred, made noisy and saved as JPEG. Tests of the reader, the
// grading and the PDF output share it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "app/omr/answer_sheet_page.h"
#include "app/omr/match_sheet_page.h"
#include "app/omr/omr_geometry.h"
#include "app/omr/omr_reader.h"
#include "tests/app/omr/sheet_fixtures.h"

namespace zm::test {

// A normal sheet printed at `dpi`: its 595 units span the 210 mm.
inline QImage printedSheet(int questions, double dpi) {
    return paintedPage(AnswerSheetPage(questions),
                       dpi * sheet_mm::kPageWidth / 25.4 / kSheetPageWidth);
}

// One matching page printed at `dpi`.
inline QImage printedMatchPage(const MatchSheetPage& page, double dpi) {
    return paintedPage(page, dpi * match_mm::kPageWidth / 25.4 / page.pageWidth);
}

// A pupil's pencil: disks of pencil grey, their size and place a little off.
class Pencil {
public:
    explicit Pencil(unsigned seed, double dpi) : rng_(seed), pxPerMm_(dpi / 25.4) {}

    // Blackens a disk of about `radiusMm` round the sheet point; `grey` is
    // the pencil's darkness (0 black, 255 paper). A grainy pencil leaves
    // `grain` of the paper showing through in specks and varies its grey
    // from speck to speck.
    void disk(QImage& sheet, double xMm, double yMm, double radiusMm, int grey = 70,
              double grain = 0) {
        std::uniform_real_distribution<double> shift(-0.25, 0.25);
        std::uniform_real_distribution<double> grow(0.85, 1.0);
        const double r = radiusMm * grow(rng_) * pxPerMm_;
        const QPointF c((xMm + shift(rng_)) * pxPerMm_, (yMm + shift(rng_)) * pxPerMm_);
        const QColor lead(grey, grey, grey + 8 > 255 ? 255 : grey + 8);
        if (grain <= 0) {
            QPainter p(&sheet);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(lead);
            p.drawEllipse(c, r, r * 0.94);
            return;
        }
        // The disk's coverage as a mask, then speck by speck (two pixels
        // across, as graphite lies on the paper's grain).
        const QRect box = QRectF(c.x() - r - 1, c.y() - r - 1, 2 * r + 2, 2 * r + 2)
                              .toAlignedRect()
                              .intersected(sheet.rect());
        QImage mask(box.size(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(c - QPointF(box.topLeft()), r, r * 0.94);
        }
        std::bernoulli_distribution paper(grain);
        std::normal_distribution<double> vary(0, 14);
        const int specksX = box.width() / 2 + 1;
        std::vector<std::pair<bool, int>> specks(std::size_t(specksX) * (box.height() / 2 + 1));
        for (auto& s : specks) s = {paper(rng_), int(std::lround(vary(rng_)))};
        for (int y = 0; y < box.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(sheet.scanLine(box.top() + y)) + box.left();
            const uchar* cover = mask.constScanLine(y);
            for (int x = 0; x < box.width(); ++x) {
                const auto [showsPaper, shade] = specks[std::size_t(y / 2) * specksX + x / 2];
                if (showsPaper || cover[x] == 0) continue;
                const double a = cover[x] / 255.0;
                const auto mix = [&](int under, int over) {
                    return std::clamp(int(std::lround(under * (1 - a) + (over + shade) * a)), 0,
                                      255);
                };
                line[x] = qRgb(mix(qRed(line[x]), lead.red()), mix(qGreen(line[x]), lead.green()),
                               mix(qBlue(line[x]), lead.blue()));
            }
        }
    }

    // The digits of a number on a grid of digit points.
    void digits(QImage& sheet, const QList<TitleDigitPoint>& points, const QString& number,
                double radiusMm) {
        for (int pos = 0; pos < number.size(); ++pos) {
            const int digit = number[pos].digitValue();
            for (const TitleDigitPoint& p : points)
                if (p.position == pos && p.digit == digit) disk(sheet, p.x, p.y, radiusMm);
        }
    }

    std::mt19937& rng() { return rng_; }

private:
    std::mt19937 rng_;
    double pxPerMm_;
};

// The radius a pupil fills on a normal sheet: the drawn disc, which the
// option cell may make narrower than the bubble.
inline double filledRadiusMm(const SheetGeometry& g) {
    if (g.answerPoints.size() < 2) return g.bubbleRadiusMm;
    const double cell = g.answerPoints[1].x - g.answerPoints[0].x - 0.16 * g.bubbleRowMm;
    return 0.5 * std::min(2 * g.bubbleRadiusMm, cell);
}

// Marks a normal sheet: the Titul and ID digits and one option per question
// (-1 leaves it blank, -2 marks A and C).
inline void fillSheet(QImage& sheet, double dpi, const SheetGeometry& g, const QString& titul,
                      const QString& id, const QList<int>& answers, unsigned seed) {
    Pencil pencil(seed, dpi);
    const double digitR = 0.9 * g.titleBubbleRadiusMm;
    pencil.digits(sheet, g.titlePoints, titul, digitR);
    pencil.digits(sheet, g.idPoints, id, digitR);
    const double r = filledRadiusMm(g);
    for (const AnswerPoint& p : g.answerPoints) {
        const int want = answers.value(p.question - 1, -1);
        if (want == p.option || (want == -2 && (p.option == 0 || p.option == 2)))
            pencil.disk(sheet, p.x, p.y, r);
    }
}

// A matching sheet's spec of rows × cols with a key spread over the rows.
inline MatchSheetSpec sampleMatchSpec(int rows, int cols, double labelColMm) {
    MatchSheetSpec spec;
    spec.rows = rows;
    spec.cols = cols;
    spec.labelColMm = labelColMm;
    for (int i = 0; i < cols; ++i) spec.key << (rows ? (i * 7) % rows : 0);
    return spec;
}

// "S1", "S2", … : labels for rows or columns.
inline QStringList numbered(const QString& stem, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << stem + QString::number(i + 1);
    return out;
}

// Page `page` of the compact matching sheet of `spec`, printed at `dpi` and
// filled: the Titul (on a titled sheet), the ID and, per column of the page,
// the row in `marks` (the whole sheet's row index; -1 or a row of another
// page leaves the column blank).
inline QImage filledMatchPage(const MatchSheetSpec& spec, int page, bool titled, double dpi,
                              const QString& titul, const QString& id, const QList<int>& marks,
                              unsigned seed) {
    const QList<MatchChunk> chunks = spec.chunks(titled, true);
    const MatchChunk chunk = chunks[page - 1];
    const MatchSheetPage drawn(numbered("S", spec.rows), numbered("Q", spec.cols), chunk, page,
                               int(chunks.size()), titled, spec.labelColMm);
    QImage image = printedMatchPage(drawn, dpi);
    Pencil pencil(seed, dpi);
    if (titled) pencil.digits(image, MatchGeometry::rowDigits(0), titul, 2.3);
    pencil.digits(image, MatchGeometry::rowDigits(1), id, 2.3);
    const MatchGeometry g(chunk, titled, true, spec.labelColMm);
    for (int i = 0; i < g.cols(); ++i) {
        const int row = marks.value(chunk.c0 + i, -1) - chunk.r0;
        if (row < 0 || row >= g.rows()) continue;
        const QPointF c = g.bubble(i, row);
        pencil.disk(image, c.x(), c.y(), 0.5 * g.bubbleDiameter());
    }
    return image;
}

// How a sheet is photographed or scanned.
struct Photo {
    double angleDeg = 0;       // turned about its centre
    double slant = 0;          // the top edge seen this much narrower (0.06 = 6 %)
    bool table = false;        // a dark table round the sheet, else white scanner lid
    bool unevenLight = false;  // darker towards one corner
    int blur = 0;              // box blur radius in pixels
    int noise = 0;             // up to this many grey levels either way
    int jpegQuality = -1;      // -1 keeps PNG
    double scale = 1;          // the final picture's size against the print
    double blurSigma = 0;      // a camera's soft focus: Gaussian blur, in pixels
    double noiseSigma = 0;     // a sensor's noise: Gaussian, in grey levels
};

inline QImage boxBlur(const QImage& in, int radius) {
    if (radius <= 0) return in;
    QImage out = in.copy();
    const int w = in.width(), h = in.height();
    const auto pass = [&](const QImage& src, QImage& dst, bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                    const QRgb c = reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
                    r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
                }
                reinterpret_cast<QRgb*>(dst.scanLine(y))[x] = qRgb(r / n, g / n, b / n);
            }
    };
    QImage mid = in.copy();
    pass(in, mid, true);
    pass(mid, out, false);
    return out;
}

// The binomial kernel 1 4 6 4 1 (sixteenths), which is a Gaussian of
// exactly one pixel's deviation, row by row and then column by column, with
// red and blue summed side by side.
inline QImage binomialBlur(const QImage& in) {
    const int w = in.width(), h = in.height();
    QImage src = in.convertToFormat(QImage::Format_RGB32);
    QImage mid(w, h, QImage::Format_RGB32), out(w, h, QImage::Format_RGB32);
    const auto mix = [](QRgb a, QRgb b, QRgb c, QRgb d, QRgb e) {
        const auto lanes = [&](std::uint32_t mask, std::uint32_t half) {
            return (((a & mask) + 4 * (b & mask) + 6 * (c & mask) + 4 * (d & mask) + (e & mask) +
                     half) >>
                    4) &
                   mask;
        };
        return 0xff000000u | lanes(0x00ff00ffu, 0x00080008u) | lanes(0x0000ff00u, 0x00000800u);
    };
    for (int y = 0; y < h; ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* q = reinterpret_cast<QRgb*>(mid.scanLine(y));
        for (int x = 0; x < w; ++x)
            q[x] = mix(p[std::max(x - 2, 0)], p[std::max(x - 1, 0)], p[x],
                       p[std::min(x + 1, w - 1)], p[std::min(x + 2, w - 1)]);
    }
    for (int y = 0; y < h; ++y) {
        const QRgb* r[5];
        for (int k = 0; k < 5; ++k)
            r[k] =
                reinterpret_cast<const QRgb*>(mid.constScanLine(std::clamp(y + k - 2, 0, h - 1)));
        QRgb* q = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) q[x] = mix(r[0][x], r[1][x], r[2][x], r[3][x], r[4][x]);
    }
    return out;
}

// A Gaussian blur of sigma pixels, in fixed point, row by row and then
// column by column.
inline QImage gaussianBlur(const QImage& in, double sigma) {
    if (sigma <= 0) return in;
    if (sigma == 1) return binomialBlur(in);
    const int radius = int(std::ceil(3 * sigma));
    std::vector<int> kernel(std::size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k) total += std::exp(-0.5 * k * k / (sigma * sigma));
    for (int k = -radius; k <= radius; ++k)
        kernel[std::size_t(k + radius)] =
            int(std::lround(65536 * std::exp(-0.5 * k * k / (sigma * sigma)) / total));
    const int w = in.width(), h = in.height();
    QImage src = in.convertToFormat(QImage::Format_RGB32);
    QImage mid(w, h, QImage::Format_RGB32), out(w, h, QImage::Format_RGB32);
    std::vector<const QRgb*> lines(std::size_t(2 * radius + 1));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(mid.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                const QRgb c = line[std::clamp(x + k, 0, w - 1)];
                const int f = kernel[std::size_t(k + radius)];
                r += f * qRed(c), g += f * qGreen(c), b += f * qBlue(c);
            }
            dst[x] = qRgb(std::min(255, (r + 32768) >> 16), std::min(255, (g + 32768) >> 16),
                          std::min(255, (b + 32768) >> 16));
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int k = -radius; k <= radius; ++k)
            lines[std::size_t(k + radius)] =
                reinterpret_cast<const QRgb*>(mid.constScanLine(std::clamp(y + k, 0, h - 1)));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k <= 2 * radius; ++k) {
                const QRgb c = lines[std::size_t(k)][x];
                const int f = kernel[std::size_t(k)];
                r += f * qRed(c), g += f * qGreen(c), b += f * qBlue(c);
            }
            dst[x] = qRgb(std::min(255, (r + 32768) >> 16), std::min(255, (g + 32768) >> 16),
                          std::min(255, (b + 32768) >> 16));
        }
    }
    return out;
}

// Gaussian noise of sigma grey levels on every channel, drawn from a table
// of samples for speed.
inline void addNoise(QImage& image, double sigma, std::mt19937& rng) {
    if (sigma <= 0) return;
    std::normal_distribution<double> normal(0, sigma);
    std::vector<int> table(1 << 16);
    for (int& v : table) v = int(std::lround(normal(rng)));
    // Each grey level moved by a sample and kept in the byte range.
    std::vector<std::uint8_t> moved(256 * 512);
    for (int v = 0; v < 256; ++v)
        for (int n = 0; n < 512; ++n)
            moved[std::size_t(v * 512 + n)] = std::uint8_t(std::clamp(v + n - 256, 0, 255));
    for (int& v : table) v = std::clamp(v, -255, 255) + 256;
    std::uint32_t state = rng() | 1u;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            const std::uint32_t first = state;
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            const std::uint32_t c = line[x];
            const std::size_t r = ((c >> 16) & 0xff) * 512 + std::size_t(table[first & 0xffff]);
            const std::size_t g = ((c >> 8) & 0xff) * 512 + std::size_t(table[first >> 16]);
            const std::size_t b = (c & 0xff) * 512 + std::size_t(table[state & 0xffff]);
            line[x] = 0xff000000u | std::uint32_t(moved[r]) << 16 | std::uint32_t(moved[g]) << 8 |
                      moved[b];
        }
    }
}

inline QImage photographImage(const QImage& sheet, const Photo& photo, unsigned seed = 1) {
    const double w = sheet.width(), h = sheet.height();
    QTransform t;
    if (photo.slant > 0) {
        const double in = w * photo.slant / 2;
        QPolygonF from({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
        QPolygonF to(
            {QPointF(in, h * 0.02), QPointF(w - in * 0.6, 0), QPointF(w, h), QPointF(0, h * 0.99)});
        QTransform::quadToQuad(from, to, t);
    }
    QTransform turn;
    turn.rotate(photo.angleDeg);
    t = t * turn;
    const QRectF bounds = t.map(QPolygonF(QRectF(0, 0, w, h))).boundingRect();
    const double margin = photo.table ? 0.08 * std::max(w, h) : 0.01 * std::max(w, h);
    QImage canvas(int(std::ceil(bounds.width() + 2 * margin)),
                  int(std::ceil(bounds.height() + 2 * margin)), QImage::Format_RGB32);
    canvas.fill(photo.table ? QColor(58, 44, 36) : QColor(250, 250, 250));
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        QTransform place = t;
        place *= QTransform::fromTranslate(margin - bounds.left(), margin - bounds.top());
        p.setTransform(place);
        p.drawImage(QPointF(0, 0), sheet);
    }
    std::mt19937 rng(seed);
    if (photo.unevenLight || photo.noise > 0) {
        std::uniform_int_distribution<int> noise(-photo.noise, photo.noise);
        const double cw = canvas.width(), ch = canvas.height();
        for (int y = 0; y < canvas.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
            for (int x = 0; x < canvas.width(); ++x) {
                const double light =
                    photo.unevenLight ? 1.0 - 0.28 * (0.6 * x / cw + 0.4 * y / ch) : 1.0;
                const int n = photo.noise > 0 ? noise(rng) : 0;
                const auto channel = [&](int v) { return std::clamp(int(v * light) + n, 0, 255); };
                line[x] =
                    qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
            }
        }
    }
    canvas = boxBlur(canvas, photo.blur);
    canvas = gaussianBlur(canvas, photo.blurSigma);
    addNoise(canvas, photo.noiseSigma, rng);
    if (photo.scale != 1)
        canvas =
            canvas.scaled(int(canvas.width() * photo.scale), int(canvas.height() * photo.scale),
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return canvas;
}

inline QByteArray encoded(const QImage& image, int jpegQuality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (jpegQuality >= 0)
        image.save(&buffer, "JPG", jpegQuality);
    else
        image.save(&buffer, "PNG");
    return bytes;
}

// The sheet as a photograph's file bytes.
inline QByteArray photograph(const QImage& sheet, const Photo& photo, unsigned seed = 1) {
    return encoded(photographImage(sheet, photo, seed), photo.jpegQuality);
}

}  // namespace zm::test
