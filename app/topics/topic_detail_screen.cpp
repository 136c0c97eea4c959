/*
 * Shows the reactions of one topic as a searchable list and lets the teacher add, edit, remove and
 * import them. The screen keeps the topic's id and looks the topic up in the shared data each
 * time. Two lists derive from it: norms_ holds a search text per reaction, and shown_ holds the
 * positions that match the search, which the grid asks for by row. After a change to the items,
 * renorm() must run before rebuild(), because filter() works on norms_ alone. Changes are written
 * with saveTopics().
 */
#include "app/topics/topic_detail_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/chain/chain_preview.h"
#include "app/compose/compose_screen.h"
#include "app/reaction/reaction_json.h"
#include "app/reaction/search_norm.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_theme.h"
#include "app/topics/topic_run.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_search_decoration.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

// Used both to measure a row and to draw it; two different sizes would make the grid reserve the
// wrong height.
constexpr int kEquationPx = 17;
// Width set aside for the edit and remove buttons: 2 * 36 + 16 = 88 pixels.
constexpr int kButtons = 2 * 36 + 16;

// rowHeight() measures with this font and buildRow() draws with it, so a change here reaches both.
QFont equationFont(const QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(kEquationPx);
    return f;
}

}  // namespace

TopicDetailScreen::TopicDetailScreen(TopicDataPtr data, int topicId, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), topicId_(topicId) {
    setObjectName(QStringLiteral("topic_detail_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The topic may be missing already, in which case the title starts empty. The call also hands
    // back the title label, which rebuild() needs for a new name.
    QWidget* bar = makeScreenAppBar(this, t() ? t()->name : QString(), &title_);
    import_ = new ZmToolbarButton(
        QStringLiteral("Import qilish"), QStringLiteral("add"), [this] { _import(); }, false, false,
        bar);
    import_->setObjectName(QStringLiteral("topic_import"));
    add_ = new ZmToolbarButton(
        QStringLiteral("Zelmoran qo'shish"), QStringLiteral("add"), [this] { _add(); }, true, false,
        bar);
    add_->setObjectName(QStringLiteral("topic_add_reaction"));
    bar->layout()->addWidget(import_);
    bar->layout()->addWidget(add_);
    column->addWidget(bar);

    body_ = new QStackedWidget(this);
    // The order of the two pages counts: rebuild() picks index 0 for this empty notice and index 1
    // for the list.
    body_->addWidget(
        new ZmEmpty(QStringLiteral("science"),
                    QStringLiteral("Mavzuda zelmoran yo'q.\nYuqori o'ngdagi \"Zelmoran qo'shish\" "
                                   "tugmasini bosing."),
                    body_));
    auto* page = new QWidget(body_);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 12, 0, 0);
    auto* head = new QWidget(page);
    // Same width limit and side margins as the grid's rows below.
    head->setMaximumWidth(1600);
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(16, 0, 16, 0);
    search_ = new QLineEdit(head);
    search_->setObjectName(QStringLiteral("topic_search"));
    zmSearchDecoration(search_, QStringLiteral("Zelmoran qidirish"));
    connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
    count_ = new QLabel(head);
    count_->setObjectName(QStringLiteral("topic_count"));
    count_->setProperty("zmRole", QStringLiteral("helper"));
    headColumn->addWidget(search_);
    headColumn->addWidget(count_);
    pageColumn->addWidget(head);
    head->setMinimumWidth(0);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid_ = new VirtualGrid(page);
    grid_->setObjectName(QStringLiteral("topic_reactions"));
    grid_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.maxWidth = 1600;
        m.margins = QMargins(16, 8, 16, 16);
        return m;
    });
    // The row numbers in these callbacks are indexes into shown_, not into the topic's items;
    // rowHeight() and buildRow() translate them.
    grid_->setTileHeight([this](int i, int w) { return rowHeight(i, w); });
    grid_->setEstimatedHeight([](int, int) { return 64; });
    grid_->setFactory([this](int i, QWidget* p) { return buildRow(i, p); });
    pageColumn->addWidget(grid_, 1);
    body_->addWidget(page);
    column->addWidget(body_, 1);
    // Fills norms_ before rebuild() filters it; the other order would show an empty list at the
    // start.
    renorm();
    rebuild();
}

// Returns a pointer into data_->topics, or null when no topic has this id. Fetch it again after a
// co_await or a change to that list, as either may leave the old pointer dangling.
Topic* TopicDetailScreen::t() const {
    for (Topic& topic : data_->topics)
        if (topic.id == topicId_) return &topic;
    return nullptr;
}

// A null reaction still gets an entry, an empty one, so that norms_[i] belongs to items[i]. If the
// topic is gone, the list stays empty.
void TopicDetailScreen::renorm() {
    norms_.clear();
    if (const Topic* topic = t())
        for (const ReactionPtr& r : topic->items) norms_.append(r ? _norm(_eqText(*r)) : QString());
}

