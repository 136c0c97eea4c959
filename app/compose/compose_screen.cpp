// The compose screen's construction: the app bar, the editor panel, the cards
// panel and the narrow list, and how the body lays them out for its width.
// The fields, the cards, the search and the saving each have a file beside
// this one (compose_fields, compose_cards, compose_search, compose_saving).

#include "app/compose/compose_screen.h"

#include "app/widgets/element_picker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/compose/compose_controls.h"
#include "app/compose/substance_field.h"
#include "app/shell/screen_app_bar.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/flow_layout.h"
#include "app/ui/overlay_host.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_pill.h"
#include "app/ui/zm_search_decoration.h"
#include "app/ui/zm_tips_card.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/search_counter.h"

namespace zm {

namespace {

constexpr int kEditorMaxWidth = 1500;
// From this window width the title is shown; in a narrower one its room goes to the search field
// and the buttons.
constexpr int kTitleFrom = 1150;
// Below this width the app bar buttons take their compact form.
constexpr int kCompactBelow = 1000;

// The rounded surface that holds the equation row.
class EquationBox : public QWidget {
public:
    explicit EquationBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("equation_box"));
        // The colours are read while painting, so a palette change needs just a repaint.
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& pal = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box is smaller than the widget to leave room for the shadow, most of it below. In a
        // widget of 600 by 120 it starts at (8, 4) and measures 584 by 104.
        const QRectF box = QRectF(rect()).adjusted(8, 4, -8, -12);
        // The shadows go first, so that the filled surface covers their inner part.
        for (const ZmShadow& s : pal.softShadow()) paintShadow(p, box, 20, s);
        p.setPen(QPen(QColor::fromRgba(pal.line), 1));
        p.setBrush(QColor::fromRgba(pal.surface));
        // The half pixel puts the one-pixel line on the centre of a pixel row; on whole
        // coordinates antialiasing would spread it over two.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// The tips box over the pills.
QWidget* makeTips(QWidget* parent) {
    return makeTipsCard(
        parent, QStringLiteral("compose_tips"),
        QStringLiteral("Zelmoranni yozing. Koeffitsiyentni modda oldiga yozing "
                       "(2H2O), harfdan keyingi raqam o'zi pastki indeks bo'ladi."));
}

// The add button at the end of a side, level with the fields' frames.
QWidget* makeAddButton(const QString& key, QWidget* parent, std::function<void()> onTap) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    // The top margin carries the glow margin of the fields plus 18, which lowers the button to the
    // level of their frames.
    column->setContentsMargins(4, GlowPulse::kMargin + 12 + 6, 4, 0);
    auto* b = new QToolButton(holder);
    b->setObjectName(key);
    b->setToolTip(QStringLiteral("Modda qo'shish"));
    // Without focus the button leaves the caret in the field being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    setThemedIcon(b, QStringLiteral("add"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    auto restyle = [b] {
        const ZmPalette& pal = ZmContext::zm(b);
        b->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; border-radius: 18px; }")
                .arg(QColor::fromRgba(pal.accentSoft).name(QColor::HexArgb)));
    };
    restyle();
    // The button is the context object, so the connection ends with it and the lambda does not
    // touch a deleted button.
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, b, restyle);
    QObject::connect(b, &QToolButton::clicked, holder, std::move(onTap));
    column->addWidget(b);
    column->addStretch(1);
    return holder;
}

// Makes a scroll area that grows its content to the full width and scrolls vertically. Callers put
// their layout on widget(), the inner widget the area owns.
QScrollArea* makeScroll(QWidget* parent, const QString& key) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    inner->setObjectName(key + QStringLiteral("_content"));
    scroll->setWidget(inner);
    // The page shows through: the scrolling parts have no background of their own.
    scroll->viewport()->setObjectName(key + QStringLiteral("_viewport"));
    // The rule names the three widgets by id, so the widgets placed inside keep their own
    // backgrounds. For "compose_list" it covers that area, "compose_list_viewport" and
    // "compose_list_content".
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1, QWidget#%1_viewport, QWidget#%1_content "
                                         "{ background: transparent; }")
                              .arg(key));
    return scroll;
}

}  // namespace

