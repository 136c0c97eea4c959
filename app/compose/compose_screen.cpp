#include "app/compose/compose_screen.h"

#include "app/widgets/element_picker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/base/save_set_dialogs.h"
#include "app/base/set_screens.h"
#include "app/compose/compose_card_view.h"
#include "app/compose/compose_controls.h"
#include "app/compose/formula_controller.h"
#include "app/compose/substance_field.h"
#include "app/reaction/gross_formula.h"
#include "app/reaction/search_norm.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/overlay_host.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_pill.h"
#include "app/ui/zm_search_decoration.h"
#include "app/ui/zm_tips_card.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/utils/quoted.h"
#include "app/utils/zm_random.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/search_counter.h"

namespace zm {

namespace {

constexpr int kEditorMaxWidth = 1500;
constexpr int kTitleFrom = 1150;
constexpr int kCompactBelow = 1000;

// The rounded surface that holds the equation row.
class EquationBox : public QWidget {
public:
    explicit EquationBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("equation_box"));
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& pal = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(8, 4, -8, -12);
        for (const ZmShadow& s : pal.softShadow()) paintShadow(p, box, 20, s);
        p.setPen(QPen(QColor::fromRgba(pal.line), 1));
        p.setBrush(QColor::fromRgba(pal.surface));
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
    column->setContentsMargins(4, GlowPulse::kMargin + 12 + 6, 4, 0);
    auto* b = new QToolButton(holder);
    b->setObjectName(key);
    b->setToolTip(QStringLiteral("Modda qo'shish"));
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
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, b, restyle);
    QObject::connect(b, &QToolButton::clicked, holder, std::move(onTap));
    column->addWidget(b);
    column->addStretch(1);
    return holder;
}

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
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1, QWidget#%1_viewport, QWidget#%1_content "
                                         "{ background: transparent; }")
                              .arg(key));
    return scroll;
}

}  // namespace

ComposeScreen::StructureEditor& ComposeScreen::structureEditor() {
    static StructureEditor editor = [](QWidget* context, StructurePtr initial,
                                       std::shared_ptr<PhSets> ph) {
        return showStructureEditor(context, std::move(initial), std::move(ph));
    };
    return editor;
}

ComposeScreen::ElementPicker& ComposeScreen::elementPicker() {
    static ElementPicker picker = [](QWidget* context, QString kind, QStringList initial) {
        return pickElements(context, std::move(kind), std::move(initial));
    };
    return picker;
}

ComposeScreen::ComposeScreen(std::optional<SavedSet> set, TopicSave onTopicSave,
                             std::optional<int> openIndex, QWidget* parent)
    : QWidget(parent), onTopicSave_(std::move(onTopicSave)), openIndex_(openIndex) {
    setObjectName(QStringLiteral("compose_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    glowTimer_ = new QTimer(this);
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
        search_->clear();
    });
    zmSearchDecoration(search_, QStringLiteral("Qidirish (zelmoranlar ichidan)"), counter_);
    barRow->insertWidget(1, search_, 1);
    title_->setMinimumWidth(0);
    connect(search_, &QLineEdit::textChanged, this, [this] {
        hit_ = 0;
        refreshSearch();
        _scrollToCurrent();
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        _step(+1);
        search_->setFocus();
    });
    actions_ = new QWidget(bar);
    auto* actionsRow = new QHBoxLayout(actions_);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(0);
    barRow->addWidget(actions_);
    column->addWidget(bar);

    // Body: the editor panel, the handle and the cards panel, or one list.
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("compose_body"));
    body_->installEventFilter(this);
    column->addWidget(body_, 1);

    editor_ = buildEditor();

    editorScroll_ = makeScroll(body_, QStringLiteral("compose_editor"));
    editorHolder_ = new QVBoxLayout(editorScroll_->widget());
    editorHolder_->setContentsMargins(0, 0, 0, 0);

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
    for (QScrollArea* scroll : {cardsScroll_, narrowScroll_})
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { refreshStale(); });

    scrollAnim_ = new QVariantAnimation(this);
    scrollAnim_->setEasingCurve(QEasingCurve::OutCubic);

    // Opening: the set's last reaction becomes the top card.
    if (set) {
        setName_ = set->name;
        for (auto it = set->items.crbegin(); it != set->items.crend(); ++it)
            if (*it) cards_.append(makeComposeCard(*it));
    }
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
    row_->setContentsMargins(18, 10, 18, 22);
    addLeft_ = makeAddButton(QStringLiteral("add_left"), equationBox_, [this] { addField(true); });
    addRight_ =
        makeAddButton(QStringLiteral("add_right"), equationBox_, [this] { addField(false); });
    arrow_ = new ArrowView(equationBox_);
    col->addWidget(equationBox_);
    col->addSpacing(26);
    ready_ = new ReadyButton(editor);
    connect(ready_, &ReadyButton::clicked, this, [this] { _ready(); });
    col->addWidget(ready_, 0, Qt::AlignLeft);
    col->addStretch(1);
    return editor;
}

