/*
 * Builds the editing screen for one chain of reactions and hands the finished chain to a caller's
 * callback, the set base or the generator. The board and the toolbar work on one shared
 * GeneticScreenState, and a board layout brings the toolbar up to date through the laidOut signal.
 * A single toolbar widget moves between the title bar and a strip as the window width changes.
 * Undo, redo and Escape come in through an application-wide event filter, which must be removed
 * before the screen is torn down. Saving is a coroutine that checks after its dialogs that the
 * screen still exists and is shown.
 */
#include "app/chain_editor/genetic_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/save_set_dialogs.h"
#include "app/base/set_screens.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_links.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_tips_card.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/utils/quoted.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

// Below this window width the toolbar moves to a strip under the title.
constexpr int kNarrowBelow = 900;
// The card keeps this height whatever the size of the chain, so a long chain does not stretch the
// page that scrolls around it.
constexpr int kBoardCardHeight = 520;

// A scroll area that lets the backdrop show through.
QScrollArea* clearScroll(QWidget* parent, const QString& key) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(key + QStringLiteral("_content"));
    scroll->setWidget(content);
    scroll->viewport()->setObjectName(key + QStringLiteral("_viewport"));
    // The id selectors keep the transparency to these three widgets. A rule without a selector
    // would cascade to the cards and buttons inside. The single arg call fills in all three uses
    // of %1, so the names set above must keep the same suffixes.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1, QWidget#%1_viewport, QWidget#%1_content "
                                         "{ background: transparent; }")
                              .arg(key));
    return scroll;
}

QToolButton* zoomButton(QWidget* parent, const QString& key, const QString& icon,
                        const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(34, 34);
    b->setIconSize(QSize(20, 20));
    b->setCursor(Qt::PointingHandCursor);
    // The icon is drawn in a fixed colour, so it has to be made again when the palette changes.
    // The button is captured by value because the lambda outlives this function.
    auto recolour = [b, icon] {
        setThemedIcon(b, icon, 20, QColor::fromRgba(ZmContext::zm(b).accent));
    };
    recolour();
    // With the button as the context object, Qt drops the connection when the button is destroyed,
    // so recolour cannot run on a dead pointer.
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, b, recolour);
    return b;
}

}  // namespace

