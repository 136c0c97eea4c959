/*
 * Lets the user pick reactions from three sources and hands the picks to a GenScreen in memorize
 * mode. Control runs from a source to a folder to its items: chooseSource and showFolder set the
 * state, then the rebuild methods redraw the panes from it. Picks collect in selection_ and
 * outlive a change of folder or source. Platform data arrives through coroutines that store the
 * reply first and redraw only what still waits for it. Wide windows show the three panes side by
 * side, narrow ones a single pane derived from the same state.
 */
#include "app/test_variants/memorize_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/reaction/reaction_json.h"
#include "app/shell/navigator.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/revealed.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/widgets/reaction_picture_view.h"
#include "app/widgets/virtual_grid.h"
#include "app/widgets/zm_spinner.h"

namespace zm {

namespace {

// At 700 pixels and wider all three panes show; at 699 only one does, and goUp steps back through
// them.
constexpr int kWideFrom = 700;
constexpr double kPictureSize = 19;
constexpr int kPictureMaxWidth = 900;
// The check box width, the gap and the padding are used by both rowHeight and buildRow. A row laid
// out with other numbers than it was measured with would get the wrong height.
constexpr int kCheckWidth = 28;
constexpr int kRowGap = 10;
constexpr int kRowPadY = 8;

struct SourceInfo {
    const char* icon;
    const char* text;
};
// The position here is the source number kept in source_: 0 for the saved sets, 1 for the topics
// and chains, 2 for the platform. localFolders, chooseSource and rebuildFolders test these
// numbers, and two loops count to 3, so a change of order or length has to reach them too.
const SourceInfo kSources[] = {
    {"file_copy", "Zelmoranlar bazasidan olish"},
    {"topic", "Mavzu ichidan avtomatik generatsiya"},
    {"cloud_download", "Zelmoranlarni platformadan olish"},
};

QFrame* rule(QWidget* parent, bool vertical) {
    auto* line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setProperty("zmRole", QStringLiteral("divider"));
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// An entry of the sources or folders pane: icon, name and a subtitle.
ZmCard* entry(const QString& key, const QString& icon, const QString& name, const QString& subtitle,
              bool chosen, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(key);
    card->setPadding(QMargins(12, 10, 12, 10));
    card->setRadius(12);
    card->setSelected(chosen);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* glyph = new QLabel(content);
    glyph->setPixmap(zmIcon(icon, ZmContext::zm(parent).ink, 22).pixmap(22, 22));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainLabel(name, content);
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!subtitle.isEmpty()) {
        auto* sub = plainLabel(subtitle, content);
        sub->setObjectName(QStringLiteral("subtitle"));
        sub->setProperty("zmRole", QStringLiteral("helper"));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    card->setChild(content);
    return card;
}

// Empties a layout and deletes its widgets at once, not through the event loop. A caller must
// therefore not be running inside a signal or tap handler of one of these widgets. For a nested
// layout the item is the layout itself, so deleting the item after emptying it frees both.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) delete w;
        if (QLayout* l = item->layout()) clearLayout(l);
        delete item;
    }
}

}  // namespace

