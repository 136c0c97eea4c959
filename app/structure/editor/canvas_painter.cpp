/*
 * Turns a snapshot of the editor state into one painted frame and works out how little of it must
 * be painted again. CanvasScene::of takes the snapshot, planLayers converts it to pixel geometry,
 * and paintCanvas lays that down from back to front: background, grid and dots, guides, ring
 * preview, drawing, hint. With a CanvasCache the bottom layers come from one kept picture, and the
 * layouts of the drawing and the preview are kept until their structures change. canvasInk and
 * canvasChange use the same kept layouts, so measuring a frame and then painting it lays each
 * structure out once.
 */
#include "app/structure/editor/canvas_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "app/structure/structure_layout.h"
#include "app/structure/structure_painter.h"
#include "app/theme/zm_palette.h"

namespace zm {

namespace {

constexpr double kColumnStep = 0.8660254037844386;  // sqrt(3)/2 of a bond
constexpr double kHintFont = 15;

// Multiplies the opacity into the alpha the colour already has, so a translucent colour stays
// proportionally fainter: alpha 0.5 at opacity 0.4 gives 0.2.
QColor faded(const QColor& c, double opacity) {
    QColor out = c;
    out.setAlphaF(float(c.alphaF() * opacity));
    return out;
}

QFont hintFont() {
    QFont f;
    f.setPixelSize(int(kHintFont));
    return f;
}

// The part of the ring preview that is not already drawn: the new bonds and
// the atoms they join. The rest lies under the drawing itself.
Structure ghostPart(const Structure& drawing, const Structure& ghost) {
    QList<Bond> bonds;
    QSet<qint64> ends;
    for (const Bond& b : ghost.bonds()) {
        // Bonds are matched by atom ids, so the ghost must use the drawing's ids for the atoms
        // they share. For a six-membered ring laid on an existing bond, that bond is skipped and
        // five are kept; their ends are still all six atoms, so no kept bond lacks an end.
        if (drawing.bondBetween(b.startAtom, b.endAtom)) continue;
        bonds << b;
        ends << b.startAtom << b.endAtom;
    }
    QList<Atom> atoms;
    for (const Atom& a : ghost.atoms())
        if (ends.contains(a.id)) atoms << a;
    return Structure(atoms, bonds, ghost.style(), ghost.aromaticCircle());
}

// One soft dot, drawn once and stamped over the lattice.
const QImage& dotSprite(double radius, const QColor& colour) {
    // The statics hold a single sprite for the whole process. Asking for another radius or colour
    // replaces it, so the returned reference must be used before the next call.
    static QImage sprite;
    static double spriteRadius = -1;
    static QRgb spriteColour = 0;
    if (radius != spriteRadius || colour.rgba() != spriteColour || sprite.isNull()) {
        // The two extra pixels leave a margin for the antialiased rim: radius 1.6 gives a side of
        // 4 + 2 = 6, with the circle centred at (3, 3).
        const int side = int(std::ceil(2 * radius)) + 2;
        sprite = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
        spriteRadius = radius;
        spriteColour = colour.rgba();
    }
    return sprite;
}

}  // namespace

QString emptyCanvasHint() {
    return QStringLiteral(
        "Bog' chizish uchun shu yerda sudrang yoki o'ng tomondan tayyor birikmani tanlang");
}

CanvasScene CanvasScene::of(const EditorState& st, QColor color, QColor accent, QColor background) {
    CanvasScene c;
    c.s = st.shown();
    // The ghost is compared with the same shown() structure that becomes s, so a bond is left out
    // of it exactly when s draws that bond itself.
    if (st.ringGhost) c.ghost = ghostPart(st.shown(), *st.ringGhost);
    c.scale = st.scale;
    c.origin = st.origin;
    c.color = color;
    c.accent = accent;
    c.background = background;
    if (st.selected) c.selected.insert(*st.selected);
    c.hoverAtom = st.hoverAtom;
    c.hoverBond = st.hoverBond;
    c.empty = st.blank();
    c.ruler = st.ruler;
    c.guides = st.guides;
    return c;
}

namespace {

// The plan, with or without the fine grid and the dots (which a kept
// picture of the background already holds).
CanvasPlan planLayers(const CanvasScene& sc, QSizeF size, bool backdrop) {
    CanvasPlan plan;
    const double w = size.width(), h = size.height();
    const double scale = sc.scale;
    const QPointF o = sc.origin;
    plan.dark = relativeLuminance(sc.color) > 0.5;

    if (backdrop && sc.ruler) {
        // Quarter-unit lines are used only while they are at least 7 px apart, that is from scale
        // 28 up; below that the step doubles to half a unit.
        const double g = 0.25 * scale >= 7 ? 0.25 : 0.5;
        plan.gridStep = g;
        plan.minorOpacity = plan.dark ? 0.16 : 0.10;
        plan.unitOpacity = plan.dark ? 0.28 : 0.18;
        auto whole = [g](int i) {
            const double v = i * g;
            return std::abs(v - std::round(v)) < 1e-9;
        };
        // Range of line indices that covers the canvas, counted from the model's origin, so lines
        // stay fixed to the model when the view moves. With origin x 100, scale 40 and step 0.25,
        // x0 is -100 / 40 / 0.25 = -10, and that line falls at 100 - 10 * 10 = 0.
        const int x0 = int(std::floor((0 - o.x()) / scale / g));
        const int x1 = int(std::ceil((w - o.x()) / scale / g));
        for (int i = x0; i <= x1; ++i) {
            const double x = o.x() + i * g * scale;
            (whole(i) ? plan.unitLines : plan.minorLines) << QLineF(x, 0, x, h);
        }
        const int y0 = int(std::floor((0 - o.y()) / scale / g));
        const int y1 = int(std::ceil((h - o.y()) / scale / g));
        for (int i = y0; i <= y1; ++i) {
            const double y = o.y() + i * g * scale;
            (whole(i) ? plan.unitLines : plan.minorLines) << QLineF(0, y, w, y);
        }
    }

    if (backdrop && 0.5 * scale > 8) {
        plan.dotRadius = scale > 60 ? 1.9 : 1.6;
        if (plan.dark)
            plan.dotOpacity = scale > 30 ? 0.5 : 0.4;
        else
            plan.dotOpacity = scale > 30 ? 0.34 : 0.26;
        // Columns lie sqrt(3)/2 bond apart and rows half a bond apart; keeping only the places
        // where i + j is even makes a triangular lattice. From one dot, both (1, 1) and (0, 2) are
        // exactly one bond away, so bonds at multiples of 60 degrees from the vertical end on
        // dots.
        const double e = kColumnStep * scale, c = 0.5 * scale;
        // One more column and row on each side than the canvas spans, so that dots centred just
        // outside still show their inner part at the edge.
        const int i0 = int(std::floor(-o.x() / e)) - 1, i1 = int(std::ceil((w - o.x()) / e)) + 1;
        const int j0 = int(std::floor(-o.y() / c)) - 1, j1 = int(std::ceil((h - o.y()) / c)) + 1;
        plan.dots.reserve((i1 - i0 + 1) * (j1 - j0 + 2) / 2);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if ((i + j) % 2 == 0) plan.dots << QPointF(o.x() + i * e, o.y() + j * c);
    }

    for (const AlignGuide& g : sc.guides) {
        if (g.vertical) {
            const double x = o.x() + g.v * scale;
            plan.guideLines << QLineF(x, 0, x, h);
        } else {
            const double y = o.y() + g.v * scale;
            plan.guideLines << QLineF(0, y, w, y);
        }
    }

    // The ghost can be present yet empty, when the drawing already has each of its bonds; nothing
    // is planned for it then.
    plan.ghost = sc.ghost && !sc.ghost->isEmpty();

    if (sc.empty) {
        const QFont font = hintFont();
        // Leaves 20 px free on either side of a narrow canvas and stops growing at 520 px: a width
        // of 300 gives lines of 260. On a canvas under 40 px this goes negative, which the lower
        // bound of 1 at setLineWidth catches.
        const double maxWidth = std::min(w - 40, 520.0);
        QTextLayout layout(emptyCanvasHint(), font);
        QTextOption opt(Qt::AlignHCenter);
        opt.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        double textWidth = 0, textHeight = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(1.0, maxWidth));
            textWidth = std::max(textWidth, line.naturalTextWidth());
            textHeight += line.height();
            // The space at which a line was broken belongs to that line; trimming it keeps it from
            // shifting the centred text.
            plan.hintLines << emptyCanvasHint().mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // The box is as wide as the widest line, not as maxWidth, and starts 40 px below the
        // middle of the canvas.
        plan.hintRect = QRectF((w - textWidth) / 2, h / 2 + 40, textWidth, textHeight);
    }
    return plan;
}

}  // namespace