// A tree passed in wins over the set: the set's name and chain are read only when there is no
// tree.
GeneticScreen::GeneticScreen(std::optional<SavedSet> set, GeneticTreePtr tree, OnDone onDone,
                             QWidget* parent)
    : QWidget(parent),
      state_(new GeneticScreenState(this)),
      set_(std::move(set)),
      onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("genetic_screen"));
    state_->shown = [this] { return shown(); };
    if (tree) {
        state_->load(*tree);
    } else if (set_) {
        state_->setName = set_->name;
        // Only the first reaction that has a chain goes on the board, and its index is kept so
        // that saving can put it back in the same place. With items plain, chain, chain, the
        // second one is loaded and chainAt_ becomes 1.
        for (int i = 0; i < set_->items.size(); ++i) {
            const ReactionPtr& r = set_->items[i];
            if (r && r->chain) {
                state_->load(*r->chain);
                chainAt_ = i;
                break;
            }
        }
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    appBar_ = makeScreenAppBar(this, QStringLiteral("Genetik o'zgarishlar"));
    col->addWidget(appBar_);

    // The toolbar: the first place is kept for the extra-link button.
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("g_toolbar"));
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(0, 0, 8, 0);
    tools->setSpacing(8);
    // The text is left empty here because it depends on the arrow length mode; refreshToolbar
    // fills it in before the constructor ends.
    lenBtn_ = new ZmToolbarButton(
        QString(), QStringLiteral("straighten"),
        [this] {
            state_->setManualLen(!state_->manualLen);
            state_->rebuild();
        },
        false, false, toolbar_);
    lenBtn_->setObjectName(QStringLiteral("g_len_mode"));
    // Undo and redo start with no handler. refreshToolbar gives them one when the state has a step
    // to undo or redo.
    undoBtn_ = new ZmToolbarButton(QStringLiteral("Orqaga (Ctrl+Z)"), QStringLiteral("undo"), {},
                                   false, true, toolbar_);
    undoBtn_->setObjectName(QStringLiteral("g_undo_btn"));
    redoBtn_ = new ZmToolbarButton(QStringLiteral("Oldinga (Ctrl+E)"), QStringLiteral("redo"), {},
                                   false, true, toolbar_);
    redoBtn_->setObjectName(QStringLiteral("g_redo_btn"));
    // One button serves both ways of saving: with a callback the tree goes back to the card that
    // opened the screen, without one it goes to the base under a name. saveToBase makes the same
    // choice.
    auto* save = new ZmToolbarButton(
        onDone_ ? QStringLiteral("Tayyor (kartochkaga saqlash)") : QStringLiteral("Bazaga saqlash"),
        QStringLiteral("save"), [this] { saveToBase(); }, false, false, toolbar_);
    save->setObjectName(QStringLiteral("g_save_btn"));
    auto* gen = new ZmToolbarButton(
        QStringLiteral("Generatsiya"), QStringLiteral("auto_awesome"), [this] { generate(); }, true,
        false, toolbar_);
    gen->setObjectName(QStringLiteral("g_gen_btn"));
    for (QWidget* w : std::initializer_list<QWidget*>{lenBtn_, undoBtn_, redoBtn_, save, gen})
        tools->addWidget(w);

    // On a narrow window the toolbar scrolls sideways in a strip under the title.
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("g_tool_strip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(56);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stripHolder_ = new QWidget;
    stripHolder_->setObjectName(QStringLiteral("g_tool_strip_content"));
    auto* stripRow = new QHBoxLayout(stripHolder_);
    stripRow->setContentsMargins(10, 0, 10, 0);
    // The toolbar is later inserted before this stretch, which keeps it at the left when the strip
    // is wider than the buttons.
    stripRow->addStretch(1);
    strip->setWidget(stripHolder_);
    strip->viewport()->setObjectName(QStringLiteral("g_tool_strip_viewport"));
    strip->setStyleSheet(
        QStringLiteral("QScrollArea#g_tool_strip, QWidget#g_tool_strip_viewport, "
                       "QWidget#g_tool_strip_content { background: transparent; }"));
    strip_ = strip;
    col->addWidget(strip_);

    // buildBody must run before the lines below: it creates board_, body_ and the slot for the
    // board's bar, which they use.
    col->addWidget(new ZmBackdrop(buildBody(), this), 1);
    connect(board_, &GeneticBoard::laidOut, this, [this] {
        if (board_) refreshToolbar();
    });
    // The filter sits on the application because the keys go to whichever widget has the focus,
    // often a field inside the board, and not to this screen.
    qApp->installEventFilter(this);
    // The links need the toolbar, the bar slot and the board, so they are installed once all three
    // exist.
    GeneticLinks::install(this);
    placeToolbar();
    refreshToolbar();
}