// Saved sets and topics are read once, when the screen opens; localFolders answers from these two
// members afterwards.
MemorizeScreen::MemorizeScreen(QWidget* parent)
    : QWidget(parent), sets_(BaseStore::load()), topics_(TopicStore::load()) {
    setObjectName(QStringLiteral("memorize_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Yod olish uchun chop etish"));
    doneButton_ = new QPushButton(bar);
    doneButton_->setObjectName(QStringLiteral("mem_done"));
    setThemedIcon(doneButton_, QStringLiteral("check"), 18, Qt::white);
    doneButton_->setProperty("zmRole", QStringLiteral("filled"));
    connect(doneButton_, &QPushButton::clicked, this, &MemorizeScreen::done);
    // The cast is unchecked: it relies on makeScreenAppBar giving its bar a QHBoxLayout.
    static_cast<QHBoxLayout*>(bar->layout())->addWidget(doneButton_);
    column->addWidget(bar);

    auto* body = new QWidget(this);
    auto* panes = new QHBoxLayout(body);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);

    // Makes a scroll area with an empty column inside and hands back the content and its layout
    // through the two pointers.
    auto scrolling = [body](QWidget** content, QVBoxLayout** layout) {
        auto* area = new QScrollArea(body);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        *content = new QWidget;
        *layout = new QVBoxLayout(*content);
        (*layout)->setContentsMargins(12, 12, 12, 12);
        (*layout)->setSpacing(8);
        // The layout is installed before this call, as QScrollArea requires; the area then owns
        // the content widget.
        area->setWidget(*content);
        return area;
    };
    QWidget* sourcesContent = nullptr;
    QVBoxLayout* sourcesColumn = nullptr;
    sourcesPane_ = scrolling(&sourcesContent, &sourcesColumn);
    sourcesPane_->setObjectName(QStringLiteral("mem_sources"));
    QWidget* foldersContent = nullptr;
    foldersPane_ = scrolling(&foldersContent, &foldersColumn_);
    foldersPane_->setObjectName(QStringLiteral("mem_folders"));

    itemsPane_ = new QWidget(body);
    itemsPane_->setObjectName(QStringLiteral("mem_items"));
    auto* itemsColumn = new QVBoxLayout(itemsPane_);
    itemsColumn->setContentsMargins(0, 0, 0, 0);
    itemsColumn->setSpacing(0);
    itemsStack_ = new QStackedWidget(itemsPane_);
    itemsColumn->addWidget(itemsStack_);
    itemsMessage_ = new QWidget(itemsStack_);
    // The layout installs itself on the widget. rebuildItems reaches it later through layout(), so
    // it has to exist before the first rebuild.
    new QVBoxLayout(itemsMessage_);
    itemsStack_->addWidget(itemsMessage_);
    auto* list = new QWidget(itemsStack_);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    allBox_ = new QCheckBox(list);
    allBox_->setObjectName(QStringLiteral("mem_all"));
    allBox_->setContentsMargins(16, 10, 16, 10);
    // clicked comes only from the user, unlike toggled, so refreshPicks can set the box without
    // picking or clearing the whole folder.
    connect(allBox_, &QCheckBox::clicked, this, [this](bool on) { setAllPicked(on); });
    auto* allRow = new QHBoxLayout;
    allRow->setContentsMargins(16, 10, 16, 10);
    allRow->addWidget(allBox_);
    listColumn->addLayout(allRow);
    // Items of a platform set that could not be read are counted here.
    skippedNote_ = new QLabel(list);
    skippedNote_->setObjectName(QStringLiteral("mem_skipped"));
    skippedNote_->setTextFormat(Qt::PlainText);
    skippedNote_->setWordWrap(true);
    skippedNote_->setProperty("zmRole", QStringLiteral("helper"));
    skippedNote_->setContentsMargins(16, 0, 16, 8);
    skippedNote_->hide();
    listColumn->addWidget(skippedNote_);
    listColumn->addWidget(rule(list, false));
    grid_ = new VirtualGrid(list);
    grid_->setObjectName(QStringLiteral("mem_grid"));
    grid_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.spacingY = 4;
        m.margins = QMargins(16, 8, 16, 16);
        return m;
    });
    grid_->setTileHeight([this](int i, int w) { return rowHeight(i, w); });
    grid_->setEstimatedHeight([](int, int) { return 48; });
    grid_->setFactory([this](int i, QWidget* p) { return buildRow(i, p); });
    // Brings a row that already exists up to date. Its box is wired to setPicked, which ends in
    // refreshPicks and so comes back here; blocking the signals while the box is set breaks that
    // circle.
    grid_->setRefresh([this](int i, QWidget* tile) {
        if (auto* view = tile->findChild<ReactionPictureView*>()) view->setPicture(pictureOf(i));
        if (auto* box = tile->findChild<QCheckBox*>()) {
            const QSignalBlocker block(box);
            box->setChecked(folderKey_ && pickAt(*folderKey_, i) >= 0);
        }
    });
    listColumn->addWidget(grid_, 1);
    itemsStack_->addWidget(list);
    // The pictures are drawn in the theme's ink: a theme change draws them anew
    // (their size stays).
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        // The cache has to be emptied first, otherwise refreshBuilt would fetch the pictures in
        // the old ink again.
        pictures_.clear();
        grid_->refreshBuilt();
    });

    panes->addWidget(sourcesPane_, 1);
    rules_.append(rule(body, true));
    panes->addWidget(rules_.last());
    panes->addWidget(foldersPane_, 1);
    rules_.append(rule(body, true));
    panes->addWidget(rules_.last());
    // The items pane gets twice the share of the other two: in a window 1200 wide roughly 300, 300
    // and 600.
    panes->addWidget(itemsPane_, 2);
    column->addWidget(body, 1);

    for (int i = 0; i < 3; ++i) {
        auto* card =
            entry(QStringLiteral("mem_source_%1").arg(i), QString::fromLatin1(kSources[i].icon),
                  QString::fromUtf8(kSources[i].text), {}, false, sourcesContent);
        // Called directly, without the queued call the folder cards need, because rebuildSources
        // only changes the selection of these cards and never deletes them.
        card->setOnTap([this, i] { chooseSource(i); });
        sourcesColumn->addWidget(card);
    }
    sourcesColumn->addStretch(1);

    // The first fill comes after all widgets exist, since rebuildItems and refreshPicks use the
    // grid, the boxes and the button. With nothing picked yet, refreshPicks also disables the
    // button.
    rebuildSources();
    rebuildFolders();
    rebuildItems();
    refreshPicks();
    relayoutPanes();
}