CanvasPlan planCanvas(const CanvasScene& sc, QSizeF size) {
    // Includes the backdrop layers, so the plan describes the whole frame whether or not a cache
    // would supply part of it.
    return planLayers(sc, size, true);
}

QList<QLineF> bondIconLines(QSizeF size, int order) {
    const double x1 = 0.22 * size.width(), x2 = 0.78 * size.width(), mid = size.height() / 2;
    // Offsets of the strokes from the tile's middle line, in pixels that do not scale with the
    // tile. In a tile 40 high, order 2 gives strokes at y 17.5 and 22.5. An order other than 1 or
    // 2 gets three strokes.
    QList<double> offsets;
    if (order == 1)
        offsets = {0};
    else if (order == 2)
        offsets = {-2.5, 2.5};
    else
        offsets = {-5, 0, 5};
    QList<QLineF> lines;
    for (double o : offsets) lines << QLineF(x1, mid + o, x2, mid + o);
    return lines;
}

void paintBondIcon(QPainter& p, QSizeF size, int order, QColor color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLines(bondIconLines(size, order));
    p.restore();
}

namespace {

// Layers 1 and 2: the fine grid and the dot lattice over the background.
void paintBackdrop(QPainter& p, const CanvasScene& sc, const CanvasPlan& plan, QSizeF size) {
    if (sc.background.isValid()) p.fillRect(QRectF(QPointF(0, 0), size), sc.background);

    if (!plan.minorLines.isEmpty() || !plan.unitLines.isEmpty()) {
        // Without antialiasing a one-pixel line stays sharp instead of spreading over two pixel
        // columns. Unit lines go last, so they lie over the finer ones.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(faded(sc.accent, plan.minorOpacity), 1.0));
        p.drawLines(plan.minorLines);
        p.setPen(QPen(faded(sc.accent, plan.unitOpacity), 1.0));
        p.drawLines(plan.unitLines);
    }

    if (!plan.dots.isEmpty()) {
        // Stamping one antialiased dot is far cheaper than a thousand ellipses.
        const QImage& dot = dotSprite(plan.dotRadius, faded(sc.color, plan.dotOpacity));
        // Plan dots are centres, while drawImage takes the top left corner, hence the shift by
        // half the sprite.
        const QPointF half(dot.width() / 2.0, dot.height() / 2.0);
        for (const QPointF& d : plan.dots) p.drawImage(d - half, dot);
    }
}

}  // namespace