// Fills in the members for the body, the pills, the board and the zoom box, and returns the scroll
// area that the backdrop wraps.
QWidget* GeneticScreen::buildBody() {
    QScrollArea* scroll = clearScroll(this, QStringLiteral("g_body"));
    body_ = scroll->widget();
    auto* column = new QVBoxLayout(body_);
    column->setSpacing(14);
    column->addWidget(makeTipsCard(
        body_, QStringLiteral("g_help"),
        QStringLiteral(
            "Bir moddadan boshqa modda, undan yana boshqa modda olinadi. Moddalar ostidagi "
            "1/2/3 strelka tugmasi bilan zanjirni shoxlantiring, strelkani bossangiz uning "
            "tepasi va ostiga shart belgilari yoziladi. Noma'lum qilmoqchi moddadagi ? "
            "tugmasini bosing (strelka elementlarini ham noma'lum qilish mumkin). Masalan: "
            "Na + H2O → NaOH + H3PO4 → Na3PO4 + HCl → NaCl + H2O")));

    // The input-mode pills never take the focus: the caret stays in the field.
    auto* pills = new QWidget(body_);
    pills->setFocusPolicy(Qt::NoFocus);
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(10);
    supBtn_ = new PillButton(
        false, QString(), QStringLiteral("x²"), [this] { togglePill(true); }, pills);
    supBtn_->setObjectName(QStringLiteral("g_sup_btn"));
    supBtn_->setToolTip(
        QStringLiteral("Yuqori indeks (zaryad, daraja): yoqilganda raqam va +/- yuqoriga chiqadi"));
    subBtn_ = new PillButton(
        false, QString(), QStringLiteral("x₂"), [this] { togglePill(false); }, pills);
    subBtn_->setObjectName(QStringLiteral("g_sub_btn"));
    subBtn_->setToolTip(QStringLiteral("Pastki indeks: yoqilganda yozilgan raqam pastga tushadi"));
    for (PillButton* p : {supBtn_, subBtn_}) {
        p->setFocusPolicy(Qt::NoFocus);
        pillRow->addWidget(p);
    }
    pillRow->addStretch(1);
    column->addWidget(pills);

    boardBarSlot_ = new QWidget(body_);
    auto* barColumn = new QVBoxLayout(boardBarSlot_);
    barColumn->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes neither room nor spacing in the column, so there is no gap above the
    // board until setBoardBar shows the slot.
    boardBarSlot_->hide();
    column->addWidget(boardBarSlot_);

    // The board card: the view and, at its top-right corner, the zoom buttons.
    auto* card = new ZmCard(body_);
    card->setObjectName(QStringLiteral("g_board_card"));
    card->setPadding(QMargins(0, 0, 0, 0));
    card->setFixedHeight(kBoardCardHeight);
    boardHolder_ = new QWidget;
    auto* holderLayout = new QVBoxLayout(boardHolder_);
    holderLayout->setContentsMargins(6, 6, 6, 6);
    board_ = new GeneticBoard(*state_, boardHolder_);
    holderLayout->addWidget(board_);
    // The zoom box is a child of the holder but not in its layout, so it can lie over the board.
    // Its place is set in eventFilter whenever the holder is resized.
    zoomBox_ = new QFrame(boardHolder_);
    zoomBox_->setObjectName(QStringLiteral("g_zoom_box"));
    auto* zoomColumn = new QVBoxLayout(zoomBox_);
    zoomColumn->setContentsMargins(3, 3, 3, 3);
    zoomColumn->setSpacing(2);
    auto* in = zoomButton(zoomBox_, QStringLiteral("g_zoom_in"), QStringLiteral("add"),
                          QStringLiteral("Yaqinlashtirish"));
    auto* out = zoomButton(zoomBox_, QStringLiteral("g_zoom_out"), QStringLiteral("remove"),
                           QStringLiteral("Uzoqlashtirish"));
    auto* reset =
        zoomButton(zoomBox_, QStringLiteral("g_zoom_reset"), QStringLiteral("center_focus_strong"),
                   QStringLiteral("Asl o'lchamga qaytarish"));
    connect(in, &QToolButton::clicked, this, [this] { board_->zoomBy(1.2); });
    // This factor is 1 / 1.2, so as factors one step in and one step out cancel: 1.2 × 0.8333… =
    // 1.
    connect(out, &QToolButton::clicked, this, [this] { board_->zoomBy(0.8333333333333334); });
    connect(reset, &QToolButton::clicked, this, [this] { board_->resetView(); });
    for (QToolButton* b : {in, out, reset}) zoomColumn->addWidget(b);
    // The style sheet holds colours as text, so it is written again for a new palette.
    // QColor::name() gives #RRGGBB, which leaves out any alpha.
    auto recolour = [this] {
        const ZmPalette& pal = ZmContext::zm(this);
        zoomBox_->setStyleSheet(
            QStringLiteral("QFrame#g_zoom_box { background: %1; border: 1px solid %2; "
                           "border-radius: 10px; }")
                .arg(QColor::fromRgba(pal.surface).name(), QColor::fromRgba(pal.line).name()));
    };
    recolour();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, recolour);
    // Installed after zoomBox_ is made, since the filter moves that box on the holder's first
    // resize.
    boardHolder_->installEventFilter(this);
    card->setChild(boardHolder_);
    column->addWidget(card);
    column->addStretch(1);
    return scroll;
}