MemorizeScreen::~MemorizeScreen() = default;

// The order is the order of picking, across folders, not the order of the lists.
QList<ReactionPtr> MemorizeScreen::pickedReactions() const {
    QList<ReactionPtr> out;
    out.reserve(selection_.size());
    for (const Pick& p : selection_) out.append(p.reaction);
    return out;
}

// A pick is identified by folder key and index together, so the same reaction found in two folders
// counts as two picks. Gives the position in selection_, or -1.
int MemorizeScreen::pickAt(const QString& key, int index) const {
    for (int i = 0; i < selection_.size(); ++i)
        if (selection_[i].index == index && selection_[i].folder == key) return i;
    return -1;
}

int MemorizeScreen::pickedIn(const QString& key) const {
    return int(std::count_if(selection_.begin(), selection_.end(),
                             [&](const Pick& p) { return p.folder == key; }));
}

// The key prefixes keep the sources apart: b and the name for a saved set, gen for the chains, t
// and the id for a topic. No key made here begins with p, which openFolder takes as the mark of a
// platform set: a saved set named p1 gets the key bp1. Without a chosen source, or with the
// platform chosen, the list is empty.
QList<MemorizeScreen::Folder> MemorizeScreen::localFolders() const {
    QList<Folder> out;
    if (source_ == 0) {
        for (const SavedSet& set : sets_)
            out.append({QStringLiteral("b") + set.name, set.name, set.items.size(), set.items});
    } else if (source_ == 1) {
        if (!topics_.chains.isEmpty()) {
            // Chains without a tree are left out, and the count shown is that of the reactions
            // kept.
            QList<ReactionPtr> chains;
            for (const GenChain& c : topics_.chains)
                if (c.tree) chains.append(Reaction::fromChain(c.tree));
            out.append({QStringLiteral("gen"), QStringLiteral("Tuzilgan zanjirlar"), chains.size(),
                        chains});
        }
        for (const Topic& t : topics_.topics)
            out.append({QStringLiteral("t%1").arg(t.id), t.name, t.items.size(), t.items});
    }
    return out;
}

