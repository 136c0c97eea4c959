/*
 * Builds the substance cells in their two forms: an editing cell made of live widgets and a
 * finished cell painted as a board item. The field method picks the form by the done flag and
 * wraps it so that its text stays readable when the branch is turned. Editing cells reuse the
 * widgets the board holds for a substance, and placing copies the model's state into them,
 * restyles them if their look changed and moves their proxy. Both forms record their scene
 * rectangle in the board's cellFrames_ under the substance's uid. Clicking a finished cell asks
 * the board to reopen it.
 */
#include "app/chain_editor/board_builder.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "app/chain/chain_branches.h"
#include "app/chain_editor/board_cells.h"
#include "app/chain_editor/board_item.h"
#include "app/chain_editor/board_paint.h"
#include "app/chain_editor/board_parts.h"
#include "app/reaction/rich_text.h"
#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"

namespace zm {

using namespace board_detail;

namespace {

// Width of the editing cell without its left margin of 8. The text field itself is 8 narrower,
// which leaves room at the right for the unknown button.
constexpr double kFieldWidth = 186;

}  // namespace

ChainElementPtr BoardBuilder::field(const GSubPtr& g, const QString& s, int turns) {
    ChainElementPtr raw = g->done ? doneCell(g, s) : editCell(g, s);
    // The number comes from a counter that starts at 0 in each builder, so it depends on the order
    // in which cells are built. The board's flips_ is shared through it, which makes that order
    // matter to anyone rearranging the build.
    auto up = std::make_shared<Upright>(uprights_++, b_.flips_, raw);
    return unrotateText(turns, up);
}

// The size is settled now and the widgets are touched only when the leaf is placed. The leaf keeps
// the bare cell pointer, so the board's cell has to live until then.
ChainElementPtr BoardBuilder::editCell(const GSubPtr& g, const QString& s) {
    GeneticBoard::Cell* c = b_.cellFor(g);
    const QColor accent = accent_;
    QSizeF size(8 + kFieldWidth, 12 + 48);
    QSizeF drawSize;
    if (g->structure) {
        drawSize = structureSize(*g->structure, 24.3);
        // The sum follows the row from left to right: margin, coefficient field of 46, drawing,
        // confirm button of 28, then 22 beyond the frame, with gaps of 6. A drawing of 100 by 80
        // gives 228 by 104. The positions set while placing use the same numbers and have to be
        // changed with it.
        size = QSizeF(8 + 6 + 46 + 6 + drawSize.width() + 6 + 28 + 6 + 22,
                      12 + std::max(48.0, drawSize.height() + 12));
    }
    const int uid = g->uid;
    const ZmPalette pal = pal_;
    return leaf(size,
                [this, c, g, s, size, drawSize, accent, uid, pal](const QTransform& t, QSizeF) {
                    const bool str = bool(g->structure);
                    const QString look = QStringLiteral("%1|%2|%3|%4|%5")
                                             .arg(str)
                                             .arg(g->unknown)
                                             .arg(g->letter)
                                             .arg(pal.isDark)
                                             .arg(drawSize.width());
                    // Names follow the cell's place in the tree, which can change while the
                    // widgets stay, so they are set on each placing. The two confirm buttons share
                    // a name, and at most one of them is shown.
                    c->box->setObjectName(QStringLiteral("g_cell_") + s);
                    c->field->setObjectName(QStringLiteral("g_field_") + s);
                    c->ok->setObjectName(QStringLiteral("g_ok_") + s);
                    c->ok2->setObjectName(QStringLiteral("g_ok_") + s);
                    c->structBtn->setObjectName(QStringLiteral("g_struct_") + s);
                    c->unk->setObjectName(QStringLiteral("g_unk_") + s);
                    c->coef->setObjectName(QStringLiteral("g_coef_") + s);
                    // QLineEdit emits textChanged for setText too, so the flag marks these writes
                    // as coming from the model and not from typing.
                    c->setting = true;
                    // Equal text is not written again, because setText moves the cursor to the end
                    // and clears the undo history, which would disturb someone typing during a
                    // rebuild.
                    if (!str && c->field->text() != g->text) c->field->setText(g->text);
                    if (str && c->coef->text() != coefOf(g->text))
                        c->coef->setText(coefOf(g->text));
                    c->setting = false;
                    c->field->setVisible(!str);
                    c->frame->setVisible(str);
                    // A confirm button appears only when the text holds more than spaces, even if
                    // a structure is drawn.
                    c->ok->setVisible(!str && !g->text.trimmed().isEmpty());
                    c->ok2->setVisible(str && !g->text.trimmed().isEmpty());
                    // Setting style sheets makes Qt work out the widgets' style again, so it is
                    // done only when the look string differs from the one kept in the cell.
                    if (c->look != look) {
                        c->look = look;
                        restyle(*c, *g, pal);
                    }
                    c->drawing->setStructure(g->structure);
                    c->drawing->setColor(g->unknown ? accent : rgba(pal.ink));
                    c->box->resize(size.toSize());
                    c->structBtn->move(0, 0);
                    const double right = size.width();
                    c->unk->move(int(right - 26), 0);
                    if (!str) {
                        c->field->setGeometry(8, 12, int(kFieldWidth - 8), 48);
                        // Counted from the field's own corner: with a width of 178 the button of
                        // 28 starts at 142 and ends 8 before the right edge, centred in the height
                        // of 48.
                        c->ok->move(c->field->width() - 28 - 8, (48 - 28) / 2);
                    } else {
                        // From here the positions inside the row count from the frame. For the 228
                        // wide cell the frame is 198 wide: coefficient at 6, drawing at 58,
                        // confirm button from 164 to 192, which leaves the closing gap of 6.
                        c->frame->setGeometry(8, 12, int(right - 8 - 22), int(size.height() - 12));
                        const int h = c->frame->height();
                        c->coef->setGeometry(6, (h - 36) / 2, 46, 36);
                        c->drawing->move(6 + 46 + 6, (h - int(drawSize.height())) / 2);
                        c->ok2->move(6 + 46 + 6 + int(drawSize.width()) + 6, (h - 28) / 2);
                    }
                    c->proxy->setTransform(t);
                    c->proxy->show();
                    // mapRect gives the upright rectangle around the transformed cell, so a cell
                    // of 194 by 60 turned a quarter at scale 1 is recorded as 60 by 194.
                    b_.cellFrames_.insert(uid, t.mapRect(QRectF(QPointF(0, 0), size)));
                });
}

void BoardBuilder::restyle(GeneticBoard::Cell& c, const GSub& g, const ZmPalette& pal) {
    const QColor accent = rgba(pal.accent), surface = rgba(pal.surface), line = rgba(pal.line);
    // The tint is mixed with the surface first, because name() without a format writes the colour
    // without its alpha. The frame's border below asks for HexArgb to keep its transparency.
    QColor fill = g.unknown ? overlay(withOpacity(pal.accent, 0.1), surface) : surface;
    c.field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 12px; font-size: 21px; font-weight: %4; "
                       "padding: 2px 6px; }")
            .arg(fill.name(), (g.unknown ? accent : rgba(pal.ink)).name(), line.name())
            .arg(g.unknown ? 700 : 500));
    c.coef->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 8px; font-size: 20px; }")
            .arg(surface.name(), rgba(pal.ink).name(), line.name()));
    // The id in the selector keeps the border and background off the widgets inside the frame.
    c.frame->setStyleSheet(
        QStringLiteral("QWidget#g_struct_row { background: %1; border: 1px solid %2; "
                       "border-radius: 12px; }")
            .arg(fill.name(), withOpacity(pal.warm, 0.5).name(QColor::HexArgb)));
    // A plain QWidget needs this attribute to paint a style sheet background.
    c.frame->setAttribute(Qt::WA_StyledBackground);
    const QString okStyle =
        QStringLiteral(
            "QToolButton { border: none; border-radius: 14px; color: white; "
            "font-size: 16px; font-weight: 900; background: qlineargradient(x1:0, y1:0, "
            "x2:1, y2:1, stop:0 %1, stop:1 %2); }")
            .arg(accent.name(), rgba(pal.warm).name());
    c.ok->setStyleSheet(okStyle);
    c.ok2->setStyleSheet(okStyle);
    const bool hasStruct = bool(g.structure);
    c.structBtn->setStyleSheet(roundStyle(22, hasStruct ? rgba(pal.warm) : surface,
                                          hasStruct ? rgba(pal.warm) : line,
                                          hasStruct ? rgba(pal.onWarm) : rgba(pal.inkSoft), 12));
    c.structBtn->setIcon(
        zmIcon(QStringLiteral("hub"), hasStruct ? rgba(pal.onWarm) : rgba(pal.inkSoft), 14));
    c.structBtn->setIconSize(QSize(14, 14));
    c.structBtn->setToolTip(
        hasStruct ? QStringLiteral("Grafik formulani tahrirlash")
                  : QStringLiteral("Grafik formula chizish (organik moddalar uchun)"));
    // The letter is shown only while the substance is unknown and has one; otherwise the button
    // shows a question mark. Two or more characters get the smaller font of 11 to fit the round
    // button.
    const QString letter = g.unknown && !g.letter.isEmpty() ? g.letter : QStringLiteral("?");
    c.unk->setText(letter);
    c.unk->setStyleSheet(
        g.unknown ? roundStyle(26, accent, accent, rgba(pal.onAccent), letter.size() >= 2 ? 11 : 15)
                  : roundStyle(26, surface, line, rgba(pal.inkSoft), 15));
    c.unk->setToolTip(
        g.unknown ? QStringLiteral("Noma'lum: generatsiyada bu modda harf (A, B ...) bo'ladi. "
                                   "Bekor qilish uchun bosing")
                  : QStringLiteral("Noma'lum qilish: generatsiyada shu modda noma'lum (A) "
                                   "bo'ladi"));
}

