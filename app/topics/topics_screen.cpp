/*
 * Shows the teacher's topics and ready chains on two tabs and carries out the actions on them. The
 * lists live in a shared TopicData; handlers change it or the selection state, call rebuild() to
 * redraw from it, and save when the data changed. Tiles are built by index but their buttons
 * remember ids, which are looked up again when clicked. Actions that wait for a dialog or another
 * screen are coroutines: the screen may be destroyed meanwhile, so those that use it afterwards
 * hold a QPointer and test it first.
 */
#include "app/topics/topics_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/base_screen.h"
#include "app/chain/chain_preview.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/test_variants/test_choice_dialog.h"
#include "app/theme/zm_theme.h"
#include "app/topics/gen_result_screen.h"
#include "app/topics/generation_run.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topic_run.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_elided_label.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_icon_badge.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/utils/user_error.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

constexpr int kTopicTileWidth = 360;
constexpr int kTopicTileHeight = 148;
constexpr int kChainPreviewSize = 17;
constexpr int kNarrow = 900;

QToolButton* iconButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    setThemedIcon(b, icon, 20, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    return b;
}

QPushButton* textButton(const QString& text, const QString& icon, ZmVariant variant,
                        QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    setZmVariant(b, variant);
    b->setCursor(Qt::PointingHandCursor);
    // An empty icon name gives a button with text alone. The colour is chosen from the palette
    // inside the callback, so a filled button gets the colour meant for use on the accent and the
    // other variants get the accent itself.
    if (!icon.isEmpty())
        setThemedIcon(b, icon, 18, [variant](const ZmPalette& p) {
            return QColor::fromRgba(variant == ZmVariant::filled ? p.onAccent : p.accent);
        });
    return b;
}

QLabel* mutedLabel(const QString& text, int px, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("zmRole", QStringLiteral("helper"));
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    return l;
}

}  // namespace

QWidget* _newBadge(int chainId, QWidget* parent) {
    auto* badge = new QLabel(QStringLiteral("NEW"), parent);
    badge->setObjectName(QStringLiteral("chain_new_%1").arg(chainId));
    QFont f = badge->font();
    f.setPixelSize(11);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    badge->setFont(f);
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: #E8590C; color: white; border-radius: 6px;"
                       " padding: 2px 6px; }"));
    // Keeps the badge at the size of its text; otherwise the layout could stretch its coloured
    // background.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

