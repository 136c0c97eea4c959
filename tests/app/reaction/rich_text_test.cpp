#include "app/reaction/rich_text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <cmath>

#include "app/reaction/reaction_arrow.h"
#include "app/reaction/reaction_text.h"

namespace zm {
namespace {

constexpr double kMargin = 20;

SubstancePtr sub(const QString& t, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .s = std::move(s)});
}

ReactionPtr reaction(Substances left, Substances right, QString condition = {}, bool rv = false,
                     QString link = {}) {
    Reaction r;
    r.left = std::move(left);
    r.right = std::move(right);
    r.c = std::move(condition);
    r.rv = rv;
    r.yt = std::move(link);
    return makeReaction(std::move(r));
}

StructurePtr ethanol() {
    return std::make_shared<const Structure>(
        QList<Atom>{Atom{1, "C", 0, 0}, Atom{2, "C", 0.866, -0.5}, Atom{3, "OH", 1.732, 0}},
        QList<Bond>{Bond{1, 2, 1}, Bond{2, 3, 1}});
}

TextStyle atSize(double f) {
    TextStyle style;
    style.fontSize = f;
    return style;
}

// The smallest rectangle holding every pixel with noticeable ink, in the
// image's own pixels.
QRect inkBounds(const QImage& image, int threshold = 60) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            // Ink on white or on transparent: dark, or opaque.
            const bool ink =
                image.hasAlphaChannel() ? qAlpha(px) > threshold : qGray(px) < 255 - threshold;
            if (!ink) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage paintedOnImage(const RichText& text) {
    const QSizeF size = text.size();
    QImage image(int(std::ceil(size.width() + 2 * kMargin)),
                 int(std::ceil(size.height() + 2 * kMargin)), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    text.paint(painter, {kMargin, kMargin});
    return image;
}

// Paints on a PDF page of 1200 dots per inch through a painter scaled to
// logical pixels, as printing does, and rasterises the page back at 96 dpi.
QImage paintedOnPdf(const RichText& text) {
    const QSizeF size = text.size() + QSizeF(2 * kMargin, 2 * kMargin);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        // A page exactly as large as the picture: 96 logical pixels per inch.
        pdf.setPageSize(QPageSize(size * 72.0 / 96.0, QPageSize::Point, {}, QPageSize::ExactMatch));
        pdf.setPageMargins({});
        QPainter painter(&pdf);
        painter.scale(1200.0 / 96.0, 1200.0 / 96.0);
        text.paint(painter, {kMargin, kMargin});
    }
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    return document.render(0, size.toSize());
}

struct Sample {
    const char* name;
    TextSpan span;
};

std::vector<Sample> samples() {
    ReactionSpanOptions withIcon;
    withIcon.youtube = true;
    withIcon.prefix = "1) ";
    return {
        {"plain",
         buildReactionSpan(*reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}), atSize(16), {})},
        {"label and reversible",
         buildReactionSpan(*reaction({sub("N₂"), sub("3H₂")}, {sub("2NH₃")}, "Fe, 450 °C", true),
                           atSize(16), {})},
        {"structure and icon",
         buildReactionSpan(*reaction({sub("C₂H₄"), sub("H₂O")}, {sub("C₂H₅OH", ethanol())}, "H⁺",
                                     false, "https://youtu.be/dQw4w9WgXcQ"),
                           atSize(14), {}, withIcon)},
    };
}

TEST(RichText, PaintStaysInsideTheMeasuredBoxOnImageAndPdf) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const RichText text(sample.span);
        const QSizeF size = text.size();
        ASSERT_GT(size.width(), 50);
        const QRectF measured(kMargin, kMargin, size.width(), size.height());

        const QRect onImage = inkBounds(paintedOnImage(text));
        ASSERT_FALSE(onImage.isNull());
        EXPECT_GE(onImage.left(), measured.left() - 1);
        EXPECT_GE(onImage.top(), measured.top() - 1);
        EXPECT_LE(onImage.right(), measured.right() + 1);
        EXPECT_LE(onImage.bottom(), measured.bottom() + 1);
        // The ink reaches across the whole measured width: nothing is reserved
        // that is not drawn.
        EXPECT_LE(onImage.left(), measured.left() + 3);
        EXPECT_GE(onImage.right(), measured.right() - 4);

        // The page shows the same picture at the same place.
        const QRect onPdf = inkBounds(paintedOnPdf(text));
        ASSERT_FALSE(onPdf.isNull());
        EXPECT_NEAR(onPdf.left(), onImage.left(), 1.5);
        EXPECT_NEAR(onPdf.right(), onImage.right(), 1.5);
        EXPECT_NEAR(onPdf.top(), onImage.top(), 1.5);
        EXPECT_NEAR(onPdf.bottom(), onImage.bottom(), 1.5);
    }
}