void ComposeScreen::buildActions() {
    const int compact = width() > 0 && width() < kCompactBelow ? 1 : 0;
    if (compact == compactActions_) return;
    compactActions_ = compact;
    auto* row = static_cast<QHBoxLayout*>(actions_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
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
    if (!topic) {
        auto* gen = new ZmToolbarButton(
            QStringLiteral("Generatsiya"), QStringLiteral("auto_fix_high"), [this] { _generate(); },
            true, compact, actions_);
        gen->setObjectName(QStringLiteral("generate_btn"));
        row->addWidget(gen);
        row->addSpacing(14);
    }
}

// --- the fields -------------------------------------------------------------

SubstanceField* ComposeScreen::newField(const SubFields& values) {
    auto* f = new SubstanceField(
        values, [this] { return sup_; }, equationBox_);
    QPointer<SubstanceField> guard(f);
    connect(f, &SubstanceField::activated, this, [this, guard] { current_ = guard; });
    connect(f, &SubstanceField::edited, this, [this] { refreshReady(); });
    connect(f, &SubstanceField::coefTapped, this, [this] { _stopGlow(); });
    connect(f, &SubstanceField::removeRequested, this, [this, guard] {
        if (guard) removeField(guard);
    });
    connect(f, &SubstanceField::structureRequested, this, [this, guard] {
        if (guard) _editStructure(guard);
    });
    return f;
}

void ComposeScreen::replaceFields(const QList<SubFields>& left, const QList<SubFields>& right) {
    for (SubstanceField* f : left_ + right_) {
        f->hide();
        f->deleteLater();
    }
    left_.clear();
    right_.clear();
    current_ = nullptr;
    QList<SubFields> l = left, r = right;
    while (l.size() < 2) l.append(SubFields{});
    while (r.size() < 2) r.append(SubFields{});
    for (const SubFields& v : l) left_.append(newField(v));
    for (const SubFields& v : r) right_.append(newField(v));
    rebuildRow();
    applyGlow();
    refreshReady();
}

void ComposeScreen::addField(bool left) {
    auto& side = left ? left_ : right_;
    side.append(newField({}));
    rebuildRow();
    applyGlow();
}

void ComposeScreen::removeField(SubstanceField* field) {
    for (auto* side : {&left_, &right_}) {
        if (side->size() <= 1 || !side->contains(field)) continue;
        side->removeOne(field);
        if (current_ == field) current_ = nullptr;
        field->hide();
        field->deleteLater();
        rebuildRow();
        refreshReady();
        return;
    }
}

void ComposeScreen::rebuildRow() {
    row_->takeAll();
    auto addSide = [this](const QList<SubstanceField*>& side, QWidget* add) {
        for (int i = 0; i < side.size(); ++i) {
            side[i]->setPlacement(i == 0, side.size() > 1);
            row_->addWidget(side[i]);
            side[i]->show();
        }
        row_->addWidget(add);
    };
    addSide(left_, addLeft_);
    row_->addWidget(arrow_);
    addSide(right_, addRight_);
    equationBox_->updateGeometry();
}

SubstanceField* ComposeScreen::current() const {
    return current_;
}

ComposeDraft ComposeScreen::draft() const {
    ComposeDraft d;
    for (SubstanceField* f : left_) d.left.append(f->fields());
    for (SubstanceField* f : right_) d.right.append(f->fields());
    d.n = n_;
    d.c = c_;
    d.tp = tp_;
    d.yt = yt_;
    d.m = m_;
    d.rv = rv_;
    d.hs = hs_;
    d.ms = ms_;
    return d;
}

void ComposeScreen::loadReaction(const Reaction& r) {
    QList<SubFields> left = _make(r.left), right = _make(r.right);
    replaceFields(left, right);
    n_ = r.n;
    c_ = r.c;
    tp_ = r.tp;
    yt_ = r.yt;
    rv_ = r.rv;
    m_ = r.m;
    hs_ = r.hs;
    ms_ = r.ms;
    refreshArrow();
}

void ComposeScreen::setN(int n) {
    n_ = std::clamp(n, 1, kMaxUnknowns);
    refreshPills();
}

void ComposeScreen::setVideo(const QString& yt) {
    yt_ = yt;
    refreshPills();
}

void ComposeScreen::setConditions(const QString& c, const QString& tp, const QStringList& m,
                                  bool rv) {
    c_ = c;
    tp_ = tp;
    m_ = m;
    rv_ = rv;
    refreshArrow();
}

void ComposeScreen::setSets(QList<QStringList> hs, QList<QStringList> ms) {
    hs_ = std::move(hs);
    ms_ = std::move(ms);
    refreshPills();
}

void ComposeScreen::refreshReady() {
    auto holds = [](const QList<SubstanceField*>& side) {
        return std::any_of(side.begin(), side.end(), [](SubstanceField* f) {
            return f->structure() || !f->textEdit()->text().trimmed().isEmpty();
        });
    };
    ready_->setState(editIndex_.has_value(), holds(left_) && holds(right_));
}

void ComposeScreen::refreshArrow() {
    Reaction r;
    r.c = c_;
    r.tp = tp_;
    r.m = m_;
    arrow_->setArrow(r.arrowLabel(), rv_);
    refreshPills();
}

// --- the keep-coefficient pulse -----------------------------------------------

void ComposeScreen::applyGlow() {
    for (SubstanceField* f : left_) f->setGlow(glow_);
    for (SubstanceField* f : right_) f->setGlow(false);
}

void ComposeScreen::_startGlow() {
    glowTimer_->stop();
    glow_ = true;
    applyGlow();
    glowTimer_->start(glowMs_);
}

void ComposeScreen::_stopGlow() {
    glowTimer_->stop();
    if (!glow_) return;
    glow_ = false;
    applyGlow();
}

// --- the cards -----------------------------------------------------------------

int ComposeScreen::positionOf(quint64 id) const {
    for (int i = 0; i < cards_.size(); ++i)
        if (cards_[i].id == id) return i;
    return -1;
}

void ComposeScreen::_edit(int position) {
    if (position < 0 || position >= cards_.size()) return;
    // A chain card cannot come back from the fields without its chain: it
    // stays in the list, and the fields make a new card beside it.
    if (cards_[position].reaction && cards_[position].reaction->chain) {
        _duplicate(position);
        return;
    }
    const quint64 id = cards_[position].id;
    _settleEditing();
    const int pos = positionOf(id);
    if (pos < 0) return;
    ComposeCard card = cards_.takeAt(pos);
    loadReaction(*card.reaction);
    editIndex_ = pos;
    editing_ = std::move(card);
    syncCards();
    refreshReady();
}

void ComposeScreen::_settleEditing() {
    if (!editing_) return;
    const ReactionPtr rebuilt = settledReaction(draft());
    const int pos = std::clamp(editIndex_.value_or(0), 0, int(cards_.size()));
    cards_.insert(pos, rebuilt ? makeComposeCard(rebuilt) : *editing_);
    editing_.reset();
    editIndex_.reset();
    syncCards();
    refreshReady();
}

void ComposeScreen::_duplicate(int position) {
    if (position < 0 || position >= cards_.size()) return;
    const quint64 id = cards_[position].id;
    _settleEditing();
    const int pos = positionOf(id);
    if (pos < 0) return;
    loadReaction(*cards_[pos].reaction);
    editIndex_ = pos;
    refreshReady();
}

void ComposeScreen::_removeCard(int position) {
    if (position < 0 || position >= cards_.size() || cards_[position].removing) return;
    ComposeCard& card = cards_[position];
    card.removing = true;
    const quint64 id = card.id;
    ComposeCardView* view = views_.value(id);
    ZmEntrance* entrance = view ? ZmEntrance::of(view) : nullptr;
    // Without a shown card, or without motion, it goes at once.
    if (!entrance || !view->isVisible() || ZmMotion::d(EntranceTimeline::kMotionMs) <= 0) {
        QTimer::singleShot(0, this, [this, id] { takeOut(id); });
        return;
    }
    entrance->setVisible(false);
}

void ComposeScreen::takeOut(quint64 id) {
    const int pos = positionOf(id);
    if (pos < 0) return;
    cards_.removeAt(pos);
    if (editIndex_ && *editIndex_ > pos) --*editIndex_;
    syncCards();
}

void ComposeScreen::_shuffleUnknown(int position) {
    if (position < 0 || position >= cards_.size()) return;
    ComposeCard& card = cards_[position];
    if (auto refusal = shuffleRefusal(*card.reaction)) {
        _msg(*refusal);
        return;
    }
    ZmRandom random;
    card.unknowns =
        card.reaction->pickDifferent(random, QSet<int>(card.unknowns.begin(), card.unknowns.end()));
    refreshCard(position);
}

QList<ReactionPtr> ComposeScreen::_topicItems() const {
    return zm::_topicItems(cards_, editing_ ? &*editing_ : nullptr, editIndex_);
}

void ComposeScreen::_msg(const QString& text) {
    showSnackBar(this, text);
}

// --- check and saving -------------------------------------------------------------

QCoro::Task<> ComposeScreen::_ready() {
    ComposeCheck check = checkDraft(draft(), cards_);
    if (check.message) {
        _msg(*check.message);
        co_return;
    }
    if (check.twin >= 0) {
        co_await _askTwin(check.reaction, cards_[check.twin].id, check.twinCur, check.twinPrev);
        co_return;
    }
    _stopGlow();
    _save(check.reaction);
}

void ComposeScreen::_save(const ReactionPtr& reaction) {
    if (auto warning = lockedWarning(*reaction, n_)) _msg(*warning);
    const int pos = std::clamp(editIndex_.value_or(0), 0, int(cards_.size()));
    cards_.insert(pos, makeComposeCard(reaction));
    editIndex_.reset();
    editing_.reset();
    hs_.clear();
    ms_.clear();
    m_.clear();
    c_.clear();
    tp_.clear();
    yt_.clear();
    rv_ = false;
    replaceFields({}, {});
    refreshArrow();
    syncCards();
}

QCoro::Task<> ComposeScreen::_askTwin(ReactionPtr reaction, quint64 earlier, bool cur, bool prev) {
    QPointer<ComposeScreen> self(this);
    auto builder = [cur, prev](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(
            QString(),
            QStringLiteral("Zelmoranning chap tarafidagi moddalari bir xil bo'lgan shunday "
                           "zelmoran yana bor. O'quvchi adashtirmasligi uchun chap tarafdagi biror "
                           "moddaning koeffitsiyentini noma'lum qilmaslik tugmasini bosing."));
        box->setObjectName(QStringLiteral("twin_dialog"));
        box->setMaximumWidth(520);
        QPointer<AppDialog> guard(dialog);
        if (cur)
            box->addAction(
                QStringLiteral("Joriy zelmoran"), true,
                [guard] {
                    if (guard) guard->close(0);
                },
                QStringLiteral("twin_cur"));
        if (prev)
            box->addAction(
                QStringLiteral("Bundan oldingi zelmoran"), true,
                [guard] {
                    if (guard) guard->close(1);
                },
                QStringLiteral("twin_prev"));
        return box;
    };
    const std::optional<int> answer =
        co_await showAppDialog<int>(builder, this, true, DialogTransition::Fade);
    if (!self || !answer) co_return;
    if (*answer == 0) {
        self->_startGlow();
        co_return;
    }
    self->_save(reaction);
    const int pos = self->positionOf(earlier);
    if (pos >= 0) self->_edit(pos);
    self->_startGlow();
}

QCoro::Task<> ComposeScreen::_saveToBase() {
    QPointer<ComposeScreen> self(this);
    if (onTopicSave_) {
        const QList<ReactionPtr> items = _topicItems();
        onTopicSave_(items);
        _msg(QStringLiteral("Mavzuga saqlandi (") + QString::number(items.size()) +
             QStringLiteral(" ta zelmoran)"));
        co_return;
    }
    _settleEditing();
    if (cards_.isEmpty()) {
        _msg(QStringLiteral("Avval kamida bitta zelmoranni yozib, 'Tayyor' bosing"));
        co_return;
    }
    const int count = int(cards_.size());
    auto nameTask =
        askSetName(this, setName_.value_or(QString()),
                   QString::number(count) + QStringLiteral(" ta zelmoran shu nom bilan saqlanadi"));
    const std::optional<QString> answer = co_await nameTask;
    if (!self || !answer) co_return;
    const QString name = *answer;
    if (name.isEmpty()) {
        _msg(QStringLiteral("Nomini yozing"));
        co_return;
    }
    if ((!setName_ || !BaseStore::sameName(name, *setName_)) && BaseStore::exists(name)) {
        auto replaceTask = askReplaceSet(this, name);
        const bool replace = co_await replaceTask;
        if (!self || !replace) co_return;
    }
    try {
        BaseStore::saveSet(name, oldestFirst(cards_));
    } catch (const BaseStoreError& e) {
        // Nothing was saved: say so, and keep everything as it is.
        _msg(e.message());
        co_return;
    }
    setName_ = name;
    refreshHeader();
    _msg(quoted(name) + QStringLiteral(" bazaga saqlandi (") + QString::number(cards_.size()) +
         QStringLiteral(" ta zelmoran)"));
}

void ComposeScreen::_generate() {
    _settleEditing();
    if (cards_.isEmpty()) {
        _msg(QStringLiteral("Avval kamida bitta zelmoranni yozib, 'Tayyor' bosing"));
        return;
    }
    const SetScreens::ForReactions& maker = SetScreens::generator();
    Navigator* nav = Navigator::of(this);
    if (!maker || !nav) return;
    if (QWidget* screen = maker(oldestFirst(cards_))) nav->pushDetached(screen);
}

// --- the structure editor -----------------------------------------------------------

QCoro::Task<> ComposeScreen::_editStructure(SubstanceField* field) {
    QPointer<ComposeScreen> self(this);
    QPointer<SubstanceField> f(field);
    auto ph = std::make_shared<PhSets>(hs_, ms_);
    const std::optional<Structure> result =
        co_await structureEditor()(this, field->structure(), ph);
    if (!self || !f || !result) co_return;
    // A kind that gets its second set: every bare token becomes the first one.
    for (const QString kind : {QStringLiteral("Hal"), QStringLiteral("Me")}) {
        const QList<QStringList>& before = kind == QLatin1String("Hal") ? hs_ : ms_;
        if (before.size() >= 2 || ph->of(kind).size() < 2) continue;
        const QRegularExpression bare(kind + QStringLiteral("(?![¹²³])"));
        for (SubstanceField* s : left_ + right_) {
            QString text = s->textEdit()->text();
            text.replace(bare, kind + QStringLiteral("¹"));
            s->textEdit()->setText(text);
            s->textEdit()->deselect();
            s->setCaretValid(false);
            if (s->structure())
                s->setStructure(
                    std::make_shared<const Structure>(numberPlaceholder(*s->structure(), kind)));
        }
    }
    hs_ = ph->hal;
    ms_ = ph->me;
    refreshPills();
    if (result->isEmpty()) {
        // The drawing was removed: a plain input that keeps the digits.
        f->setGrossText(QString());
        f->setStructure(nullptr);
    } else {
        const QString coef = _coefOf(f->textEdit()->text());
        auto drawn = std::make_shared<const Structure>(*result);
        f->setStructure(drawn);
        f->setText(coef);
        if (f->useGross() && grossProblem(*drawn, f->grossEdit()->text())) {
            f->setGrossText(QString());
            _msg(QStringLiteral("Grafik formula o'zgargani uchun brutto formula tozalandi"));
        }
    }
    current_ = f;
    refreshReady();
}

// --- layout ---------------------------------------------------------------------------

bool ComposeScreen::sideBySide() const {
    return ComposeLayout::sideBySide(body_->width());
}

int ComposeScreen::panelWidth() const {
    return int(std::lround(ComposeLayout::panelWidth(split_, body_->width())));
}

void ComposeScreen::dragBy(double dx) {
    if (!sideBySide()) return;
    split_ = ComposeLayout::dragged(split_, body_->width(), dx);
    layoutBody();
}

QScrollArea* ComposeScreen::cardsScroll() const {
    return mode_ == 0 ? narrowScroll_ : cardsScroll_;
}

void ComposeScreen::layoutBody() {
    const int w = body_->width(), h = body_->height();
    const int mode = ComposeLayout::sideBySide(w) ? 1 : 0;
    if (mode != mode_) {
        // The same widgets move between the two forms; the field that had
        // the keyboard gets it back.
        QPointer<QWidget> focus = QApplication::focusWidget();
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
            narrowColumn_->addSpacing(22 - 8);
            narrowColumn_->addWidget(header_);
            narrowColumn_->addSpacing(8);
            narrowColumn_->addWidget(cardsColumn_);
            narrowColumn_->addStretch(1);
        }
        if (mode == 1)
            while (narrowColumn_->count() > 0) delete narrowColumn_->takeAt(0);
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
        const int p = panelWidth();
        const int hw = ComposeLayout::kHandle;
        editorScroll_->setGeometry(0, 0, std::max(0, w - p - hw), h);
        handle_->setGeometry(w - p - hw, 0, hw, h);
        panel_->setGeometry(w - p, 0, p, h);
    } else {
        narrowScroll_->setGeometry(0, 0, w, h);
    }
    refreshStale();
}

void ComposeScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    title_->setVisible(width() >= kTitleFrom);
    buildActions();
}

void ComposeScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (opened_) return;
    opened_ = true;
    // The reaction to edit opens once the first frame is drawn.
    if (openIndex_ && *openIndex_ >= 0 && *openIndex_ < cards_.size()) {
        const quint64 id = cards_[cards_.size() - 1 - *openIndex_].id;
        QPointer<ComposeScreen> self(this);
        QTimer::singleShot(0, this, [self, id] {
            if (!self || !self->isVisible()) return;
            const int pos = self->positionOf(id);
            if (pos >= 0) self->_edit(pos);
        });
    }
}

bool ComposeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) layoutBody();
    return QWidget::eventFilter(watched, event);
}

void ComposeScreen::refreshHeader() {
    headerText_->setText(setName_ ? QStringLiteral("Zelmoranlar · ") + *setName_
                                  : QStringLiteral("Zelmoranlar"));
    countPill_->setVisible(!cards_.isEmpty());
    countPill_->setText(QString::number(cards_.size()));
    countPill_->setColour(QColor::fromRgba(ZmContext::zm(this).accent));
    cardsStack_->setCurrentIndex(cards_.isEmpty() ? 1 : 0);
}

// --- the cards panel and search ----------------------------------------------------------