// Given data is shared with whoever passed it, so changes on either side are seen by both. With a
// null pointer the screen loads its own copy from the store. The closing rebuild() needs all the
// widgets made here, so it has to stay last.
TopicsScreen::TopicsScreen(TopicDataPtr data, QWidget* parent)
    : QWidget(parent),
      data_(data ? std::move(data) : std::make_shared<TopicData>(TopicStore::load())) {
    setObjectName(QStringLiteral("topics_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Mavzu ichidan avtomatik generatsiya"));
    // The cast is unchecked: it relies on makeScreenAppBar() giving the bar a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    // The handler drops the returned task. A QCoro task starts at once and runs on without its
    // Task object, so the click handlers need not await anything.
    addButton_ = new ZmToolbarButton(
        QStringLiteral("Yangi mavzu"), QStringLiteral("add"), [this] { _newTopic(); }, true, false,
        bar);
    addButton_->setObjectName(QStringLiteral("topic_add"));
    row->addWidget(addButton_);
    column->addWidget(bar);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("topics_tabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab(QStringLiteral("Mavzular"));
    // The text is left empty here because it contains the number of chains, which rebuild() fills
    // in.
    tabs_->addTab(QString());
    column->addWidget(tabs_);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_, 1);
    // Connected after the tabs are added, because QTabBar emits currentChanged for the first tab
    // it gets, and rebuild() would then run before the pages and grids exist. The page order in
    // pages_ has to match the tab order, as the tab index is used directly.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        pages_->setCurrentIndex(i);
        rebuild();
    });

    // Topics: the grid or the empty view, and the generate button always under it.
    auto* topicsPage = new QWidget(pages_);
    auto* topicsColumn = new QVBoxLayout(topicsPage);
    topicsColumn->setContentsMargins(0, 0, 0, 16);
    topicsBody_ = new QStackedWidget(topicsPage);
    // The empty view must stay at index 0 and the grid at index 1; rebuild() selects them by
    // number. The chains page follows the same order.
    topicsBody_->addWidget(
        new ZmEmpty(QStringLiteral("topic"),
                    QStringLiteral("\"Yangi mavzu\" tugmasi bilan mavzu oching,\n"
                                   "so'ng ichiga zelmoranlarni yozing."),
                    topicsBody_));
    topicGrid_ = new VirtualGrid(topicsBody_);
    topicGrid_->setObjectName(QStringLiteral("topic_grid"));
    topicGrid_->setLayout([](int width) {
        VirtualGrid::Metrics m;
        m.maxWidth = 1600;
        m.margins = QMargins(16, 16, 16, 16);
        // One gap is added to the content width because n columns have n - 1 gaps between them. A
        // width of 1200 gives 1168, and 1184 / 376 makes 3 columns; a width of 300 would give 0,
        // which is raised to 1. Beyond 1632 the content stops growing, so there are at most 4
        // columns.
        const int content = std::min(width - 32, 1600);
        m.columns = std::max(1, (content + 16) / (kTopicTileWidth + 16));
        return m;
    });
    topicGrid_->setTileHeight([](int, int) { return kTopicTileHeight; });
    topicGrid_->setFactory([this](int i, QWidget* p) { return buildTopicTile(i, p); });
    topicsBody_->addWidget(topicGrid_);
    topicsColumn->addWidget(topicsBody_, 1);
    auto* generate = textButton(QStringLiteral("Generatsiya qilish"),
                                QStringLiteral("auto_awesome"), ZmVariant::filled, topicsPage);
    generate->setObjectName(QStringLiteral("topic_generate"));
    generate->setFixedSize(320, 48);
    connect(generate, &QPushButton::clicked, this, [this] { _generate(); });
    topicsColumn->addWidget(generate, 0, Qt::AlignHCenter);
    pages_->addWidget(topicsPage);

    // Ready chains: the action row, the list or the empty view, the selection bar.
    auto* chainsPage = new QWidget(pages_);
    auto* chainsColumn = new QVBoxLayout(chainsPage);
    chainsColumn->setContentsMargins(0, 0, 0, 0);
    chainsColumn->setSpacing(0);
    auto* actions = new QWidget(chainsPage);
    auto* actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(16, 8, 16, 0);
    actionsRow->addStretch(1);
    // The normal and the selection buttons sit in two widgets side by side in one row, and
    // rebuild() shows at most one of them.
    normalActions_ = new QWidget(actions);
    auto* normalRow = new QHBoxLayout(normalActions_);
    normalRow->setContentsMargins(0, 0, 0, 0);
    auto* pdf = textButton(QStringLiteral("PDF'ga o'tkazish"), QStringLiteral("picture_as_pdf"),
                           ZmVariant::outlined, normalActions_);
    pdf->setObjectName(QStringLiteral("pdf_mode_btn"));
    connect(pdf, &QPushButton::clicked, this, [this] { _startPdf(); });
    auto* clear = textButton(QStringLiteral("Hammasini o'chirish"),
                             QStringLiteral("cleaning_services"), ZmVariant::text, normalActions_);
    clear->setObjectName(QStringLiteral("chains_clear_btn"));
    connect(clear, &QPushButton::clicked, this, [this] { _clearChains(); });
    normalRow->addWidget(pdf);
    normalRow->addWidget(clear);
    selectActions_ = new QWidget(actions);
    auto* selectRow = new QHBoxLayout(selectActions_);
    selectRow->setContentsMargins(0, 0, 0, 0);
    allButton_ = textButton(QString(), QString(), ZmVariant::text, selectActions_);
    allButton_->setObjectName(QStringLiteral("pdf_all_btn"));
    connect(allButton_, &QPushButton::clicked, this, [this] {
        // Comparing the sizes is enough as long as selection_ holds only ids of chains that still
        // exist, which is why removing a chain must also remove its id. With 5 chains and 3
        // ticked, a click adds the missing 2; the next click clears all 5.
        if (selection_.size() == data_->chains.size()) {
            selection_.clear();
        } else {
            for (const GenChain& c : data_->chains) selection_.insert(c.id);
        }
        rebuild();
    });
    auto* cancel =
        textButton(QStringLiteral("Bekor qilish"), QString(), ZmVariant::text, selectActions_);
    cancel->setObjectName(QStringLiteral("pdf_cancel_btn"));
    connect(cancel, &QPushButton::clicked, this, [this] { _cancelPdf(); });
    selectRow->addWidget(allButton_);
    selectRow->addWidget(cancel);
    actionsRow->addWidget(normalActions_);
    actionsRow->addWidget(selectActions_);
    chainsColumn->addWidget(actions);

    chainsBody_ = new QStackedWidget(chainsPage);
    chainsBody_->addWidget(
        new ZmEmpty(QStringLiteral("link"),
                    QStringLiteral("\"Mavzular\" bo'limida \"Generatsiya qilish\" ni bosing,\n"
                                   "tayyor zanjirlar shu yerda turadi."),
                    chainsBody_));
    chainGrid_ = new VirtualGrid(chainsBody_);
    chainGrid_->setObjectName(QStringLiteral("chain_grid"));
    chainGrid_->setLayout([](int) { return chainListMetrics(); });
    // The height is computed without building the card, so chainCardHeight() and buildChainCard()
    // have to be changed together.
    chainGrid_->setTileHeight([this](int i, int w) { return chainCardHeight(i, w); });
    chainGrid_->setFactory([this](int i, QWidget* p) { return buildChainCard(i, p); });
    chainsBody_->addWidget(chainGrid_);
    chainsColumn->addWidget(chainsBody_, 1);

    selectBar_ = new QWidget(chainsPage);
    selectBar_->setObjectName(QStringLiteral("pdf_bar"));
    auto* barRow = new QHBoxLayout(selectBar_);
    barRow->setContentsMargins(16, 8, 16, 12);
    selectCount_ = new QLabel(selectBar_);
    selectCount_->setObjectName(QStringLiteral("pdf_count"));
    doneButton_ = textButton(QStringLiteral("Tayyor"), QStringLiteral("check"), ZmVariant::filled,
                             selectBar_);
    doneButton_->setObjectName(QStringLiteral("pdf_done_btn"));
    connect(doneButton_, &QPushButton::clicked, this, [this] { _donePdf(); });
    barRow->addWidget(selectCount_, 1);
    barRow->addWidget(doneButton_);
    chainsColumn->addWidget(selectBar_);
    pages_->addWidget(chainsPage);

    // The notice is taken after the initializer list, so one left by loading the data there is
    // seen. It is shown through the event loop, because during construction the screen is not yet
    // placed in its window.
    if (auto notice = TopicStore::takeNotice()) {
        QPointer<TopicsScreen> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, text = *notice] {
                if (self) showSnackBar(self, text);
            },
            Qt::QueuedConnection);
    }
    rebuild();
}

