/*
 * Shows the saved sets as a folder list beside the reactions of the current folder, and hands the
 * marked reactions back when the screen is popped. The constructor loads the base, builds parallel
 * search texts and wires two virtual grids, whose rows are positions in the filtered index lists
 * and not indices into the data. Filter edits and folder changes rebuild such a list first, then
 * reset its grid with the new count. Marks are kept per folder and item index, so they don't
 * depend on what is visible. After a change of marks, refresh() brings buttons, labels and built
 * rows into line with that state.
 */
#include "app/platform_screens/import_screen.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/chain/chain_preview.h"
#include "app/platform_screens/platform_tiles.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/search_norm.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_search_decoration.h"
#include "app/ui/zm_text_block.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

// The card metrics are used twice: cardHeight() computes a height from them and buildCard() lays
// the card out with them. A value changed in only one of the two places would make cards too tall
// or cut their text.
constexpr double kTextSize = 17;
constexpr double kLineHeight = 1.4;
constexpr int kCardPadX = 14, kCardPadY = 12;
constexpr int kCheckWidth = 22, kCheckGap = 10;
// The folder rows: a name of at most two lines and a count, within the
// row's inner margins.
constexpr int kFolderTextInset = 10 + 12;

QFont cardFont() {
    return baseFont(kTextSize);
}

// Both arguments must already be normalised, as this is a plain substring test. An empty filter
// lets every text through.
bool contains(const QString& normText, const QString& normFilter) {
    return normFilter.isEmpty() || normText.contains(normFilter);
}

}  // namespace

// The same string feeds the search index, the card's text and its measured height, so a change
// here reaches all three. Chain lines are joined with spaces into one line, which lets a single
// search run over the whole chain.
QString ImportScreen::_eq(const Reaction& reaction) {
    if (reaction.chain) return reaction.chain->pathLines().join(QStringLiteral("   "));
    QString text = reaction.equation();
    if (reaction.hasConditions())
        text += QStringLiteral("    [") + reaction.arrowLabel() + QLatin1Char(']');
    return text;
}

