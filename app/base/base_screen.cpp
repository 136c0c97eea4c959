/*
 * Lists the saved sets as cards and runs what a card can start: opening, deleting or publishing
 * its set. reload() copies the base into sets_, picks the empty page or the grid and resets the
 * grid, which gets its tiles through buildTile() and their texts through refreshTile(). Tiles know
 * only an index and look the set up in sets_ when clicked. The coroutines take their set by value
 * and hold a QPointer to the widget they report to, because both the list and the widget can go
 * while they wait.
 */
#include "app/base/base_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "app/base/set_screens.h"
#include "app/platform/platform_api.h"
#include "app/reaction/reaction_json.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_icon_badge.h"
#include "app/utils/quoted.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

constexpr int kTileHeight = 148;
constexpr int kTileMaxWidth = 360;
constexpr int kGap = 16;

// An empty set or one with a null reaction gives false, so open() sends it to the compose screen
// in list mode.
bool allFromChains(const SavedSet& set) {
    if (set.items.isEmpty()) return false;
    for (const ReactionPtr& r : set.items)
        if (!r || !r->chain) return false;
    return true;
}

}  // namespace

BaseScreen::BaseScreen(bool pictures, QWidget* parent) : QWidget(parent), pictures_(pictures) {
    setObjectName(pictures ? QStringLiteral("base_screen_pictures")
                           : QStringLiteral("base_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenAppBar(this, pictures
                                                 ? QStringLiteral("Zelmoranni rasmga aylantirish")
                                                 : QStringLiteral("Zelmoranlar bazasi")));
    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);

    auto* empty = new ZmEmpty(QStringLiteral("folder_open"),
                              QStringLiteral("Baza bo'sh.\n\"Zelmoran tuzish\" oynasida "
                                             "zelmoranlarni yozib, \"Bazaga saqlash\" ni bosing."),
                              body_);
    empty->setObjectName(QStringLiteral("base_empty"));
    // Added first and therefore page 0, with the grid as page 1; reload() selects the pages by
    // these numbers.
    body_->addWidget(empty);

    grid_ = new VirtualGrid(body_);
    grid_->setObjectName(QStringLiteral("base_grid"));
    grid_->setLayout([](int width) {
        VirtualGrid::Metrics m;
        const int margin = width >= 1400 ? 32 : 20;
        m.margins = QMargins(margin, margin, margin, margin);
        // The margins are taken off the 1600 cap. A 2000 wide grid has margins of 32 and a
        // maxWidth of 1536, which columnsFor() turns into 5 columns.
        m.maxWidth = 1600 - 2 * margin;
        m.spacingX = kGap;
        m.spacingY = kGap;
        m.columns = columnsFor(std::min(width - 2 * margin, m.maxWidth));
        return m;
    });
    grid_->setTileHeight([](int, int) { return kTileHeight; });
    grid_->setFactory([this](int index, QWidget* parent) { return buildTile(index, parent); });
    grid_->setRefresh([this](int index, QWidget* tile) { refreshTile(index, tile); });
    body_->addWidget(grid_);

    reload();
}

int BaseScreen::columnsFor(double innerWidth) {
    // n tiles of full width with their gaps take n * 376 - 16, so one gap is added before
    // dividing. Rounding up keeps tiles from exceeding 360: 736 gives 752 / 376 = 2 columns of
    // exactly 360, while 737 already gives 3. The lower bound of 1 covers a width of zero or less,
    // as before the first layout.
    return std::max(1, int(std::ceil((innerWidth + kGap) / double(kTileMaxWidth + kGap))));
}

void BaseScreen::reload() {
    sets_ = BaseStore::load();
    // load() also returns an empty list when the base could not be read, so the empty page alone
    // does not prove that there are no sets.
    body_->setCurrentIndex(sets_.isEmpty() ? 0 : 1);
    grid_->reset(int(sets_.size()));
    // Has to come after load(), which is what leaves the notice about an unreadable file. Taking
    // the notice clears it, so it is shown once.
    showNotice();
}

void BaseScreen::showNotice() {
    if (auto notice = BaseStore::takeNotice()) showSnackBar(this, *notice);
}