void CanvasCache::clear() {
    // The counters are left alone, as they count over the cache's whole life. The kept fonts need
    // no reset here: with `of` empty, the next get() makes a new layout and voids the font itself.
    backdropKey_.reset();
    backdrop_ = QImage();
    ghost_.of.reset();
    ghost_.layout = {};
    drawing_.of.reset();
    drawing_.layout = {};
}

const StructureLayout& CanvasCache::KeptLayout::get(const Structure& s) {
    // Equal structures share their lists, so the usual comparison is of two
    // pointers.
    if (!of || !(*of == s)) {
        layout = layoutStructure(s);
        of = s;
        // The font was fitted to the old layout's labels. No real unit equals -1, so the next
        // fontAt measures again; that is why get() has to come before fontAt().
        fontUnit = -1;
        ++made;
    }
    return layout;
}

double CanvasCache::KeptLayout::fontAt(double unit) {
    // Fitting the font measures every label: kept for the scale.
    if (fontUnit != unit) {
        font = paint_detail::layoutFont(layout, unit);
        fontUnit = unit;
    }
    return font;
}

namespace {

// Where a layout's ink can go on the canvas: its atoms' extent, grown by what
// labels at the largest font the painting may choose stick out, and by
// highlight discs and bands, double bonds, wedges and antialiasing.
QRectF inkOf(const StructureLayout& layout, const CanvasScene& sc) {
    if (layout.atoms.isEmpty()) return {};
    // The corners are normalized below, because QRectF expects the top left one first. At scale 40
    // each side then grows by 20 + 24 = 44 px plus the label overflow, so even a lone atom, whose
    // extent is a point, gets an area.
    const QPointF a = sc.toPx(layout.minX, layout.minY), b = sc.toPx(layout.maxX, layout.maxY);
    const LabelOverflow over = labelOverflow(layout, sc.scale, std::max(0.42 * sc.scale, 8.0));
    const double edge = 0.5 * sc.scale;  // the overflow counts from half a bond out
    const double grow = 0.5 * sc.scale + 4;
    return QRectF(a, b).normalized().adjusted(-(edge + over.left + grow), -(edge + over.top + grow),
                                              edge + over.right + grow, edge + over.bottom + grow);
}

}  // namespace