TEST(RichText, BoxesArePaintedWhereTheLayoutPlacesThem) {
    const Sample sample = samples()[1];
    const RichText text(sample.span);
    const QImage image = paintedOnImage(text);
    const auto boxes = text.placedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const QRectF arrow = boxes[0].rect.translated(kMargin, kMargin);
    EXPECT_EQ(arrow.size(), QSizeF(arrowSize("Fe, 450 °C", atSize(16), true)));

    // The two lines of the equilibrium sign lie 0.16 font sizes above and
    // below the box's middle; the middle itself is bare.
    const int mid = int(arrow.center().y());
    const int x = int(arrow.center().x());
    const double offset = 0.16 * 16;
    EXPECT_GT(qAlpha(image.pixel(x, int(std::round(arrow.center().y() - offset)))), 100);
    EXPECT_GT(qAlpha(image.pixel(x, int(std::round(arrow.center().y() + offset)))), 100);
    EXPECT_LT(qAlpha(image.pixel(x, mid)), 60);

    // The label sits centred over the arrow, in the band at the top (its
    // upper part: the barb of the upper arrow reaches into the band's foot).
    const QRect band = QRectF(arrow.left(), arrow.top(), arrow.width(),
                              0.7 * (QFontMetricsF(atSize(16).font(0.72)).height() + 1))
                           .toAlignedRect();
    const QRect label = inkBounds(image.copy(band));
    ASSERT_FALSE(label.isNull());
    EXPECT_NEAR(band.left() + label.center().x() + 0.5, arrow.center().x(), 1.5);

    // The box sits on the middle of the text line: the arrow's line runs
    // through the formulas' letters, not above or below them.
    const QRect letters = inkBounds(
        image.copy(QRect(int(kMargin), 0, int(arrow.left() - kMargin) - 4, image.height())));
    EXPECT_GT(mid, letters.top());
    EXPECT_LT(mid, letters.bottom());
}

TEST(RichText, MeasuredHeightFollowsBoxesAndWrapping) {
    const TextStyle style = atSize(16);
    const TextSpan plain =
        buildReactionSpan(*reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}), style, {});
    const TextSpan labelled =
        buildReactionSpan(*reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}, "t°, Pt"), style, {});
    const double line = measureSpanHeight(plain, 1000);
    EXPECT_NEAR(line, QFontMetricsF(style.font()).height(), 2);
    // The arrow with its label is taller than the letters and makes the line taller.
    const double tall = measureSpanHeight(labelled, 1000);
    EXPECT_GT(tall, line);
    EXPECT_GE(tall, arrowSize("t°, Pt", style, false).height());

    // Too narrow for one line: the text wraps, and the painting follows.
    RichText text(plain);
    const double width = text.naturalWidth();
    const double wrapped = measureSpanHeight(plain, width * 0.6);
    EXPECT_GE(wrapped, 2 * line - 1);
    text.setWidth(width * 0.6);
    EXPECT_DOUBLE_EQ(text.size().height(), wrapped);
    EXPECT_LE(text.size().width(), width * 0.6);
    const QRect ink = inkBounds(paintedOnImage(text));
    EXPECT_GT(ink.bottom(), kMargin + line);
    EXPECT_LE(ink.bottom(), kMargin + wrapped + 1);
    // Asking for another width leaves the current layout alone.
    EXPECT_DOUBLE_EQ(text.sizeAt(-1).width(), width);
    EXPECT_DOUBLE_EQ(text.size().height(), wrapped);
}

TEST(RichText, RunsKeepTheirLook) {
    ReactionSpanOptions options;
    options.hits = {{1, 3}};
    options.curHit = 0;
    TextStyle style = atSize(15);
    style.color = QColor(Qt::white);
    const RichText text(
        buildReactionSpan(*reaction({sub("2H₂")}, {sub("H₂O")}), style, {}, options));
    EXPECT_EQ(text.plainText(),
              QString("2H₂ ") + QChar(QChar::ObjectReplacementCharacter) + " H₂O");
    const RichText::CharLook plainLook = text.lookAt(0);
    EXPECT_EQ(plainLook.foreground, QColor(Qt::white));
    EXPECT_FALSE(plainLook.background);
    EXPECT_EQ(plainLook.pixelSize, 15);
    const RichText::CharLook hit = text.lookAt(1);
    EXPECT_EQ(hit.foreground, QColor(Qt::black));
    EXPECT_EQ(hit.background, QColor::fromRgba(0xFFFF9800));
}