// Builds the fixed parts of a card. Name and count stay blank here and are filled in by
// refreshTile(), which finds the labels by the object names given below.
QWidget* BaseScreen::buildTile(int index, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("set_tile_%1").arg(index));
    // The inner margin is kept by the content itself, so that the badge's
    // shadow, which reaches past the badge, is not cut at the margin.
    card->setPadding(QMargins(0, 0, 0, 0));
    card->setRadius(18);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 8, 6);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* badge = new ZmIconBadge(QStringLiteral("folder_copy"), 40, content);
    top->addWidget(badge, 0, Qt::AlignTop);
    auto* name = new MarkedText(content);
    name->setObjectName(QStringLiteral("set_name"));
    name->setTextFont(textStyle(TextRole::TitleMedium, 17));
    name->setMaxLines(2);
    name->setNameBreaks(true);
    name->setPlaceholder(kUnnamedSet);
    top->addWidget(name, 1, Qt::AlignTop);
    column->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    auto* count = new MarkedText(content);
    count->setObjectName(QStringLiteral("set_count"));
    count->setSoft(true);
    count->setMaxLines(1);
    count->setTextFont(baseFont(14));
    bottom->addWidget(count, 1, Qt::AlignVCenter);
    if (!pictures_) {
        auto* publish = new QToolButton(content);
        publish->setObjectName(QStringLiteral("set_publish"));
        publish->setToolTip(QStringLiteral("Platformaga joylash"));
        setThemedIcon(publish, QStringLiteral("cloud_upload"), 22, inkSoftColour());
        auto* del = new QToolButton(content);
        del->setObjectName(QStringLiteral("set_delete"));
        del->setToolTip(QStringLiteral("O'chirish"));
        setThemedIcon(del, QStringLiteral("delete"), 20, inkSoftColour());
        bottom->addWidget(publish);
        bottom->addWidget(del);
        QPointer<BaseScreen> self(this);
        connect(publish, &QToolButton::clicked, this, [self, index] {
            // The index is checked at the click because sets_ may have become shorter since the
            // tile was built. The returned task is dropped on purpose: a QCoro coroutine starts at
            // once and runs on without it.
            if (self && index < self->sets_.size()) publishSet(self, self->sets_[index]);
        });
        connect(del, &QToolButton::clicked, this, [self, index] {
            if (self && index < self->sets_.size()) self->remove(self->sets_[index]);
        });
    }
    column->addLayout(bottom);
    card->setChild(content);
    QPointer<BaseScreen> self(this);
    // This callback has no receiver object that would disconnect it, so the QPointer alone tells
    // whether the screen still exists.
    card->setOnTap([self, index] {
        if (self && index < self->sets_.size()) self->open(self->sets_[index]);
    });
    // The first ten tiles enter in turn the first time they are built.
    if (!entered_.contains(index)) {
        // Remembered by index, not by set, and kept across reload(): after a deletion the set that
        // moves into place 3 appears without an entrance.
        entered_.insert(index);
        ZmStagger::apply(index, card, 10);
    }
    return card;
}

void BaseScreen::refreshTile(int index, QWidget* tile) {
    // Skips an index past the end of the current list instead of reading outside it.
    if (index >= sets_.size()) return;
    const SavedSet& set = sets_[index];
    if (auto* name = tile->findChild<MarkedText*>(QStringLiteral("set_name")))
        name->setText(set.name);
    if (auto* count = tile->findChild<MarkedText*>(QStringLiteral("set_count")))
        count->setText(QString::number(set.items.size()) + QStringLiteral(" ta zelmoran"));
}

QCoro::Task<> BaseScreen::open(SavedSet set) {
    QPointer<BaseScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // Picture mode decides first. In list mode a set goes to the genetic screen only when every
    // reaction has a chain; a single one without it sends the whole set to compose.
    const SetScreens::ForSet& maker = pictures_            ? SetScreens::picture()
                                      : allFromChains(set) ? SetScreens::genetic()
                                                           : SetScreens::compose();
    if (!maker) co_return;
    QWidget* screen = maker(set);
    if (!screen) co_return;
    co_await nav->push(screen);
    // The order of the two tests matters: pictures_ is a member and may be read only once self
    // shows that the screen outlived the wait.
    if (!self || pictures_) co_return;
    self->reload();
}

QCoro::Task<> BaseScreen::remove(SavedSet set) {
    QPointer<BaseScreen> self(this);
    AskDialog d;
    d.title = QStringLiteral("O'chirish");
    d.text = quoted(set.name) + QStringLiteral(" to'plami (") + QString::number(set.items.size()) +
             QStringLiteral(" ta zelmoran) bazadan o'chiriladi.");
    d.yesText = QStringLiteral("O'chirish");
    d.noKey = QStringLiteral("delete_cancel");
    d.yesKey = QStringLiteral("delete_confirm");
    d.destructive = true;
    const bool yes = co_await askDialog(this, std::move(d));
    // Checked before anything is deleted: if the screen went away during the question, the set
    // stays in the base even after a yes.
    if (!yes || !self) co_return;
    try {
        // Deletes by name without regard to case, from a fresh read of the file rather than from
        // sets_. When it throws, the grid is left as it is.
        BaseStore::deleteSet(set.name);
    } catch (const BaseStoreError& e) {
        showSnackBar(self, quoted(set.name) + QStringLiteral(" to'plamini o'chirib bo'lmadi. ") +
                               e.message());
        co_return;
    } catch (const std::exception&) {
        showSnackBar(self, quoted(set.name) + QStringLiteral(" to'plamini o'chirib bo'lmadi."));
        co_return;
    }
    // Also shows a notice that deleteSet() may have left, such as where the copy of an unreadable
    // base was put.
    self->reload();
}

