#pragma once
// The rules of drawing extra links on the chain board, apart from any widget:
// the substance frames (each cell's rectangle grown by 6, keyed by uid, in
// board order), which frame lies under a point, the press-drag-release
// gesture with its acceptance rules, and the paths of links and of the drag
// preview.
//
// Frames come from the board's last layout, so they change only when the
// board is laid out again. A link's path depends only on the frames and the
// link, so it is kept until either changes; the preview of the straight,
// around and snake styles depends only on the frame under the pointer, so a
// drag searches the grid once per frame it enters, not once per move.

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

#include "app/chain/link_geometry.h"
#include "app/chain_editor/genetic_screen_state.h"

namespace zm {

// How far a substance's frame reaches beyond its cell on every side.
inline constexpr double kFrameGrow = 6;

struct SubFrame {
    int uid = 0;
    QRectF rect;
};
// Frames in the order of the board's substances: the root's, then each
// arrow's child in turn, depth first.
using SubFrames = QList<SubFrame>;

// The frames of the cells, in the order of uids; a cell that is missing, not
// finite or empty has no frame.
SubFrames subFrames(const QList<int>& uids, const QHash<int, QRectF>& cells);
// The uids of every substance of the board, in board order.
QList<int> boardUids(const GeneticScreenState& state);

const QRectF* frameOf(const SubFrames& frames, int uid);
// The smallest rectangle around every frame; none without frames.
std::optional<QRectF> unionRect(const SubFrames& frames);
// The frame holding the point (left and top inclusive, right and bottom not),
// other than exclude; the smallest wins, the first of equal areas.
std::optional<int> hitSub(const SubFrames& frames, QPointF p, std::optional<int> exclude = {});
// Strict overlap: frames that only touch do not overlap.
bool framesOverlap(const QRectF& a, const QRectF& b);
// As many frames, each edge of each within 0.5 of the other's.
bool sameFrames(const SubFrames& a, const SubFrames& b);

// Sides and bend of a new link dragged from frame a to frame b: the straight,
// around and snake styles leave right and enter left without a bend; the
// orthogonal ones read both sides and the bend from the trail.
struct LinkEnds {
    int fromSide = 0;
    int toSide = 1;
    std::optional<double> bend{};
};
LinkEnds linkEndsFromTrail(int style, const QRectF& a, const QRectF& b, const LinkPath& trail);
// The link a drag from frame a to frame b adds: no labels, not reversed.
GL newLink(int fromUid, int toUid, int style, const QRectF& a, const QRectF& b,
           const LinkPath& trail);

// The path of a link among the frames, computed afresh: a snake route around
// every other frame for style 4 (the preferred path when none is found), the
// preferred path of its style otherwise. Empty when an end has no frame or
// the two frames overlap.
LinkPath linkPathAmong(const SubFrames& frames, int fromUid, int toUid, int style, int fromSide,
                       int toSide, std::optional<double> bend);

// What a release did.
enum class LinkRelease {
    Nothing,  // no drag, a click, or the end overlaps the start
    Outside,  // released outside every other frame: the teacher is told
    Added,
};

class LinkModeState {
public:
    // The frames of the newest layout; true when any moved by more than 0.5
    // (or the set of frames changed). Cached paths are dropped whenever the
    // frames differ at all.
    bool setFrames(SubFrames frames);
    const SubFrames& frames() const { return frames_; }

    // The gesture. move answers whether the drag grew (and wants a repaint).
    void down(QPointF p);
    bool move(QPointF p);
    struct Release {
        LinkRelease kind = LinkRelease::Nothing;
        GL link{};
    };
    Release up(QPointF p, int style);
    void clearDrag();

    std::optional<int> dragFrom;
    std::optional<int> dragOver;
    LinkPath trail;
    bool dragging() const { return dragFrom && trail.size() >= 2; }

    // A link's path among the present frames, kept until the frames or the
    // link change.
    LinkPath pathOf(const GL& link);
    // The link a release would add now, and its path; none when the pointer
    // is over no frame or over one that overlaps the start.
    struct Preview {
        GL link;
        LinkPath path;
    };
    std::optional<Preview> preview(int style);

    // How many paths were computed rather than taken from the cache.
    int pathsComputed() const { return computed_; }

private:
    LinkPath compute(const GL& link);
    static QString pathKey(const GL& link);

    SubFrames frames_;
    QHash<QString, LinkPath> paths_;
    int computed_ = 0;
};

}  // namespace zm