// Returns a reference to one shared function object, so assigning to it changes the editor for
// every later call through it. The default opens the structure dialog.
ComposeScreen::StructureEditor& ComposeScreen::structureEditor() {
    static StructureEditor editor = [](QWidget* context, StructurePtr initial,
                                       std::shared_ptr<PhSets> ph) {
        return showStructureEditor(context, std::move(initial), std::move(ph));
    };
    return editor;
}

// Replaceable in the same way as structureEditor.
ComposeScreen::ElementPicker& ComposeScreen::elementPicker() {
    static ElementPicker picker = [](QWidget* context, QString kind, QStringList initial) {
        return pickElements(context, std::move(kind), std::move(initial));
    };
    return picker;
}

// Builds the widgets first, then fills in the set, and lays the body out last. The editor, the
// header and the cards column are created without a place of their own; layoutBody puts them into
// one of the two forms.
ComposeScreen::ComposeScreen(std::optional<SavedSet> set, TopicSave onTopicSave,
                             std::optional<int> openIndex, QWidget* parent)
    : QWidget(parent), onTopicSave_(std::move(onTopicSave)), openIndex_(openIndex) {
    setObjectName(QStringLiteral("compose_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    glowTimer_ = new QTimer(this);
    // Single-shot: the glow ends once when the time is up, unless the timer is started again
    // before that.
    glowTimer_->setSingleShot(true);
    connect(glowTimer_, &QTimer::timeout, this, [this] {
        glow_ = false;
        applyGlow();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // App bar: back, the search field, the title, save and generation.
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Zelmoran tuzish"), &title_);
    // The cast relies on the app bar having a horizontal layout; another layout there would make
    // it invalid.
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("compose_search"));
    search_->setMaximumWidth(330);
    search_->setMinimumWidth(120);
    counter_ = new SearchCounter;
    connect(counter_, &SearchCounter::previous, this, [this] { _step(-1); });
    connect(counter_, &SearchCounter::next, this, [this] { _step(+1); });
    connect(counter_, &SearchCounter::closeRequested, this, [this] {
        hit_ = 0;
        // Clearing the field emits textChanged when it held text, and that handler refreshes the
        // search, so nothing more is needed here.
        search_->clear();
    });
    zmSearchDecoration(search_, QStringLiteral("Qidirish (zelmoranlar ichidan)"), counter_);
    barRow->insertWidget(1, search_, 1);
    title_->setMinimumWidth(0);
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // A new query starts from its first hit, because the old hit number refers to another
        // result list.
        hit_ = 0;
        refreshSearch();
        _scrollToCurrent();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        _step(+1);
        // The focus is given back after the step, so that Enter can be pressed again for the next
        // hit.
        search_->setFocus();
    });
    actions_ = new QWidget(bar);
    // The buttons take what they need.
    actions_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* actionsRow = new QHBoxLayout(actions_);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(0);
    // Without the title, the room left over stays before the buttons.
    barRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    barRow->addWidget(actions_);
    column->addWidget(bar);

    // Body: the editor panel, the handle and the cards panel, or one list.
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("compose_body"));
    // The panels are placed by hand, without a layout on the body, so its resize events have to
    // reach layoutBody through the filter.
    body_->installEventFilter(this);
    column->addWidget(body_, 1);

    // Built before the scroll areas and without a parent; it moves into one of them when
    // layoutBody runs.
    editor_ = buildEditor();

    editorScroll_ = makeScroll(body_, QStringLiteral("compose_editor"));
    editorHolder_ = new QVBoxLayout(editorScroll_->widget());
    editorHolder_->setContentsMargins(0, 0, 0, 0);
    // Fields and pills that come or go change whether "Tayyor" fits.
    editorScroll_->widget()->installEventFilter(this);

    handle_ = new ZmDragHandle([this](double dx) { dragBy(dx); }, body_);
    handle_->setObjectName(QStringLiteral("compose_handle"));

    panel_ = new QWidget(body_);
    panel_->setObjectName(QStringLiteral("compose_cards_panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panelColumn_ = new QVBoxLayout(panel_);
    panelColumn_->setContentsMargins(0, 0, 0, 0);
    panelColumn_->setSpacing(8);
    auto recolourPanel = [this] {
        const ZmPalette& pal = ZmContext::zm(this);
        panel_->setStyleSheet(
            QStringLiteral(
                "QWidget#compose_cards_panel { background: %1; border-left: 1px solid %2; }")
                .arg(QColor::fromRgba(pal.bgTint).name(), QColor::fromRgba(pal.line).name()));
    };
    // The style holds fixed colour values, so it is written once now and again at each palette
    // change.
    recolourPanel();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, recolourPanel);

    header_ = new QWidget;
    auto* headRow = new QHBoxLayout(header_);
    headRow->setContentsMargins(16, 14, 16, 0);
    headRow->setSpacing(10);
    headerText_ = new MarkedText(header_);
    headerText_->setObjectName(QStringLiteral("cards_header"));
    headerText_->setTextFont(textStyle(TextRole::TitleMedium, 16, 700));
    headerText_->setMaxLines(1);
    headRow->addWidget(headerText_, 1, Qt::AlignVCenter);
    countPill_ = new ZmPill(QString(), QColor::fromRgba(ZmContext::zm(this).accent), header_);
    countPill_->setObjectName(QStringLiteral("cards_count"));
    headRow->addWidget(countPill_, 0, Qt::AlignVCenter);

    cardsColumn_ = new QWidget;
    cardsColumn_->setObjectName(QStringLiteral("compose_cards"));
    cardsLayout_ = new QVBoxLayout(cardsColumn_);
    cardsLayout_->setContentsMargins(12, 0, 12, 12);
    cardsLayout_->setSpacing(0);

    // Page 0 holds the cards and page 1 the empty notice; refreshHeader chooses between them by
    // these numbers, so the order of the addWidget calls matters.
    cardsStack_ = new QStackedWidget(panel_);
    cardsScroll_ = makeScroll(cardsStack_, QStringLiteral("compose_cards_scroll"));
    cardsHolder_ = new QVBoxLayout(cardsScroll_->widget());
    cardsHolder_->setContentsMargins(0, 0, 0, 0);
    cardsStack_->addWidget(cardsScroll_);
    empty_ =
        new ZmEmpty(QStringLiteral("science"),
                    QStringLiteral("Tayyor bosilganda\nzelmoran shu yerga tushadi"), cardsStack_);
    empty_->setObjectName(QStringLiteral("compose_empty"));
    cardsStack_->addWidget(empty_);
    panelColumn_->addWidget(cardsStack_, 1);

    narrowScroll_ = makeScroll(body_, QStringLiteral("compose_list"));
    narrowColumn_ = new QVBoxLayout(narrowScroll_->widget());
    narrowColumn_->setContentsMargins(0, 0, 0, 0);
    narrowColumn_->setSpacing(0);
    // Both forms are watched, because the cards column lives in one or the other according to the
    // width.
    for (QScrollArea* scroll : {cardsScroll_, narrowScroll_})
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { refreshStale(); });

    scrollAnim_ = new QVariantAnimation(this);
    scrollAnim_->setEasingCurve(QEasingCurve::OutCubic);

    // Opening: the set's last reaction becomes the top card.
    if (set) {
        setName_ = set->name;
        // A set is stored oldest first and the cards stand newest first, so it is read from the
        // back. Null reactions make no card.
        for (auto it = set->items.crbegin(); it != set->items.crend(); ++it)
            if (*it) cards_.append(makeComposeCard(*it));
        // The keys are taken from the cards just made, so a freshly opened set counts as saved.
        savedKeys_ = keysOf(oldestFirst(cards_));
    }
    // These calls use the widgets and layouts made above, and the cards must be in the list before
    // syncCards and the header read them.
    replaceFields({}, {});
    buildActions();
    buildPills();
    refreshArrow();
    syncCards();
    layoutBody();
}