// Leaves the open folder but keeps the picks. The teachers are asked for only while none are held,
// so coming back to the platform after a successful load sends no new request.
void MemorizeScreen::chooseSource(int source) {
    source_ = source;
    folderKey_.reset();
    folderName_.clear();
    folderItems_.reset();
    error_.reset();
    if (source == 2 && !teachers_) loadTeachers();
    rebuildSources();
    rebuildFolders();
    rebuildItems();
    relayoutPanes();
}

// Items without a value mean the folder is still loading, which rebuildItems shows as a spinner;
// an empty list means it was read and holds nothing. The old error is cleared so that it does not
// appear under the new folder.
void MemorizeScreen::showFolder(const QString& key, const QString& name,
                                std::optional<QList<ReactionPtr>> items) {
    folderKey_ = key;
    folderName_ = name;
    folderItems_ = std::move(items);
    error_.reset();
    rebuildFolders();
    rebuildItems();
    relayoutPanes();
}

// Platform sets come from the cache when they were loaded before; otherwise the folder opens
// empty-handed and a request starts. Local folders have their items at hand.
void MemorizeScreen::openFolder(const QString& key) {
    if (key.startsWith('p')) {
        if (!teachers_) return;
        QString name;
        for (const auto& [id, sets] : setsByTeacher_.asKeyValueRange())
            for (const RemoteSet& s : sets)
                if (QStringLiteral("p%1").arg(s.id) == key) name = s.name;
        const auto cached = platformItems_.constFind(key);
        const bool have = cached != platformItems_.constEnd();
        showFolder(key, name, have ? std::optional(*cached) : std::nullopt);
        // The folder is opened before the request because loadItems shows its reply only if
        // folderKey_ equals the key it was given. The number after the p is the set id: p42 asks
        // for set 42.
        if (!have) loadItems(key, key.mid(1).toLongLong());
        return;
    }
    for (const Folder& f : localFolders())
        if (f.key == key) return showFolder(f.key, f.name, f.items);
}

// Toggles the teacher's list of sets. Sets already loaded are reused; otherwise the old error is
// removed before the new request, since rebuildFolders would show it in place of the progress bar.
void MemorizeScreen::expandTeacher(qint64 id) {
    if (expanded_.contains(id)) {
        expanded_.remove(id);
    } else {
        expanded_.insert(id);
        if (!setsByTeacher_.contains(id)) {
            teacherErrors_.remove(id);
            loadSets(id);
        }
    }
    rebuildFolders();
}

// Does nothing without a loaded folder or with an index outside it. Asking for the state an item
// already has leaves selection_ alone, so no item is picked twice, a rule the comparison of counts
// in refreshPicks relies on.
void MemorizeScreen::setPicked(int index, bool on) {
    if (!folderKey_ || !folderItems_ || index < 0 || index >= folderItems_->size()) return;
    const int at = pickAt(*folderKey_, index);
    // The pick holds the reaction itself, so it stays usable after folderItems_ has moved on to
    // another folder.
    if (on && at < 0) selection_.append({*folderKey_, index, folderItems_->at(index)});
    if (!on && at >= 0) selection_.removeAt(at);
    refreshPicks();
}

void MemorizeScreen::setAllPicked(bool on) {
    if (!folderKey_ || !folderItems_) return;
    const QString key = *folderKey_;
    if (on) {
        // Only the items not yet picked are appended, so earlier picks keep their place: with four
        // items and item 2 already picked, the order becomes 2, 0, 1, 3.
        for (int i = 0; i < folderItems_->size(); ++i)
            if (pickAt(key, i) < 0) selection_.append({key, i, folderItems_->at(i)});
    } else {
        selection_.removeIf([&](const Pick& p) { return p.folder == key; });
    }
    refreshPicks();
}

// One step back in the narrow layout: from the items to the folders, then to the sources. False
// means there was no step to take, either at the sources or in the wide layout, where no pane is
// hidden. The picks stay as they are.
bool MemorizeScreen::goUp() {
    if (width() >= kWideFrom) return false;
    if (folderKey_) {
        folderKey_.reset();
        folderItems_.reset();
        folderName_.clear();
        error_.reset();
        rebuildFolders();
        rebuildItems();
    } else if (source_) {
        source_.reset();
        error_.reset();
        rebuildSources();
        rebuildFolders();
    } else {
        return false;
    }
    relayoutPanes();
    return true;
}