ImportScreen::ImportScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("import_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    folders_ = BaseStore::load();
    // An unreadable base shows as empty; the teacher is told why, once.
    if (auto notice = BaseStore::takeNotice()) {
        // The zero timer holds the message back until control returns to the event loop, after the
        // constructor has finished. The guarded pointer covers a screen destroyed before then.
        QPointer<ImportScreen> self(this);
        QTimer::singleShot(0, this, [self, text = *notice] {
            if (self) showSnackBar(self, text);
        });
    }
    // Every search text is normalised once: a keystroke only searches.
    for (const SavedSet& set : folders_) {
        // normNames_[i] and normTexts_[i][j] run parallel to folders_[i] and its items[j]; the
        // filters rely on equal indices.
        normNames_ << _norm(set.name);
        QStringList texts;
        texts.reserve(set.items.size());
        // A null reaction still gets an entry, an empty text, because skipping it would shift the
        // index of each later reaction in the folder.
        for (const ReactionPtr& r : set.items) texts << (r ? _norm(_eq(*r)) : QString());
        normTexts_ << texts;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Zelmoranlar bazasi"));
    done_ = new ZmToolbarButton(QStringLiteral("Import qilish (0)"), QStringLiteral("download"), {},
                                true, false, bar);
    done_->setObjectName(QStringLiteral("import_done"));
    bar->layout()->addWidget(done_);
    column->addWidget(bar);

    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);
    auto* empty =
        new ZmEmpty(QStringLiteral("folder"),
                    QStringLiteral("Baza bo'sh.\n\"Zelmoran tuzish\" oynasida zelmoranlarni yozib, "
                                   "\"Bazaga saqlash\" ni bosing."),
                    stack_);
    empty->setObjectName(QStringLiteral("import_empty"));
    stack_->addWidget(empty);

    body_ = new QWidget(stack_);
    body_->setObjectName(QStringLiteral("import_body"));
    // The two panes and the line between them have no layout of their own. The event filter
    // watches for resizes of body_ and places them by hand in layoutBody().
    body_->installEventFilter(this);
    stack_->addWidget(body_);

    // Left: the folder search and the folders.
    left_ = new QWidget(body_);
    left_->setObjectName(QStringLiteral("import_folders_pane"));
    auto* leftCol = new QVBoxLayout(left_);
    leftCol->setContentsMargins(12, 12, 8, 0);
    leftCol->setSpacing(8);
    folderFilter_ = new QLineEdit(left_);
    folderFilter_->setObjectName(QStringLiteral("import_folder_filter"));
    zmSearchDecoration(folderFilter_, QStringLiteral("Papka"));
    leftCol->addWidget(folderFilter_);
    folderList_ = new VirtualGrid(left_);
    folderList_->setObjectName(QStringLiteral("import_folders"));
    folderList_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 4;
        m.margins = QMargins(0, 0, 0, 12);
        return m;
    });
    // The grid passes row numbers. Each callback turns a row into a folder index through
    // visibleFolders_, so that list has to be current before the grid is reset.
    folderList_->setTileHeight([this](int i, int w) { return folderRowHeight(i, w); });
    folderList_->setFactory([this](int i, QWidget* p) { return buildFolderRow(i, p); });
    folderList_->setRefresh([this](int i, QWidget* w) { refreshFolderRow(i, w); });
    leftCol->addWidget(folderList_, 1);

    line_ = new QWidget(body_);
    line_->setObjectName(QStringLiteral("import_line"));
    line_->setAttribute(Qt::WA_StyledBackground);
    // Runs once now and again on each palette change, since the colour is baked into the style
    // sheet text. With line_ as the context object, the connection ends when the line is
    // destroyed.
    auto paintLine = [this] {
        line_->setStyleSheet(
            QStringLiteral("background: %1;")
                .arg(QColor::fromRgba(ZmContext::zm(line_).line).name(QColor::HexArgb)));
    };
    paintLine();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, line_, paintLine);

    // Right: the reaction search, the mark-all button and the cards.
    right_ = new QWidget(body_);
    right_->setObjectName(QStringLiteral("import_items_pane"));
    auto* rightCol = new QVBoxLayout(right_);
    rightCol->setContentsMargins(16, 12, 16, 0);
    rightCol->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    itemFilter_ = new QLineEdit(right_);
    itemFilter_->setObjectName(QStringLiteral("import_item_filter"));
    zmSearchDecoration(itemFilter_, QStringLiteral("Zelmoran qidirish"));
    head->addWidget(itemFilter_, 1);
    // The text button and the icon button below do the same thing; refresh() shows one of them,
    // depending on the screen's width.
    markText_ = new QPushButton(right_);
    markText_->setObjectName(QStringLiteral("import_mark_all"));
    markText_->setProperty("zmVariant", QStringLiteral("text"));
    markText_->setCursor(Qt::PointingHandCursor);
    connect(markText_, &QPushButton::clicked, this, [this] { _markAll(); });
    head->addWidget(markText_);
    markIcon_ = new QToolButton(right_);
    markIcon_->setObjectName(QStringLiteral("import_mark_all_icon"));
    markIcon_->setAutoRaise(true);
    markIcon_->setCursor(Qt::PointingHandCursor);
    connect(markIcon_, &QToolButton::clicked, this, [this] { _markAll(); });
    head->addWidget(markIcon_);
    rightCol->addLayout(head);
    // Page 0 is the "nothing found" text and page 1 the card grid. refresh() picks between them by
    // these indices, so the order of the addWidget calls matters.
    itemsStack_ = new QStackedWidget(right_);
    auto* none = new ZmTextBlock(QStringLiteral("Topilmadi"), itemsStack_);
    none->setObjectName(QStringLiteral("import_none"));
    none->setAlignment(Qt::AlignCenter);
    itemsStack_->addWidget(none);
    cards_ = new VirtualGrid(itemsStack_);
    cards_->setObjectName(QStringLiteral("import_cards"));
    cards_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.margins = QMargins(0, 4, 0, 20);
        return m;
    });
    cards_->setTileHeight([this](int i, int w) { return cardHeight(i, w); });
    cards_->setFactory([this](int i, QWidget* p) { return buildCard(i, p); });
    cards_->setRefresh([this](int i, QWidget* w) { refreshCard(i, w); });
    itemsStack_->addWidget(cards_);
    rightCol->addWidget(itemsStack_, 1);

    // Filtering folders leaves folder_ and the cards alone: the current folder stays open even
    // when its own row is filtered out.
    connect(folderFilter_, &QLineEdit::textChanged, this, [this] {
        refilterFolders();
        folderList_->reset(int(visibleFolders_.size()));
    });
    // refresh() is needed here as well, because the mark-all label, its enabled state and the
    // "nothing found" page depend on which reactions are visible.
    connect(itemFilter_, &QLineEdit::textChanged, this, [this] {
        refilterItems();
        cards_->reset(int(visibleItems_.size()));
        refresh();
    });

    // Page 0 is the empty-base message, page 1 the two panes. Both filters run before the resets,
    // which need the row counts, and refresh() comes last because it reads the filtered items.
    stack_->setCurrentIndex(folders_.isEmpty() ? 0 : 1);
    refilterFolders();
    refilterItems();
    folderList_->reset(int(visibleFolders_.size()));
    cards_->reset(int(visibleItems_.size()));
    refresh();
}

