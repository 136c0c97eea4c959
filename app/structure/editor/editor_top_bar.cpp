/*
 * Builds the editor's row of controls and keeps it in step with the editor's state. Most clicks
 * change EditorState and then call the editor's refresh, which calls this bar's refresh to set
 * checks, enabled flags and the formula from the new state; the AI and library buttons call the
 * editor directly. The controls stand in order_, and relayout places them again from that list
 * when the bar switches between flowing lines and one scrolling line. The bar's height is then
 * worked out from the layout in use.
 */
#include "app/structure/editor/editor_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "app/structure/ai/structure_ai_chat.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/structure_ops.h"
#include "app/theme/zm_theme.h"
#include "app/ui/flow_layout.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// The key becomes the object name, by which findChild and style sheets can reach the button. The
// ink is passed as a colour function, not as a fixed colour.
QPushButton* iconButton(const QString& icon, const QString& tip, const QString& key,
                        QWidget* parent) {
    auto* b = new QPushButton(parent);
    setZmVariant(b, ZmVariant::text);
    b->setToolTip(tip);
    b->setObjectName(key);
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    setThemedIcon(b, icon, 20, inkColour());
    return b;
}

}  // namespace

EditorTopBar::EditorTopBar(StructureEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("editor_top_bar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 8);
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it. The controls are children of items_ and are freed along with it.
    items_ = new QWidget;
    items_->setObjectName(QStringLiteral("editor_top_items"));
    // The selector names this one object, so the transparent background is not inherited by the
    // buttons inside.
    items_->setStyleSheet(QStringLiteral("#editor_top_items { background: transparent; }"));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->setWidget(items_);
    outer->addWidget(scroll_);

    // An embedded editor gets no title, and order_ then begins with the style segments.
    if (!editor_.embedded()) {
        auto* title = new QWidget(items_);
        auto* row = new QHBoxLayout(title);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* icon = new QLabel(title);
        setThemedIcon(icon, QStringLiteral("hub"), 24,
                      [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
        auto* text = new QLabel(QStringLiteral("Grafik formula"), title);
        text->setTextFormat(Qt::PlainText);
        QFont f(QStringLiteral("Poppins"));
        f.setPixelSize(19);
        f.setWeight(QFont::ExtraBold);
        text->setFont(f);
        row->addWidget(icon);
        row->addWidget(text);
        order_ << title;
    }

    // Three segments, exactly one selected: the style of the drawing.
    auto* segments = new QWidget(items_);
    auto* segRow = new QHBoxLayout(segments);
    segRow->setContentsMargins(0, 0, 0, 0);
    segRow->setSpacing(0);
    // The rows must keep the order of the DrawStyle values: refresh checks button i when
    // int(style) equals i, so a row in another place would light the wrong segment.
    const struct {
        DrawStyle style;
        const char* label;
        const char* tip;
    } styles[] = {
        {DrawStyle::skeletal, "Skelet", "Uglerodlar yashirin, faqat heteroatomlar yoziladi"},
        {DrawStyle::condensed, "Qisqartirilgan", "Uglerodlar CH₃, CH₂ ko'rinishida yoziladi"},
        {DrawStyle::full, "To'liq grafik", "Har bir vodorod ham bog' bilan chiziladi"},
    };
    // A style sheet holds fixed colours, so it is built anew for each palette: once right away and
    // again on paletteChanged. The hover tint is written as HexArgb because plain name() would
    // drop its alpha of 0.09.
    auto paintSegments = [segments] {
        const ZmPalette& p = ZmContext::zm(segments);
        segments->setStyleSheet(
            QStringLiteral("%6 { background: transparent; color: "
                           "%1; border: 1px solid %2; border-radius: 0px; padding: 6px 12px; }"
                           "%6:hover { background: %3; }"
                           "%6:checked { background: %4; color: "
                           "%5; }")
                .arg(QColor::fromRgba(p.inkSoft).name(), QColor::fromRgba(p.line).name(),
                     withOpacity(p.accent, 0.09).name(QColor::HexArgb),
                     QColor::fromRgba(p.accentSoft).name(), QColor::fromRgba(p.ink).name(),
                     zmVariantSelector(ZmVariant::segment)));
    };
    paintSegments();
    // With segments as the context object the connection ends when that widget does, so the lambda
    // cannot run on a deleted one.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, segments, paintSegments);
    for (const auto& st : styles) {
        auto* b = new QPushButton(QString::fromUtf8(st.label), segments);
        setZmVariant(b, ZmVariant::segment);
        b->setToolTip(QString::fromUtf8(st.tip));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setObjectName(QStringLiteral("style_") + QString::number(int(st.style)));
        const DrawStyle style = st.style;
        // There is no button group. Qt has already toggled the button when clicked arrives, so a
        // click on the selected segment unchecks it, and the refresh at the end checks it again
        // from the state. Without that call, two segments or none could look selected.
        connect(b, &QPushButton::clicked, this, [this, style] {
            EditorState& s = editor_.state();
            s.commit(s.structure.copyWith({.style = style}));
            editor_.refresh();
        });
        segRow->addWidget(b);
        styles_ << b;
    }
    order_ << segments;

    circle_ = new QPushButton(QStringLiteral("Benzol: aylana"), items_);
    circle_->setObjectName(QStringLiteral("aromatic_circle_chip"));
    setZmVariant(circle_, ZmVariant::chip);
    circle_->setCheckable(true);
    circle_->setFocusPolicy(Qt::TabFocus);
    circle_->setToolTip(
        QStringLiteral("Benzol halqasini ichida aylana bilan chizish (qo'sh bog'lar o'rniga)"));
    setThemedIcon(circle_, QStringLiteral("radio_button_unchecked"), 14, inkColour());
    // The argument is the checked state after Qt's toggle, so it is the new setting and needs no
    // inverting.
    connect(circle_, &QPushButton::clicked, this, [this](bool on) {
        EditorState& s = editor_.state();
        s.commit(s.structure.copyWith({.aromaticCircle = on}));
        editor_.refresh();
    });
    order_ << circle_;

    formula_ = new QWidget(items_);
    formula_->setObjectName(QStringLiteral("formula_chip"));
    // Asks Qt to draw the style sheet background on this plain container widget.
    formula_->setAttribute(Qt::WA_StyledBackground);
    auto* fRow = new QHBoxLayout(formula_);
    fRow->setContentsMargins(10, 5, 12, 5);
    fRow->setSpacing(6);
    auto* fIcon = new QLabel(formula_);
    setThemedIcon(fIcon, QStringLiteral("functions"), 16, inkColour());
    auto* fCaption = new QLabel(QStringLiteral("Brutto formula: "), formula_);
    fCaption->setTextFormat(Qt::PlainText);
    formulaText_ = new QLabel(formula_);
    formulaText_->setTextFormat(Qt::PlainText);
    QFont bold = formulaText_->font();
    bold.setBold(true);
    formulaText_->setFont(bold);
    fRow->addWidget(fIcon);
    fRow->addWidget(fCaption);
    fRow->addWidget(formulaText_);
    auto paintChip = [this] {
        const ZmPalette& p = ZmContext::zm(this);
        formula_->setStyleSheet(
            QStringLiteral("#formula_chip { background: %1; border-radius: 14px; }")
                .arg(withOpacity(p.accentSoft, 0.5).name(QColor::HexArgb)));
    };
    paintChip();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, formula_, paintChip);
    order_ << formula_;

    auto* ai = new QPushButton(QStringLiteral("Yordamchi AI"), items_);
    ai->setObjectName(QStringLiteral("ai_helper_btn"));
    setZmVariant(ai, ZmVariant::outlined);
    ai->setFocusPolicy(Qt::TabFocus);
    ai->setCursor(Qt::PointingHandCursor);
    setThemedIcon(ai, QStringLiteral("auto_awesome"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(ai, &QPushButton::clicked, this, [this] { editor_.openAiHelper(); });
    order_ << ai;

    rotate_ = iconButton(QStringLiteral("rotate_90_degrees_cw"),
                         QStringLiteral("Butun molekulani 90° aylantirish (belgilar aylanmaydi)"),
                         QStringLiteral("rotate90_btn"), items_);
    // fit follows commit so that it works on the turned drawing, and refresh comes last so that
    // the canvas and the bar show both changes.
    connect(rotate_, &QPushButton::clicked, this, [this] {
        EditorState& s = editor_.state();
        s.commit(rotate90(s.structure));
        s.fit();
        editor_.refresh();
    });
    undo_ = iconButton(QStringLiteral("undo"), QStringLiteral("Bekor qilish (Ctrl+Z)"),
                       QStringLiteral("undo_btn"), items_);
    connect(undo_, &QPushButton::clicked, this, [this] {
        editor_.state().undoOp();
        editor_.refresh();
    });
    redo_ = iconButton(QStringLiteral("redo"), QStringLiteral("Qaytarish (Ctrl+Y)"),
                       QStringLiteral("redo_btn"), items_);
    connect(redo_, &QPushButton::clicked, this, [this] {
        editor_.state().redoOp();
        editor_.refresh();
    });
    clear_ = iconButton(QStringLiteral("delete_sweep"), QStringLiteral("Hammasini tozalash"),
                        QStringLiteral("clear_btn"), items_);
    // Clearing commits a structure with no content but with the present style and circle setting,
    // so the next drawing keeps the same look.
    connect(clear_, &QPushButton::clicked, this, [this] {
        EditorState& s = editor_.state();
        s.commit(Structure({}, {}, s.structure.style(), s.structure.aromaticCircle()));
        s.fit();
        editor_.refresh();
    });
    auto* zoomIn = iconButton(QStringLiteral("zoom_in"), QStringLiteral("Kattalashtirish"),
                              QStringLiteral("zoom_in_btn"), items_);
    // Zooms about the middle of the canvas: for 800 by 600 the point passed is (400, 300). The
    // zoom-out button passes 1 / 1.2, so one click on each multiplies to 1.
    connect(zoomIn, &QPushButton::clicked, this, [this] {
        EditorState& s = editor_.state();
        s.zoomAt(QPointF(s.canvasSize.width() / 2, s.canvasSize.height() / 2), 1.2);
        editor_.refresh();
    });
    auto* zoomOut = iconButton(QStringLiteral("zoom_out"), QStringLiteral("Kichiklashtirish"),
                               QStringLiteral("zoom_out_btn"), items_);
    connect(zoomOut, &QPushButton::clicked, this, [this] {
        EditorState& s = editor_.state();
        s.zoomAt(QPointF(s.canvasSize.width() / 2, s.canvasSize.height() / 2), 1 / 1.2);
        editor_.refresh();
    });
    auto* fit = iconButton(QStringLiteral("fit_screen"), QStringLiteral("Chizmani sig'dirish"),
                           QStringLiteral("fit_btn"), items_);
    connect(fit, &QPushButton::clicked, this, [this] {
        editor_.state().fit();
        editor_.refresh();
    });
    // Made without a tip. refresh sets the tip and the matching icon, and its first call is sure
    // to do so because libraryShown_ starts at -1, which is neither 0 nor 1.
    library_ =
        iconButton(QStringLiteral("menu_open"), QString(), QStringLiteral("library_btn"), items_);
    connect(library_, &QPushButton::clicked, this, [this] { editor_.toggleLibrary(); });
    // The order of this list is the order on screen. relayout places just what is in it, so a new
    // control has to be added here as well.
    order_ << rotate_ << undo_ << redo_ << clear_ << zoomIn << zoomOut << fit << library_;
    relayout();
}

// The editor calls this whenever it reads the window size again, so an unchanged mode returns
// before the layout is rebuilt. The constructor calls relayout directly, since flowing_ starts as
// true and setFlowing(true) would do nothing.
void EditorTopBar::setFlowing(bool flowing) {
    if (flowing == flowing_) return;
    flowing_ = flowing;
    relayout();
}

void EditorTopBar::relayout() {
    // A widget holds one layout at a time, so the old one must go before the next is made.
    // Deleting a layout leaves its widgets alive, and on the first call there is none, which
    // delete accepts.
    delete items_->layout();
    if (flowing_) {
        auto* flow = new FlowLayout(items_, 14, 8);
        flow->setRowsCentred(true);
        for (QWidget* w : order_) flow->addWidget(w);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        auto* row = new QHBoxLayout(items_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (QWidget* w : order_) {
            row->addWidget(w);
            row->addSpacing(8);
        }
        // The stretch takes up spare width at the end, so the items stay together at the left when
        // the line is shorter than the bar.
        row->addStretch();
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // Switching the mode changes the needed height but not the bar's size, so Qt would send no
    // resize event. The handler is called by hand with equal old and new sizes.
    const QSize s = size();
    QResizeEvent e(s, s);
    resizeEvent(&e);
}

void EditorTopBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The bar is as high as its lines need.
    const int inner = std::max(100, width() - 28);
    int h = 0;
    if (flowing_) {
        h = items_->layout()->heightForWidth(inner);
    } else {
        // One line is as high as its tallest item. When the items want more than the inner width
        // the horizontal scroll bar appears, and its height is added so that it does not cover
        // them.
        h = items_->layout()->sizeHint().height();
        if (items_->layout()->sizeHint().width() > inner)
            h += scroll_->horizontalScrollBar()->sizeHint().height();
    }
    // Before the bar has a real width its lines are not known yet.
    if (width() < 200) return;
    // Setting a fixed height starts another layout pass, so it is done just when the value
    // differs.
    if (scroll_->height() != h) scroll_->setFixedHeight(h);
}

// Reads the state and writes it to the controls. setChecked does not emit clicked, so none of this
// comes back as an edit.
void EditorTopBar::refresh() {
    const EditorState& s = editor_.state();
    for (int i = 0; i < styles_.size(); ++i) styles_[i]->setChecked(int(s.structure.style()) == i);
    circle_->setChecked(s.structure.aromaticCircle());
    // With an empty drawing the formula chip is hidden, and turning and clearing are disabled.
    // Undo and redo follow their own lists, so undo can stay available after a clear.
    const bool any = !s.structure.isEmpty();
    formula_->setVisible(any);
    formulaText_->setText(s.structure.formula());
    rotate_->setEnabled(any);
    clear_->setEnabled(any);
    undo_->setEnabled(!s.undo.isEmpty());
    redo_->setEnabled(!s.redo.isEmpty());
    // Where the button opens a sheet, it opens: the panel beside the canvas
    // is not there to close.
    const bool open = s.showLibrary && !editor_.libraryInSheet();
    // Skips the icon and tip when the library state is unchanged. Code added below this return
    // runs just on a change, so anything needed at every refresh belongs above it.
    if (int(open) == libraryShown_) return;
    libraryShown_ = int(open);
    library_->setToolTip(open ? QStringLiteral("Kutubxonani yopish")
                              : QStringLiteral("Tayyor birikmalar kutubxonasi"));
    setThemedIcon(library_, open ? QStringLiteral("menu_open") : QStringLiteral("menu_book"), 20,
                  inkColour());
}

}  // namespace zm