ComposeScreen::~ComposeScreen() {
    // A topic gets its cards back when the screen closes.
    if (onTopicSave_) onTopicSave_(_topicItems());
}

void ComposeScreen::_msg(const QString& text) {
    showSnackBar(this, text);
}

QWidget* ComposeScreen::buildEditor() {
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("compose_editor_panel"));
    editor->setMaximumWidth(kEditorMaxWidth);
    auto* col = new QVBoxLayout(editor);
    col->setContentsMargins(20, 16, 20, 24);
    col->setSpacing(0);
    col->addWidget(makeTips(editor));
    col->addSpacing(14);
    // The pills never take the focus, so that the caret stays in the field.
    pills_ = new QWidget(editor);
    pills_->setObjectName(QStringLiteral("compose_pills"));
    pills_->setFocusPolicy(Qt::NoFocus);
    pillsFlow_ = new FlowLayout(pills_, 10, 8);
    pillsFlow_->setCentred(true);
    col->addWidget(pills_);
    col->addSpacing(22);
    equationBox_ = new EquationBox(editor);
    row_ = new FlowLayout(equationBox_, 0, 6);
    // The margins are the painted box's inset of 8, 4, 8 and 12 plus inner padding of 10, 6, 10
    // and 10. If the inset in paintEvent changes, these must follow.
    row_->setContentsMargins(18, 10, 18, 22);
    // The add buttons and the arrow are made once here; this function does not put them into the
    // row.
    addLeft_ = makeAddButton(QStringLiteral("add_left"), equationBox_, [this] { addField(true); });
    addRight_ =
        makeAddButton(QStringLiteral("add_right"), equationBox_, [this] { addField(false); });
    arrow_ = new ArrowView(equationBox_);
    col->addWidget(equationBox_);
    col->addSpacing(26);
    // The ready button's place; where the editor is taller than the window
    // the button floats over the bottom of the panel instead, and its place
    // stays empty below the fields, where it lands when scrolled to the end.
    readySlot_ = new QWidget(editor);
    readySlot_->setObjectName(QStringLiteral("ready_slot"));
    auto* slotRow = new QHBoxLayout(readySlot_);
    slotRow->setContentsMargins(0, 0, 0, 0);
    ready_ = new ReadyButton(readySlot_);
    // The coroutine is started and not awaited; it goes on by itself after its dialog is answered.
    connect(ready_, &ReadyButton::clicked, this, [this] { _ready(); });
    slotRow->addWidget(ready_, 0, Qt::AlignLeft);
    slotRow->addStretch(1);
    // The fixed height keeps the place open while the button floats over the panel. Without it the
    // editor would shrink when the button leaves, and the test in placeReady could flip back and
    // forth.
    readySlot_->setFixedHeight(ready_->sizeHint().height());
    col->addWidget(readySlot_);
    col->addStretch(1);
    return editor;
}