// Collects indices into folders_ in their stored order. The typed text is trimmed and normalised
// like the stored names; with nothing typed, all folders are listed.
void ImportScreen::refilterFolders() {
    visibleFolders_.clear();
    const QString q = _norm(folderFilter_->text().trimmed());
    for (int i = 0; i < folders_.size(); ++i)
        if (contains(normNames_[i], q)) visibleFolders_.push_back(i);
}

void ImportScreen::refilterItems() {
    visibleItems_.clear();
    // With no folders, folder_ is still 0 and would index past the end of normTexts_.
    if (folders_.isEmpty()) return;
    const QString q = _norm(itemFilter_->text().trimmed());
    const QStringList& texts = normTexts_[folder_];
    // Null reactions are dropped here, which is why cardHeight() and buildCard() can dereference a
    // visible item without a check.
    for (int j = 0; j < texts.size(); ++j)
        if (folders_[folder_].items[j] && contains(texts[j], q)) visibleItems_.push_back(j);
}

void ImportScreen::setFolder(int index) {
    if (folders_.isEmpty()) return;
    // Out-of-range requests go to the nearest folder: with 3 folders, 7 becomes 2 and -1 becomes
    // 0. The empty case has to be gone by now, since std::clamp needs an upper bound that isn't
    // below the lower one.
    index = std::clamp(index, 0, int(folders_.size()) - 1);
    if (index == folder_) return;
    folder_ = index;
    // folder_ must be set first, because refilterItems() reads it. The reaction filter's text
    // stays in force in the new folder.
    refilterItems();
    cards_->reset(int(visibleItems_.size()));
    refresh();
}

bool ImportScreen::allMarked() const {
    // Without this check an empty list would count as fully marked, and the button would offer to
    // remove marks that aren't there.
    if (visibleItems_.empty()) return false;
    for (int j : visibleItems_)
        if (!marks_.isMarked(folder_, j)) return false;
    return true;
}

void ImportScreen::setMarked(int item, bool marked) {
    if (folders_.isEmpty() || item < 0 || item >= folders_[folder_].items.size()) return;
    // Nothing changes when the mark already has this value, so the refresh of the rows is skipped.
    if (marks_.isMarked(folder_, item) == marked) return;
    marks_.setMarked(folder_, item, marked);
    refresh();
}

void ImportScreen::_markAll() {
    if (visibleItems_.empty()) return;
    // Decided once before the loop, since the loop changes the answer. With 3 of 5 visible
    // reactions marked, the first press marks all 5 and the next one unmarks all 5; reactions
    // hidden by the filter keep their marks.
    const bool unmark = allMarked();
    // Writes to marks_ directly instead of calling setMarked(), so that one refresh() serves the
    // whole batch.
    for (int j : visibleItems_) marks_.setMarked(folder_, j, !unmark);
    refresh();
}

// The order comes from generateOrder(). Each pair is checked against both list ranges, and for a
// null reaction, before it is used.
QList<ReactionPtr> ImportScreen::_collect() const {
    QList<ReactionPtr> out;
    for (const auto& [s, i] : marks_.generateOrder())
        if (s >= 0 && s < folders_.size() && i >= 0 && i < folders_[s].items.size() &&
            folders_[s].items[i])
            out.append(folders_[s].items[i]);
    return out;
}

