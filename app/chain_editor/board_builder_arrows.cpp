/*
 * Builds the chain board's arrows. hArrow and forkArrow each turn a piece of the model into an
 * ArrowSpec of labels, direction and callbacks, and arrowCell makes the layout element from it.
 * The work has two phases: labels are measured and the width fixed at once, because the layout
 * needs a size, while the scene items are set up in the leaf's callback, which needs the final
 * transform. The callbacks hold edges and nodes weakly, so an action on one that is gone does
 * nothing.
 */
#include "app/chain_editor/board_builder.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/chain/chain_branches.h"
#include "app/chain_editor/board_item.h"
#include "app/chain_editor/board_labels.h"
#include "app/chain_editor/board_paint.h"
#include "app/reaction/rich_text.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"

namespace zm {

using namespace board_detail;

namespace {

// The shaft is drawn at half this height, y 42, and the label and tip offsets in arrowCell are
// counted from it, so these numbers have to change together.
constexpr double kArrowHeight = 84;

}  // namespace

ChainElementPtr BoardBuilder::arrowCell(ArrowSpec a) {
    // Room kept free of text at the head end: 30 for the 26 wide flip button and a gap of 4, 8 for
    // a movable arrow without a flip action, and none for a fixed one.
    const double tip = a.movable && a.onFlip ? 30 : a.movable ? 8 : 0;
    QString textKey;
    std::shared_ptr<RichText> top, bottom;
    if (!a.top.isEmpty()) {
        const TextSpan span = labelSpans(a.top, ink_, pal_);
        appendSpanKey(textKey, span);
        top = laidText(span);
    }
    // The separator is added even when a list is empty, so a label above the line and the same
    // label below it give different keys.
    textKey += QChar(4);
    if (!a.bottom.isEmpty()) {
        const TextSpan span = labelSpans(a.bottom, ink_, pal_);
        appendSpanKey(textKey, span);
        bottom = laidText(span);
    }
    const double tw = top ? top->naturalWidth() : 0, bw = bottom ? bottom->naturalWidth() : 0;
    // The wider label sets the width. Labels of 60 and 40 on an arrow that can flip give 60 + 14 +
    // 30 = 104, while a fixed arrow without labels gets the minimum of 58. The extra length is
    // added after the minimum, so it lengthens short arrows too.
    const double w = std::max(std::max(tw, bw) + 14 + tip, 58.0) + a.extra;
    const QSizeF size(w, kArrowHeight);
    b_.arrowWidths_.insert(a.key, w);
    const QColor accent = accent_, surface = rgba(pal_.surface), line = rgba(pal_.line),
                 muted = rgba(pal_.inkSoft), onAccent = rgba(pal_.onAccent);
    GItems items = a.top + a.bottom;
    // Starting from false for an empty list keeps an arrow without labels from counting as
    // unknown. One known item is enough to clear the flag, and the letter shown is that of the
    // first item, top labels first.
    bool allUnknown = !items.isEmpty();
    for (const GItemPtr& i : items) allUnknown = allUnknown && i->unknown;
    const QString letter = allUnknown ? items.first()->letter : QString();
    auto cell = leaf(size, [=, this](const QTransform& t, QSizeF) {
        BoardItem* body = itemFor(a.key);
        // The reserved room moves to whichever end carries the head, and the labels are centred in
        // what remains.
        const double leftInset = a.headLeft ? tip : 0, rightInset = a.headLeft ? 0 : tip;
        const QString look =
            QStringLiteral("%1/%2/%3/").arg(leftInset).arg(rightInset).arg(accent.rgba()) + textKey;
        body->setup(
            size, look,
            [=](QPainter& p, const BoardItem& self) {
                const double cw = self.size().width();
                QPen pen(accent, kLine);
                pen.setCapStyle(Qt::RoundCap);
                antialias(p);
                p.setPen(pen);
                p.drawLine(QPointF(0, 42), QPointF(cw, 42));
                const double span = cw - leftInset - rightInset;
                auto paintUpright = [&](const std::shared_ptr<RichText>& text, double y) {
                    const QSizeF ts(text->naturalWidth(), text->size().height());
                    const QRectF r(leftInset + (span - ts.width()) / 2, y, ts.width(), ts.height());
                    const QTransform m = p.worldTransform();
                    // Dividing by the length of the first matrix row removes the zoom, so flipFor
                    // receives the cosine of the rotation alone. The test for zero guards that
                    // division.
                    const double s = std::hypot(m.m11(), m.m12());
                    p.save();
                    if (s > 0 && Upright::flipFor(m.m11() / s, false)) {
                        // Half a turn about the label's own centre keeps its rectangle in place,
                        // so the text stays on its side of the shaft in the arrow's coordinates.
                        p.translate(r.center());
                        p.rotate(180);
                        p.translate(-r.center());
                    }
                    text->paint(p, r.topLeft());
                    p.restore();
                };
                // The top label ends at y 39, 3 above the shaft, and grows upwards with its
                // height. The bottom one starts at 46 and grows downwards.
                if (top) paintUpright(top, kArrowHeight - 45 - top->size().height());
                if (bottom) paintUpright(bottom, 46);
            },
            a.onEdit, a.hint);
        put(body, t, {}, 1);
        if (a.movable && a.onFlip) {
            BoardItem* tipItem = itemFor(a.key + QStringLiteral("_flip2"));
            tipItem->setOnDrag(a.onDrag);
            const bool headLeft = a.headLeft;
            tipItem->setup(
                QSizeF(26, 26),
                QStringLiteral("%1/%2/%3").arg(headLeft).arg(accent.rgba()).arg(surface.rgba()),
                [=](QPainter& p, const BoardItem& self) {
                    const QRectF r(QPointF(0, 0), self.size());
                    if (self.hovered()) {
                        QColor glow = accent;
                        glow.setAlphaF(0.35);
                        paintCircle(p, r.adjusted(-3, -3, 3, 3), glow, glow, 0);
                    }
                    paintCircle(p, r, surface, accent, 1.5);
                    paintIcon(p, r,
                              headLeft ? QStringLiteral("arrow_back_ios_new")
                                       : QStringLiteral("arrow_forward_ios"),
                              accent, 14);
                },
                a.onFlip, QStringLiteral("Strelka yo'nalishini almashtirish"));
            tipItem->setBeat(true);
            // At y 29 the 26 high button has its centre on the shaft at 42. Its z of 4 puts it
            // over the body, so it takes the clicks and drags at the head.
            put(tipItem, t, QPointF(a.headLeft ? 0 : size.width() - 26, 29), 4);
        }
        // Two buttons of 22 with a gap of 6 take 50, centred on the arrow. For a width of 104 they
        // start at 27 and 55; at the minimum of 58 there are still 4 left on each side. The y of
        // -11 sets them half above the cell's top edge.
        const double x0 = (size.width() - 50) / 2;
        BoardItem* edit = itemFor(a.key + QStringLiteral("_edit"));
        edit->setup(
            QSizeF(22, 22),
            QStringLiteral("%1/%2/%3").arg(accent.rgba()).arg(surface.rgba()).arg(line.rgba()),
            [=](QPainter& p, const BoardItem& self) {
                levelAbout(p, self.size());
                const QRectF r(QPointF(0, 0), self.size());
                paintCircle(p, r, surface, line, 1.3);
                paintIcon(p, r, QStringLiteral("edit"), accent, 13);
            },
            a.onEdit, a.hint);
        put(edit, t, QPointF(x0, -11), 4);
        BoardItem* unk = itemFor(a.key + QStringLiteral("_unk"));
        const QString dotText = allUnknown && !letter.isEmpty() ? letter : QStringLiteral("?");
        auto dot = laidText(TextSpan{
            dotText,
            styleOf(allUnknown && letter.size() >= 2 ? 9 : 13, 900, allUnknown ? onAccent : muted),
            {}});
        unk->setup(
            QSizeF(22, 22),
            dotText +
                QStringLiteral("/%1/%2/%3").arg(allUnknown).arg(accent.rgba()).arg(surface.rgba()),
            [=](QPainter& p, const BoardItem& self) {
                levelAbout(p, self.size());
                const QRectF r(QPointF(0, 0), self.size());
                paintCircle(p, r, allUnknown ? accent : surface, allUnknown ? accent : line, 1.3);
                dot->paint(
                    p, QPointF((22 - dot->size().width()) / 2, (22 - dot->size().height()) / 2));
            },
            a.onUnknown,
            allUnknown ? QStringLiteral("Strelka yozuvi noma'lum. Bekor qilish uchun bosing")
                       : QStringLiteral("Strelka yozuvini noma'lum qilish"));
        put(unk, t, QPointF(x0 + 28, -11), 4);
    });
    return std::make_shared<ChainArrow>(a.headLeft, cell);
}

ChainElementPtr BoardBuilder::hArrow(const GEPtr& e, int d, const QString& id) {
    std::weak_ptr<GE> weak = e;
    const QString key = QStringLiteral("g_edge_") + id;
    edgeKeys.insert(e.get(), key);
    ArrowSpec a;
    a.key = key;
    a.top = e->top;
    a.bottom = e->bottom;
    // Directions 1 and 3 have the head at the left end by default and rev swaps it: d 1 with rev
    // false gives true, d 1 with rev true gives false, and d 0 with rev true gives true.
    a.headLeft = (d == 1 || d == 3) != e->rev;
    a.onEdit = [board = &b_, weak] {
        if (GEPtr edge = weak.lock()) board->editEdge(edge);
    };
    a.onUnknown = [board = &b_, weak] {
        if (GEPtr edge = weak.lock()) board->unknownEdge(edge);
    };
    a.onFlip = [board = &b_, weak] {
        if (GEPtr edge = weak.lock()) board->flip(edge);
    };
    a.onDrag = [board = &b_, weak, d](QPointF p) {
        if (GEPtr edge = weak.lock()) board->dragAngle(edge, d, p);
    };
    a.hint = QStringLiteral("Strelka yozuvini yozish (shart: katalizator, harorat ...)");
    // The stored length counts only in manual length mode; otherwise the labels alone decide the
    // width.
    a.extra = st_.manualLen ? e->len : 0;
    return arrowCell(std::move(a));
}

ChainElementPtr BoardBuilder::forkArrow(const GNPtr& x, const QString& id) {
    std::weak_ptr<GN> weak = x;
    ArrowSpec a;
    a.key = QStringLiteral("g_fork_") + id;
    a.top = x->forkTop;
    a.bottom = x->forkBottom;
    // A fixed arrow reserves no tip room and gets no flip button, so onFlip and onDrag can stay
    // unset.
    a.movable = false;
    a.onEdit = [board = &b_, weak] {
        if (GNPtr n = weak.lock()) board->editFork(n);
    };
    a.onUnknown = [board = &b_, weak] {
        GNPtr n = weak.lock();
        if (!n) return;
        // Both lists go through toggleUnknown in one call and are replaced together, so the labels
        // above and below the line change state as one. The rebuild then makes the arrow anew from
        // them.
        std::tie(n->forkTop, n->forkBottom) = toggleUnknown(n->forkTop, n->forkBottom);
        board->state_.rebuild();
    };
    a.hint = QStringLiteral("Shoxlanishdan oldingi umumiy strelka yozuvi");
    return arrowCell(std::move(a));
}

}  // namespace zm