int TopicsScreen::tab() const {
    return tabs_->currentIndex();
}

void TopicsScreen::setTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

// Brings every visible part in line with data_, selecting_ and selection_. It writes no data, so
// it can be called after any change, and it has to be called after each one because nothing here
// watches the data by itself.
void TopicsScreen::rebuild() {
    tabs_->setTabText(1, QStringLiteral("Tayyor zanjirlar (%1)").arg(data_->chains.size()));
    tabs_->setTabData(1, QStringLiteral("tab_chains"));
    tabs_->setAccessibleName(tabs_->tabText(1));
    addButton_->setProperty("tab_chains", tabs_->tabText(1));

    topicsBody_->setCurrentIndex(data_->topics.isEmpty() ? 0 : 1);
    // The grid is told only the number of tiles; their content is read from data_ when the factory
    // builds them.
    topicGrid_->reset(int(data_->topics.size()));

    const bool any = !data_->chains.isEmpty();
    chainsBody_->setCurrentIndex(any ? 1 : 0);
    // With no chains both action groups are hidden, so there is nothing to export, clear or
    // select.
    normalActions_->setVisible(any && !selecting_);
    selectActions_->setVisible(any && selecting_);
    // With no chains the sizes are equal too (0 and 0), but the button is hidden then and its text
    // does not show.
    allButton_->setText(selection_.size() == data_->chains.size()
                            ? QStringLiteral("Belgini olib tashlash")
                            : QStringLiteral("Hammasini belgilash"));
    selectBar_->setVisible(selecting_);
    selectCount_->setText(QStringLiteral("%1 ta kartochka belgilandi").arg(selection_.size()));
    doneButton_->setEnabled(!selection_.isEmpty());
    // The scroll position is read before the reset and put back after it, so ticking a card far
    // down does not lose the teacher's place. QScrollBar clamps the value, so after a deletion it
    // cannot point past the end of a shorter list.
    const int top = chainGrid_->verticalScrollBar() ? chainGrid_->verticalScrollBar()->value() : 0;
    chainGrid_->reset(int(data_->chains.size()));
    if (chainGrid_->verticalScrollBar()) chainGrid_->verticalScrollBar()->setValue(top);
}