void ImportScreen::_done() {
    const QList<ReactionPtr> list = _collect();
    if (list.isEmpty()) return;
    Navigator* nav = Navigator::of(this);
    // Pops only while this screen is the navigator's current one, so a press that arrives late
    // can't pop a different screen.
    if (nav && nav->current() == this) nav->pop(QVariant::fromValue(list));
}

void ImportScreen::refresh() {
    const int n = total();
    done_->setText(QStringLiteral("Import qilish (") + QString::number(n) + QLatin1Char(')'));
    // With nothing marked the button gets an empty callback. The count in the label covers all
    // folders, not just the visible reactions.
    done_->setOnPressed(n > 0 ? std::function<void()>([this] { _done(); })
                              : std::function<void()>());
    const bool any = !visibleItems_.empty();
    itemsStack_->setCurrentIndex(any ? 1 : 0);
    const bool all = allMarked();
    const QString label =
        all ? QStringLiteral("Belgilarni olib tashlash") : QStringLiteral("Hammasini belgilash");
    // The switch is at 600 pixels of the whole screen: at 599 the icon button shows, at 600 the
    // text button. resizeEvent() calls refresh() for this reason.
    const bool wide = width() >= 600;
    markText_->setText(label);
    markText_->setVisible(wide);
    markText_->setEnabled(any);
    markIcon_->setToolTip(label);
    markIcon_->setVisible(!wide);
    markIcon_->setEnabled(any);
    // The icon is set only when its state flips. shownAll_ starts at -1, which equals neither 0
    // nor 1, so the first call sets it in any case.
    if (shownAll_ != int(all)) {
        shownAll_ = int(all);
        setThemedIcon(markIcon_, all ? QStringLiteral("deselect") : QStringLiteral("select_all"),
                      22, inkColour());
    }
    folderList_->refreshBuilt();
    cards_->refreshBuilt();
}

void ImportScreen::layoutBody() {
    const int w = body_->width(), h = body_->height();
    // The folder pane takes 15% of the width, held between 150 and 420. A body 800 wide gives 120,
    // raised to 150; the line then sits at x = 150 and the right pane starts at 151 with a width
    // of 649.
    const int left = std::clamp(int(w * 0.15), 150, 420);
    left_->setGeometry(0, 0, left, h);
    line_->setGeometry(left, 0, 1, h);
    right_->setGeometry(left + 1, 0, std::max(0, w - left - 1), h);
}

void ImportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

bool ImportScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) layoutBody();
    // The resize is only observed, not consumed: the base class's answer is returned, so body_
    // still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

// Must match what buildFolderRow() shows: at most two lines of title, with the placeholder
// measured for an unnamed set, then one line of count. In a pane 150 wide the margins leave a row
// of 130, and so 108 for the text.
int ImportScreen::folderRowHeight(int row, int width) const {
    if (row < 0 || row >= int(visibleFolders_.size())) return 60;
    const int textWidth = std::max(40, width - kFolderTextInset);
    const QString& name = folders_[visibleFolders_[size_t(row)]].name;
    const int title = MarkedText::measure(name.isEmpty() ? kUnnamedSet : name, baseFont(14, 600),
                                          textWidth, 2, true);
    const int sub = MarkedText::measure(QStringLiteral("0"), baseFont(13), textWidth, 1);
    return title + 2 + sub + 12;
}

QWidget* ImportScreen::buildFolderRow(int row, QWidget* parent) {
    auto* tile = new PlatformTile(QString(), true, parent);
    tile->title()->setMaxLines(2);
    tile->title()->setPlaceholder(kUnnamedSet);
    QPointer<ImportScreen> self(this);
    // The tap keeps the row number and looks the folder up when it happens, so it follows the list
    // as it is then filtered. The bounds check covers a list that has become shorter.
    tile->setOnTap([self, row] {
        if (self && row < int(self->visibleFolders_.size()))
            self->setFolder(self->visibleFolders_[size_t(row)]);
    });
    return tile;
}