QRectF canvasInk(const CanvasScene& sc, CanvasCache* cache) {
    // With a cache this also lays out a changed structure into it, ready for paintCanvas to use
    // for the same scene.
    QRectF ink = cache ? inkOf(cache->drawing_.get(sc.s), sc) : inkOf(layoutStructure(sc.s), sc);
    if (sc.ghost && !sc.ghost->isEmpty()) {
        const QRectF g =
            cache ? inkOf(cache->ghost_.get(*sc.ghost), sc) : inkOf(layoutStructure(*sc.ghost), sc);
        ink = ink.isEmpty() ? g : ink.united(g);
    }
    return ink;
}

QRect canvasChange(const CanvasScene& before, const QRectF& beforeInk, const CanvasScene& after,
                   QSizeF size, CanvasCache* cache) {
    const QRect all(QPoint(0, 0),
                    QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    // What lies across the whole canvas.
    const bool sameBack = before.scale == after.scale && before.origin == after.origin &&
                          before.color == after.color && before.accent == after.accent &&
                          before.background == after.background && before.ruler == after.ruler;
    // Guides and the hint count even when both scenes agree on them: as long as the new frame
    // shows either, the whole canvas is painted.
    if (!sameBack || before.guides != after.guides || !after.guides.isEmpty() ||
        before.empty != after.empty || after.empty)
        return all;
    const bool sameInk = before.s == after.s && before.ghost == after.ghost &&
                         before.selected == after.selected && before.hoverAtom == after.hoverAtom &&
                         before.hoverBond == after.hoverBond;
    if (sameInk) return {};
    // Only the new scene is measured here. The cache keeps one layout for the drawing and one for
    // the ghost, so measuring the old scene too would push out the layouts the coming paint needs;
    // its ink is therefore handed in.
    const QRectF now = canvasInk(after, cache);
    const QRectF changed = beforeInk.isEmpty() ? now
                           : now.isEmpty()     ? beforeInk
                                               : beforeInk.united(now);
    // Rounding goes outwards to whole pixels, so antialiased edges are not cut off, and ink beyond
    // the canvas is dropped.
    return changed.toAlignedRect().intersected(all);
}

void paintCanvas(QPainter& p, const CanvasScene& sc, QSizeF size, CanvasCache* cache) {
    // A cached picture is laid down pixel for pixel, so only where the
    // painter does not scale or turn.
    if (cache && (p.transform().type() > QTransform::TxTranslate || !p.device())) cache = nullptr;
    // With a cache the grid and dots are left out of this plan, since the kept picture holds them;
    // they are planned below only when that picture has to be made. The cache must be ruled out
    // before this point, or they would be missing from the frame.
    const CanvasPlan plan = planLayers(sc, size, !cache);
    p.save();
    if (cache) {
        // The picture is made in device pixels, so it stays sharp on scaled screens: 801 x 600 at
        // ratio 1.25 becomes 1002 x 750. Whatever paintBackdrop reads from the scene must also be
        // in the key, or a stale picture would be shown after it changes.
        const double dpr = p.device()->devicePixelRatioF();
        const CanvasCache::BackdropKey key{
            QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
            sc.scale,
            sc.origin,
            sc.color.rgba(),
            sc.accent.rgba(),
            sc.background.isValid() ? sc.background.rgba() : 0u,
            sc.background.isValid(),
            sc.ruler};
        if (cache->backdropKey_ != key) {
            const CanvasPlan layers = planLayers(sc, size, true);
            // Over an opaque background the picture needs no alpha: laying it
            // down is then a plain copy.
            const bool opaque = sc.background.isValid() && sc.background.alpha() == 255;
            cache->backdrop_ = QImage(
                key.pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            // Set before the painter is opened, so that paintBackdrop can draw in the same logical
            // coordinates as on the canvas itself.
            cache->backdrop_.setDevicePixelRatio(dpr);
            // A new QImage holds undefined pixels. The opaque picture gets its first paint from
            // the background fill instead.
            if (!opaque) cache->backdrop_.fill(Qt::transparent);
            QPainter bp(&cache->backdrop_);
            paintBackdrop(bp, sc, layers, size);
            bp.end();
            cache->backdropKey_ = key;
            ++cache->backdropsMade_;
        }
        p.drawImage(QPointF(0, 0), cache->backdrop_);
    } else {
        paintBackdrop(p, sc, plan, size);
    }

    if (!plan.guideLines.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(faded(sc.accent, 0.85), 1.4));
        p.drawLines(plan.guideLines);
    }

    const LayoutToCanvas toPx = [&sc](double x, double y) { return sc.toPx(x, y); };
    if (plan.ghost) {
        StructurePaintOptions ghost;
        // Translucent ink is several times slower to stroke: over a known
        // background the same shade is laid down opaque.
        ghost.color = sc.background.isValid() ? overlay(faded(sc.accent, 0.45), sc.background)
                                              : faded(sc.accent, 0.45);
        ghost.highlightColor = QColor::fromRgba(0xFF0E8F76u);
        if (cache) {
            // The preview follows the pointer in steps of the lattice: its
            // layout is made again only when it moves to another place.
            const StructureLayout& layout = cache->ghost_.get(*sc.ghost);
            // Passing the kept font spares paintLayout from fitting it to the labels again.
            ghost.labelFont = cache->ghost_.fontAt(sc.scale);
            paintLayout(p, layout, toPx, ghost, sc.scale);
        } else {
            paintLayout(p, layoutStructure(*sc.ghost), toPx, ghost, sc.scale);
        }
    }

    StructurePaintOptions ink;
    ink.color = sc.color;
    // Selected and hovered atoms go into one set and get the same highlight, so hovering over the
    // selected atom adds nothing.
    ink.highlightAtoms = sc.selected;
    if (sc.hoverAtom) ink.highlightAtoms.insert(*sc.hoverAtom);
    if (sc.hoverBond) ink.highlightBonds.insert(*sc.hoverBond);
    ink.highlightColor = sc.accent;
    if (cache) {
        const StructureLayout& layout = cache->drawing_.get(sc.s);
        ink.labelFont = cache->drawing_.fontAt(sc.scale);
        paintLayout(p, layout, toPx, ink, sc.scale);
    } else
        paintLayout(p, layoutStructure(sc.s), toPx, ink, sc.scale);

    if (!plan.hintLines.isEmpty()) {
        // The same font as in planLayers, so the lines fit the box measured there.
        const QFont font = hintFont();
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(faded(sc.color, 0.4));
        double y = plan.hintRect.top();
        for (const QString& line : plan.hintLines) {
            p.drawText(QRectF(plan.hintRect.left(), y, plan.hintRect.width(), fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, line);
            y += fm.height();
        }
    }
    p.restore();
}

}  // namespace zm
