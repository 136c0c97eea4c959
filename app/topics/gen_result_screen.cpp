/*
 * Shows a list of generated chains as cards that can be edited, deleted or passed on together to
 * the PDF generator. The list is held through a shared pointer, so deletions and edits made here
 * reach the other holders at once. After a change the code calls rebuild(), which brings the
 * title, the visible page and the grid back in line with the list. Editing and the PDF question
 * are coroutines, so both check after waiting that the screen still exists.
 */
#include "app/topics/gen_result_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/chain/chain_preview.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/test_variants/test_choice_dialog.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_icon_badge.h"
#include "app/ui/zm_toolbar_button.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

QToolButton* iconButton(const QString& icon, const QString& tip, const QString& key,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The colour is given as a function of the palette, not as a fixed value, so it can be worked
    // out for either look.
    setThemedIcon(b, icon, 20, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    return b;
}

}  // namespace

GenResultScreen::GenResultScreen(std::shared_ptr<QList<GenChain>> list, QString summary,
                                 QWidget* parent)
    : QWidget(parent), list_(std::move(list)), summary_(std::move(summary)) {
    setObjectName(QStringLiteral("gen_result_screen"));
    // The role matches the page rule of the theme's style sheet. A QWidget subclass does not paint
    // a style sheet background by itself, which is why the attribute below is needed.
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Created with an empty title; rebuild() writes the text through title_ and so must not run
    // before this line.
    QWidget* bar = makeScreenAppBar(this, QString(), &title_);
    pdf_ = new ZmToolbarButton(
        QStringLiteral("PDF'ga joylash"), QStringLiteral("picture_as_pdf"), [this] { _pdf(); },
        true, false, bar);
    pdf_->setObjectName(QStringLiteral("result_pdf"));
    bar->layout()->addWidget(pdf_);
    column->addWidget(bar);

    // The order of adding fixes the page numbers used in rebuild(): 0 is the empty notice, 1 the
    // grid.
    body_ = new QStackedWidget(this);
    body_->addWidget(new ZmEmpty(
        QStringLiteral("link"),
        QStringLiteral("Hamma zanjir o'chirildi.\nOynadan chiqsangiz, hech narsa saqlanmaydi."),
        body_));
    auto* page = new QWidget(body_);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    lead_ = new QLabel(
        summary_ + QStringLiteral(
                       ". Oynadan chiqsangiz, qolgan zanjirlar \"Tayyor zanjirlar\"ga tushadi."),
        page);
    // The summary comes from the caller; plain text shows characters such as < as they are instead
    // of reading them as markup.
    lead_->setTextFormat(Qt::PlainText);
    lead_->setWordWrap(true);
    lead_->setProperty("zmRole", QStringLiteral("helper"));
    lead_->setContentsMargins(20, 12, 20, 0);
    pageColumn->addWidget(lead_);
    grid_ = new VirtualGrid(page);
    grid_->setObjectName(QStringLiteral("result_grid"));
    grid_->setLayout([](int) { return chainListMetrics(); });
    // Gives a card's height without building it, so it has to agree with buildCard(): the same
    // preview size of 17 and the same paddings. A chain without a tree gets 32 + 24 + 8 + 22 = 86.
    grid_->setTileHeight([this](int i, int w) {
        const GenChain& c = (*list_)[i];
        // Width left for the preview. At w = 500 it is 500 - 32 - 52 - 96 = 320; at w = 280 the
        // sum gives 100 and the floor of 120 applies. 32 is the card's side padding, 52 the badge
        // of 40 plus the spacing of 12.
        const int pw = std::max(120, w - 32 - 52 - 96);
        return 32 + (c.tree ? ChainPreview::heightFor(*c.tree, 17, pw) : 24) + 8 + 22;
    });
    grid_->setFactory([this](int i, QWidget* p) { return buildCard(i, p); });
    pageColumn->addWidget(grid_, 1);
    body_->addWidget(page);
    column->addWidget(body_, 1);
    rebuild();
}

// To be called after each change to the list, since the grid's callbacks index straight into it
// and the grid must know the current count. Removing the last chain switches to the empty notice.
void GenResultScreen::rebuild() {
    title_->setText(QStringLiteral("Generatsiya natijasi (%1)").arg(list_->size()));
    body_->setCurrentIndex(list_->isEmpty() ? 0 : 1);
    grid_->reset(int(list_->size()));
}