void ImportScreen::refreshFolderRow(int row, QWidget* w) {
    if (row < 0 || row >= int(visibleFolders_.size())) return;
    const int index = visibleFolders_[size_t(row)];
    const SavedSet& set = folders_[index];
    // The cast is unchecked: w has to be a widget made by buildFolderRow().
    auto* tile = static_cast<PlatformTile*>(w);
    tile->setObjectName(QStringLiteral("import_folder_%1").arg(index));
    tile->setTitle(set.name, {});
    QString sub = QString::number(set.items.size()) + QStringLiteral(" ta");
    // Counts all marks in the folder, including those on reactions the filter hides. A set of 12
    // with 3 marked reads "12 ta, belgilangan 3"; without marks the second part is left out.
    if (const int n = marks_.markedCount(index); n > 0)
        sub += QStringLiteral(", belgilangan ") + QString::number(n);
    tile->setSubtitle(sub);
    tile->setSelected(index == folder_);
}

int ImportScreen::cardHeight(int row, int width) {
    // Cached heights hold for one width only, so a new width empties the cache.
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    if (row < 0 || row >= int(visibleItems_.size())) return 60;
    const int item = visibleItems_[size_t(row)];
    // Folder in the upper 32 bits, item in the lower: folder 2, item 5 gives 8589934597. As the
    // key uses the item and not the row, heights stay valid while the filter changes.
    const quint64 key = (quint64(quint32(folder_)) << 32) | quint32(item);
    if (auto it = heights_.constFind(key); it != heights_.constEnd()) return *it;
    const ReactionPtr& r = folders_[folder_].items[item];
    // A card 400 wide leaves 400 - 28 - 22 - 10 = 340 for the text. Text lower than the check box
    // still gives 22 + 24 = 46, so the box fits between the paddings.
    const int textWidth = std::max(40, width - 2 * kCardPadX - kCheckWidth - kCheckGap);
    const int text =
        r->chain ? ChainPreview::heightFor(*r->chain, kTextSize, textWidth)
                 : MarkedText::measure(_eq(*r), cardFont(), textWidth, 0, false, kLineHeight);
    const int h = std::max(text, kCheckWidth) + 2 * kCardPadY;
    heights_.insert(key, h);
    return h;
}

// row must be a valid position in visibleItems_; unlike the height and refresh callbacks, this one
// has no range check. The mark isn't set here but in refreshCard().
QWidget* ImportScreen::buildCard(int row, QWidget* parent) {
    const int item = visibleItems_[size_t(row)];
    const ReactionPtr& r = folders_[folder_].items[item];
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("import_card_%1").arg(item));
    card->setPadding(QMargins(kCardPadX, kCardPadY, kCardPadX, kCardPadY));
    card->setRadius(16);
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kCheckGap);
    auto* check = new QCheckBox(content);
    check->setObjectName(QStringLiteral("import_check_%1").arg(item));
    check->setFixedWidth(kCheckWidth);
    line->addWidget(check, 0, Qt::AlignVCenter);
    if (r->chain) {
        auto* preview = new ChainPreview(r->chain, kTextSize, std::nullopt, content);
        line->addWidget(preview, 1, Qt::AlignVCenter);
    } else {
        auto* text = new MarkedText(content);
        text->setObjectName(QStringLiteral("import_text"));
        text->setTextFont(cardFont());
        text->setLineHeight(kLineHeight);
        text->setText(_eq(*r));
        line->addWidget(text, 1, Qt::AlignVCenter);
    }
    card->setChild(content);
    QPointer<ImportScreen> self(this);
    // Both handlers keep the item index, not the row, so they stay tied to the reaction this card
    // shows. The folder is read from folder_ at the time of the click, which is why setFolder()
    // resets the cards.
    connect(check, &QCheckBox::clicked, this, [self, item](bool on) {
        if (self) self->setMarked(item, on);
    });
    card->setOnTap([self, item] {
        if (self) self->toggle(item);
    });
    return card;
}

void ImportScreen::refreshCard(int row, QWidget* w) {
    if (row < 0 || row >= int(visibleItems_.size())) return;
    const int item = visibleItems_[size_t(row)];
    const bool marked = marks_.isMarked(folder_, item);
    auto* card = static_cast<ZmCard*>(w);
    card->setSelected(marked);
    if (auto* check = card->findChild<QCheckBox*>()) {
        // The box only mirrors marks_ here. setChecked() doesn't emit clicked, and the blocker
        // silences its toggled signal too, so showing a mark can't set one.
        const QSignalBlocker block(check);
        check->setChecked(marked);
    }
}

}  // namespace zm