ComposeCardView* ComposeScreen::cardView(int position) const {
    if (position < 0 || position >= cards_.size()) return nullptr;
    return views_.value(cards_[position].id);
}

void ComposeScreen::syncCards() {
    // Widgets of cards that are gone go; the others keep their widget and
    // only move.
    QSet<quint64> present;
    for (const ComposeCard& c : cards_) present.insert(c.id);
    for (auto it = views_.begin(); it != views_.end();) {
        if (!present.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            searchTexts_.remove(it.key());
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) delete item;
    for (int i = 0; i < cards_.size(); ++i) {
        const ComposeCard& card = cards_[i];
        ComposeCardView* view = views_.value(card.id);
        if (!view) {
            view = new ComposeCardView(cardsColumn_);
            const quint64 id = card.id;
            QPointer<ComposeScreen> self(this);
            auto at = [self, id](void (ComposeScreen::*op)(int)) {
                return [self, id, op] {
                    if (!self) return;
                    const int pos = self->positionOf(id);
                    if (pos >= 0) (self->*op)(pos);
                };
            };
            connect(view, &ComposeCardView::editRequested, this, at(&ComposeScreen::_edit));
            connect(view, &ComposeCardView::copyRequested, this, at(&ComposeScreen::_duplicate));
            connect(view, &ComposeCardView::shuffleRequested, this,
                    at(&ComposeScreen::_shuffleUnknown));
            connect(view, &ComposeCardView::removeRequested, this, at(&ComposeScreen::_removeCard));
            ZmEntrance::Options entrance;
            entrance.delayMs = std::min(i, 8) * 40;
            entrance.offset = QPointF(0.12, 0);
            entrance.collapse = true;
            entrance.onHidden = [self, id] {
                if (self)
                    QTimer::singleShot(0, self, [self, id] {
                        if (self) self->takeOut(id);
                    });
            };
            ZmEntrance::attach(view, entrance);
            views_.insert(id, view);
            searchTexts_.insert(id, card.reaction ? _norm(card.reaction->equation()) : QString());
        }
        cardsLayout_->addWidget(view);
        view->show();
    }
    refreshHeader();
    refreshSearch();
}

void ComposeScreen::refreshSearch() {
    const bool searching = !query().isEmpty();
    QStringList texts;
    texts.reserve(cards_.size());
    for (const ComposeCard& c : cards_) texts.append(searchTexts_.value(c.id));
    hits_ = searching ? composeHits(query(), texts) : std::vector<SelectionHit>{};
    const bool modeChanged = searching != searching_;
    searching_ = searching;
    counter_->setVisible(searching);
    if (searching) counter_->setHits(hit_, int(hits_.size()));
    // Starting or ending a search changes what every card shows; a new
    // query only its marks, which the cards out of sight take when they
    // come near the view.
    refreshCards(modeChanged);
}

void ComposeScreen::refreshCards(bool all) {
    QScrollArea* scroll = cardsScroll();
    const QRect near = scroll->viewport()->rect().adjusted(0, -scroll->viewport()->height(), 0,
                                                           scroll->viewport()->height());
    for (int i = 0; i < cards_.size(); ++i) {
        const quint64 id = cards_[i].id;
        ComposeCardView* view = views_.value(id);
        if (!view) continue;
        const bool inside = scroll->viewport()->isAncestorOf(view);
        const QRect r =
            inside ? QRect(view->mapTo(scroll->viewport(), QPoint(0, 0)), view->size()) : QRect();
        if (all || !inside || !view->isVisible() || view->size().isEmpty() || r.intersects(near)) {
            refreshCard(i);
            stale_.remove(id);
        } else {
            stale_.insert(id);
        }
    }
}

void ComposeScreen::refreshStale() {
    if (!stale_.isEmpty()) refreshCards(false);
}

void ComposeScreen::refreshCard(int position) {
    ComposeCardView* view = cardView(position);
    if (!view) return;
    std::vector<TextHit> mine;
    int current = -1;
    const int n = int(hits_.size());
    const int cur = n > 0 ? std::clamp(hit_, 0, n - 1) : -1;
    // The hits are in card order: find this card's run.
    auto first = std::lower_bound(hits_.begin(), hits_.end(), position,
                                  [](const SelectionHit& h, int p) { return h.itemIndex < p; });
    for (auto it = first; it != hits_.end() && it->itemIndex == position; ++it) {
        if (int(it - hits_.begin()) == cur) current = int(mine.size());
        mine.push_back({it->start, it->end});
    }
    view->present(cards_[position], position, std::move(mine), current, searching_);
}

QString ComposeScreen::query() const {
    return search_->text().trimmed();
}

void ComposeScreen::_step(int delta) {
    if (hits_.empty()) return;
    hit_ = GenerateSelection::stepped(hit_, delta, int(hits_.size()));
    counter_->setHits(hit_, int(hits_.size()));
    refreshCards(false);
    _scrollToCurrent();
}

void ComposeScreen::_scrollToCurrent() {
    QPointer<ComposeScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->hits_.empty()) return;
        const int n = int(self->hits_.size());
        const int pos = self->hits_[size_t(std::clamp(self->hit_, 0, n - 1))].itemIndex;
        ComposeCardView* view = self->cardView(pos);
        QScrollArea* scroll = self->cardsScroll();
        if (!view || !scroll || !scroll->widget()->isAncestorOf(view)) return;
        QScrollBar* bar = scroll->verticalScrollBar();
        const int top = view->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int free = scroll->viewport()->height() - view->height();
        const int target = std::clamp(top - int(0.3 * free), bar->minimum(), bar->maximum());
        self->scrollAnim_->stop();
        self->scrollAnim_->disconnect();
        const int ms = ZmMotion::d(200);
        if (ms <= 0) {
            bar->setValue(target);
            return;
        }
        self->scrollAnim_->setDuration(ms);
        self->scrollAnim_->setStartValue(bar->value());
        self->scrollAnim_->setEndValue(target);
        QObject::connect(self->scrollAnim_, &QVariantAnimation::valueChanged, bar,
                         [bar](const QVariant& v) { bar->setValue(v.toInt()); });
        self->scrollAnim_->start();
    });
}

}  // namespace zm