// Fills the app bar's button row and is called again at each resize. It rebuilds when the compact
// form changes and otherwise returns at once.
void ComposeScreen::buildActions() {
    // A width of zero counts as the full form, not as a narrow window.
    const int compact = width() > 0 && width() < kCompactBelow ? 1 : 0;
    if (compact == compactActions_) return;
    compactActions_ = compact;
    auto* row = static_cast<QHBoxLayout*>(actions_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // Taking an item out of the layout does not delete its widget, so both are deleted here.
        // For a spacing item widget() is null and the delete does nothing.
        delete item->widget();
        delete item;
    }
    const bool topic = topicMode();
    auto* save = new ZmToolbarButton(
        topic ? QStringLiteral("Mavzuga saqlash") : QStringLiteral("Bazaga saqlash"),
        QStringLiteral("save"), [this] { _saveToBase(); }, topic, compact, actions_);
    save->setObjectName(QStringLiteral("save_btn"));
    row->addWidget(save);
    row->addSpacing(8);
    // A topic screen has no generation button; its one action is to give the cards back.
    if (!topic) {
        auto* gen = new ZmToolbarButton(
            QStringLiteral("Generatsiya"), QStringLiteral("auto_fix_high"), [this] { _generate(); },
            true, compact, actions_);
        gen->setObjectName(QStringLiteral("generate_btn"));
        row->addWidget(gen);
        row->addSpacing(14);
    }
}

