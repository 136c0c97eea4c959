#pragma once
// A reaction or a chain as a picture: the equation in "Times New Roman" with
// its structures drawn and some substances hidden as unknowns, or the chain's
// diagram. The same drawing shows in lists (scaled down to a row) and becomes
// a PNG file three times its size on a white ground.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <memory>

#include "app/reaction/reaction.h"

class QPainter;

namespace zm {

class ChainDiagram;
class RichText;

// The family every reaction picture is written in.
inline constexpr const char* kPictureFamily = "Times New Roman";

// The positions shown as unknowns: the reaction's own random choice, drawn
// from a generator seeded with `seed`. The same seed always gives the same
// choice; a chain reaction has none.
QList<int> pictureUnknowns(const Reaction& reaction, int seed);

// One laid-out picture. A plain reaction is its rich-text equation, wrapped at
// maxWidth, its arrow at most 0.85 × maxWidth long; a chain reaction is the
// part of its diagram that is drawn, with a pixel of room on every side.
class ReactionPicture {
public:
    ReactionPicture(ReactionPtr reaction, int seed, QColor color, double fontPx, double maxWidth);
    ~ReactionPicture();
    ReactionPicture(const ReactionPicture&) = delete;
    ReactionPicture& operator=(const ReactionPicture&) = delete;

    const ReactionPtr& reaction() const { return reaction_; }
    const QList<int>& unknowns() const { return unknowns_; }
    QColor color() const { return color_; }
    double fontPx() const { return fontPx_; }
    double maxWidth() const { return maxWidth_; }

    QSizeF size() const { return size_; }
    // Paints with the top-left corner at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft = {}) const;

    // The laid-out equation of a plain reaction, else nullptr.
    const RichText* text() const { return text_.get(); }
    // The diagram of a chain reaction, else nullptr.
    const ChainDiagram* diagram() const { return diagram_.get(); }

private:
    ReactionPtr reaction_;
    QList<int> unknowns_;
    QColor color_;
    double fontPx_;
    double maxWidth_;
    QSizeF size_;
    // Where the drawn part of a chain's diagram begins within its layout.
    QPointF inkOrigin_;
    std::unique_ptr<RichText> text_;
    std::unique_ptr<ChainDiagram> diagram_;
};

using ReactionPicturePtr = std::shared_ptr<const ReactionPicture>;

// The picture of a reaction as it is stored (placeholder groups stay names).
ReactionPicturePtr pictureBody(const ReactionPtr& reaction, int seed, QColor color = Qt::black,
                               double fontPx = 30, double maxWidth = 1400);

// The PNG bytes of a reaction's picture: one concrete form of the reaction
// (its placeholder groups filled from a generator seeded with `seed`) drawn in
// black at 30 px, at most 1400 wide, on white with 22 px of padding, at three
// device pixels per pixel. Throws UserError when the image cannot be made.
QByteArray reactionToPng(const ReactionPtr& reaction, int seed);

}  // namespace zm