// Exactly one of two sets is filled: the text for a plain substance, or the drawing with an
// optional coefficient for a structure. The painter relies on this when it returns after the text
// and otherwise uses the drawing without testing it.
ChainElementPtr BoardBuilder::doneCell(const GSubPtr& g, const QString& s) {
    const QColor colour = g->unknown ? accent_ : ink_;
    std::shared_ptr<RichText> text;
    std::shared_ptr<RichText> coefText;
    std::optional<StructurePainter> drawing;
    QSizeF drawSize;
    QSizeF content;
    if (g->structure) {
        const QString coef = coefOf(g->text);
        if (!coef.isEmpty()) coefText = laidText(TextSpan{coef, styleOf(21, 700, colour), {}});
        // The measuring and the painter take the same scale; with different values the drawing
        // would not match the space reserved for it.
        drawSize = structureSize(*g->structure, 28.35);
        drawing.emplace(g->structure, 28.35, colour);
        const double cw = coefText ? coefText->size().width() + 4 : 0;
        content = QSizeF(cw + drawSize.width(),
                         std::max(drawSize.height(), coefText ? coefText->size().height() : 0));
    } else {
        text = laidText(TextSpan{g->text.trimmed(), styleOf(21, 700, colour), {}});
        content = text->size();
    }
    // The minimum of 20 by 40 leaves something to click when the content is tiny. A coefficient 12
    // wide and a drawing of 100 by 80 make content of 116 by 80 and a cell of 122 by 80.
    const QSizeF size(std::max(20.0, content.width() + 6), std::max(40.0, content.height()));
    std::weak_ptr<GSub> weak = g;
    const int uid = g->uid;
    const QString letter = g->unknown ? g->letter : QString();
    const QColor accent = accent_, onAccent = rgba(pal_.onAccent);
    // The control character keeps a text that ends in digits from running into the colour number.
    // The letter is left out because the badge is an item with its own look.
    const QString look = g->text + QChar(1) + QString::number(colour.rgba()) +
                         (g->structure ? g->structure->key() : QString());
    return leaf(size, [=, this](const QTransform& t, QSizeF) {
        BoardItem* it = itemFor(QStringLiteral("g_text_") + s);
        it->setup(
            size, look,
            [=](QPainter& p, const BoardItem& self) {
                const QSizeF sz = self.size();
                QPointF at((sz.width() - content.width()) / 2,
                           (sz.height() - content.height()) / 2);
                if (text) {
                    text->paint(p, at);
                    return;
                }
                if (coefText) {
                    coefText->paint(p,
                                    QPointF(at.x(), (sz.height() - coefText->size().height()) / 2));
                    // The step of 4 repeats the gap counted in the content width. In the example
                    // the coefficient starts at 3 and the drawing at 19, ending at 119 with 3 left
                    // over.
                    at.rx() += coefText->size().width() + 4;
                }
                p.save();
                p.translate(at.x(), (sz.height() - drawSize.height()) / 2);
                drawing->paint(p, drawSize);
                p.restore();
            },
            [board = &b_, weak] {
                if (GSubPtr sub = weak.lock()) board->reopen(sub);
            },
            QStringLiteral("Tahrirlash uchun bosing"));
        put(it, t);
        b_.cellFrames_.insert(uid, t.mapRect(QRectF(QPointF(0, 0), size)));
        // The letter was cleared for known substances, so a badge is placed only for an unknown
        // one that has a letter.
        if (!letter.isEmpty()) {
            auto badgeText = laidText(TextSpan{letter, styleOf(10, 900, onAccent), {}});
            const QSizeF bs(std::max(16.0, badgeText->size().width() + 8), 16);
            BoardItem* badge = itemFor(QStringLiteral("g_badge_") + s);
            badge->setup(bs, letter + QString::number(accent.rgba()),
                         [=](QPainter& p, const BoardItem& self) {
                             antialias(p);
                             p.setPen(Qt::NoPen);
                             p.setBrush(accent);
                             p.drawRoundedRect(QRectF(QPointF(0, 0), self.size()), 8, 8);
                             badgeText->paint(
                                 p, QPointF((self.size().width() - badgeText->size().width()) / 2,
                                            (16 - badgeText->size().height()) / 2));
                         });
            // The badge is anchored by its right edge, 9 beyond the cell, so a longer letter grows
            // to the left over the cell. For a cell of 60 and a badge of 16 it starts at 53.
            put(badge, t, QPointF(size.width() + 9 - bs.width(), -7), 2);
        }
    });
}

}  // namespace zm
