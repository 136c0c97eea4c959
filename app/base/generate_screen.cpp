/*
 * Keeps the sets loaded at construction, the marks in selection_ and the search hits, and draws
 * two panes from them: a list of sets and a grid of the current set's reactions. A change of set,
 * mark or search text is stored first and then passed through refresh(), which recomputes the hits
 * and updates the header, the cards already built and the count on the generate button. The grids
 * call back with a bare index, so the card methods look up the current set at the time of the
 * call. Set indexes tie sets_, searchTexts_, hitsPerSet_ and the marks together, so their order
 * must stay the same.
 */
#include "app/base/generate_screen.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "app/base/set_screens.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_layer_effect.h"
#include "app/ui/zm_pill.h"
#include "app/ui/zm_search_decoration.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/search_counter.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

constexpr int kSetCardHeight = 78;
// These sizes are used twice: to build a reaction card and to compute its height in
// reactionCardHeight. If the two differ, the text no longer fits the height reserved for it.
constexpr int kCardPadX = 14, kCardPadY = 12;
constexpr int kCheckWidth = 22, kCheckGap = 10;
constexpr double kEquationSize = 17;

// Items count from 0 but are shown from 1, so item 0 gets "1. ".
QString prefixFor(int item) {
    return QString::number(item + 1) + QStringLiteral(". ");
}

// How a reaction's equation is shown in its card: the position prefix, the
// palette's ink (taken from the card's surroundings, so it follows the
// theme), and the search hits with the current one stronger.
EquationTextOptions equationOptions(int item, std::vector<TextHit> hits = {}, int current = -1) {
    EquationTextOptions options;
    options.prefix = prefixFor(item);
    options.size = kEquationSize;
    options.hits = std::move(hits);
    options.curHit = current;
    return options;
}

// Returns a function of the palette instead of a fixed colour, so the choice between accent and
// soft ink is made with whichever palette is passed in at drawing time.
IconColour accentOrSoft(bool accent) {
    return [accent](const ZmPalette& p) { return QColor::fromRgba(accent ? p.accent : p.inkSoft); };
}

}  // namespace