// Reads shown_, so filter() must have filled it first. Three hits among twelve reactions read
// "Topildi: 3 / 12". Input that normalises to nothing counts as no search, just as in filter().
QString TopicDetailScreen::countText() const {
    const qsizetype all = norms_.size();
    if (_norm(search_->text().trimmed()).isEmpty())
        return QStringLiteral("Jami %1 ta zelmoran").arg(all);
    return QStringLiteral("Topildi: %1 / %2").arg(shown_.size()).arg(all);
}

// If items 1 and 4 of five match, shown_ becomes [1, 4] and grid row 1 stands for item 4. The grid
// is reset last, because its callbacks read shown_.
void TopicDetailScreen::filter() {
    const QString query = _norm(search_->text().trimmed());
    shown_.clear();
    for (int i = 0; i < norms_.size(); ++i)
        if (query.isEmpty() || norms_[i].contains(query)) shown_.append(i);
    count_->setText(countText());
    grid_->reset(int(shown_.size()));
}

// Refreshes the title, the page and the list, but not norms_; whoever changed the items calls
// renorm() first.
void TopicDetailScreen::rebuild() {
    const Topic* topic = t();
    if (topic) title_->setText(topic->name);
    body_->setCurrentIndex(!topic || topic->items.isEmpty() ? 0 : 1);
    filter();
}

// Has to agree with what buildRow() creates. For a width of 600 the text gets 600 - 32 - 88 = 480
// pixels, where 32 is the card's padding of 16 on each side. In a very narrow window the text
// width stays at 80. A row outside shown_ gets the same 64 as the estimate.
int TopicDetailScreen::rowHeight(int index, int width) const {
    const Topic* topic = t();
    if (!topic || index >= shown_.size()) return 64;
    const ReactionPtr& r = topic->items[shown_[index]];
    const int textWidth = std::max(80, width - 32 - kButtons);
    if (r && r->chain) return 32 + ChainPreview::heightFor(*r->chain, kEquationPx, textWidth);
    const QFontMetrics fm(equationFont(this));
    // The rectangle is far taller than a reaction needs, so that only the width limits the
    // wrapping.
    const QRect box = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap,
                                      r ? _eqText(*r) : QString());
    // A measured height of 20 gives 28, is raised to 36 and makes a row of 68; a height of 60
    // gives 84 and a row of 116.
    return std::max(36, int(box.height() * 1.4)) + 32;
}