// Swaps the add button when the width crosses 900: at 899 it is compact, at 900 it is full.
// Comparing with the button's present state keeps the swap from happening on every resize step.
void TopicsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kNarrow;
    if (addButton_->compact() != compact) {
        auto* row = addButton_->parentWidget()->layout();
        auto* next = new ZmToolbarButton(
            QStringLiteral("Yangi mavzu"), QStringLiteral("add"), [this] { _newTopic(); }, true,
            compact, addButton_->parentWidget());
        next->setObjectName(QStringLiteral("topic_add"));
        row->replaceWidget(addButton_, next);
        // The old button lives until control returns to the event loop, so its object name is
        // cleared; a search for "topic_add" then finds just the new one. addButton_ must move to
        // the new button as well, since rebuild() and the next resize use it.
        addButton_->deleteLater();
        addButton_->setObjectName(QString());
        addButton_ = next;
    }
}

// The pointer leads into the list itself and is good only until the list changes. Code that waits
// must not use it afterwards but look the id up again. The same holds for chainById().
const Topic* TopicsScreen::topicById(int id) const {
    for (const Topic& t : data_->topics)
        if (t.id == id) return &t;
    return nullptr;
}

const GenChain* TopicsScreen::chainById(int id) const {
    for (const GenChain& c : data_->chains)
        if (c.id == id) return &c;
    return nullptr;
}

void TopicsScreen::_save() {
    // The result is not used: the change stays in memory whether or not it was written, and
    // saveTopics() reports a failed write itself.
    saveTopics(this, *data_);
}

