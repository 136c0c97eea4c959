/*
 * Builds the row of controls that belongs to the active tool and writes each pick back into the
 * editor's state. A refresh boils the state down to a string and, when that string differs from
 * the last one, throws the old controls away and lays out new ones. Clicks change the state or
 * call the editor, and it is the editor that brings the strip up to date, so no handler here
 * touches a sibling control. The state stays the single source of what looks selected; the
 * controls hold copies taken when they were built.
 */
#include "app/structure/editor/editor_option_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "app/structure/editor/canvas_painter.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/placeholder_marks.h"
#include "app/structure/structure_labels.h"
#include "app/structure/structure_view.h"
#include "app/theme/zm_theme.h"
#include "app/ui/flow_layout.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// Plain text is set explicitly because a label otherwise guesses the format and could read markup
// into its text.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// A pixelSize of 0 and bold false leave the look to the theme, and then no style sheet is set at
// all. With 15 and true the sheet becomes "QPushButton { font-size: 15px;font-weight: 700; }".
QPushButton* chip(const QString& text, bool checked, QWidget* parent, int pixelSize = 0,
                  bool bold = false) {
    auto* b = new QPushButton(text, parent);
    setZmVariant(b, ZmVariant::chip);
    b->setCheckable(true);
    b->setChecked(checked);
    // Focus comes by Tab but not by click, so picking an option with the mouse leaves the keyboard
    // with the widget that had it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    QString css;
    if (pixelSize > 0) css += QStringLiteral("font-size: %1px;").arg(pixelSize);
    if (bold) css += QStringLiteral("font-weight: 700;");
    if (!css.isEmpty()) b->setStyleSheet(QStringLiteral("QPushButton { %1 }").arg(css));
    return b;
}

}  // namespace

OptionTile::OptionTile(QSize size, QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(size);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void OptionTile::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void OptionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    // The frame is inset by one pixel because the selected pen is 2 wide and straddles the
    // outline; a 52 x 38 tile gets a 50 x 36 frame, and its border is not cut at the edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (selected_) {
        p.setPen(QPen(QColor::fromRgba(pal.accent), 2));
        p.setBrush(QColor::fromRgba(pal.accentSoft));
    } else {
        p.setPen(QPen(QColor::fromRgba(pal.line), 1));
        p.setBrush(underMouse() ? withOpacity(pal.accent, 0.06) : QColor(Qt::transparent));
    }
    p.drawRoundedRect(r, 10, 10);
    // The picture is optional: ring tiles leave it empty and carry a child view instead. It is
    // painted last, over the fill.
    if (picture) picture(p, r, QColor::fromRgba(pal.ink));
}

EditorOptionStrip::EditorOptionStrip(StructureEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("editor_option_strip"));
    auto* flow = new FlowLayout(this, 8, 6);
    flow->setContentsMargins(14, 8, 14, 8);
    // The signature holds no colours, so a palette change alone would look like no change.
    // Clearing shown_ forces the rebuild, which ring tiles need because they take their ink colour
    // when they are created.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        shown_.clear();
        refresh();
    });
}

// Whatever the strip displays has to be part of this string, or a change to it leaves old controls
// standing. The fields go in whichever tool is active, with "-" for no mark. Placeholder sets
// follow at the end: one Hal set of Cl and Br adds "|Hal:Cl,Br", so editing a set also counts as a
// change.
QString EditorOptionStrip::signature() const {
    const EditorState& s = editor_.state();
    QString sig = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                      .arg(int(s.tool))
                      .arg(s.order)
                      .arg(s.bondKind)
                      .arg(s.mark.value_or(QStringLiteral("-")), s.element, s.group)
                      .arg(s.ringSize)
                      .arg(s.benzene);
    if (const auto& ph = editor_.ph()) {
        for (const QString kind : {QStringLiteral("Hal"), QStringLiteral("Me")})
            for (const QStringList& set : ph->of(kind))
                sig += QLatin1Char('|') + kind + QLatin1Char(':') + set.join(QLatin1Char(','));
    }
    return sig;
}

void EditorOptionStrip::refresh() {
    const QString sig = signature();
    if (sig == shown_) return;
    // Stored before the rebuild, so a nested call with the same state returns at once.
    shown_ = sig;
    rebuild();
}