QWidget* TopicDetailScreen::buildRow(int index, QWidget* parent) {
    // From here on the position in the topic is used, also for the object names and the button
    // handlers. A search thus does not make a button act on another reaction.
    const int position = shown_[index];
    const ReactionPtr r = t()->items[position];
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("topic_row_%1").arg(position));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    if (r && r->chain) {
        row->addWidget(new ChainPreview(r->chain, kEquationPx, std::nullopt, body), 1);
    } else {
        auto* text = new QLabel(r ? _eqText(*r) : QString(), body);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(equationFont(this));
        row->addWidget(text, 1);
    }
    auto* edit = new QToolButton(body);
    edit->setObjectName(QStringLiteral("topic_edit_%1").arg(position));
    edit->setToolTip(QStringLiteral("Tahrirlash"));
    edit->setAutoRaise(true);
    setThemedIcon(edit, QStringLiteral("edit"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    auto* remove = new QToolButton(body);
    remove->setObjectName(QStringLiteral("topic_remove_%1").arg(position));
    remove->setToolTip(QStringLiteral("O'chirish"));
    remove->setAutoRaise(true);
    setThemedIcon(remove, QStringLiteral("delete"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    // The position is fixed when the row is built. Removing an item shifts those after it, so the
    // rows have to be renewed through rebuild().
    connect(edit, &QToolButton::clicked, this, [this, position] { _editAt(position); });
    connect(remove, &QToolButton::clicked, this, [this, position] { _remove(position); });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    card->setPadding(QMargins(16, 14, 16, 14));
    card->setChild(body);
    return card;
}

// Opens the compose screen on the whole topic, at `position` for an edit or without one to add,
// and refreshes this list once that screen has closed.
QCoro::Task<> TopicDetailScreen::openCompose(std::optional<int> position) {
    QPointer<TopicDetailScreen> self(this);
    const Topic* topic = t();
    Navigator* nav = Navigator::of(this);
    if (!topic || !nav) co_return;
    TopicDataPtr data = data_;
    const int id = topicId_;
    auto* compose = new ComposeScreen(
        SavedSet{topic->name, topic->items},
        [self, data, id](const QList<ReactionPtr>& items) {
            // Looks the topic up by id on every save. The callback holds the shared data and not
            // `this`, so a save still reaches the topic when this screen is gone.
            for (Topic& t : data->topics)
                if (t.id == id) t.items = items;
            saveTopics(self ? self.data() : nullptr, *data);
        },
        position);
    auto pushing = nav->push(compose);
    co_await std::move(pushing);
    if (!self) co_return;
    // The callback changes only the data, so the search texts and the rows are brought up to date
    // here.
    renorm();
    rebuild();
}

QCoro::Task<> TopicDetailScreen::_add() {
    auto opening = openCompose(std::nullopt);
    co_await std::move(opening);
}

QCoro::Task<> TopicDetailScreen::_editAt(int position) {
    auto opening = openCompose(position);
    co_await std::move(opening);
}

// `position` counts in the topic's items; one out of range is ignored.
void TopicDetailScreen::_remove(int position) {
    Topic* topic = t();
    if (!topic || position < 0 || position >= topic->items.size()) return;
    topic->items.removeAt(position);
    renorm();
    rebuild();
    saveTopics(this, *data_);
}

// Appends the reactions whose key the topic does not have yet and returns the message for the
// teacher, which is empty if the topic is gone. With A and B in the topic, importing B and C adds
// C and reports 1 imported and 1 left out.
QString TopicDetailScreen::mergeImported(const QList<ReactionPtr>& reactions) {
    Topic* topic = t();
    if (!topic) return {};
    QSet<QString> keys;
    for (const ReactionPtr& r : topic->items)
        if (r) keys.insert(ReactionJson::key(*r));
    QList<ReactionPtr> kept;
    for (const ReactionPtr& r : reactions) {
        if (!r) continue;
        const QString key = ReactionJson::key(*r);
        if (keys.contains(key)) continue;
        // Also drops a reaction that appears twice within the import itself.
        keys.insert(key);
        kept.append(r);
    }
    topic->items += kept;
    renorm();
    rebuild();
    saveTopics(this, *data_);
    QString text = QStringLiteral("%1 ta zelmoran import qilindi").arg(kept.size());
    if (kept.size() < reactions.size())
        text += QStringLiteral(" (%1 tasi mavzuda bor edi)").arg(reactions.size() - kept.size());
    return text;
}

QCoro::Task<> TopicDetailScreen::_import() {
    QPointer<TopicDetailScreen> self(this);
    auto builder = [](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Import qilish"), QString());
        box->setObjectName(QStringLiteral("import_dialog"));
        QPointer<AppDialog> guard(dialog);
        const std::tuple<QString, QString, QString, int> entries[] = {
            {QStringLiteral("O'zimning bazamdan"), QStringLiteral("folder"),
             QStringLiteral("import_mine"), 0},
            {QStringLiteral("Platformadan (Boshqa ustozlardan)"), QStringLiteral("cloud_download"),
             QStringLiteral("import_platform"), 1}};
        for (const auto& [label, icon, key, value] : entries) {
            auto* entry = new QPushButton(label, box);
            entry->setObjectName(key);
            setZmVariant(entry, ZmVariant::text);
            entry->setCursor(Qt::PointingHandCursor);
            setThemedIcon(entry, icon, 20,
                          [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
            // A copy for the lambda, since a structured binding cannot be captured before C++20.
            const int v = value;
            QObject::connect(entry, &QPushButton::clicked, box, [guard, v] {
                if (guard) guard->close(v);
            });
            box->body()->addWidget(entry);
        }
        box->addAction(QStringLiteral("Bekor qilish"), false, [guard] {
            if (guard) guard->dismiss();
        });
        return box;
    };
    auto asking = showAppDialog<int>(builder, this);
    const std::optional<int> source = co_await std::move(asking);
    // Tests whether there is an answer, not its value: 0 is a valid source, while a dismissed
    // dialog gives none.
    if (!self || !source) co_return;
    QWidget* screen = TopicScreens::importer() ? TopicScreens::importer()(*source) : nullptr;
    Navigator* nav = Navigator::of(this);
    if (!screen || !nav) {
        // Reached when there is no importer or no navigator. A screen that was created but not
        // pushed has no other owner here, and deleting null does nothing.
        delete screen;
        tellNotAvailable(this);
        co_return;
    }
    auto pushing = nav->push(screen);
    const QVariant result = co_await std::move(pushing);
    if (!self) co_return;
    // If the screen closes without a result, the QVariant converts to an empty list and the topic
    // stays as it is.
    const QList<ReactionPtr> reactions = result.value<QList<ReactionPtr>>();
    if (reactions.isEmpty()) co_return;
    showSnackBar(this, mergeImported(reactions));
}

void TopicDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measured on the whole window, not on this widget, so the buttons switch at a given window
    // width.
    const bool compact = window()->width() < ZmToolbarButton::kCompactBelow;
    import_->setCompact(compact);
    add_->setCompact(compact);
}

}  // namespace zm
