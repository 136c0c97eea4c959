#include "app/omr/omr_reader.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/omr/omr_image.h"

namespace zm {

namespace omr::detail {

namespace {

const QString kMarkersMessage = QStringLiteral(
    "Varaq o'qilmadi: 4 burchakdagi belgilar (3 ta qora kvadrat va 1 ta halqa) to'liq "
    "ko'rinishi kerak");

const QString kSeveralSheetsMessage =
    QStringLiteral("Varaqda bir nechta javoblar varaqasi bor: ularni kesib, alohida skanerlang");

// Decodes any format the codecs know, at most `fits` of the stored size: a
// picture larger than the reader works at is decoded scaled down to that
// size, JPEG by the decoder itself, so that a phone's whole photograph never
// lies in memory at full size. The reader's allocation limit still turns a
// giant picture that a codec can only decode whole into a failed decode
// instead of exhausting memory.
QImage decode(const QByteArray& bytes, bool applyOrientation,
              const std::function<QSize(QSize)>& fits) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImage image;
    if (buffer.open(QIODevice::ReadOnly)) {
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(applyOrientation);
        const QSize stored = reader.size();
        if (stored.isValid()) {
            const QSize wanted = fits(stored);
            if (wanted.isValid() && wanted != stored) reader.setScaledSize(wanted);
        }
        image = reader.read();
    }
    if (image.isNull()) throw SheetReadError(QStringLiteral("Rasm ochilmadi"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The normal sheet is read at a width of at most 1500 pixels, the matching
// sheet at a longer side of at most 2200.
QSize normalWorkingSize(QSize s) {
    if (s.width() <= 1500) return s;
    return {1500, std::max(1, int(std::lround(s.height() * 1500.0 / s.width())))};
}

QSize matchWorkingSize(QSize s) {
    const int longer = std::max(s.width(), s.height());
    if (longer <= 2200) return s;
    return {std::max(1, int(std::lround(s.width() * 2200.0 / longer))),
            std::max(1, int(std::lround(s.height() * 2200.0 / longer)))};
}

// Markers in a line give a transform that is not finite, or one that flattens
// the whole sheet onto that line.
bool usable(const Homography& h) {
    if (!std::all_of(h.begin(), h.end(), [](double v) { return std::isfinite(v); })) return false;
    const double det = h[0] * (h[4] * h[8] - h[5] * h[7]) - h[1] * (h[3] * h[8] - h[5] * h[6]) +
                       h[2] * (h[3] * h[7] - h[4] * h[6]);
    const auto norm = [&](int row) {
        return std::hypot(h[3 * row], h[3 * row + 1], h[3 * row + 2]);
    };
    return std::abs(det) > 1e-9 * norm(0) * norm(1) * norm(2);
}

// The ink map of an image and the sheet it shows, found by its markers.
struct Located {
    QImage image;
    _Gray gray;
    InkMap ink;
    Corners marks;
    Homography h;
};

Located locate(QImage image, int win, double minFrac, const Corners& sheetMarkers) {
    Located l;
    l.image = std::move(image);
    l.gray = _redChannel(l.image);
    l.ink = _binarize(l.gray, win);
    const std::vector<_Blob> blobs = _blobs(l.ink, l.gray.width, l.gray.height);
    const MarkSearch found = _searchMarks(blobs, l.ink, l.gray.width, minFrac);
    if (found.severalSheets) throw SheetReadError(kSeveralSheetsMessage);
    if (!found.corners) {
        // Four copies on one photographed page have markers below the size a
        // single sheet's must have: looked for at half that size, they tell
        // the teacher what is wrong.
        if (_searchMarks(blobs, l.ink, l.gray.width, minFrac / 2).severalSheets)
            throw SheetReadError(kSeveralSheetsMessage);
        throw SheetReadError(kMarkersMessage);
    }
    l.marks = *found.corners;
    l.h = _homography(sheetMarkers, l.marks);
    if (!usable(l.h)) throw SheetReadError(kMarkersMessage);
    return l;
}

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

Darkness darkness(const Located& l, double scale, double radiusMm) {
    return [&l, scale, radiusMm](double x, double y) {
        return _dark(l.ink, l.image.width(), l.image.height(), l.h, scale, x, y, radiusMm);
    };
}

// Reads groups of bubbles of one size: sampleMm is the radius of the disc
// whose ink and grey are measured (both on the same disc, so that a small
// dot inside a bubble weighs alike in both), marginMm how far round the
// group's centres the paper is taken.
MarkedIn markedIn(const Located& l, double scale, double sampleMm, double marginMm) {
    return [&l, scale, sampleMm, marginMm](const QList<QPointF>& centres) {
        QList<BubbleLook> group;
        group.reserve(centres.size());
        for (const QPointF& c : centres)
            group.append(_look(l.ink, l.gray, l.h, scale, c.x(), c.y(), sampleMm));
        return _markedBubbles(group, _paperAround(l.gray, l.h, scale, centres, marginMm));
    };
}

// The marked digit of each of the four positions; the first position without
// a single mark is answered with its number and how many were marked.
std::optional<std::pair<int, bool>> readDigits(const QList<TitleDigitPoint>& points,
                                               const MarkedIn& markedOf, QString& digits) {
    digits.clear();
    for (int p = 0; p < 4; ++p) {
        QList<TitleDigitPoint> row;
        for (const TitleDigitPoint& point : points)
            if (point.position == p) row << point;
        std::sort(row.begin(), row.end(), [](const TitleDigitPoint& a, const TitleDigitPoint& b) {
            return a.digit < b.digit;
        });
        QList<QPointF> centres;
        for (const TitleDigitPoint& point : row) centres << QPointF(point.x, point.y);
        const QList<int> marked = markedOf(centres);
        if (marked.size() != 1) return std::pair{p, marked.size() > 1};
        digits += QString::number(row[marked.first()].digit);
    }
    return std::nullopt;
}

// Rings round a sheet point on the straightened picture.
void rings(QPainter& p, QPointF mm, int count, double radius, const QColor& colour) {
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    const QPointF c(std::round(4 * mm.x()), std::round(4 * mm.y()));
    for (int k = 0; k < count; ++k) {
        const double r = std::round(k + radius);
        p.drawEllipse(c, r, r);
    }
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

}  // namespace

QString _readTitul(const QList<TitleDigitPoint>& points, const MarkedIn& marked) {
    QString digits;
    if (const auto failed = readDigits(points, marked, digits))
        throw SheetReadError(QStringLiteral("Titul raqami o'qilmadi: %1-xonada %2")
                                 .arg(failed->first + 1)
                                 .arg(failed->second
                                          ? QStringLiteral("bir nechta doiracha bo'yalgan")
                                          : QStringLiteral("doiracha bo'yalmagan")));
    return digits;
}

QString _readId(const QList<TitleDigitPoint>& points, const MarkedIn& marked) {
    QString digits;
    if (readDigits(points, marked, digits)) return {};
    return digits;
}

namespace {

// The marks and the key ringed on the straightened normal sheet.
QByteArray annotateFlat(QImage flat, const SheetGeometry& geometry, const QList<int>& answers,
                        const QList<int>& key) {
    QPainter p(&flat);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = geometry.bubbleRadiusMm;
    for (const AnswerPoint& point : geometry.answerPoints) {
        const int read = answers.value(point.question - 1, -1);
        const int right = key.value(point.question - 1, -1);
        const QPointF at(point.x, point.y);
        if (read >= 0 && read == point.option)
            rings(p, at, 3, 4 * 1.05 * r - 1.5, right < 0 ? _amber : read == right ? _green : _red);
        else if (right >= 0 && right == point.option && read != right)
            rings(p, at, 4, 4 * (1.05 * r + 0.9) - 2, _blue);
    }
    p.end();
    return jpeg(flat, 85);
}

// Waits for a picture made on another thread before what it reads goes.
struct PictureLater {
    QFuture<QImage> future;
    PictureLater() = default;
    PictureLater(const PictureLater&) = delete;
    PictureLater& operator=(const PictureLater&) = delete;
    ~PictureLater() {
        if (future.isValid()) future.waitForFinished();
    }
};

}  // namespace

QByteArray _annotate(const QImage& image, const Homography& h, const SheetGeometry& geometry,
                     const QList<int>& answers, const QList<int>& key) {
    return annotateFlat(_flatten(image, h, sheet_mm::kPageWidth, sheet_mm::kPageHeight), geometry,
                        answers, key);
}

SheetRead _readSync(const QByteArray& bytes, int questionCount,
                    const std::optional<QString>& forcedTitul, const SheetKeys& keys, bool readId) {
    const QImage image = decode(bytes, false, normalWorkingSize);
    const SheetGeometry geometry(questionCount, readId ? 4 : 0);
    const Located l =
        locate(image.width() > 1500 ? image.scaledToWidth(1500, Qt::SmoothTransformation) : image,
               121, 0.02, geometry.markerList());
    const double scale = distance(l.marks[0], l.marks[1]) / 172;
    // The straightened picture takes about as long as the bubbles: when a key
    // may ask for it, it is made meanwhile (a Titul without key, or one not
    // read, leaves it unused).
    PictureLater flat;
    if (!keys.isEmpty())
        flat.future = QtConcurrent::run(
            [&l] { return _flatten(l.image, l.h, sheet_mm::kPageWidth, sheet_mm::kPageHeight); });
    const double digitSample = 0.6 * geometry.titleBubbleRadiusMm;
    const MarkedIn digitMarks = markedIn(l, scale, digitSample, geometry.titleBubbleRadiusMm);

    SheetRead read;
    read.titul = forcedTitul ? *forcedTitul : _readTitul(geometry.titlePoints, digitMarks);

    // Points come question by question, option by option. A question beyond
    // the sheet's bubbles (a key longer than 120) reads as not answered.
    const MarkedIn answerMarks =
        markedIn(l, scale, 0.6 * geometry.bubbleRadiusMm, geometry.bubbleRadiusMm);
    QList<QList<AnswerPoint>> byQuestion(std::max(questionCount, 0));
    for (const AnswerPoint& point : geometry.answerPoints)
        if (point.question >= 1 && point.question <= byQuestion.size())
            byQuestion[point.question - 1] << point;
    for (QList<AnswerPoint>& points : byQuestion) {
        if (points.isEmpty()) {
            read.answers << -1;
            continue;
        }
        std::sort(points.begin(), points.end(),
                  [](const AnswerPoint& a, const AnswerPoint& b) { return a.option < b.option; });
        QList<QPointF> centres;
        for (const AnswerPoint& point : points) centres << QPointF(point.x, point.y);
        const QList<int> marked = answerMarks(centres);
        read.answers << (marked.size() == 1 ? points[marked.first()].option
                         : marked.isEmpty() ? -1
                                            : -2);
    }

    const auto key = keys.constFind(read.titul);
    if (readId) read.id = _readId(geometry.idPoints, digitMarks);
    if (key != keys.constEnd())
        read.annotatedJpg = annotateFlat(flat.future.result(), geometry, read.answers, *key);
    return read;
}

MatchRead _readMatchSync(const QByteArray& bytes, const QMap<QString, MatchSheetSpec>& specs,
                         const std::optional<QString>& forcedTitul,
                         const std::optional<MatchSheetSpec>& spec, bool id4) {
    QImage image = decode(bytes, true, matchWorkingSize);
    const int longer = std::max(image.width(), image.height());
    if (longer > 2200)
        image = image.scaled(int(std::lround(image.width() * 2200.0 / longer)),
                             int(std::lround(image.height() * 2200.0 / longer)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Located l = locate(std::move(image), 161, 0.013, MatchGeometry::markers());
    const double across = distance(l.marks[0], l.marks[1]);
    if (across < distance(l.marks[0], l.marks[2]))
        throw SheetReadError(
            QStringLiteral("Bu moslash varag'i emas (oddiy javoblar varaqasi). "
                           "Chap tomondan shu varaqning testini tanlang"));
    const double scale = across / 259;
    const auto dark = [&](double radiusMm) { return darkness(l, scale, radiusMm); };

    MatchRead read;
    MatchSheetSpec use;
    bool titled = false;
    if (!spec) {
        titled = true;
        const MatchGeometry provisional({0, 1, 0, 1}, true, id4, match_mm::kLabelColDefault);
        const double digit = provisional.digitBubble();
        read.titul = forcedTitul ? *forcedTitul
                                 : _readTitul(provisional.titlePoints(),
                                              markedIn(l, scale, 0.44 * digit, digit / 2));
        const auto found = specs.constFind(read.titul);
        if (found == specs.constEnd())
            throw SheetReadError(
                QStringLiteral("Titul raqami %1 bu testga tegishli emas").arg(read.titul));
        use = *found;
    } else {
        use = *spec;
    }
    if (id4) read.id = _readId(MatchGeometry::rowDigits(1), markedIn(l, scale, 2.2, 2.5));

    const QList<MatchChunk> chunks = use.chunks(titled, id4);
    read.pages = int(chunks.size());
    read.page = 1;
    if (chunks.size() > 1) {
        const Darkness square = dark(1.4);
        int page = 0;
        for (int bit = 0; bit < match_mm::kPageBits; ++bit)
            if (square(match_mm::pageSquareX(bit), match_mm::kPageSquareY) > 0.5) page |= 1 << bit;
        if (page < 1 || page > chunks.size())
            throw SheetReadError(QStringLiteral(
                "Varaqning bet raqami o'qilmadi (tepadagi kichik qora kvadratlar ko'rinishi "
                "kerak)"));
        read.page = page;
    }

    const MatchChunk chunk = chunks[read.page - 1];
    const MatchGeometry g(chunk, titled, id4, use.labelColMm);
    const double diameter = g.bubbleDiameter();
    const MarkedIn bubbleMarks = markedIn(l, scale, 0.3 * diameter, diameter / 2);
    read.answers = QList<int>(std::max(use.cols, 0), -1);
    QList<QList<int>> marks;
    for (int i = 0; i < g.cols(); ++i) {
        QList<QPointF> centres;
        for (int j = 0; j < g.rows(); ++j) centres << g.bubble(i, j);
        marks << bubbleMarks(centres);
        const QList<int>& marked = marks.last();
        const int column = chunk.c0 + i;
        if (column >= 0 && column < read.answers.size())
            read.answers[column] = marked.size() == 1 ? chunk.r0 + marked.first()
                                   : marked.isEmpty() ? -1
                                                      : -2;
    }

    QImage flat = _flatten(l.image, l.h, match_mm::kPageWidth, match_mm::kPageHeight);
    QPainter p(&flat);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = 4 * 1.05 * diameter / 2 - 2;
    for (int i = 0; i < g.cols(); ++i) {
        const int k = use.key.value(chunk.c0 + i, -1) - chunk.r0;
        const QList<int>& marked = marks[i];
        const bool rightOnly = marked.size() == 1 && marked.first() == k;
        for (int j : marked) rings(p, g.bubble(i, j), 4, radius, rightOnly ? _green : _red);
        if (k >= 0 && k < g.rows() && !rightOnly) rings(p, g.bubble(i, k), 4, radius, _blue);
    }
    p.end();
    read.annotatedJpg = jpeg(flat, 88);
    return read;
}

}  // namespace omr::detail

namespace {

// A worker's answer: the value, or the failure's text and whether it was a
// sheet failure. QtConcurrent hands back only QException subclasses intact, so
// the failure travels as a value and is raised again on the caller's side.
template <typename T>
struct Outcome {
    std::optional<T> value;
    bool sheetError = false;
    QString message;
};

template <typename T, typename Read>
Outcome<T> guarded(Read read) {
    try {
        return {read(), false, {}};
    } catch (const SheetReadError& e) {
        return {std::nullopt, true, e.message()};
    } catch (const std::exception& e) {
        return {std::nullopt, false, QString::fromUtf8(e.what())};
    } catch (...) {
        return {std::nullopt, false, QStringLiteral("noma'lum xato")};
    }
}

template <typename T>
T unwrap(Outcome<T>&& outcome) {
    if (outcome.value) return std::move(*outcome.value);
    if (outcome.sheetError) throw SheetReadError(outcome.message);
    throw std::runtime_error(outcome.message.toStdString());
}

}  // namespace

QCoro::Task<SheetRead> readAnswerSheet(QByteArray bytes, int questionCount,
                                       std::optional<QString> forcedTitul, SheetKeys keys,
                                       bool readId) {
    QFuture<Outcome<SheetRead>> future = QtConcurrent::run([=] {
        return guarded<SheetRead>([&] {
            return omr::detail::_readSync(bytes, questionCount, forcedTitul, keys, readId);
        });
    });
    co_return unwrap(co_await future);
}

QCoro::Task<MatchRead> readMatchSheet(QByteArray bytes, QMap<QString, MatchSheetSpec> specs,
                                      std::optional<QString> forcedTitul,
                                      std::optional<MatchSheetSpec> spec, bool id4) {
    QFuture<Outcome<MatchRead>> future = QtConcurrent::run([=] {
        return guarded<MatchRead>(
            [&] { return omr::detail::_readMatchSync(bytes, specs, forcedTitul, spec, id4); });
    });
    co_return unwrap(co_await future);
}

}  // namespace zm