QWidget* TopicsScreen::buildTopicTile(int index, QWidget* parent) {
    const Topic& topic = data_->topics[index];
    // The handlers below capture the id by value. An index or a reference to the topic could point
    // to another topic, or to none, once the list has changed.
    const int id = topic.id;
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("topic_card_%1").arg(id));
    card->setMaximumWidth(kTopicTileWidth);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new ZmIconBadge(QStringLiteral("topic"), 40, body), 0, Qt::AlignTop);
    auto* name = new QLabel(topic.name, body);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    QFont f = name->font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    head->addWidget(name, 1, Qt::AlignTop);
    column->addLayout(head);
    column->addStretch(1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(
        mutedLabel(QStringLiteral("jami %1 ta zelmoran").arg(topic.items.size()), 13, body), 1);
    auto* publish =
        iconButton(QStringLiteral("cloud_upload"), QStringLiteral("Platformaga joylash"), body);
    publish->setObjectName(QStringLiteral("topic_publish_%1").arg(id));
    auto* rename = iconButton(QStringLiteral("edit"), QStringLiteral("Nomini o'zgartirish"), body);
    rename->setObjectName(QStringLiteral("topic_rename_%1").arg(id));
    auto* remove = iconButton(QStringLiteral("delete"), QStringLiteral("O'chirish"), body);
    remove->setObjectName(QStringLiteral("topic_delete_%1").arg(id));
    connect(publish, &QToolButton::clicked, this, [this, id] { _publish(id); });
    connect(rename, &QToolButton::clicked, this, [this, id] { _rename(id); });
    connect(remove, &QToolButton::clicked, this, [this, id] { _delete(id); });
    foot->addWidget(publish);
    foot->addWidget(rename);
    foot->addWidget(remove);
    column->addLayout(foot);
    card->setPadding(QMargins(16, 14, 16, 14));
    card->setChild(body);
    card->setOnTap([this, id] { _open(id); });
    return card;
}

// Works out the card's height from the same parts buildChainCard() lays out. The result depends on
// selecting_, so the grid has to be reset when the mode changes, as rebuild() does.
int TopicsScreen::chainCardHeight(int index, int width) const {
    const GenChain& chain = data_->chains[index];
    // Of the width, 32 goes to the side padding, 52 to the 40-pixel badge with its 12 spacing, and
    // 190 is held for the picture and delete buttons, which are absent while selecting. A card
    // 1000 wide leaves 726, or 916 while selecting. The floor of 120 keeps the width positive on
    // very narrow cards.
    const int previewWidth = std::max(120, width - 32 - 52 - (selecting_ ? 0 : 190));
    const int preview =
        chain.tree ? ChainPreview::heightFor(*chain.tree, kChainPreviewSize, previewWidth) : 24;
    // The parts are the padding with a little to spare (14 + 14 in the card), the preview, the
    // column spacing and the line of details. A preview 60 high gives 124; a chain without a tree
    // counts 24 and gives 88.
    return 32 + preview + 8 + 24;
}