// Puts the button before the others in the toolbar; null only takes the old one away. The old
// button goes through deleteLater, so it stays valid until control returns to the event loop.
void GeneticScreen::setLinkButton(QWidget* button) {
    if (linkButton_) linkButton_->deleteLater();
    linkButton_ = button;
    if (button) static_cast<QHBoxLayout*>(toolbar_->layout())->insertWidget(0, button);
}

// Passing the bar already in place keeps it, another bar replaces it, and null removes it and
// hides the slot.
void GeneticScreen::setBoardBar(QWidget* bar) {
    if (boardBar_ && boardBar_ != bar) boardBar_->deleteLater();
    boardBar_ = bar;
    if (bar) boardBarSlot_->layout()->addWidget(bar);
    boardBarSlot_->setVisible(bar != nullptr);
}

// At most one of the two modes is on after a press, but both may be off. With subscript on,
// pressing superscript switches over; pressing superscript again leaves both off.
void GeneticScreen::togglePill(bool sup) {
    bool& mine = sup ? state_->supMode : state_->subMode;
    bool& other = sup ? state_->subMode : state_->supMode;
    mine = !mine;
    if (mine) other = false;
    // Both pills are redrawn from the state, because turning one on may have turned the other off.
    supBtn_->setActive(state_->supMode);
    subBtn_->setActive(state_->subMode);
    // Gives the focus back to the field being edited, so typing goes on there in the new mode.
    if (state_->focused) board_->focusSub(*state_->focused);
}

// Can be called any number of times: it derives everything from the state and reuses the switch
// label it made on the first call.
void GeneticScreen::refreshToolbar() {
    const bool manual = state_->manualLen;
    lenBtn_->setText(manual ? QStringLiteral("Strelka: qo'lda") : QStringLiteral("Strelka: avto"));
    // The switch at the button's right end shows the mode at a glance.
    auto* knob = lenBtn_->findChild<QLabel*>(QStringLiteral("g_len_switch"));
    if (!knob) {
        knob = new QLabel(lenBtn_);
        knob->setObjectName(QStringLiteral("g_len_switch"));
        knob->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The switch is laid over the button and is unknown to its size hint. This padding makes
        // the hint wide enough to keep the text clear of it: the switch starts 40 px from the
        // right edge, which leaves 4 px.
        lenBtn_->setStyleSheet(QStringLiteral("padding-right: 44px;"));
    }
    const ZmPalette& pal = ZmContext::zm(this);
    knob->setPixmap(zmIcon(manual ? QStringLiteral("toggle_on") : QStringLiteral("toggle_off"),
                           QColor::fromRgba(manual ? pal.accent : pal.inkFaint), 30)
                        .pixmap(30, 30));
    knob->resize(30, 30);
    // Measured from the size hint, so the text must be set first. For a hint 180 wide the switch
    // runs from x = 140 to 170.
    knob->move(lenBtn_->sizeHint().width() - 40, (lenBtn_->sizeHint().height() - 30) / 2);
    lenBtn_->setToolTip(
        manual
            ? QStringLiteral("Qo'lda: strelka uchini bosib turib sursangiz, strelka buriladi VA "
                             "uzayadi/qisqaradi. Shox tegib qolmasligi uchun eng kam uzunlik "
                             "avtomatik saqlanadi")
            : QStringLiteral("Avtomatik: strelka uzunligini ilova o'zi tanlaydi (shox tegib qolsa "
                             "uzaytiradi). Uchidan sudrash faqat buradi"));
    // An empty function stands for nothing to undo. The choice is made afresh on each refresh, so
    // it follows the history.
    undoBtn_->setOnPressed(state_->canUndo() ? std::function<void()>([this] { state_->undoOp(); })
                                             : std::function<void()>());
    redoBtn_->setOnPressed(state_->canRedo() ? std::function<void()>([this] { state_->redoOp(); })
                                             : std::function<void()>());
    undoBtn_->setToolTip(QStringLiteral("Orqaga (Ctrl+Z)"));
    redoBtn_->setToolTip(QStringLiteral("Oldinga (Ctrl+E)"));
}

