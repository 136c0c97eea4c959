/*
 * Finds the substance under the pointer and works out the paths of extra links among the substance
 * frames. subFrames() turns cell rectangles into enlarged frames, which setFrames() stores;
 * down(), move() and up() then follow a drag across them, and up() returns a finished link when
 * the drag ends on another frame. Paths from pathOf() are kept until setFrames() sees a frame
 * change, so the frames have to be current before a path is requested.
 */
#include "app/chain_editor/link_mode_state.h"

#include <QLineF>
#include <cmath>

#include "app/chain/snake_route.h"

namespace zm {

namespace {

bool finite(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
           std::isfinite(r.bottom());
}

// The right and bottom edges are outside: in a frame from 0 to 10, x = 0 is a hit and x = 10 is
// not. A point on the border between two adjoining frames therefore belongs to one of them.
bool holds(const QRectF& r, QPointF p) {
    return r.left() <= p.x() && p.x() < r.right() && r.top() <= p.y() && p.y() < r.bottom();
}

// A shift of up to half a pixel on each side counts as the same place.
bool near(const QRectF& a, const QRectF& b) {
    return std::abs(a.left() - b.left()) <= 0.5 && std::abs(a.top() - b.top()) <= 0.5 &&
           std::abs(a.right() - b.right()) <= 0.5 && std::abs(a.bottom() - b.bottom()) <= 0.5;
}

}  // namespace

SubFrames subFrames(const QList<int>& uids, const QHash<int, QRectF>& cells) {
    SubFrames out;
    out.reserve(uids.size());
    for (int uid : uids) {
        const auto it = cells.constFind(uid);
        if (it == cells.cend()) continue;
        const QRectF r = *it;
        // The finite test is needed besides the size test, since comparisons with NaN are false
        // and such a rectangle would pass as non-empty.
        if (!finite(r) || r.left() >= r.right() || r.top() >= r.bottom()) continue;
        out.append({uid, r.adjusted(-kFrameGrow, -kFrameGrow, kFrameGrow, kFrameGrow)});
    }
    return out;
}

QList<int> boardUids(const GeneticScreenState& state) {
    QList<int> out;
    for (const GNPtr& n : state.nodes())
        for (const GSubPtr& s : n->subs) out.append(s->uid);
    return out;
}

// The pointer leads into the list passed in, so it must not be used after that list is changed or
// destroyed.
const QRectF* frameOf(const SubFrames& frames, int uid) {
    for (const SubFrame& f : frames)
        if (f.uid == uid) return &f.rect;
    return nullptr;
}

std::optional<QRectF> unionRect(const SubFrames& frames) {
    if (frames.isEmpty()) return std::nullopt;
    QRectF u = frames.first().rect;
    for (const SubFrame& f : frames) u = u.united(f.rect);
    return u;
}

// Where frames overlap, the smallest wins, so a small one stays reachable over a large one: 30 by
// 20 (600) beats 100 by 40 (4000). With equal areas the earlier frame is kept.
std::optional<int> hitSub(const SubFrames& frames, QPointF p, std::optional<int> exclude) {
    std::optional<int> best;
    double bestArea = 0;
    for (const SubFrame& f : frames) {
        if (exclude && f.uid == *exclude) continue;
        if (!holds(f.rect, p)) continue;
        const double area = f.rect.width() * f.rect.height();
        if (!best || area < bestArea) {
            best = f.uid;
            bestArea = area;
        }
    }
    return best;
}

// Frames that merely touch along an edge do not overlap.
bool framesOverlap(const QRectF& a, const QRectF& b) {
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

// Frames are matched by uid, so a different order alone does not make the lists differ.
bool sameFrames(const SubFrames& a, const SubFrames& b) {
    if (a.size() != b.size()) return false;
    for (const SubFrame& f : a) {
        const QRectF* other = frameOf(b, f.uid);
        if (!other || !near(f.rect, *other)) return false;
    }
    return true;
}

// Styles other than 1 and 2 keep the default ends and no bend. For these two, a side the trail
// does not settle falls back to the one facing the other frame's centre. The bend comes last
// because it depends on the chosen exit side.
LinkEnds linkEndsFromTrail(int style, const QRectF& a, const QRectF& b, const LinkPath& trail) {
    if (style != 1 && style != 2) return {};
    LinkEnds e;
    e.fromSide = exitSide(a, trail).value_or(sideToward(a, b.center()));
    e.toSide = entrySide(b, trail).value_or(sideToward(b, a.center()));
    e.bend = bendFromTrail(trail, a, e.fromSide);
    return e;
}

// An empty path means there is nothing to draw: an end has no frame, or in style 4 the two frames
// overlap. When style 4 finds no route of at least two points around the other frames,
// linkPoints() supplies the path instead.
LinkPath linkPathAmong(const SubFrames& frames, int fromUid, int toUid, int style, int fromSide,
                       int toSide, std::optional<double> bend) {
    const QRectF* a = frameOf(frames, fromUid);
    const QRectF* b = frameOf(frames, toUid);
    if (!a || !b) return {};
    if (style == 4) {
        if (framesOverlap(*a, *b)) return {};
        QList<QRectF> obstacles;
        for (const SubFrame& f : frames)
            if (f.uid != fromUid && f.uid != toUid) obstacles.append(f.rect);
        LinkPath snake = snakeLinkPoints(*a, *b, obstacles);
        if (snake.size() >= 2) return snake;
    }
    return linkPoints(*a, *b, bend, unionRect(frames), fromSide, toSide, style);
}

GL newLink(int fromUid, int toUid, int style, const QRectF& a, const QRectF& b,
           const LinkPath& trail) {
    const LinkEnds ends = linkEndsFromTrail(style, a, b, trail);
    GL link;
    link.fromUid = fromUid;
    link.toUid = toUid;
    link.style = style;
    link.fromSide = ends.fromSide;
    link.toSide = ends.toSide;
    link.bend = ends.bend;
    return link;
}

// Makes two comparisons of different strictness. A shift of 0.3 pixels returns false, as too small
// to report, yet still clears the kept paths, because they were computed from the old rectangles.
// Both must run before frames_ is replaced.
bool LinkModeState::setFrames(SubFrames frames) {
    const bool moved = !sameFrames(frames, frames_);
    bool differ = frames.size() != frames_.size();
    for (int i = 0; !differ && i < frames.size(); ++i)
        differ = frames[i].uid != frames_[i].uid || frames[i].rect != frames_[i].rect;
    if (differ) paths_.clear();
    frames_ = std::move(frames);
    return moved;
}

// A press outside the frames leaves the trail empty, and move() and up() then do nothing with the
// drag.
void LinkModeState::down(QPointF p) {
    dragFrom = hitSub(frames_, p);
    dragOver.reset();
    trail.clear();
    if (dragFrom) trail.append(p);
}

bool LinkModeState::move(QPointF p) {
    if (!dragFrom || trail.isEmpty()) return false;
    // Measured from the last kept point, so slow movement still adds up: with steps of 1 pixel in
    // a line, every second step adds a point.
    if (QLineF(trail.last(), p).length() < 2) return false;
    trail.append(p);
    dragOver = hitSub(frames_, p, dragFrom);
    return true;
}

LinkModeState::Release LinkModeState::up(QPointF p, int style) {
    const std::optional<int> start = dragFrom;
    // Start and trail are copied first because clearDrag() empties them; clearing at once ends the
    // drag on every return path below.
    const LinkPath drawn = trail;
    clearDrag();
    // A press released without a kept movement has a single point and makes no link.
    if (!start || drawn.size() < 2) return {};
    const std::optional<int> end = hitSub(frames_, p, start);
    if (!end) return {LinkRelease::Outside, {}};
    const QRectF* a = frameOf(frames_, *start);
    const QRectF* b = frameOf(frames_, *end);
    // The start frame may have gone if the frames were replaced during the drag, so it is checked;
    // the end was just found in the same list.
    if (!a || framesOverlap(*a, *b)) return {};
    return {LinkRelease::Added, newLink(*start, *end, style, *a, *b, drawn)};
}

void LinkModeState::clearDrag() {
    dragFrom.reset();
    dragOver.reset();
    trail.clear();
}

// Labels and direction are left out, as they do not affect the path. The bend is written with 17
// digits, enough to tell any two doubles apart, so links with slightly different bends do not
// share a path.
QString LinkModeState::pathKey(const GL& l) {
    return QString::number(l.fromUid) + '>' + QString::number(l.toUid) + '/' +
           QString::number(l.style) + '/' + QString::number(l.fromSide) + '/' +
           QString::number(l.toSide) + '/' +
           (l.bend ? QString::number(*l.bend, 'g', 17) : QStringLiteral("-"));
}

LinkPath LinkModeState::compute(const GL& l) {
    ++computed_;
    return linkPathAmong(frames_, l.fromUid, l.toUid, l.style, l.fromSide, l.toSide, l.bend);
}

LinkPath LinkModeState::pathOf(const GL& link) {
    const QString key = pathKey(link);
    auto it = paths_.constFind(key);
    if (it == paths_.cend()) it = paths_.insert(key, compute(link));
    return *it;
}

// Gives nothing until the pointer is over another frame, and refuses overlapping frames as up()
// does, so a link that release would reject is not shown.
std::optional<LinkModeState::Preview> LinkModeState::preview(int style) {
    if (!dragging() || !dragOver) return std::nullopt;
    const QRectF* a = frameOf(frames_, *dragFrom);
    const QRectF* b = frameOf(frames_, *dragOver);
    if (!a || !b || framesOverlap(*a, *b)) return std::nullopt;
    const GL link = newLink(*dragFrom, *dragOver, style, *a, *b, trail);
    // The orthogonal styles follow the trail and cost no search, so they are
    // not kept; the others change only with the frame under the pointer.
    if (style == 1 || style == 2) return Preview{link, compute(link)};
    return Preview{link, pathOf(link)};
}

}  // namespace zm