// --- layout ---------------------------------------------------------------------------

bool ComposeScreen::sideBySide() const {
    return ComposeLayout::sideBySide(body_->width());
}

int ComposeScreen::panelWidth() const {
    return int(std::lround(ComposeLayout::panelWidth(split_, body_->width())));
}

void ComposeScreen::dragBy(double dx) {
    // The narrow form has no panel to size, so the split is left for when the window widens again.
    if (!sideBySide()) return;
    // The split is stored as a fraction of the body width, so the panel keeps its share when the
    // window is resized.
    split_ = ComposeLayout::dragged(split_, body_->width(), dx);
    layoutBody();
}

QScrollArea* ComposeScreen::cardsScroll() const {
    // Follows the form now laid out, so scrolling to a card works on the list that is visible.
    return mode_ == 0 ? narrowScroll_ : cardsScroll_;
}

// Chooses the form for the body's width, moves the shared widgets when the form changes, and then
// sets the geometry. It runs on every resize of the body and every drag of the handle, so the
// costly move is kept behind the test of mode_.
void ComposeScreen::layoutBody() {
    const int w = body_->width(), h = body_->height();
    const int mode = ComposeLayout::sideBySide(w) ? 1 : 0;
    if (mode != mode_) {
        // The same widgets move between the two forms; the field that had
        // the keyboard gets it back.
        QPointer<QWidget> focus = QApplication::focusWidget();
        // Noted before the move, because a widget loses the keyboard focus when it gets a new
        // parent. Focus outside the editor, such as in the search field, is left alone.
        const bool keep = focus && editor_->isAncestorOf(focus);
        mode_ = mode;
        if (mode == 1) {
            editorHolder_->addWidget(editor_, 1, Qt::AlignTop);
            panelColumn_->insertWidget(0, header_);
            cardsHolder_->addWidget(cardsColumn_);
            cardsHolder_->addStretch(1);
        } else {
            while (QLayoutItem* item = cardsHolder_->takeAt(0)) delete item;
            narrowColumn_->addWidget(editor_, 0, Qt::AlignTop);
            // Together with the 8 after the header this keeps the vertical gaps of the narrow list
            // fixed: 14 above the header and 8 below.
            narrowColumn_->addSpacing(22 - 8);
            narrowColumn_->addWidget(header_);
            narrowColumn_->addSpacing(8);
            narrowColumn_->addWidget(cardsColumn_);
            narrowColumn_->addStretch(1);
        }
        // By now the three shared widgets have moved to the wide form's layouts, so what is left
        // to delete here is spacing and stretch.
        if (mode == 1)
            while (narrowColumn_->count() > 0) delete narrowColumn_->takeAt(0);
        // A change of parent can leave a widget hidden, so the three are shown explicitly.
        editor_->show();
        header_->show();
        cardsColumn_->show();
        if (keep && focus) focus->setFocus();
        refreshHeader();
    }
    editorScroll_->setVisible(mode == 1);
    handle_->setVisible(mode == 1);
    panel_->setVisible(mode == 1);
    narrowScroll_->setVisible(mode == 0);
    if (mode == 1) {
        // With a body of 1000 and a panel of 300 the editor takes 0 to 692, the handle 692 to 700
        // and the panel the rest.
        const int p = panelWidth();
        const int hw = ComposeLayout::kHandle;
        editorScroll_->setGeometry(0, 0, std::max(0, w - p - hw), h);
        handle_->setGeometry(w - p - hw, 0, hw, h);
        panel_->setGeometry(w - p, 0, p, h);
    } else {
        narrowScroll_->setGeometry(0, 0, w, h);
    }
    // Comes after the geometry, because it measures the editor's view as it now stands.
    placeReady();
    refreshStale();
}