// Builds the card for the current mode: a checkbox while selecting, otherwise a badge in its place
// and the picture and delete buttons at the right. The mode is fixed into the widgets, so a change
// of selecting_ shows only after the cards are built again.
QWidget* TopicsScreen::buildChainCard(int index, QWidget* parent) {
    const GenChain& chain = data_->chains[index];
    const int id = chain.id;
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("chain_card_%1").arg(id));
    card->setSelected(selecting_ && selection_.contains(id));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (selecting_) {
        auto* check = new QCheckBox(body);
        check->setObjectName(QStringLiteral("pdf_check_%1").arg(id));
        check->setChecked(selection_.contains(id));
        // clicked is emitted for the user's own clicks and not for setChecked(), so setting the
        // box from selection_ cannot toggle the chain back.
        connect(check, &QCheckBox::clicked, this, [this, id] { toggle(id); });
        row->addWidget(check, 0, Qt::AlignTop);
    } else {
        row->addWidget(new ZmIconBadge(QStringLiteral("link"), 40, body), 0, Qt::AlignTop);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    if (chain.tree)
        column->addWidget(new ChainPreview(chain.tree, kChainPreviewSize, std::nullopt, body));
    auto* meta = new QHBoxLayout;
    meta->setSpacing(8);
    if (chain.isNew) meta->addWidget(_newBadge(id, body));
    // A chain may have no tree; it then gets no preview and counts as zero steps and zero
    // unknowns.
    const int edges = chain.tree ? chain.tree->edgeCount() : 0;
    const int unknowns = chain.tree ? chain.tree->unknownCount() : 0;
    meta->addWidget(mutedLabel(
        QStringLiteral("%1 bosqich · %2 ta noma'lum").arg(edges).arg(unknowns), 13, body));
    if (chain.ts) {
        auto* clock = new QLabel(body);
        setThemedIcon(clock, QStringLiteral("schedule"), 14,
                      [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
        meta->addWidget(clock);
        auto* at = mutedLabel(chain.atText(), 13, body);
        at->setObjectName(QStringLiteral("chain_time_%1").arg(id));
        meta->addWidget(at);
    }
    meta->addStretch(1);
    column->addLayout(meta);
    row->addLayout(column, 1);
    if (!selecting_) {
        auto* png = textButton(QStringLiteral("Rasm qilish"), QStringLiteral("image"),
                               ZmVariant::text, body);
        png->setObjectName(QStringLiteral("chain_png_%1").arg(id));
        // busy_ is read while the card is built, which is why _toPng() calls rebuild() each time
        // it changes the flag.
        png->setEnabled(!busy_);
        connect(png, &QPushButton::clicked, this, [this, id] { _toPng(id); });
        auto* remove = iconButton(QStringLiteral("delete"), QStringLiteral("O'chirish"), body);
        remove->setObjectName(QStringLiteral("chain_delete_%1").arg(id));
        connect(remove, &QToolButton::clicked, this, [this, id] { _deleteChain(id); });
        row->addWidget(png, 0, Qt::AlignVCenter);
        row->addWidget(remove, 0, Qt::AlignVCenter);
    }
    card->setPadding(QMargins(16, 14, 16, 14));
    card->setChild(body);
    card->setOnTap([this, id] {
        // The mode is read at the moment of the tap, so the whole card acts as the checkbox while
        // selecting and opens the editor otherwise.
        if (selecting_)
            toggle(id);
        else
            _openChain(id);
    });
    return card;
}

void TopicsScreen::toggle(int chainId) {
    // remove() answers false when the id was not in the set, and only then is it inserted, so one
    // call switches the tick either way.
    if (!selection_.remove(chainId)) selection_.insert(chainId);
    rebuild();
}

// Asks for a topic name until it is acceptable or the dialog is dismissed, which gives an empty
// result. The arguments are taken by value because a coroutine's reference parameters could dangle
// once the caller has gone on.
QCoro::Task<std::optional<QString>> TopicsScreen::_askName(QString title, QString start,
                                                           std::optional<int> except) {
    // The dialog gets its own share of the data, so the name check does not depend on the screen
    // still existing.
    TopicDataPtr data = data_;
    auto builder = [data, title, start, except](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(title, QString());
        box->setObjectName(QStringLiteral("topic_name_dialog"));
        auto* label = new QLabel(QStringLiteral("Mavzu nomi"), box);
        label->setProperty("zmRole", QStringLiteral("fieldLabel"));
        auto* field = new QLineEdit(start, box);
        field->setObjectName(QStringLiteral("topic_name_field"));
        field->setFixedWidth(340);
        auto* error = new QLabel(box);
        error->setObjectName(QStringLiteral("topic_name_error"));
        error->setTextFormat(Qt::PlainText);
        error->setStyleSheet(QStringLiteral("color: #D32F2F;"));
        box->body()->addWidget(label);
        box->body()->addWidget(field);
        box->body()->addWidget(error);
        QPointer<AppDialog> guard(dialog);
        // Shared by the save button and the Enter key, so neither can get round the check. A
        // refused name leaves the dialog open with the reason below the field; an accepted one is
        // returned already trimmed.
        auto submit = [guard, field, error, data, except] {
            const QString name = field->text().trimmed();
            if (auto why = topicNameError(*data, name, except)) {
                error->setText(*why);
                return;
            }
            if (guard) guard->close(name);
        };
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("topic_name_cancel"));
        box->addAction(QStringLiteral("Saqlash"), true, submit, QStringLiteral("topic_name_ok"));
        QObject::connect(field, &QLineEdit::returnPressed, box, submit);
        // Focus is asked for through the event loop, since the field is not on screen yet while
        // the builder is still running.
        QMetaObject::invokeMethod(
            field, [field] { field->setFocus(); }, Qt::QueuedConnection);
        return box;
    };
    co_return co_await showAppDialog<QString>(builder, this);
}

QCoro::Task<> TopicsScreen::_newTopic() {
    QPointer<TopicsScreen> self(this);
    auto ask = _askName(QStringLiteral("Yangi mavzu"), QString(), std::nullopt);
    const std::optional<QString> name = co_await std::move(ask);
    // `self` is tested first because data_ belongs to the screen and cannot be reached once it is
    // gone. A dismissed dialog leaves the data untouched and saves nothing.
    if (!self || !name) co_return;
    data_->topics.append(Topic{data_->newId(), *name, {}});
    rebuild();
    _save();
}

QCoro::Task<> TopicsScreen::_rename(int topicId) {
    QPointer<TopicsScreen> self(this);
    const Topic* topic = topicById(topicId);
    if (!topic) co_return;
    // The topic's own id is passed as the exception, so saving the old name unchanged is not
    // refused as a duplicate.
    auto ask = _askName(QStringLiteral("Mavzu nomini o'zgartirish"), topic->name, topicId);
    const std::optional<QString> name = co_await std::move(ask);
    if (!self || !name) co_return;
    // The topic is searched again by id, as the list may have changed while the dialog was open
    // and `topic` may no longer be valid. If it has been removed, no name is changed.
    for (Topic& t : data_->topics)
        if (t.id == topicId) t.name = *name;
    rebuild();
    _save();
}

QCoro::Task<> TopicsScreen::_delete(int topicId) {
    QPointer<TopicsScreen> self(this);
    const Topic* topic = topicById(topicId);
    if (!topic) co_return;
    AskDialog ask;
    ask.title = QStringLiteral("O'chirish");
    ask.text =
        QStringLiteral("\"%1\" mavzusi (%2 ta zelmoran) o'chiriladi. Tayyor zanjirlar o'chmaydi.")
            .arg(topic->name)
            .arg(topic->items.size());
    ask.yesText = QStringLiteral("O'chirish");
    ask.destructive = true;
    auto asking = askDialog(this, ask);
    const bool yes = co_await std::move(asking);
    if (!self || !yes) co_return;
    // Removal goes by id, so it still hits the right topic if the list moved while the question
    // was open, and does nothing if the topic has already gone. The ready chains are a separate
    // list and stay.
    data_->topics.removeIf([topicId](const Topic& t) { return t.id == topicId; });
    rebuild();
    _save();
}

QCoro::Task<> TopicsScreen::_open(int topicId) {
    QPointer<TopicsScreen> self(this);
    if (!topicById(topicId)) co_return;
    // The navigator is checked before the detail screen is created, so no screen is left without
    // an owner when there is none.
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    auto pushing = nav->push(new TopicDetailScreen(data_, topicId));
    co_await std::move(pushing);
    // The detail screen works on the same shared data, so a redraw after it closes is enough to
    // show the new number of reactions.
    if (self) rebuild();
}

QCoro::Task<> TopicsScreen::_publish(int topicId) {
    const Topic* topic = topicById(topicId);
    if (!topic) co_return;
    // The topic pointer and the screen are not used after the wait, so this coroutine needs no
    // QPointer.
    auto publishing = publishSet(this, SavedSet{topic->name, topic->items});
    co_await std::move(publishing);
}

QCoro::Task<> TopicsScreen::_openChain(int chainId) {
    QPointer<TopicsScreen> self(this);
    const GenChain* chain = chainById(chainId);
    if (!chain) co_return;
    // Calling an empty std::function would throw, so a missing editor is reported before the call.
    if (!TopicScreens::chainEditor()) {
        tellNotAvailable(this);
        co_return;
    }
    TopicDataPtr data = data_;
    QWidget* editor =
        TopicScreens::chainEditor()(chain->tree, [self, data, chainId](GeneticTreePtr tree) {
            for (GenChain& c : data->chains)
                if (c.id == chainId) c.tree = tree;
            saveTopics(self, *data);
        });
    Navigator* nav = Navigator::of(this);
    if (!editor || !nav) co_return;
    auto pushing = nav->push(editor);
    co_await std::move(pushing);
    if (self) rebuild();
}

void TopicsScreen::_deleteChain(int chainId) {
    data_->chains.removeIf([chainId](const GenChain& c) { return c.id == chainId; });
    // Without this a deleted id would still be counted as ticked, and the comparison of sizes
    // behind the select-all button would go wrong.
    selection_.remove(chainId);
    rebuild();
    _save();
}

QCoro::Task<> TopicsScreen::_clearChains() {
    QPointer<TopicsScreen> self(this);
    AskDialog ask;
    ask.title = QStringLiteral("Hammasini o'chirish");
    ask.text = QStringLiteral("%1 ta tayyor zanjir o'chiriladi.").arg(data_->chains.size());
    ask.yesText = QStringLiteral("O'chirish");
    ask.destructive = true;
    auto asking = askDialog(this, ask);
    const bool yes = co_await std::move(asking);
    if (!self || !yes) co_return;
    data_->chains.clear();
    selection_.clear();
    rebuild();
    _save();
}

// Makes one picture at a time: busy_ refuses a second start and greys out the picture buttons
// until the save dialog and the writing are over.
QCoro::Task<> TopicsScreen::_toPng(int chainId) {
    QPointer<TopicsScreen> self(this);
    const GenChain* chain = chainById(chainId);
    if (busy_ || !chain) co_return;
    if (!TopicScreens::picture()) {
        tellNotAvailable(this);
        co_return;
    }
    busy_ = true;
    rebuild();
    try {
        const ReactionPtr reaction = Reaction::fromChain(chain->tree);
        // The chain's id serves as the seed, so the choice of placeholder elements is tied to the
        // chain and not to its place in the list.
        QByteArray bytes = TopicScreens::picture()(*reaction, chainId);
        auto saving = saveBytes(std::move(bytes), QStringLiteral("png"), chainPngName(*chain),
                                QStringLiteral("Rasmni saqlash"));
        // `chain` is last used before this wait, as the list may change during it. An empty path
        // means nothing was saved, and no message is shown.
        const std::optional<QString> path = co_await std::move(saving);
        if (self && path) showSnackBar(self, QStringLiteral("Saqlandi: ") + *path);
    } catch (const UserError& e) {
        if (self) showSnackBar(self, QStringLiteral("Xatolik: ") + e.message());
    } catch (const std::exception& e) {
        if (self) showSnackBar(self, QStringLiteral("Xatolik: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success, cancelling and the errors caught above, so the picture buttons are
    // enabled again in each case. If the screen has gone there is no flag left to reset.
    if (!self) co_return;
    busy_ = false;
    rebuild();
}

void TopicsScreen::_startPdf() {
    if (auto* host = OverlayHost::of(this)) host->dismissSnackBar();
    selecting_ = true;
    // Each selection starts empty, whatever was ticked before.
    selection_.clear();
    rebuild();
}

void TopicsScreen::_cancelPdf() {
    selecting_ = false;
    selection_.clear();
    rebuild();
}

QCoro::Task<> TopicsScreen::_donePdf() {
    QPointer<TopicsScreen> self(this);
    QList<ReactionPtr> reactions;
    // Going through the chains and not through the set keeps the order of the list: ticking the
    // third card and then the first gives the first, then the third. The reactions are collected
    // before the wait, so later changes to the list do not alter them.
    for (const GenChain& c : data_->chains)
        if (selection_.contains(c.id)) reactions.append(Reaction::fromChain(c.tree));
    if (reactions.isEmpty()) {
        showSnackBar(this, QStringLiteral("Kamida bitta kartochkani belgilang"));
        co_return;
    }
    auto asking = askTestMode(this);
    const std::optional<TestMode> mode = co_await std::move(asking);
    if (!self) co_return;
    // An empty mode is passed on as it is, and openGenerator() decides which screen fits it.
    // Selection mode and the ticks stay as they were.
    openGenerator(self, reactions, mode);
}

}  // namespace zm