// Moves the toolbar when the width crosses the limit: 899 is narrow, 900 is not. The window's
// width counts, and the screen's own width only while it is not yet inside a window. A width of 0
// is taken as wide.
void GeneticScreen::placeToolbar() {
    const int w = window() && window() != this ? window()->width() : width();
    const bool narrow = w > 0 && w < kNarrowBelow;
    // Resizes that stay on the same side of the limit end here, so the toolbar is not reparented
    // on every step of a drag. toolbarPlaced_ lets the first call through whatever narrow_ holds.
    if (toolbarPlaced_ && narrow == narrow_) return;
    toolbarPlaced_ = true;
    narrow_ = narrow;
    if (narrow) {
        // Adding the toolbar to one layout takes it out of the other, so no separate removal is
        // needed.
        static_cast<QHBoxLayout*>(stripHolder_->layout())->insertWidget(0, toolbar_);
    } else {
        static_cast<QHBoxLayout*>(appBar_->layout())->addWidget(toolbar_);
    }
    strip_->setVisible(narrow);
    body_->layout()->setContentsMargins(narrow ? QMargins(10, 10, 10, 10)
                                               : QMargins(28, 18, 22, 28));
}

void GeneticScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToolbar();
}

GeneticScreen::~GeneticScreen() {
    // Taken off first, because deleting the board can send events that would otherwise come back
    // into eventFilter during teardown.
    qApp->removeEventFilter(this);
    state_->typingTimer().stop();
    // The board works on the state: it goes first.
    delete board_;
    board_ = nullptr;
}

// Returns null after telling the user why, so callers simply stop on null and show no message of
// their own.
GeneticTreePtr GeneticScreen::currentTree() {
    const CurrentTree t = state_->currentTree();
    if (!t.tree) showSnackBar(this, t.message);
    return t.tree;
}

QCoro::Task<> GeneticScreen::saveToBase() {
    // The screen can be destroyed while a dialog is awaited. This pointer then turns null, and it
    // is tested before any member is touched.
    QPointer<GeneticScreen> self(this);
    if (done_) co_return;
    const GeneticTreePtr tree = currentTree();
    if (!tree) co_return;
    if (onDone_) {
        // Set before the callback runs, so a second press cannot deliver the tree twice.
        done_ = true;
        onDone_(tree);
        Navigator* nav = Navigator::of(this);
        // The screen underneath is looked up before pop, while the depth still counts this one. At
        // depth 3 it is route 1. The message goes there because this screen is leaving.
        QWidget* below = nav && nav->depth() > 1 ? nav->routeAt(nav->depth() - 2) : nullptr;
        if (nav && nav->current() == this) nav->pop();
        if (below) showSnackBar(below, QStringLiteral("Kartochka yangilandi"));
        co_return;
    }
    auto nameTask = askSetName(this, state_->setName.value_or(QString()),
                               QStringLiteral("Doskadagi zanjir shu nom bilan saqlanadi"));
    const std::optional<QString> answer = co_await nameTask;
    // The order matters: self is tested first, since shown() must not be called on a destroyed
    // screen. A cancelled dialog gives no answer and ends the save.
    if (!self || !answer || !shown()) co_return;
    const QString name = *answer;
    if (name.isEmpty()) {
        showSnackBar(this, QStringLiteral("Nomini yozing"));
        co_return;
    }
    // Saving again under the board's own name asks nothing; any other name that exists in the base
    // needs a yes first. With set A open, A is written at once, while an existing B is asked
    // about.
    const bool ownName = state_->setName && BaseStore::sameName(name, *state_->setName);
    if (!ownName && BaseStore::exists(name)) {
        auto replaceTask = askReplaceSet(this, name);
        const bool replace = co_await replaceTask;
        if (!self || !replace || !shown()) co_return;
    }
    // Under the opened set's own name the set keeps its other reactions.
    QList<ReactionPtr> items = GeneticScreenState::reactions(tree);
    const bool intoOpenedSet = set_ && BaseStore::sameName(name, set_->name);
    if (intoOpenedSet) {
        // The change is made on a copy, so set_ still describes what is in the base if the save
        // fails.
        QList<ReactionPtr> all = set_->items;
        if (chainAt_ >= 0 && chainAt_ < all.size())
            all[chainAt_] = items.first();
        else
            all.append(items.first());
        items = all;
    }
    try {
        // The members below change only after this returns without throwing.
        BaseStore::saveSet(name, items);
    } catch (const BaseStoreError& e) {
        // Nothing was saved: say so, and keep the board as it is.
        showSnackBar(this, e.message());
        co_return;
    }
    if (intoOpenedSet) {
        set_->items = items;
    } else {
        // The board's set is now the one just written.
        set_ = SavedSet{name, items};
        // The new set was written from the board alone, and its first reaction is the board's
        // chain.
        chainAt_ = 0;
    }
    // The match was made by sameName and not by plain equality, so the name as just typed replaces
    // the earlier one.
    set_->name = name;
    state_->setName = name;
    state_->rebuild();
    QString message = quoted(name) + QStringLiteral(" bazaga saqlandi");
    if (const std::optional<QString> notice = BaseStore::takeNotice())
        message += QStringLiteral(". ") + *notice;
    showSnackBar(this, message);
}