void ComposeScreen::placeReady() {
    // Side by side, an editor panel taller than its view (a short window,
    // many pills, drawn structures) keeps "Tayyor" in view at its bottom.
    bool pin = false;
    if (mode_ == 1) {
        const QWidget* view = editorScroll_->viewport();
        // The pills and the equation row wrap, so the height depends on the width; the plain size
        // hint serves if the layout has no such dependence.
        const int need = editor_->hasHeightForWidth() ? editor_->heightForWidth(view->width())
                                                      : editor_->sizeHint().height();
        // The button floats when the editor needs more height than the view has. The narrow list
        // leaves `pin` false, so there the button stays in its place.
        pin = need > view->height();
    }
    // The parent is changed just when the state flips, which avoids moving the button at each
    // resize. The geometry below is still set every time while it floats.
    if (pin != readyPinned_) {
        readyPinned_ = pin;
        if (pin) {
            ready_->setParent(body_);
        } else {
            static_cast<QHBoxLayout*>(readySlot_->layout())
                ->insertWidget(0, ready_, 0, Qt::AlignLeft);
        }
        ready_->show();
    }
    if (!pin) return;
    const QSize size = ready_->sizeHint();
    const QRect scroll = editorScroll_->geometry();
    // Where it stands in its place: the editor's left margin.
    const int left = editor_->layout()->contentsMargins().left();
    // QRect::bottom() is the last row inside, one less than top plus height, hence the 1. With a
    // view 600 high and a button 50 high the top edge is at 550.
    ready_->setGeometry(scroll.left() + left, scroll.bottom() + 1 - size.height(), size.width(),
                        size.height());
    // The button and the scroll area are siblings in the body, so it has to be raised to lie on
    // top.
    ready_->raise();
}

void ComposeScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The title goes by the width of the whole screen, while the two-panel form goes by the
    // body's.
    title_->setVisible(width() >= kTitleFrom);
    buildActions();
}

void ComposeScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing the screen again, for example after it was hidden, must not open the card a second
    // time.
    if (opened_) return;
    opened_ = true;
    // The reaction to edit opens once the first frame is drawn.
    if (openIndex_ && *openIndex_ >= 0 && *openIndex_ < cards_.size()) {
        // The index counts from the oldest and the list starts with the newest: with five cards,
        // index 1 is the card at position 3. The id is kept because positions may change before
        // the timer fires.
        const quint64 id = cards_[cards_.size() - 1 - *openIndex_].id;
        QPointer<ComposeScreen> self(this);
        QTimer::singleShot(0, this, [self, id] {
            // A screen that was closed or hidden in the meantime opens nothing.
            if (!self || !self->isVisible()) return;
            const int pos = self->positionOf(id);
            if (pos >= 0) self->_edit(pos);
        });
    }
}

bool ComposeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) layoutBody();
    // The body's filter is installed before the editor's scroll area exists, so an event may
    // arrive while this pointer is not yet set.
    if (editorScroll_ && watched == editorScroll_->widget() && event->type() == QEvent::Resize)
        placeReady();
    // The events are observed, not consumed: the base class decides, and the watched widget still
    // handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ComposeScreen::refreshHeader() {
    headerText_->setText(setName_ ? QStringLiteral("Zelmoranlar · ") + *setName_
                                  : QStringLiteral("Zelmoranlar"));
    countPill_->setVisible(!cards_.isEmpty());
    countPill_->setText(QString::number(cards_.size()));
    // The accent is read again at each refresh, because the pill was given a fixed colour when it
    // was made.
    countPill_->setColour(QColor::fromRgba(ZmContext::zm(this).accent));
    cardsStack_->setCurrentIndex(cards_.isEmpty() ? 1 : 0);
}

}  // namespace zm