QWidget* GenResultScreen::buildCard(int index, QWidget* parent) {
    const GenChain& chain = (*list_)[index];
    // The handlers capture the id, not the index or the reference: removing another chain shifts
    // the indexes and can move the elements.
    const int id = chain.id;
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("result_card_%1").arg(id));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ZmIconBadge(QStringLiteral("link"), 40, body), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    // A chain may have no tree; the card then leaves out the preview and shows zero for both
    // counts.
    if (chain.tree) column->addWidget(new ChainPreview(chain.tree, 17, std::nullopt, body));
    auto* counts = new QLabel(QStringLiteral("%1 bosqich · %2 ta noma'lum")
                                  .arg(chain.tree ? chain.tree->edgeCount() : 0)
                                  .arg(chain.tree ? chain.tree->unknownCount() : 0),
                              body);
    counts->setProperty("zmRole", QStringLiteral("helper"));
    QFont f = counts->font();
    f.setPixelSize(13);
    counts->setFont(f);
    column->addWidget(counts);
    row->addLayout(column, 1);
    auto* edit = iconButton(QStringLiteral("edit"), QStringLiteral("Tahrirlash (zanjir chizmasi)"),
                            QStringLiteral("result_edit_%1").arg(id), body);
    auto* remove = iconButton(QStringLiteral("delete"), QStringLiteral("O'chirish"),
                              QStringLiteral("result_del_%1").arg(id), body);
    connect(edit, &QToolButton::clicked, this, [this, id] { _edit(id); });
    connect(remove, &QToolButton::clicked, this, [this, id] { _remove(id); });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    card->setPadding(QMargins(16, 14, 16, 14));
    card->setChild(body);
    // A tap on the card opens the editor just as the edit button does.
    card->setOnTap([this, id] { _edit(id); });
    return card;
}

// Works on the shared list, so the chain is gone for its other holders too. An unknown id removes
// nothing and merely refreshes the view.
void GenResultScreen::_remove(int chainId) {
    list_->removeIf([chainId](const GenChain& c) { return c.id == chainId; });
    rebuild();
}

QCoro::Task<> GenResultScreen::_edit(int chainId) {
    // The screen can be destroyed while the coroutine waits; the QPointer then turns null and the
    // rebuild at the end is skipped.
    QPointer<GenResultScreen> self(this);
    const GenChain* chain = nullptr;
    for (const GenChain& c : *list_)
        if (c.id == chainId) chain = &c;
    // The chain may have left the list since the card was built. The pointer found here is used
    // only before the wait, because a later change to the list could invalidate it.
    if (!chain) co_return;
    if (!TopicScreens::chainEditor()) {
        tellNotAvailable(this);
        co_return;
    }
    // The callback holds its own share of the list, so an edit can be stored even after this
    // screen is gone. It looks the chain up by id again and does nothing if it has been removed.
    auto list = list_;
    QWidget* editor =
        TopicScreens::chainEditor()(chain->tree, [list, chainId](GeneticTreePtr tree) {
            for (GenChain& c : *list)
                if (c.id == chainId) c.tree = tree;
        });
    Navigator* nav = Navigator::of(this);
    if (!editor || !nav) co_return;
    auto pushing = nav->push(editor);
    co_await std::move(pushing);
    if (self) rebuild();
}

QCoro::Task<> GenResultScreen::_pdf() {
    QPointer<GenResultScreen> self(this);
    if (list_->isEmpty()) co_return;
    auto asking = askTestMode(this);
    const std::optional<TestMode> mode = co_await std::move(asking);
    // Checked a second time because the screen may have closed or the list emptied while the
    // question was open. The reactions are gathered after the answer, so they reflect the list as
    // it is then.
    if (!self || list_->isEmpty()) co_return;
    QList<ReactionPtr> reactions;
    for (const GenChain& c : *list_) reactions.append(Reaction::fromChain(c.tree));
    openGenerator(self, reactions, mode);
}

void GenResultScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measures the whole window, not this widget, so the button's form depends on the window's
    // width even where the screen fills just part of it.
    pdf_->setCompact(window()->width() < ZmToolbarButton::kCompactBelow);
}

}  // namespace zm