// Works from the board as it stands and saves nothing. It ends quietly when no generator is
// registered, there is no navigator, or the generator returns no screen.
void GeneticScreen::generate() {
    const GeneticTreePtr tree = currentTree();
    if (!tree) return;
    const SetScreens::ForReactions& maker = SetScreens::generator();
    Navigator* nav = Navigator::of(this);
    if (!maker || !nav) return;
    if (QWidget* screen = maker(GeneticScreenState::reactions(tree))) nav->pushDetached(screen);
}

bool GeneticScreen::shown() const {
    return isVisible();
}

// Guards the shortcuts: keys are left alone while another screen is current or the overlay host
// has a layer open. Having no overlay host counts as having no layers.
bool GeneticScreen::onTop() const {
    if (!shown()) return false;
    const Navigator* nav = Navigator::of(this);
    if (!nav || nav->current() != this) return false;
    const OverlayHost* host = OverlayHost::of(this);
    return !host || host->layers().isEmpty();
}

bool GeneticScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == boardHolder_ && event->type() == QEvent::Resize) {
        // The size is settled first because the next line needs the width. For a holder 800 wide
        // and a box 40 wide, x is 750, which leaves 10 at the right; raising keeps the box above
        // the board.
        zoomBox_->adjustSize();
        zoomBox_->move(boardHolder_->width() - zoomBox_->width() - 10, 10);
        zoomBox_->raise();
    }
    // A key reaches the filter once per receiver on its way up; only the
    // first delivery, to the focused widget, is acted on.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Holding the keys down acts once, as repeats are passed on untouched. Receivers that are
        // not widgets, such as the native window object, are passed over too.
        if (key->isAutoRepeat() || !watched->isWidgetType()) return false;
        // The window is accepted as well, because it receives the keys when no widget has the
        // focus.
        if (watched != QApplication::focusWidget() && watched != window()) return false;
        if (!onTop()) return false;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int k = key->key();
        // Escape is taken only in link mode; otherwise it passes on to whoever else handles it.
        const bool ours = (k == Qt::Key_Escape && state_->linkMode) ||
                          (ctrl && (k == Qt::Key_Z || k == Qt::Key_E || k == Qt::Key_Y));
        if (!ours) return false;
        // A field would take Ctrl+Z as its own undo: claim the shortcut, act on the press.
        if (event->type() == QEvent::ShortcutOverride) {
            // An accepted override makes Qt send the key on as an ordinary press, which comes back
            // through this filter and reaches onKey below.
            event->accept();
            return true;
        }
        // True stops the press here; false lets the focused widget have it.
        return state_->onKey(k, key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zm