// Without a Navigator no GenScreen is created at all. The missing test mode and the true flag open
// it for memorizing.
void MemorizeScreen::done() {
    if (selection_.isEmpty()) return;
    if (auto* nav = Navigator::of(this))
        nav->pushDetached(new GenScreen(pickedReactions(), std::nullopt, true));
}

// The pane is worked out from the state and not stored, so resizing needs no bookkeeping: with a
// folder open, a width of 699 gives 2 and a width of 700 gives -1, meaning all panes.
int MemorizeScreen::narrowPane() const {
    if (width() >= kWideFrom) return -1;
    return folderKey_ ? 2 : source_ ? 1 : 0;
}

void MemorizeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayoutPanes();
}

void MemorizeScreen::relayoutPanes() {
    const int pane = narrowPane();
    sourcesPane_->setVisible(pane < 0 || pane == 0);
    foldersPane_->setVisible(pane < 0 || pane == 1);
    itemsPane_->setVisible(pane < 0 || pane == 2);
    for (QWidget* r : rules_) r->setVisible(pane < 0);
}

QWidget* MemorizeScreen::message(const QString& text, QWidget* parent) const {
    auto* label = plainLabel(text, parent);
    label->setObjectName(QStringLiteral("mem_message"));
    label->setProperty("zmRole", QStringLiteral("helper"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// With no source chosen the comparison is false for each card, so none stays selected.
void MemorizeScreen::rebuildSources() {
    for (int i = 0; i < 3; ++i)
        if (auto* card = sourcesPane_->findChild<ZmCard*>(QStringLiteral("mem_source_%1").arg(i)))
            card->setSelected(source_ == i);
}

// With 12 items of which 3 are picked the subtitle reads "12 ta · 3 ta belgilandi"; without picks
// only the first part stands.
QWidget* MemorizeScreen::folderEntry(const QString& key, const QString& name, qint64 count,
                                     QWidget* parent) {
    const int picked = pickedIn(key);
    const QString subtitle = picked > 0
                                 ? QStringLiteral("%1 ta · %2 ta belgilandi").arg(count).arg(picked)
                                 : QStringLiteral("%1 ta").arg(count);
    auto* card = entry(QStringLiteral("mem_folder_") + key, QStringLiteral("folder"), name,
                       subtitle, folderKey_ == key, parent);
    QPointer<MemorizeScreen> self(this);
    // The key is copied into both lambdas, because the card that holds the outer one is gone once
    // the folders are rebuilt. The QPointer covers a screen closed before the queued call runs.
    card->setOnTap([self, key] {
        // Deferred: opening rebuilds the pane that holds the tapped card.
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, key] {
                    if (self) self->openFolder(key);
                },
                Qt::QueuedConnection);
    });
    return card;
}

// Builds the whole pane anew from the state, deleting the old cards. It runs after every change of
// picks as well, since refreshPicks calls it whenever a source is chosen.
void MemorizeScreen::rebuildFolders() {
    clearLayout(foldersColumn_);
    QWidget* content = foldersColumn_->parentWidget();
    auto centred = [&](const QString& text) {
        foldersColumn_->addStretch(1);
        foldersColumn_->addWidget(message(text, content));
        foldersColumn_->addStretch(1);
    };
    if (!source_) return centred(QStringLiteral("Chapdan bo'limni tanlang"));
    if (*source_ == 2) {
        // Three states of the teacher list: no value with an error shows the message, no value
        // without one shows the spinner, and a value is listed below, even if empty.
        if (!teachers_) {
            if (error_) return centred(*error_);
            foldersColumn_->addStretch(1);
            auto* spin = new ZmSpinner(content);
            spin->setObjectName(QStringLiteral("mem_spinner"));
            foldersColumn_->addWidget(spin, 0, Qt::AlignCenter);
            foldersColumn_->addStretch(1);
            return;
        }
        if (teachers_->empty()) return centred(QStringLiteral("Platformada hali to'plam yo'q"));
        for (const RemoteTeacher& t : *teachers_) {
            auto* card = entry(QStringLiteral("mem_teacher_%1").arg(t.id), QStringLiteral("person"),
                               t.name, QStringLiteral("%1 ta papka").arg(t.sets), false, content);
            const qint64 id = t.id;
            QPointer<MemorizeScreen> self(this);
            card->setOnTap([self, id] {
                // Queued for the same reason as the folder cards: expandTeacher rebuilds this
                // column and deletes the tapped card.
                if (self)
                    QMetaObject::invokeMethod(
                        self,
                        [self, id] {
                            if (self) self->expandTeacher(id);
                        },
                        Qt::QueuedConnection);
            });
            foldersColumn_->addWidget(card);
            if (!expanded_.contains(id)) continue;
            // The order of the checks decides what stands under an expanded teacher: loaded sets
            // first, then a failure, and the bar when there is neither.
            if (const auto sets = setsByTeacher_.constFind(id); sets != setsByTeacher_.constEnd()) {
                for (const RemoteSet& s : *sets) {
                    QWidget* f =
                        folderEntry(QStringLiteral("p%1").arg(s.id), s.name, s.count, content);
                    f->setContentsMargins(20, 0, 0, 0);
                    foldersColumn_->addWidget(f);
                }
            } else if (const auto err = teacherErrors_.constFind(id);
                       err != teacherErrors_.constEnd()) {
                // The failure stands in place of the bar; expanding again retries.
                auto* label = plainLabel(*err, content);
                label->setObjectName(QStringLiteral("mem_teacher_error_%1").arg(id));
                label->setProperty("zmRole", QStringLiteral("helper"));
                label->setWordWrap(true);
                foldersColumn_->addWidget(label);
            } else {
                auto* bar = new QProgressBar(content);
                bar->setObjectName(QStringLiteral("mem_teacher_progress_%1").arg(id));
                bar->setRange(0, 0);  // loading, no known end
                bar->setTextVisible(false);
                bar->setFixedHeight(3);
                foldersColumn_->addWidget(bar);
            }
        }
        foldersColumn_->addStretch(1);
        return;
    }
    const QList<Folder> folders = localFolders();
    if (folders.isEmpty())
        return centred(*source_ == 0 ? QStringLiteral("Bazada hali to'plam yo'q")
                                     : QStringLiteral("Hali mavzu yo'q"));
    for (const Folder& f : folders)
        foldersColumn_->addWidget(folderEntry(f.key, f.name, f.count, content));
    foldersColumn_->addStretch(1);
}

void MemorizeScreen::rebuildItems() {
    // Pictures are cached by index alone, so those of the previous folder would otherwise appear
    // in the rows of the new one.
    pictures_.clear();
    auto showMessage = [this](const QString& text) {
        clearLayout(itemsMessage_->layout());
        itemsMessage_->layout()->addWidget(message(text, itemsMessage_));
        itemsStack_->setCurrentWidget(itemsMessage_);
        // The grid is emptied while a message covers it, so no rows are left that refer to the
        // former items.
        grid_->reset(0);
    };
    if (!folderKey_) return showMessage(QStringLiteral("Papkani tanlang"));
    if (!folderItems_ && error_) return showMessage(*error_);
    if (!folderItems_) {
        // Called for its side effects: it brings the message page to the front and empties the
        // grid. The blank label it adds is then removed to make room for the spinner.
        showMessage({});
        clearLayout(itemsMessage_->layout());
        auto* spin = new ZmSpinner(itemsMessage_);
        spin->setObjectName(QStringLiteral("mem_spinner"));
        itemsMessage_->layout()->addWidget(spin);
        itemsMessage_->layout()->setAlignment(spin, Qt::AlignCenter);
        return;
    }
    const int skipped = skippedItems_.value(*folderKey_);
    skippedNote_->setText(skipped > 0 ? skippedText(skipped) : QString());
    skippedNote_->setVisible(skipped > 0);
    // The note about skipped items sits on the list page, which is hidden here, so its text is
    // added to the message as a second line.
    if (folderItems_->isEmpty()) {
        const QString empty = QStringLiteral("Bu papkada zelmoran yo'q");
        return showMessage(skipped > 0 ? empty + QStringLiteral("\n") + skippedText(skipped)
                                       : empty);
    }
    allBox_->setText(folderName_ + QStringLiteral(" — hammasini belgilash"));
    // Index 1 is the list, added to the stack after the message page.
    itemsStack_->setCurrentIndex(1);
    grid_->reset(int(folderItems_->size()));
    refreshPicks();
}

// Brings the button, the box for the whole folder, the rows and the folder subtitles in line with
// selection_. Every change of the picks has to end here.
void MemorizeScreen::refreshPicks() {
    const int n = int(selection_.size());
    doneButton_->setEnabled(n > 0);
    doneButton_->setText(n > 0 ? QStringLiteral("Tayyor (%1)").arg(n) : QStringLiteral("Tayyor"));
    if (folderKey_ && folderItems_) {
        const QSignalBlocker block(allBox_);
        // No index is picked twice, so equal counts mean that all are picked: 12 of 12 checks the
        // box, 11 of 12 does not. The test for an empty folder keeps 0 of 0 from counting as
        // complete.
        allBox_->setChecked(!folderItems_->isEmpty() &&
                            pickedIn(*folderKey_) == folderItems_->size());
    }
    grid_->refreshBuilt();
    // Folder subtitles count the picks.
    if (source_) rebuildFolders();
}

// Draws the picture on first use and keeps it, since measuring, building and refreshing a row all
// ask for it. A missing reaction, or an index outside the folder, gives the picture of an empty
// Reaction, so callers need no check of their own.
ReactionPicturePtr MemorizeScreen::pictureOf(int index) {
    if (auto it = pictures_.constFind(index); it != pictures_.constEnd()) return *it;
    ReactionPtr r = folderItems_ ? folderItems_->value(index) : nullptr;
    r = r ? revealed(r) : makeReaction(Reaction{});
    ReactionPicturePtr picture = pictureBody(
        r, 0, QColor::fromRgba(ZmTheme::instance().palette().ink), kPictureSize, kPictureMaxWidth);
    pictures_.insert(index, picture);
    return picture;
}

// In a row 500 wide the picture gets 500 - 28 - 10 = 462. If it is 60 high there, the row is 60 +
// 16 = 76; if only 20 high, the check box sets the height and the row is 28 + 16 = 44.
int MemorizeScreen::rowHeight(int index, int width) {
    const int pictureWidth = std::max(0, width - kCheckWidth - kRowGap);
    return std::max(ReactionPictureView::heightFor(*pictureOf(index), pictureWidth), kCheckWidth) +
           2 * kRowPadY;
}

QWidget* MemorizeScreen::buildRow(int index, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("mem_row_%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, kRowPadY, 0, kRowPadY);
    layout->setSpacing(kRowGap);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("mem_item_%1").arg(index));
    box->setFixedWidth(kCheckWidth);
    // Set before the signal is connected, so building a row for a picked item does not call
    // setPicked.
    box->setChecked(folderKey_ && pickAt(*folderKey_, index) >= 0);
    connect(box, &QCheckBox::toggled, this, [this, index](bool on) { setPicked(index, on); });
    layout->addWidget(box, 0, Qt::AlignVCenter);
    auto* picture = new ReactionPictureView(pictureOf(index), row);
    picture->setObjectName(QStringLiteral("mem_picture_%1").arg(index));
    layout->addWidget(picture, 1);
    return row;
}

QString MemorizeScreen::oddReplyMessage() {
    return QStringLiteral("Platformadan noto'g'ri javob keldi. Qaytadan urinib ko'ring.");
}

// Shared by the note above the list and the message of an empty folder, so both word it alike.
QString MemorizeScreen::skippedText(int skipped) {
    return QStringLiteral("%1 ta zelmoran o'qilmadi, ro'yxatga kirmadi").arg(skipped);
}

// A reply of a shape the platform never sends is shown like any failed
// request, in the pane that waits for it; choosing again asks again.
QCoro::Task<> MemorizeScreen::loadTeachers() {
    // The screen may be closed while the request runs. After each co_await the QPointer is checked
    // before a member is touched.
    QPointer<MemorizeScreen> self(this);
    try {
        auto task = PlatformApi::teachers();
        std::vector<RemoteTeacher> teachers = co_await std::move(task);
        if (!self) co_return;
        self->teachers_ = std::move(teachers);
    } catch (const ApiException& e) {
        if (!self) co_return;
        self->error_ = e.message();
    } catch (const PlatformReplyError&) {
        if (!self) co_return;
        self->error_ = oddReplyMessage();
    }
    // The reply is stored whatever source is chosen by now; the pane is redrawn only if it still
    // shows the platform.
    if (self->source_ == 2) self->rebuildFolders();
}

QCoro::Task<> MemorizeScreen::loadSets(qint64 teacherId) {
    QPointer<MemorizeScreen> self(this);
    std::optional<QString> failure;
    // Both handlers only note the message. It is stored after the try block, once the screen is
    // known to exist, and under the teacher's id, so the failure of one teacher leaves the others
    // as they were.
    try {
        auto task = PlatformApi::setsOf(teacherId);
        std::vector<RemoteSet> sets = co_await std::move(task);
        if (!self) co_return;
        self->setsByTeacher_.insert(teacherId, std::move(sets));
        self->teacherErrors_.remove(teacherId);
    } catch (const ApiException& e) {
        failure = e.message();
    } catch (const PlatformReplyError&) {
        failure = oddReplyMessage();
    }
    if (!self) co_return;
    if (failure) {
        self->teacherErrors_.insert(teacherId, *failure);
        if (self->folderKey_ && !self->folderItems_) {
            self->error_ = *failure;
            self->rebuildItems();
        }
    }
    if (self->source_ == 2) self->rebuildFolders();
}

// The key is taken by value because the caller's string may be gone when the coroutine resumes.
QCoro::Task<> MemorizeScreen::loadItems(QString key, qint64 setId) {
    QPointer<MemorizeScreen> self(this);
    std::optional<QString> failure;
    try {
        auto task = PlatformApi::items(setId);
        std::vector<nlohmann::ordered_json> raw = co_await std::move(task);
        if (!self) co_return;
        // An item that does not read as a reaction is left out; the others show.
        QList<ReactionPtr> items;
        int skipped = 0;
        for (const auto& json : raw) {
            // The inner try keeps one unreadable item from failing the whole set: of 10 items, one
            // that throws and one that reads as null leave 8 shown and 2 counted as skipped. Picks
            // use the indexes of this shortened list.
            try {
                if (ReactionPtr r = reactionFromJson(json))
                    items.append(r);
                else
                    ++skipped;
            } catch (const ReactionJsonError&) {
                ++skipped;
            }
        }
        // Cached even if the user has moved on. When p5 is opened and then p8 before the reply,
        // the items of p5 wait here for the next visit and the pane keeps waiting for p8.
        self->platformItems_.insert(key, items);
        // The count has to be in place before rebuildItems, which reads it for the note.
        if (skipped > 0)
            self->skippedItems_.insert(key, skipped);
        else
            self->skippedItems_.remove(key);
        if (self->folderKey_ == key) {
            self->folderItems_ = items;
            self->rebuildItems();
            self->rebuildFolders();
        }
    } catch (const ApiException& e) {
        failure = e.message();
    } catch (const PlatformReplyError&) {
        failure = oddReplyMessage();
    }
    if (!self || !failure) co_return;
    // An error appears only in the folder that asked, and only while it has no items, so a late
    // failure cannot replace a list already on screen.
    if (self->folderKey_ == key && !self->folderItems_) {
        self->error_ = *failure;
        self->rebuildItems();
    }
}

}  // namespace zm
