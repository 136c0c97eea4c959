/*
 * Builds the board's small controls: add buttons, round icon buttons, the branch count selector
 * and the plus sign between substances. Apart from the plus sign, each is a leaf whose size is
 * fixed while building and whose items are fetched by key and set up when the layout supplies a
 * transform. Painters and actions capture colours and values by copy, so they show the state at
 * build time and a changed model needs a new build. The plus sign has no action and is painted
 * directly by its layout box, without a board item.
 */
#include "app/chain_editor/board_builder.h"

#include <QPainter>

#include "app/chain_editor/board_item.h"
#include "app/chain_editor/board_paint.h"
#include "app/chain_editor/board_parts.h"
#include "app/reaction/rich_text.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"

namespace zm {

using namespace board_detail;

// The direction indexes both tables and has to be 0 to 3: right, left, up, down. Directions 0 and
// 1 give a box of 40 by 26, the other two the same box on its side.
ChainElementPtr BoardBuilder::sideAdd(int dir, const QString& key, std::function<void()> tap) {
    static const QString tips[4] = {QStringLiteral("O'ng tomonga strelka va yangi modda"),
                                    QStringLiteral("Chap tomonga strelka va yangi modda"),
                                    QStringLiteral("Yuqoriga strelka va yangi modda"),
                                    QStringLiteral("Pastga strelka va yangi modda")};
    static const QString arrows[4] = {QStringLiteral("arrow_forward"), QStringLiteral("arrow_back"),
                                      QStringLiteral("arrow_upward"),
                                      QStringLiteral("arrow_downward")};
    const bool across = dir <= 1;
    const QSizeF size = across ? QSizeF(40, 26) : QSizeF(26, 40);
    const QColor accent = accent_;
    return leaf(size, [this, dir, key, tap, size, across, accent](const QTransform& t, QSizeF) {
        BoardItem* it = itemFor(key);
        it->setup(
            size, QStringLiteral("side%1/%2").arg(dir).arg(accent.rgba()),
            [dir, across, accent](QPainter& p, const BoardItem& self) {
                // The inset of 1 keeps the 1.4 wide outline, which reaches 0.7 beyond its path,
                // inside the item.
                const QRectF r = QRectF(QPointF(0, 0), self.size()).adjusted(1, 1, -1, -1);
                antialias(p);
                p.setPen(QPen(accent, 1.4));
                QColor fill = accent;
                fill.setAlphaF(0.08);
                p.setBrush(fill);
                p.drawRoundedRect(r, 9, 9);
                // The arrow takes the end it points to and the plus the opposite one. For right
                // and down the plus therefore comes first, for left and up the arrow does.
                const bool plusFirst = dir == 0 || dir == 3;
                QRectF a, c;
                if (across) {
                    // The two icons share the box with 3 left free at the outer ends. In the 40
                    // wide form the outline spans 1 to 39, so the first icon gets 4 to 20 and the
                    // second 20 to 36.
                    a = QRectF(r.left() + 3, r.top(), r.width() / 2 - 3, r.height());
                    c = QRectF(r.center().x(), r.top(), r.width() / 2 - 3, r.height());
                } else {
                    a = QRectF(r.left(), r.top() + 3, r.width(), r.height() / 2 - 3);
                    c = QRectF(r.left(), r.center().y(), r.width(), r.height() / 2 - 3);
                }
                paintIcon(p, plusFirst ? a : c, QStringLiteral("add"), accent, 12);
                paintIcon(p, plusFirst ? c : a, arrows[dir], accent, 14);
            },
            tap, tips[dir]);
        it->setFaint(true);
        put(it, t);
    });
}

// The icon is scaled with the button, at six tenths of its size, so a button of 20 holds an icon
// of 12. The look string names the icon and its colours, which are the values the painter depends
// on besides the size.
ChainElementPtr BoardBuilder::iconButton(const QString& key, double size, const QString& icon,
                                         const QString& tip, std::function<void()> tap,
                                         QColor ink) {
    const QColor surface = rgba(pal_.surface), line = rgba(pal_.line);
    return leaf(QSizeF(size, size), [=, this](const QTransform& t, QSizeF) {
        BoardItem* it = itemFor(key);
        it->setup(
            QSizeF(size, size),
            icon + QStringLiteral("/%1/%2/%3").arg(ink.rgba()).arg(surface.rgba()).arg(line.rgba()),
            [=](QPainter& p, const BoardItem& self) {
                levelAbout(p, self.size());
                paintCircle(p, QRectF(QPointF(0, 0), self.size()), surface, line, 1.2);
                paintIcon(p, QRectF(QPointF(0, 0), self.size()), icon, ink, size * 0.6);
            },
            tap, tip);
        put(it, t, {}, 3);
    });
}

ChainElementPtr BoardBuilder::forkSelector(const GNPtr& x, const QString& id) {
    // The number of branches is read once here and decides which tile is filled. With no branches,
    // or more than three, no tile matches and none is filled.
    const int count = int(rightsOf(*x).size());
    // Three tiles of 34, two gaps of 2 and a margin of 4 at both ends make 114. The tiles start at
    // 4, 40 and 76, a step of 36, and the last one ends at 110. Changing a tile's size means
    // changing this sum and the placing below.
    const QSizeF size(3 * 34 + 2 * 2 + 8, 34);
    std::weak_ptr<GN> weak = x;
    const QColor accent = accent_, onAccent = rgba(pal_.onAccent), muted = rgba(pal_.inkSoft);
    QColor soft = accent_;
    soft.setAlphaF(0.1);
    return leaf(size, [=, this](const QTransform& t, QSizeF) {
        BoardItem* bg = itemFor(QStringLiteral("g_forksel_") + id);
        bg->setup(size, QString::number(soft.rgba()), [soft](QPainter& p, const BoardItem& self) {
            antialias(p);
            p.setPen(Qt::NoPen);
            p.setBrush(soft);
            p.drawRoundedRect(QRectF(QPointF(0, 0), self.size()), 10, 10);
        });
        bg->setToolTip(QStringLiteral("Shundan keyin nechta strelka chiqadi"));
        // The background lies at z 2 and the tiles at 3, so the tiles are drawn over it and
        // receive the clicks.
        put(bg, t, {}, 2);
        for (int n = 1; n <= 3; ++n) {
            BoardItem* tile = itemFor(QStringLiteral("g_fork_%1_%2").arg(id).arg(n));
            const bool on = n == count;
            tile->setup(
                QSizeF(34, 26),
                QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(n)
                    .arg(on)
                    .arg(accent.rgba())
                    .arg(onAccent.rgba())
                    .arg(muted.rgba()),
                [=](QPainter& p, const BoardItem& self) {
                    const double w = self.size().width(), h = self.size().height();
                    antialias(p);
                    if (on) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(accent);
                        p.drawRoundedRect(QRectF(0, 0, w, h), 7, 7);
                    }
                    QPen pen(on ? onAccent : muted, 1.8);
                    pen.setCapStyle(Qt::RoundCap);
                    p.setPen(pen);
                    const double m = h / 2;
                    p.drawLine(QPointF(0.2 * w, m), QPointF(0.5 * w, m));
                    // Draws one outgoing arrow at height y, from the middle of the tile to eight
                    // tenths of its width. The head size is also its half height, which limits how
                    // close two arrows can be.
                    auto arrowTo = [&](double y, double head) {
                        p.drawLine(QPointF(0.5 * w, y), QPointF(0.8 * w, y));
                        p.drawLine(QPointF(0.8 * w - head, y - head), QPointF(0.8 * w, y));
                        p.drawLine(QPointF(0.8 * w - head, y + head), QPointF(0.8 * w, y));
                    };
                    if (n == 1) {
                        arrowTo(m, 3.5);
                    } else {
                        // The vertical bar joins the outer arrows. In a tile 26 high the middle is
                        // 13, so two branches lie at 7 and 19 and three at 5, 13 and 21. Heads of
                        // half height 3 leave 2 between neighbours in the tighter case.
                        const double d = n == 2 ? 6 : 8;
                        p.drawLine(QPointF(0.5 * w, m - d), QPointF(0.5 * w, m + d));
                        arrowTo(m - d, 3);
                        arrowTo(m + d, 3);
                        if (n == 3) arrowTo(m, 3);
                    }
                },
                [board = &b_, weak, n] {
                    // The weak pointer is resolved at the click, so a tile does not keep its node
                    // alive.
                    if (GNPtr node = weak.lock()) board->setBranches(node, n);
                },
                n == 1 ? QStringLiteral("Bitta strelka (shoxlanmaydi)")
                       : QStringLiteral("%1 ga ayrilgan strelka (shoxlanish)").arg(n));
            put(tile, t, QPointF(4 + (n - 1) * 36, 4), 3);
        }
    });
}

ChainElementPtr BoardBuilder::plus(bool editing) {
    const QColor accent = accent_;
    // The text is laid out once and shared with the painter, which centres it in whatever size the
    // layout passes.
    auto text = laidText(TextSpan{QStringLiteral("+"), styleOf(26, 700, accent), {}});
    const QSizeF box = editing ? QSizeF(30, 36) : QSizeF(22, 40);
    auto sign = std::make_shared<ChainFixedBox>(box, [text](QPainter& p, QSizeF s) {
        const QSizeF ts = text->size();
        text->paint(p, QPointF((s.width() - ts.width()) / 2, (s.height() - ts.height()) / 2));
    });
    // The padding is added only in editing mode; otherwise the bare box goes into the row.
    if (!editing) return sign;
    return std::make_shared<ChainPadding>(4, 12, 4, 0, sign);
}

}  // namespace zm
