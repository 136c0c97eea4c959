/*
 * Lays out a reaction once, in the constructor, and paints that fixed layout wherever it is asked
 * to. A reaction with a chain becomes a diagram cropped to its drawn pixels; without one it
 * becomes a wrapped rich-text equation with its unknowns picked from the seed. Size and origin are
 * settled there too, so paint() only shifts and draws. The PNG export goes through the same
 * picture: it fills the placeholders, sizes an image from the laid-out picture, paints and
 * encodes.
 */
#include "app/picture/reaction_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/chain/chain_diagram.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/reaction/reaction_text.h"
#include "app/reaction/rich_text.h"
#include "app/theme/shipped_fonts.h"
#include "app/utils/user_error.h"
#include "app/utils/zm_random.h"

namespace zm {

namespace {

constexpr double kLineHeight = 1.25;
constexpr double kArrowShare = 0.85;
constexpr int kPngPadding = 22;
constexpr double kPngPixelRatio = 3.0;

// The part of the diagram's layout that its painting covers, found on an
// image of it at its own size; the whole layout when nothing shows.
QRectF coveredPart(const ChainDiagram& diagram) {
    const QRectF laid(QPointF(), diagram.size());
    const QSize pixels(int(std::ceil(laid.width())), int(std::ceil(laid.height())));
    // An alpha channel is what makes the search work: ink is whatever is not fully transparent, so
    // even white drawing counts.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A layout of no size, or one too large to allocate, gives a null image; the crop is then
    // skipped.
    if (image.isNull()) return laid;
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        diagram.paint(painter);
    }
    // left starts past the last column and right before the first, so the first inked row replaces
    // both.
    int left = pixels.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return laid;
    // The last inked column and row are indices, hence the + 1: ink in columns 3 to 9 gives edges
    // 3 and 10, a width of 7. The intersection trims what rounding up added: a layout 9.4 wide was
    // scanned as 10 columns.
    return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1)) & laid;
}

}  // namespace

QList<int> pictureUnknowns(const Reaction& reaction, int seed) {
    // A negative seed is sign-extended, so -1 becomes 2^64 - 1 and is as usable as any other.
    ZmRandom random(static_cast<std::uint64_t>(std::int64_t(seed)));
    return reaction.pickUnknowns(random);
}

// A null reaction is replaced by an empty one, so the body below can dereference reaction_.
ReactionPicture::ReactionPicture(ReactionPtr reaction, int seed, QColor color, double fontPx,
                                 double maxWidth)
    : reaction_(reaction ? std::move(reaction) : makeReaction(Reaction{})),
      color_(color),
      fontPx_(fontPx),
      maxWidth_(maxWidth) {
    registerAppFonts();
    const QString family = QString::fromLatin1(kPictureFamily);
    if (reaction_->chain) {
        // The box is what the drawing covers, a pixel larger on every side:
        // the diagram's laid-out size keeps room that it may leave empty (the
        // margin for cross-links, the place of a branch on one side only).
        diagram_ = std::make_unique<ChainDiagram>(reaction_->chain, fontPx_, color_, family);
        const QRectF covered = coveredPart(*diagram_);
        inkOrigin_ = covered.topLeft();
        size_ = QSizeF(covered.width() + 2, covered.height() + 2);
        // Leaves unknowns_ empty and text_ null; paint() relies on exactly one of text_ and
        // diagram_ being set.
        return;
    }
    unknowns_ = pictureUnknowns(*reaction_, seed);
    TextStyle style;
    style.family = family;
    style.fontSize = fontPx_;
    style.lineHeight = kLineHeight;
    style.linesHoldBoxes = true;
    style.color = color_;
    ReactionSpanOptions options;
    options.maxArrowWidth = kArrowShare * maxWidth_;
    text_ = std::make_unique<RichText>(buildReactionSpan(*reaction_, style, unknowns_, options),
                                       color_, maxWidth_);
    size_ = text_->size();
}

ReactionPicture::~ReactionPicture() = default;

void ReactionPicture::paint(QPainter& painter, QPointF topLeft) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Cancels the crop and adds the one-pixel rim: with ink starting at (12, 5) and topLeft (22,
    // 22) the diagram is painted at (11, 18), so its ink begins at (23, 23).
    if (diagram_)
        diagram_->paint(painter, topLeft + QPointF(1, 1) - inkOrigin_);
    else
        text_->paint(painter, topLeft);
    painter.restore();
}

ReactionPicturePtr pictureBody(const ReactionPtr& reaction, int seed, QColor color, double fontPx,
                               double maxWidth) {
    return std::make_shared<const ReactionPicture>(reaction, seed, color, fontPx, maxWidth);
}

QByteArray reactionToPng(const ReactionPtr& reaction, int seed) {
    ZmRandom random(static_cast<std::uint64_t>(std::int64_t(seed)));
    const ReactionPtr concrete =
        reaction ? ReactionPlaceholders::concrete(reaction, random) : makeReaction(Reaction{});
    // pictureUnknowns() starts a generator of its own from the same seed, so the choice does not
    // depend on how many draws the placeholders took.
    const ReactionPicturePtr body = pictureBody(concrete, seed);
    const QSizeF size = body->size();
    // The small subtraction keeps rounding noise from adding a pixel: 300.0000001 stays 300, plus
    // 44 of padding is 344, or 1032 device pixels.
    const QSize logical(int(std::ceil(size.width() - 1e-6)) + 2 * kPngPadding,
                        int(std::ceil(size.height() - 1e-6)) + 2 * kPngPadding);
    QImage image(logical * kPngPixelRatio, QImage::Format_RGB32);
    if (image.isNull()) throw UserError(QStringLiteral("Rasm juda katta: uni yaratib bo'lmadi"));
    // Has to come before the painter is made: with it the painter works in logical pixels, and the
    // padding and the picture need no scaling here.
    image.setDevicePixelRatio(kPngPixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        body->paint(painter, QPointF(kPngPadding, kPngPadding));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw UserError(QStringLiteral("Rasmni PNG ko'rinishida yozib bo'lmadi"));
    return bytes;
}

}  // namespace zm