GenerateScreen::GenerateScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("generate_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    // Nothing changes sets_ after this, which is why marks, cached heights and search texts can
    // refer to sets and items by position.
    sets_ = BaseStore::load();
    // An unreadable base shows as empty; the teacher is told why, once.
    if (auto notice = BaseStore::takeNotice()) {
        // The zero timer runs from the event loop, after the constructor has returned, so the
        // message is not requested from a half-built screen. The text is copied because the notice
        // ends with this block.
        QPointer<GenerateScreen> self(this);
        QTimer::singleShot(0, this, [self, text = *notice] {
            if (self) showSnackBar(self, text);
        });
    }
    oneLineCardHeight_ =
        std::max(QFontMetrics(baseFont(kEquationSize)).height(), kCheckWidth) + 2 * kCardPadY;
    // The equations are normalised for search once: a keystroke only searches them.
    searchTexts_.reserve(sets_.size());
    // A null reaction still adds an empty string. Leaving it out would shift the later texts, and
    // a hit's itemIndex would then point at the wrong reaction.
    for (const SavedSet& set : sets_) {
        QStringList texts;
        texts.reserve(set.items.size());
        for (const ReactionPtr& r : set.items) texts.append(r ? _norm(r->equation()) : QString());
        searchTexts_.append(std::move(texts));
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top bar: back, the search field, the title, and the generate button.
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Generatsiya qilish"), &title_);
    // The cast is unchecked: the bar has to be laid out by a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("generate_search"));
    search_->setMaximumWidth(360);
    search_->setMinimumWidth(160);
    trailing_ = new SearchCounter;
    connect(trailing_, &SearchCounter::previous, this, [this] { _step(-1); });
    connect(trailing_, &SearchCounter::next, this, [this] { _step(+1); });
    connect(trailing_, &SearchCounter::closeRequested, this, [this] {
        // Clearing a field that holds text emits textChanged, so onQueryChanged does the refresh;
        // no separate call is needed here.
        currentHit_ = 0;
        search_->clear();
    });
    zmSearchDecoration(search_, QStringLiteral("Qidirish (hamma fayllar ichidan)"), trailing_);
    row->insertWidget(1, search_, 1);
    // Lets the layout squeeze the title when the bar is short of room, instead of the title
    // forcing a wider window.
    title_->setMinimumWidth(0);
    connect(search_, &QLineEdit::textChanged, this, [this] { onQueryChanged(); });
    // Typing has already gone to the first hit, so the first Enter moves on to the second. The
    // focus is put back so that Enter can be pressed again.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        _step(+1);
        search_->setFocus();
    });

    generate_ = new QPushButton(bar);
    generate_->setObjectName(QStringLiteral("generate_btn"));
    setZmVariant(generate_, ZmVariant::filled);
    generate_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(generate_, QStringLiteral("auto_awesome"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
    // The returned task is dropped on purpose of no further use here: the coroutine starts at once
    // and carries on by itself.
    connect(generate_, &QPushButton::clicked, this, [this] { _generate(); });
    row->addWidget(generate_);
    column->addWidget(bar);

    // Body: the empty view, or the set list, the handle and the reactions.
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);
    auto* empty = new ZmEmpty(
        QStringLiteral("description"),
        QStringLiteral("Hali test fayli yo'q.\n\"Zelmoran tuzish\" oynasida zelmoranlarni yozib, "
                       "\"Bazaga saqlash\" ni bosing."),
        stack_);
    empty->setObjectName(QStringLiteral("generate_empty"));
    stack_->addWidget(empty);

    body_ = new QWidget(stack_);
    body_->setObjectName(QStringLiteral("generate_body"));
    // body_ has no layout of its own; the filter catches its resize events and layoutBody places
    // the two panes and the handle.
    body_->installEventFilter(this);
    stack_->addWidget(body_);

    list_ = new VirtualGrid(body_);
    list_->setObjectName(QStringLiteral("generate_sets"));
    list_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.margins = QMargins(16, 16, 8, 16);
        return m;
    });
    list_->setTileHeight([](int, int) { return kSetCardHeight; });
    // The factory makes the card with empty texts and the refresh function fills them, so both are
    // needed for a card to show anything.
    list_->setFactory([this](int i, QWidget* p) { return buildSetCard(i, p); });
    list_->setRefresh([this](int i, QWidget* w) { refreshSetCard(i, w); });

    handle_ = new ZmDragHandle([this](double dx) { dragBy(dx); }, body_);
    handle_->setObjectName(QStringLiteral("generate_handle"));

    right_ = new QWidget(body_);
    right_->setObjectName(QStringLiteral("generate_reactions"));
    auto* rightColumn = new QVBoxLayout(right_);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(20, 16, 20, 4);
    head->setSpacing(12);
    header_ = new MarkedText(right_);
    header_->setObjectName(QStringLiteral("set_header"));
    header_->setTextFont(textStyle(TextRole::TitleLarge));
    header_->setMaxLines(1);
    header_->setNameBreaks(true);
    header_->setPlaceholder(kUnnamedSet);
    head->addWidget(header_, 1, Qt::AlignVCenter);
    toggleText_ = new QPushButton(right_);
    toggleText_->setObjectName(QStringLiteral("toggle_all"));
    setZmVariant(toggleText_, ZmVariant::text);
    toggleText_->setCursor(Qt::PointingHandCursor);
    toggleIcon_ = new QToolButton(right_);
    toggleIcon_->setObjectName(QStringLiteral("toggle_all_icon"));
    toggleIcon_->setAutoRaise(true);
    head->addWidget(toggleText_);
    head->addWidget(toggleIcon_);
    connect(toggleText_, &QPushButton::clicked, this, [this] { _toggleAll(currentSet()); });
    connect(toggleIcon_, &QToolButton::clicked, this, [this] { _toggleAll(currentSet()); });
    rightColumn->addLayout(head);

    grid_ = new VirtualGrid(right_);
    grid_->setObjectName(QStringLiteral("generate_grid"));
    grid_->setLayout([this](int) {
        VirtualGrid::Metrics m;
        // The column count follows the full width of the right pane, so dragging the handle can
        // change it as well as resizing the window.
        m.columns = columnsFor(right_->width());
        m.spacingX = 14;
        m.spacingY = 14;
        m.margins = QMargins(20, 12, 20, 24);
        return m;
    });
    // The exact height measures the equation's text, which costs time; the estimate below answers
    // from the cache or with a one-line guess.
    grid_->setTileHeight([this](int i, int w) { return reactionCardHeight(i, w); });
    grid_->setEstimatedHeight([this](int i, int w) { return estimatedCardHeight(i, w); });
    grid_->setFactory([this](int i, QWidget* p) { return buildReactionCard(i, p); });
    grid_->setRefresh([this](int i, QWidget* w) { refreshReactionCard(i, w); });
    rightColumn->addWidget(grid_, 1);

    // Page 0 is the empty view and page 1 the body, in the order they were added above.
    stack_->setCurrentIndex(sets_.isEmpty() ? 0 : 1);
    hitsPerSet_.assign(size_t(sets_.size()), 0);
    list_->reset(int(sets_.size()));
    // The set is shown before the refresh, which reads the current set for the header and the
    // cards. The first refresh finds shownN_ at -1 and sets the count without animating it.
    showSet(0);
    refresh();
}