// A line restyled with other search marks looks exactly like the same line
// built anew: every pixel, every character's format, the size. Marks come,
// move over bold and plain runs, touch the arrow and a drawing, and go.
TEST(RichText, RestyledMarksLookLikeATextBuiltAnew) {
    Reaction r;
    r.left = {makeSubstance(Substance{.t = "2Na", .l = true}), sub("2HCl")};
    r.right = {sub("2NaCl"), sub("C₂H₅OH", ethanol())};
    r.c = "t°";
    r.yt = "https://youtu.be/dQw4w9WgXcQ";
    const Reaction reaction = r;
    TextStyle style = atSize(17);
    style.color = QColor(30, 40, 50);
    auto spanWith = [&](std::vector<TextHit> hits, int current) {
        ReactionSpanOptions options;
        options.boldLocked = true;
        options.prefix = "12. ";
        options.youtube = true;
        options.hits = std::move(hits);
        options.curHit = current;
        return buildReactionSpan(reaction, style, {}, options);
    };
    const int length = int(reaction.equation().size());
    const struct Step {
        std::vector<TextHit> hits;
        int current;
    } steps[] = {
        {{{0, 2}, {5, 7}}, 0},        // in the bold "2Na" and in "2HCl"
        {{{0, 2}, {5, 7}}, 1},        // the other one current
        {{{1, 3}}, -1},               // across the end of the bold run
        {{{6, 14}}, 0},               // over the arrow
        {{{length - 4, length}}, 0},  // inside the drawn structure
        {{}, -1},                     // all gone
        {{{0, length}}, 0},           // everything
    };
    const double width = 260;  // wraps onto more than one line
    RichText text(spanWith({}, -1), QColor(Qt::blue), width);
    ASSERT_GT(text.size().height(), RichText(spanWith({}, -1), QColor(Qt::blue)).size().height());
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "hits " << step.hits.size() << " current " << step.current);
        const TextSpan span = spanWith(step.hits, step.current);
        EXPECT_NE(text.restyle(span, QColor(Qt::blue)), RichText::Restyle::Failed);
        const RichText fresh(span, QColor(Qt::blue), width);
        EXPECT_EQ(text.size(), fresh.size());
        ASSERT_EQ(text.plainText(), fresh.plainText());
        for (int i = 0; i < int(fresh.plainText().size()); ++i) {
            const RichText::CharLook a = text.lookAt(i), b = fresh.lookAt(i);
            EXPECT_EQ(a.weight, b.weight) << i;
            EXPECT_EQ(a.foreground, b.foreground) << i;
            EXPECT_EQ(a.background, b.background) << i;
        }
        EXPECT_EQ(paintedOnImage(text), paintedOnImage(fresh));
        EXPECT_EQ(text.placedBoxes().size(), fresh.placedBoxes().size());
    }
    // The same marks again change nothing.
    EXPECT_EQ(text.restyle(spanWith({{0, length}}, 0), QColor(Qt::blue)),
              RichText::Restyle::Unchanged);
}

TEST(RichText, RestyleRefusesOtherTextAndKeepsTheOldOne) {
    const TextSpan water =
        buildReactionSpan(*reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}), atSize(16), {});
    RichText text(water);
    const QString before = text.plainText();
    const QSizeF size = text.size();
    // Other characters, another box size, another base font.
    const TextSpan other =
        buildReactionSpan(*reaction({sub("2H₂"), sub("Cl₂")}, {sub("2HCl")}), atSize(16), {});
    const TextSpan longerArrow = buildReactionSpan(
        *reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}, "t°, katalizator"), atSize(16), {});
    const TextSpan larger =
        buildReactionSpan(*reaction({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}), atSize(20), {});
    for (const TextSpan* span : {&other, &longerArrow, &larger}) {
        EXPECT_EQ(text.restyle(*span), RichText::Restyle::Failed);
        EXPECT_EQ(text.plainText(), before);
        EXPECT_EQ(text.size(), size);
    }
    EXPECT_EQ(text.restyle(water), RichText::Restyle::Unchanged);
}

}  // namespace
}  // namespace zm