void EditorOptionStrip::rebuild() {
    auto* flow = static_cast<FlowLayout*>(layout());
    // The layout hands over each item it gives up, and an item does not own its widget, so both
    // are disposed of separately. The widget is hidden now but deleted later: a button whose click
    // handler is still running must outlive that handler.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    EditorState& s = editor_.state();
    // Copied into the handlers that change the state directly; they set their fields first and
    // call it last.
    auto done = [this] { editor_.refresh(); };

    switch (s.tool) {
        case EditorTool::bond: {
            flow->addWidget(caption(QStringLiteral("Bog' turi:  "), this));
            const QString tips[] = {QStringLiteral("Yagona bog' (1)"),
                                    QStringLiteral("Qo'sh bog' (2)"),
                                    QStringLiteral("Uch bog' (3)")};
            for (int order = 1; order <= 3; ++order) {
                auto* tile = new OptionTile(QSize(52, 38), this);
                tile->setObjectName(QStringLiteral("bond_order_") + QString::number(order));
                tile->setToolTip(tips[order - 1]);
                // The thick and wedge kinds also set the order to 1, so without the bondKind test
                // the single-bond tile would light up together with them.
                tile->setSelected(s.order == order && s.bondKind == 0);
                // The icon painter receives a size and no position, so the origin is moved to the
                // frame's corner first. The order is captured by value because the picture is
                // painted long after the loop has ended.
                tile->picture = [order](QPainter& p, QRectF r, QColor ink) {
                    p.save();
                    p.translate(r.topLeft());
                    paintBondIcon(p, r.size(), order, ink);
                    p.restore();
                };
                // Picking an order returns to the ordinary kind 0 and drops any placeholder mark.
                connect(tile, &QAbstractButton::clicked, this, [this, order, done] {
                    EditorState& st = editor_.state();
                    st.order = order;
                    st.bondKind = 0;
                    st.mark.reset();
                    done();
                });
                flow->addWidget(tile);
            }
            // Kinds 1 and 2 are the values stored in bondKind; 0 is left to the order tiles above.
            const struct {
                int kind;
                const char* label;
                const char* tip;
            } kinds[] = {
                {1, "Qalin",
                 "Qalin bog' (Xeuors halqasining old tomoni). Bog'ni qayta bossangiz oddiy "
                 "bo'ladi"},
                {2, "Pona",
                 "Pona bog' (bir uchi ingichka). Bog'ni qayta bossangiz qalin uchi boshqa tomonga "
                 "o'tadi"},
            };
            for (const auto& k : kinds) {
                auto* c = chip(QString::fromUtf8(k.label), s.bondKind == k.kind, this, 0, true);
                c->setObjectName(QStringLiteral("bond_kind_") + QString::number(k.kind));
                c->setToolTip(QString::fromUtf8(k.tip));
                const int kind = k.kind;
                connect(c, &QPushButton::clicked, this, [this, kind, done] {
                    EditorState& st = editor_.state();
                    st.bondKind = kind;
                    st.order = 1;
                    st.mark.reset();
                    done();
                });
                flow->addWidget(c);
            }
            if (editor_.ph()) {
                for (const QString kind : {QStringLiteral("Hal"), QStringLiteral("Me")}) {
                    const QList<QStringList>& sets = editor_.ph()->of(kind);
                    const int n = int(sets.size());
                    const QString what = kind == QLatin1String("Hal") ? QStringLiteral("Galogen")
                                                                      : QStringLiteral("Metall");
                    // The bare name can be highlighted only with fewer than two sets. From two on,
                    // the labels are made with the numbering flag set, and the chips of the single
                    // sets show the choice.
                    auto* name = chip(kind, n < 2 && s.mark == kind, this, 0, true);
                    name->setStyleSheet(QStringLiteral("QPushButton { font-weight: 900; }"));
                    name->setObjectName(QStringLiteral("mark_") + kind);
                    name->setToolTip(what + QStringLiteral(" belgisi (") + kind +
                                     QStringLiteral("): kamida 2 tasi tanlanadi, generatsiyada "
                                                    "tizim o'zi tanlaydi"));
                    // The sets are read again at the click instead of captured. With none yet, the
                    // chip opens the editor for a new set; otherwise it uses the mark of the first
                    // one.
                    connect(name, &QPushButton::clicked, this, [this, kind] {
                        const QList<QStringList>& sets = editor_.ph()->of(kind);
                        if (sets.isEmpty())
                            editor_.editPlaceholderSet(kind, std::nullopt);
                        else
                            editor_.useMark(placeholderText(kind, 0, sets.size() > 1));
                    });
                    flow->addWidget(name);
                    for (int i = 0; i < n; ++i) {
                        const QString label = placeholderText(kind, i, n > 1);
                        // The set chip and its edit button share one holder, so the flow keeps
                        // them together and removing the holder removes both.
                        auto* holder = new QWidget(this);
                        auto* row = new QHBoxLayout(holder);
                        row->setContentsMargins(0, 0, 0, 0);
                        row->setSpacing(2);
                        auto* set =
                            chip(label + QStringLiteral(": ") + sets[i].join(QStringLiteral(", ")),
                                 s.mark == label, holder);
                        set->setObjectName(QStringLiteral("mark_%1_set_%2").arg(kind).arg(i));
                        connect(set, &QPushButton::clicked, this,
                                [this, label] { editor_.useMark(label); });
                        auto* edit = new QToolButton(holder);
                        edit->setObjectName(QStringLiteral("mark_%1_edit_%2").arg(kind).arg(i));
                        edit->setAutoRaise(true);
                        edit->setFocusPolicy(Qt::TabFocus);
                        edit->setCursor(Qt::PointingHandCursor);
                        edit->setToolTip(QStringLiteral("Elementlarni o'zgartirish"));
                        setThemedIcon(edit, QStringLiteral("edit"), 16, inkSoftColour());
                        // The index i stays right because the sets are in the signature: adding or
                        // changing one makes the next refresh build new buttons.
                        connect(edit, &QToolButton::clicked, this,
                                [this, kind, i] { editor_.editPlaceholderSet(kind, i); });
                        row->addWidget(set);
                        row->addWidget(edit);
                        flow->addWidget(holder);
                    }
                    // With no set the name chip already creates the first, and from three on no
                    // further one is offered here.
                    if (n == 1 || n == 2) {
                        auto* add = chip(QStringLiteral("+"), false, this, 0, true);
                        // This chip triggers an action and has no state to show, so it must not
                        // stay pressed.
                        add->setCheckable(false);
                        add->setObjectName(QStringLiteral("mark_") + kind + QStringLiteral("_add"));
                        add->setToolTip(kind == QLatin1String("Hal")
                                            ? QStringLiteral("Yangi galogen to‘plami")
                                            : QStringLiteral("Yangi metall to‘plami"));
                        connect(add, &QPushButton::clicked, this,
                                [this, kind] { editor_.editPlaceholderSet(kind, std::nullopt); });
                        flow->addWidget(add);
                    }
                }
            }
            break;
        }
        case EditorTool::atom:
        case EditorTool::group: {
            const bool atoms = s.tool == EditorTool::atom;
            flow->addWidget(
                caption(atoms ? QStringLiteral("Element:  ") : QStringLiteral("Guruh:  "), this));
            QStringList choices;
            if (atoms) {
                choices = {"C", "H", "O", "N", "S", "P", "F", "Cl", "Br", "I"};
            } else {
                for (const auto& g : kGroups()) choices << g.first;
            }
            for (const QString& choice : choices) {
                auto* c = chip(choice, (atoms ? s.element : s.group) == choice, this, 15, true);
                c->setObjectName((atoms ? QStringLiteral("element_") : QStringLiteral("group_")) +
                                 choice);
                // The conditional yields a reference to one of the two state fields, so the
                // assignment writes into the state itself.
                connect(c, &QPushButton::clicked, this, [this, atoms, choice, done] {
                    (atoms ? editor_.state().element : editor_.state().group) = choice;
                    done();
                });
                flow->addWidget(c);
            }
            break;
        }
        case EditorTool::ring: {
            flow->addWidget(caption(QStringLiteral("Halqa:  "), this));
            for (int n : {6, 3, 4, 5, 7, 8}) {
                // Double bonds are drawn for the six-membered ring alone, whatever the benzene
                // flag says for other sizes.
                const Structure ring = ringTemplate(n, n == 6 && s.benzene);
                const QSizeF drawn = structureSize(ring, 14);
                // The width follows the drawing and the height is fixed: a ring 40.7 wide is cut
                // to 40 and gets a tile of 56, leaving 8 on each side.
                auto* tile = new OptionTile(QSize(int(drawn.width()) + 16, 54), this);
                tile->setObjectName(QStringLiteral("ring_") + QString::number(n));
                tile->setToolTip(n == 6 ? QStringLiteral("Benzol / siklogeksan (6)")
                                        : QString::number(n) + QStringLiteral(" a'zoli halqa"));
                tile->setSelected(s.ringSize == n);
                auto* view = new StructureView(std::make_shared<const Structure>(ring), 14,
                                               QColor::fromRgba(ZmContext::zm(this).ink), tile);
                // Without this the view would take the clicks meant for the tile beneath it.
                view->setAttribute(Qt::WA_TransparentForMouseEvents);
                view->move((tile->width() - view->sizeHint().width()) / 2,
                           (tile->height() - view->sizeHint().height()) / 2);
                connect(tile, &QAbstractButton::clicked, this, [this, n, done] {
                    EditorState& st = editor_.state();
                    st.ringSize = n;
                    // Choosing six turns benzene on again even if the chip below had switched it
                    // off; other sizes leave the flag as it was.
                    if (n == 6) st.benzene = true;
                    done();
                });
                flow->addWidget(tile);
            }
            if (s.ringSize == 6) {
                auto* c = chip(QStringLiteral("Benzol (qo'sh bog'lar)"), s.benzene, this);
                c->setObjectName(QStringLiteral("benzene_chip"));
                // Uses the chip's own new checked state, so a second click turns the double bonds
                // off.
                connect(c, &QPushButton::clicked, this, [this, done](bool on) {
                    editor_.state().benzene = on;
                    done();
                });
                flow->addWidget(c);
            }
            break;
        }
        // Tools without options get a low blank widget, so the layout still has an item.
        default: {
            auto* spacer = new QWidget(this);
            spacer->setFixedHeight(4);
            flow->addWidget(spacer);
            break;
        }
    }
    // Widgets created under a parent that is already visible start hidden and have to be shown.
    // Showing a holder also shows the buttons in it.
    for (int i = 0; i < flow->count(); ++i)
        if (QWidget* w = flow->itemAt(i)->widget()) w->show();
    // The new controls may need another height, so the surrounding layout is told to ask again.
    updateGeometry();
}

}  // namespace zm