// Runs in a fixed order: ask for the name, check it, save it in the profile, then upload. Each
// step that fails ends the run with a snack bar, so nothing is sent before the name is stored.
QCoro::Task<> publishSet(QWidget* context, SavedSet set) {
    QPointer<QWidget> ctx(context);
    if (set.items.isEmpty()) {
        showSnackBar(context, QStringLiteral("Papkada zelmoran yo'q"));
        co_return;
    }
    TeacherProfile profile = PlatformApi::loadProfile();
    if (const std::optional<QString> notice = PlatformApi::takeNotice())
        showSnackBar(context, *notice);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("Ism va familiyangiz"), content);
    label->setProperty("zmRole", QStringLiteral("fieldLabel"));
    auto* field = new QLineEdit(profile.teacher, content);
    field->setObjectName(QStringLiteral("publish_name"));
    field->setPlaceholderText(QStringLiteral("Ism va familiyangiz"));
    column->addWidget(label);
    column->addWidget(field);
    // The text is taken as it was when the answer came, whatever happens to
    // the field afterwards.
    auto typed = std::make_shared<QString>(profile.teacher);
    // The field already holds profile.teacher and the signal reports changes only, so typed has to
    // start with the same text; otherwise confirming an untouched name would give an empty one.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [typed](const QString& t) { *typed = t; });

    AskDialog d;
    d.title = QStringLiteral("Platformaga joylash");
    d.text = quoted(set.name) + QStringLiteral(" (") + QString::number(set.items.size()) +
             QStringLiteral(" ta zelmoran) hamma ustozlar ko'ra oladigan platformaga joylanadi.");
    d.content = content;
    d.yesText = QStringLiteral("Joylash");
    d.noKey = QStringLiteral("publish_cancel");
    d.yesKey = QStringLiteral("publish_confirm");
    d.width = 360;
    d.submitField = field;
    d.focus = field;
    const bool yes = co_await askDialog(context, std::move(d));
    if (!yes || !ctx) co_return;

    const QString name = typed->trimmed();
    // Measured after trimming: " Al " becomes "Al" with 2 characters and is refused, "Ali" passes.
    if (name.size() <= 2) {
        showSnackBar(ctx, QStringLiteral("Ism va familiyani to'liq yozing"));
        co_return;
    }
    // Only the name changes in the loaded profile, so its other values are saved back as they were
    // read.
    profile.teacher = name;
    try {
        PlatformApi::saveProfile(profile);
    } catch (const ProfileSaveError& e) {
        // Nothing is sent under a name that could not be kept.
        showSnackBar(ctx, QStringLiteral("Ismni saqlab bo'lmadi (settings.json): ") + e.reason() +
                              QStringLiteral(". Zelmoranlar platformaga joylanmadi."));
        co_return;
    } catch (const std::exception&) {
        showSnackBar(ctx, QStringLiteral("Ismni saqlab bo'lmadi (settings.json), zelmoranlar "
                                         "platformaga joylanmadi."));
        co_return;
    }
    showSnackBar(ctx, QStringLiteral("Joylanmoqda..."));
    std::vector<nlohmann::ordered_json> items;
    items.reserve(size_t(set.items.size()));
    for (const ReactionPtr& r : set.items) items.push_back(ReactionJson::toJson(*r));
    try {
        const bool created = co_await PlatformApi::upload(profile, set.name, std::move(items));
        // The upload can outlast the widget, so ctx is tested again here and in the handlers below
        // before a snack bar is shown through it.
        if (!ctx) co_return;
        showSnackBar(ctx, quoted(set.name) + (created ? QStringLiteral(" platformaga joylandi")
                                                      : QStringLiteral(" platformada yangilandi")));
    } catch (const ApiException& e) {
        if (ctx) showSnackBar(ctx, e.message());
    } catch (const PlatformReplyError& e) {
        // The platform answered, but not as it should: said like any failure.
        if (ctx) showSnackBar(ctx, e.message());
    } catch (...) {
    }
}

}  // namespace zm