// With no sets this returns 0, which is not a valid index then. Code that indexes sets_ with it
// has to rule out the empty base first.
int GenerateScreen::currentSet() const {
    if (sets_.isEmpty()) return 0;
    return std::clamp(current_, 0, int(sets_.size()) - 1);
}

void GenerateScreen::setCurrentSet(int index) {
    if (sets_.isEmpty()) return;
    // Clamping comes before the comparison: with three sets, 99 becomes 2, and nothing happens if
    // set 2 is already shown. Going on would reset the grid and replay the fade for no change.
    index = std::clamp(index, 0, int(sets_.size()) - 1);
    if (index == currentSet()) return;
    showSet(index);
    refresh();
}

void GenerateScreen::showSet(int index) {
    // current_ must be set before the grid is reset, since the grid's callbacks ask currentSet()
    // which reactions to build and measure. The caller runs refresh() afterwards to update the set
    // list and the toggle.
    current_ = index;
    const int s = currentSet();
    grid_->reset(sets_.isEmpty() ? 0 : int(sets_[s].items.size()));
    // The header switches with a short fade.
    header_->setText(sets_.isEmpty() ? QString() : sets_[s].name);
    auto* fade = new QVariantAnimation(header_);
    fade->setDuration(std::max(1, ZmMotion::d(150)));
    // With motion turned off the fade starts at 1, so the header is fully visible from the start,
    // and the duration is kept at 1 or more.
    fade->setStartValue(ZmMotion::d(150) > 0 ? 0.0 : 1.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, header_, [this](const QVariant& v) {
        ZmLayerEffect::of(header_)->setEntrance(v.toDouble(), {});
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QString GenerateScreen::query() const {
    return search_->text().trimmed();
}

std::vector<SelectionHit> GenerateScreen::_hits() const {
    // The equations were normalised once when the base was loaded.
    return GenerateSelection::normalisedHits(_norm(query()), searchTexts_);
}

void GenerateScreen::onQueryChanged() {
    // Goes back to the first hit before the refresh, because the cards draw the current hit from
    // currentHit_. The jump comes last, as it reads the hits_ that refresh() has just stored.
    currentHit_ = 0;
    refresh();
    _goToCurrent();
}

// Stepping with no hits does nothing. Otherwise the refresh moves the stronger mark to the new hit
// before the grid scrolls there.
void GenerateScreen::_step(int delta) {
    const std::vector<SelectionHit> hits = _hits();
    if (hits.empty()) return;
    currentHit_ = GenerateSelection::stepped(currentHit_, delta, int(hits.size()));
    refresh();
    _goToCurrent();
}

void GenerateScreen::_goToCurrent() {
    if (hits_.empty()) return;
    const int n = int(hits_.size());
    // Taken as a copy, not a reference: setCurrentSet below runs refresh(), which replaces hits_.
    const SelectionHit hit = hits_[size_t(std::clamp(currentHit_, 0, n - 1))];
    if (hit.setIndex != currentSet()) setCurrentSet(hit.setIndex);
    // Once the grid has laid out the set, bring the card to 0.3 of the view.
    QPointer<GenerateScreen> self(this);
    QTimer::singleShot(0, this, [self, hit] {
        // The set may have been switched before the timer fires; the item index would then name a
        // card of another set, so the scroll is dropped.
        if (!self || hit.setIndex != self->currentSet()) return;
        self->grid_->scrollToItem(hit.itemIndex, 0.3, 200);
    });
}

void GenerateScreen::_toggleAll(int setIndex) {
    if (setIndex < 0 || setIndex >= sets_.size()) return;
    selection_.toggleAll(setIndex, int(sets_[setIndex].items.size()));
    refresh();
}

void GenerateScreen::setMarked(int setIndex, int item, bool marked) {
    if (setIndex < 0 || setIndex >= sets_.size() || item < 0 ||
        item >= sets_[setIndex].items.size())
        return;
    // An unchanged mark ends here, which spares a search over the whole base and an update of the
    // built cards.
    if (selection_.isMarked(setIndex, item) == marked) return;
    selection_.setMarked(setIndex, item, marked);
    refresh();
}

// The order comes from generateOrder: by set, then by position within the set, however the teacher
// went about marking.
QList<ReactionPtr> GenerateScreen::markedReactions() const {
    QList<ReactionPtr> out;
    for (const auto& [s, i] : selection_.generateOrder())
        if (s >= 0 && s < sets_.size() && i >= 0 && i < sets_[s].items.size())
            out.append(sets_[s].items[i]);
    return out;
}

QCoro::Task<> GenerateScreen::_generate() {
    const QList<ReactionPtr> list = markedReactions();
    if (list.isEmpty()) {
        showSnackBar(this, QStringLiteral("Avval kamida bitta zelmoranni belgilang"));
        co_return;
    }
    const SetScreens::ForReactions& maker = SetScreens::generator();
    Navigator* nav = Navigator::of(this);
    // Without a registered generator or an enclosing navigator the button does nothing. The same
    // holds when the maker returns no screen.
    if (!maker || !nav) co_return;
    // No member is used after the wait, so the coroutine does not depend on this screen once the
    // pushed one is done.
    if (QWidget* screen = maker(list)) co_await nav->push(screen);
}

// The width meant here is that of the right pane, while the method paneWidth() gives the left one.
// A width of 619 gives one column, 620 two and 1500 three.
int GenerateScreen::columnsFor(int paneWidth) {
    if (paneWidth >= 1500) return 3;
    if (paneWidth >= 620) return 2;
    return 1;
}

// Only the fraction is stored, so the pane scales with the window: 0.28 of a body 1200 wide is
// 336.
int GenerateScreen::paneWidth() const {
    return int(GenerateSelection::paneWidth(fraction_, body_->width()));
}

void GenerateScreen::dragBy(double dx) {
    const double w = body_->width();
    if (w <= 0) return;
    const double hi = std::max(200.0, w - 420.0);
    // The movement is added to the width on screen, then stored as a share of the body: at 1000
    // wide, 280 + 50 = 330 gives 0.33. The limits match GenerateSelection::paneWidth; otherwise
    // the layout would clamp the stored fraction to a different width. The check above keeps the
    // division away from zero.
    const double next = std::clamp(paneWidth() + dx, 200.0, hi);
    fraction_ = next / w;
    layoutBody();
}

void GenerateScreen::layoutBody() {
    const int w = body_->width(), h = body_->height();
    const int left = paneWidth();
    const int hw = handle_->width();
    list_->setGeometry(0, 0, left, h);
    handle_->setGeometry(left, 0, hw, h);
    // The grid lays itself out again when the pane's size reaches it.
    right_->setGeometry(left + hw, 0, std::max(0, w - left - hw), h);
}

void GenerateScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Below 1150 the title gives up its place in the bar. The header is refreshed too because its
    // toggle changes form at a width of 600.
    title_->setVisible(width() >= 1150);
    refreshHeader();
}

bool GenerateScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) layoutBody();
    // The event is passed on rather than consumed, so body_ still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void GenerateScreen::refresh() {
    // The hits and the counts per set come first: the search counter, the set cards' pills and the
    // marks in the equations are drawn from them further down.
    hits_ = _hits();
    hitsPerSet_.assign(size_t(sets_.size()), 0);
    for (const SelectionHit& h : hits_)
        if (h.setIndex >= 0 && h.setIndex < int(hitsPerSet_.size()))
            ++hitsPerSet_[size_t(h.setIndex)];
    refreshSearchBar(hits_);
    refreshHeader();
    list_->refreshBuilt();
    grid_->refreshBuilt();

    const int n = selection_.totalSelected();
    generate_->setText(QStringLiteral("Generatsiya (") + QString::number(n) + QLatin1Char(')'));
    // refresh() also runs on keystrokes and set changes, so the button animates only when the
    // number itself has changed.
    if (n != shownN_) {
        const bool first = shownN_ < 0;
        shownN_ = n;
        if (!first && ZmMotion::d(150) > 0) {
            auto* anim = new QVariantAnimation(generate_);
            anim->setDuration(ZmMotion::d(150));
            anim->setStartValue(0.0);
            anim->setEndValue(1.0);
            anim->setEasingCurve(QEasingCurve::OutCubic);
            connect(anim, &QVariantAnimation::valueChanged, generate_, [this](const QVariant& v) {
                const double t = v.toDouble();
                auto* e = ZmLayerEffect::of(generate_);
                e->setEntrance(t, {});
                // The second value rises from 0.8 to 1 along with the fade; halfway, at t = 0.5,
                // it is 0.9.
                e->setLift(0, 0.8 + 0.2 * t);
            });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

void GenerateScreen::refreshSearchBar(const std::vector<SelectionHit>& hits) {
    // A query of blanks counts as no search, because query() trims it, and the counter stays
    // hidden.
    const bool searching = !query().isEmpty();
    trailing_->setVisible(searching);
    if (!searching) return;
    trailing_->setHits(currentHit_, int(hits.size()));
}

void GenerateScreen::refreshHeader() {
    if (sets_.isEmpty()) return;
    const int s = currentSet();
    const bool all = selection_.allMarked(s, int(sets_[s].items.size()));
    const QString text =
        all ? QStringLiteral("Belgilarni olib tashlash") : QStringLiteral("Hammasini belgilash");
    // One of the two toggles is visible at a time: the text button from 600 up, the icon with the
    // same words as its tooltip below that.
    const bool wide = width() >= 600;
    toggleText_->setText(text);
    toggleText_->setVisible(wide);
    toggleIcon_->setToolTip(text);
    toggleIcon_->setVisible(!wide);
    // Starts at -1, which equals neither state, so the first call sets an icon; later calls do so
    // only when the state flips.
    if (toggleIconAll_ != int(all)) {
        toggleIconAll_ = int(all);
        setThemedIcon(toggleIcon_, all ? QStringLiteral("deselect") : QStringLiteral("select_all"),
                      22, inkColour());
    }
}

// The object names given to the children are the keys by which refreshSetCard finds them; renaming
// one here alone would leave that part of the card without updates.
QWidget* GenerateScreen::buildSetCard(int index, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("set_card_%1").arg(index));
    card->setPadding(QMargins(12, 10, 12, 10));
    card->setRadius(16);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new QLabel(content);
    icon->setObjectName(QStringLiteral("set_icon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new MarkedText(content);
    name->setObjectName(QStringLiteral("set_name"));
    name->setTextFont(baseFont(15, 600));
    name->setMaxLines(2);
    name->setNameBreaks(true);
    name->setPlaceholder(kUnnamedSet);
    auto* sub = new MarkedText(content);
    sub->setObjectName(QStringLiteral("set_subtitle"));
    sub->setTextFont(baseFont(13));
    sub->setSoft(true);
    sub->setMaxLines(1);
    texts->addWidget(name);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* pill = new ZmPill(QString(), std::nullopt, content);
    pill->setObjectName(QStringLiteral("set_hits"));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    card->setChild(content);
    QPointer<GenerateScreen> self(this);
    card->setOnTap([self, index] {
        if (self) self->setCurrentSet(index);
    });
    // The first ten cards enter in turn, once: not again when scrolled back.
    if (!entered_.contains(index)) {
        entered_.insert(index);
        ZmStagger::apply(index, card, 10);
    }
    return card;
}

void GenerateScreen::refreshSetCard(int index, QWidget* w) {
    if (index < 0 || index >= sets_.size()) return;
    // The cast relies on w being a card made by buildSetCard.
    auto* card = static_cast<ZmCard*>(w);
    const SavedSet& set = sets_[index];
    const bool current = index == currentSet();
    card->setSelected(current);
    // The icon is drawn again only when the card becomes or stops being current;
    // a theme change redraws it by itself.
    if (auto* icon = card->findChild<QLabel*>(QStringLiteral("set_icon"));
        icon && icon->property("zmAccent") != QVariant(current)) {
        setThemedIcon(icon, QStringLiteral("description"), 22, accentOrSoft(current));
        icon->setProperty("zmAccent", current);
    }
    if (auto* name = card->findChild<MarkedText*>(QStringLiteral("set_name")))
        name->setText(set.name);
    // Twelve reactions with none marked read "12 ta zelmoran"; with three marked, "12 ta · 3 ta
    // belgilangan".
    const int n = int(set.items.size()), m = selection_.markedCount(index);
    QString sub = QString::number(n);
    sub += m == 0
               ? QStringLiteral(" ta zelmoran")
               : QStringLiteral(" ta · ") + QString::number(m) + QStringLiteral(" ta belgilangan");
    if (auto* label = card->findChild<MarkedText*>(QStringLiteral("set_subtitle")))
        label->setText(sub);
    if (auto* pill = card->findChild<ZmPill*>(QStringLiteral("set_hits"))) {
        const int hits = index < int(hitsPerSet_.size()) ? hitsPerSet_[size_t(index)] : 0;
        const bool show = !query().isEmpty() && hits > 0;
        pill->setVisible(show);
        if (show) pill->setText(QString::number(hits));
    }
}

int GenerateScreen::reactionCardHeight(int index, int width) {
    // The cache holds heights for a single width. Text wraps differently at another width, so a
    // new one empties it.
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    const int s = currentSet();
    if (s >= sets_.size() || index >= sets_[s].items.size() || !sets_[s].items[index]) return 60;
    // Keyed by set and position: the prefix is part of the text. Hits change
    // the colours only, so a height holds over every keystroke.
    const quint64 key = (quint64(quint32(s)) << 32) | quint32(index);
    if (auto it = heights_.constFind(key); it != heights_.constEnd()) return *it;
    // What is left for the text beside the check box: a card 400 wide leaves 400 - 28 - 22 - 10 =
    // 340. The floor of 40 keeps the measured width positive in a very narrow pane.
    const int textWidth = std::max(40, width - 2 * kCardPadX - kCheckWidth - kCheckGap);
    const int text =
        EquationText::measure(*sets_[s].items[index], equationOptions(index), textWidth);
    const int h = std::max(text, kCheckWidth) + 2 * kCardPadY;
    heights_.insert(key, h);
    return h;
}

int GenerateScreen::estimatedCardHeight(int index, int width) const {
    // A card measured before keeps its height; any other is guessed at one
    // line, and measured when it comes near the view.
    const int s = currentSet();
    // Cached heights count only at the width they were measured for. This const method leaves a
    // stale cache alone; reactionCardHeight empties it.
    if (width == heightsWidth_) {
        const quint64 key = (quint64(quint32(s)) << 32) | quint32(index);
        if (auto it = heights_.constFind(key); it != heights_.constEnd()) return *it;
    }
    return oneLineCardHeight_;
}

QWidget* GenerateScreen::buildReactionCard(int index, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("reaction_card_%1").arg(index));
    card->setPadding(QMargins(kCardPadX, kCardPadY, kCardPadX, kCardPadY));
    card->setRadius(16);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCheckGap);
    auto* check = new QCheckBox(content);
    check->setObjectName(QStringLiteral("reaction_check"));
    check->setFixedWidth(kCheckWidth);
    row->addWidget(check, 0, Qt::AlignVCenter);
    // value() gives a null pointer for an index out of range. An empty reaction then takes its
    // place, so the equation widget has something to show.
    ReactionPtr reaction = sets_[currentSet()].items.value(index);
    if (!reaction) reaction = makeReaction(Reaction{});
    // Built with its hits, so that the refresh that follows changes nothing.
    auto [hits, current] = cardHits(index);
    auto* eq = equationText(reaction, equationOptions(index, std::move(hits), current), content);
    eq->setObjectName(QStringLiteral("reaction_equation"));
    row->addWidget(eq, 1, Qt::AlignVCenter);
    card->setChild(content);
    QPointer<GenerateScreen> self(this);
    // Both handlers ask for the current set when they run and keep just the item index. The mark
    // then goes through setMarked, whose refresh brings the check box and the card's selected look
    // into line.
    connect(check, &QCheckBox::toggled, this, [self, index](bool on) {
        if (self) self->setMarked(self->currentSet(), index, on);
    });
    card->setOnTap([self, index] {
        if (!self) return;
        const int s = self->currentSet();
        self->setMarked(s, index, !self->selection_.isMarked(s, index));
    });
    return card;
}

std::pair<std::vector<TextHit>, int> GenerateScreen::cardHits(int index) const {
    const int s = currentSet();
    std::vector<TextHit> mine;
    int current = -1;
    const int n = int(hits_.size());
    // Clamped in the same way as in _goToCurrent, so the card drawn as current is the one scrolled
    // to. With no hits it is -1, which matches no position.
    const int cur = n > 0 ? std::clamp(currentHit_, 0, n - 1) : -1;
    // Hits are ordered by set and item: find this card's run.
    auto first = std::lower_bound(hits_.begin(), hits_.end(), std::pair{s, index},
                                  [](const SelectionHit& h, const std::pair<int, int>& key) {
                                      return std::pair{h.setIndex, h.itemIndex} < key;
                                  });
    for (auto it = first; it != hits_.end() && it->setIndex == s && it->itemIndex == index; ++it) {
        // Turns the position among all hits into one within this card: mine.size() before the push
        // is the index this hit is about to get. If position 2 is current in the example above,
        // the card reports 1.
        if (int(it - hits_.begin()) == cur) current = int(mine.size());
        mine.push_back({it->start, it->end});
    }
    return {std::move(mine), current};
}

void GenerateScreen::refreshReactionCard(int index, QWidget* w) {
    const int s = currentSet();
    if (s >= sets_.size() || index < 0 || index >= sets_[s].items.size()) return;
    auto* card = static_cast<ZmCard*>(w);
    const bool marked = selection_.isMarked(s, index);
    card->setSelected(marked);
    if (auto* check = card->findChild<QCheckBox*>(QStringLiteral("reaction_check"))) {
        // Without the blocker, setChecked would emit toggled and call back into setMarked in the
        // middle of a refresh.
        const QSignalBlocker block(check);
        check->setChecked(marked);
    }
    auto [mine, current] = cardHits(index);
    // The card is highlighted only if the current hit lies in it; other cards with hits just get
    // their text marked.
    card->setHighlight(current >= 0);
    // A chain is drawn as its lines; its hits are counted but not marked.
    if (auto* eq = card->findChild<EquationText*>(QStringLiteral("reaction_equation")))
        eq->setHits(std::move(mine), current);
}

}  // namespace zm
