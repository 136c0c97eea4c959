/*
 * Shows the reactions of one set as a grid of cards and turns the ticked ones into PNG files.
 * Ticks, seeds and cached previews are all keyed by a reaction's index in the set, and the cards
 * and the bottom bar are redrawn from them by refreshCard and refreshControls after a change. A
 * preview is drawn once per index and kept until a shuffle or a new palette drops it. Saving
 * copies what it needs from that state, draws each picture on a worker thread and returns to the
 * screen only if it still exists.
 */
#include "app/base/picture_screen.h"

#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>

#include "app/shell/open_files.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"
#include "app/widgets/reaction_picture_view.h"
#include "app/widgets/virtual_grid.h"
#include "app/widgets/zm_spinner.h"

namespace zm {
namespace {

// The previews: the reactions at 21 px, at most 900 wide.
constexpr double kPreviewPx = 21;
// The drawing limit handed to pictureBody; the width a card really has is worked out in
// cardHeight.
constexpr double kPreviewMaxWidth = 900;
// A card: padding, the check box, the shuffle button and the gaps between.
constexpr int kPadX = 14, kPadY = 10;
// cardHeight subtracts these sizes and buildCard lays the card out with them, so a change to the
// row needs both methods changed together.
constexpr int kCheckWidth = 28;
constexpr int kButtonSize = 36;
constexpr int kGap = 12;
constexpr int kSpinnerSize = 20;

// What a worker hands back: the picture, or the text of why it failed.
struct Png {
    QByteArray bytes;
    std::optional<QString> error;
};

// The picture is drawn and encoded on the worker pool from an immutable
// reaction, so that the screen stays live while it is made.
QCoro::Task<Png> makePng(ReactionPtr reaction, int seed) {
    // The reaction and the seed are captured by value, so the worker depends on neither the
    // caller's frame nor the screen.
    QFuture<Png> future = QtConcurrent::run([reaction, seed]() -> Png {
        // Failures travel back as text in the result, so save() handles them as values and can
        // stop its loop with a message. UserError is caught first because its text comes from
        // message() and not from what().
        try {
            return Png{reactionToPng(reaction, seed), std::nullopt};
        } catch (const UserError& e) {
            return Png{{}, e.message()};
        } catch (const std::exception& e) {
            return Png{{}, QString::fromUtf8(e.what())};
        } catch (...) {
            return Png{{}, QStringLiteral("rasm yaratilmadi")};
        }
    });
    co_return co_await future;
}

QString errorText(const QString& reason) {
    return QStringLiteral("Xatolik: ") + reason;
}

}  // namespace

// Forbidden characters are replaced one for one, so "8/9: tuz" becomes "8_9_ tuz".
QString pictureFileStem(const QString& setName) {
    QString stem = setName;
    for (QChar& c : stem)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) c = u'_';
    stem = stem.trimmed();
    return stem.isEmpty() ? QStringLiteral("zelmoran") : stem;
}

QString pictureFileName(const QString& stem, int position, bool twoDigits) {
    // The width is a minimum: with two digits 7 gives "07" and 123 stays "123". The stem is joined
    // outside arg(), so a "%1" inside a set's name is not taken for a placeholder.
    return stem + u'_' + QStringLiteral("%1").arg(position, twoDigits ? 2 : 1, 10, QChar(u'0')) +
           QStringLiteral(".png");
}

// Builds the app bar, the grid or the empty notice, and the bottom bar. The first refreshControls
// runs at the very end, through restyle, because it uses all_, status_, save_ and spinner_, which
// have no value until they are created here.
PictureScreen::PictureScreen(SavedSet set, QWidget* parent)
    : QWidget(parent), set_(std::move(set)) {
    setObjectName(QStringLiteral("picture_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* bar = makeScreenAppBar(this, set_.name);
    all_ = new QPushButton(bar);
    all_->setObjectName(QStringLiteral("pic_all"));
    all_->setProperty("zmVariant", "text");
    all_->setCursor(Qt::PointingHandCursor);
    connect(all_, &QPushButton::clicked, this, [this] { toggleAll(); });
    static_cast<QHBoxLayout*>(bar->layout())->addWidget(all_);
    column->addWidget(bar);

    auto* body = new QStackedWidget(this);
    // An empty set gets no grid: grid_ stays null, which is why the other methods test it before
    // use.
    if (set_.items.isEmpty()) {
        auto* empty = new ZmEmpty(QStringLiteral("hide_image"),
                                  QStringLiteral("Bu to'plamda zelmoran yo'q."), body);
        empty->setObjectName(QStringLiteral("pic_empty"));
        body->addWidget(empty);
    } else {
        grid_ = new VirtualGrid(body);
        grid_->setObjectName(QStringLiteral("pic_grid"));
        grid_->setLayout([](int) {
            VirtualGrid::Metrics m;
            m.spacingY = 10;
            m.margins = QMargins(20, 16, 20, 16);
            m.maxWidth = 1500;
            return m;
        });
        // The exact height needs the preview, so asking for it draws the reaction the first time.
        grid_->setTileHeight([this](int i, int w) { return cardHeight(i, w); });
        // Most reactions are one line; drawn structures and chains are taller
        // and are measured as they come near the view.
        grid_->setEstimatedHeight([](int, int) { return 2 * kPadY + kButtonSize + 8; });
        grid_->setFactory([this](int i, QWidget* p) { return buildCard(i, p); });
        grid_->setRefresh([this](int i, QWidget* tile) { refreshCard(i, tile); });
        body->addWidget(grid_);
        grid_->reset(int(set_.items.size()));
        // The previews are drawn in the look's ink: a new look draws them anew
        // (their sizes stay).
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
            // The cache has to be emptied first, since refreshCard takes its picture from
            // preview() and would otherwise find the one in the old ink.
            previews_.clear();
            grid_->refreshBuilt();
        });
    }
    column->addWidget(body, 1);

    auto* rule = new QFrame(this);
    rule->setProperty("zmRole", QStringLiteral("divider"));
    column->addWidget(rule);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pic_bar"));
    bottom->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    status_ = new QLabel(bottom);
    status_->setObjectName(QStringLiteral("pic_status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    row->addWidget(status_, 1);
    save_ = new QPushButton(QStringLiteral("Rasmga aylantirish"), bottom);
    save_->setObjectName(QStringLiteral("pic_save"));
    save_->setProperty("zmVariant", "filled");
    save_->setCursor(Qt::PointingHandCursor);
    save_->setIconSize(QSize(kSpinnerSize, kSpinnerSize));
    // The spinner lies on the button outside any layout, so it has to be moved by hand whenever
    // the button changes size.
    save_->installEventFilter(this);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // owner.
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(save_);
    spinner_ = new ZmSpinner(save_, kSpinnerSize);
    spinner_->setObjectName(QStringLiteral("pic_spinner"));
    // Keeps the spinner from taking mouse events meant for the button beneath it.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
    column->addWidget(bottom);

    // These colours are copied into palettes and a style sheet, so they do not follow the theme by
    // themselves and are set again on each palette change. The direct call below gives the first
    // colours and the first state of the controls.
    auto restyle = [this, bottom] {
        const ZmPalette& pal = ZmContext::zm(this);
        QPalette p = bottom->palette();
        p.setColor(QPalette::Window, QColor::fromRgba(pal.surface));
        bottom->setPalette(p);
        QPalette s = status_->palette();
        s.setColor(QPalette::WindowText, QColor::fromRgba(pal.inkSoft));
        status_->setPalette(s);
        all_->setStyleSheet(QStringLiteral("QPushButton#pic_all:disabled { color: %1; }")
                                .arg(withOpacity(pal.ink, 0.38).name(QColor::HexArgb)));
        refreshControls();
    };
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, restyle);
    restyle();
}

QList<int> PictureScreen::ticked() const {
    // A QSet has no fixed order; sorting makes the run and its file names go through the set from
    // first to last.
    QList<int> out(selection_.begin(), selection_.end());
    std::sort(out.begin(), out.end());
    return out;
}

// The one way a single tick changes, used by both the check box and a tap on the card. An index
// outside the set, or a state that already holds, ends the call without any redrawing.
void PictureScreen::setTicked(int index, bool on) {
    if (index < 0 || index >= set_.items.size() || selection_.contains(index) == on) return;
    if (on)
        selection_.insert(index);
    else
        selection_.remove(index);
    // Without a tile there is nothing to update: buildCard ends with refreshCard, which reads the
    // selection then.
    if (grid_)
        if (QWidget* card = grid_->tile(index)) refreshCard(index, card);
    refreshControls();
}

// With three of five ticked the first call ticks all five and the next clears them.
void PictureScreen::toggleAll() {
    const qsizetype n = set_.items.size();
    if (n == 0) return;
    // Comparing sizes is enough because the selection holds only valid indexes, each at most once.
    if (selection_.size() == n) {
        selection_.clear();
    } else {
        for (int i = 0; i < n; ++i) selection_.insert(i);
    }
    if (grid_) grid_->refreshBuilt();
    refreshControls();
}

// Stores the starting value on first use, so reading a seed can change seeds_. Index 2 starts at
// 1000 + 74 = 1074.
int PictureScreen::seed(int index) {
    auto it = seeds_.find(index);
    if (it == seeds_.end()) it = seeds_.insert(index, 1000 + 37 * index);
    return *it;
}

// Chains are left alone, in step with hasShuffle, which gives their cards no shuffle button.
void PictureScreen::shuffle(int index) {
    if (index < 0 || index >= set_.items.size()) return;
    const ReactionPtr& reaction = set_.items[index];
    if (!reaction || reaction->chain) return;
    // The right side of an assignment is evaluated first, so seed() has stored the starting value
    // before the subscript looks it up: index 2 goes from 1074 to 1075.
    seeds_[index] = seed(index) + 1;
    // preview() looks only at the index, not at the seed, so the old picture must go before the
    // card is refreshed.
    previews_.remove(index);
    if (grid_)
        if (QWidget* card = grid_->tile(index)) refreshCard(index, card);
}

// Draws on the first request and returns the same pointer afterwards; refreshCard relies on that
// to tell an unchanged picture. Whatever alters the seed or the ink must remove the entry itself.
ReactionPicturePtr PictureScreen::preview(int index) {
    if (auto it = previews_.constFind(index); it != previews_.constEnd()) return *it;
    const ReactionPtr reaction = set_.items.value(index);
    ReactionPicturePtr picture =
        pictureBody(reaction, seed(index), QColor::fromRgba(ZmTheme::instance().palette().ink),
                    kPreviewPx, kPreviewMaxWidth);
    previews_.insert(index, picture);
    return picture;
}

namespace {
bool hasShuffle(const ReactionPtr& reaction) {
    return reaction && !reaction->chain;
}
}  // namespace

// Repeats the arithmetic of the card's row: a width of 600 leaves 600 - 28 - 28 - 12 = 532 for the
// picture, or 484 beside a shuffle button.
int PictureScreen::cardHeight(int index, int width) {
    int room = width - 2 * kPadX - kCheckWidth - kGap;
    if (hasShuffle(set_.items.value(index))) room -= kGap + kButtonSize;
    // A card narrower than its fixed parts would give zero or less, so the room is held at 1 or
    // more.
    const int picture = ReactionPictureView::heightFor(*preview(index), std::max(1, room));
    // The button's height is the floor: a picture 21 high gives 36 + 20 = 56, one 80 high gives
    // 100.
    return std::max(picture, kButtonSize) + 2 * kPadY;
}

// Builds the row that cardHeight measures. The handlers capture the index and not the reaction, so
// a card stays tied to its place in the set.
QWidget* PictureScreen::buildCard(int index, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("pic_card_%1").arg(index));
    card->setPadding(QMargins(kPadX, kPadY, kPadX, kPadY));
    card->setRadius(16);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    auto* box = new QCheckBox(inside);
    box->setObjectName(QStringLiteral("pic_check_%1").arg(index));
    box->setFixedWidth(kCheckWidth);
    box->setAccessibleName(QStringLiteral("Belgilash"));
    connect(box, &QCheckBox::toggled, this, [this, index](bool on) { setTicked(index, on); });
    row->addWidget(box, 0, Qt::AlignVCenter);
    auto* view = new ReactionPictureView(preview(index), inside);
    view->setObjectName(QStringLiteral("pic_preview_%1").arg(index));
    // The stretch gives the view all the width left by the fixed parts, which is the room that
    // cardHeight computes.
    row->addWidget(view, 1);
    if (hasShuffle(set_.items.value(index))) {
        auto* shuffle = new QToolButton(inside);
        shuffle->setObjectName(QStringLiteral("pic_shuffle_%1").arg(index));
        shuffle->setToolTip(QStringLiteral("Noma'lum moddani almashtirish"));
        shuffle->setAccessibleName(shuffle->toolTip());
        shuffle->setCursor(Qt::PointingHandCursor);
        shuffle->setFixedSize(kButtonSize, kButtonSize);
        setThemedIcon(shuffle, QStringLiteral("shuffle"), 20, inkSoftColour());
        // The method is called through this-> because the local button of the same name hides it.
        connect(shuffle, &QToolButton::clicked, this, [this, index] { this->shuffle(index); });
        row->addWidget(shuffle, 0, Qt::AlignVCenter);
    }
    card->setChild(inside);
    card->setOnTap([this, index] { setTicked(index, !isTicked(index)); });
    // Brings the new card to the current tick, which may have been set before the card existed.
    refreshCard(index, card);
    return card;
}

// Copies the state of one index into its card, and ignores a null tile or one that is not a
// ZmCard.
void PictureScreen::refreshCard(int index, QWidget* tile) {
    auto* card = qobject_cast<ZmCard*>(tile);
    if (!card) return;
    const bool on = isTicked(index);
    card->setSelected(on);
    if (auto* box = card->findChild<QCheckBox*>()) {
        // Without the blocker setChecked would emit toggled and call setTicked again from inside
        // the refresh.
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    if (auto* view = card->findChild<ReactionPictureView*>()) {
        const ReactionPicturePtr picture = preview(index);
        // Compares pointers, not contents: a cached preview is the same object, so only a newly
        // drawn one is passed on.
        if (view->picture() != picture) view->setPicture(picture);
    }
}

// Derives the text, icon and enabled state of the controls from the selection and busy_, so every
// change of either must be followed by a call.
void PictureScreen::refreshControls() {
    const qsizetype n = set_.items.size();
    // The test of n keeps an empty set, where 0 equals 0, from counting as fully ticked.
    const bool everything = n > 0 && selection_.size() == n;
    all_->setText(everything ? QStringLiteral("Belgini olib tashlash")
                             : QStringLiteral("Hammasini belgilash"));
    // Without reactions the action rests in the faint ink of disabled controls.
    setThemedIcon(all_, everything ? QStringLiteral("deselect") : QStringLiteral("select_all"), 20,
                  [on = n > 0](const ZmPalette& p) {
                      return on ? QColor::fromRgba(p.accent) : withOpacity(p.ink, 0.38);
                  });
    all_->setEnabled(n > 0);
    status_->setText(selection_.isEmpty()
                         ? QStringLiteral("Rasmga aylantirish uchun zelmoranlarni belgilang")
                         : QStringLiteral("%1 ta zelmoran belgilandi").arg(selection_.size()));
    save_->setEnabled(!selection_.isEmpty() && !busy_);
    if (busy_) {
        // The spinner stands where the icon was; an empty icon keeps the room.
        QPixmap blank(kSpinnerSize, kSpinnerSize);
        // A new QPixmap holds undefined pixels until it is filled.
        blank.fill(Qt::transparent);
        save_->setIcon(QIcon(blank));
    } else {
        setThemedIcon(save_, QStringLiteral("image"), kSpinnerSize, Qt::white);
    }
    spinner_->setVisible(busy_);
    placeSpinner();
}

void PictureScreen::setBusy(bool busy) {
    busy_ = busy;
    refreshControls();
}

void PictureScreen::placeSpinner() {
    // The button's icon sits after its left padding, centred in its height.
    const int left = (save_->width() - save_->sizeHint().width()) / 2 + 20;
    spinner_->move(std::max(0, left), (save_->height() - kSpinnerSize) / 2);
}

bool PictureScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == save_ && event->type() == QEvent::Resize) placeSpinner();
    // The event is only observed; passing it on lets the button handle its resize as usual.
    return QWidget::eventFilter(watched, event);
}

// Saves one ticked reaction through the save dialog, or several into a chosen folder. From the
// first await on, the code works with locals alone, because the screen may be deleted during any
// wait.
QCoro::Task<> PictureScreen::save() {
    if (busy_ || selection_.isEmpty()) co_return;
    // The run works on copies: the screen may close, or its ticks and seeds
    // change, while the pictures are made.
    struct Job {
        int index;
        ReactionPtr reaction;
        int seed;
    };
    QList<Job> jobs;
    // Takes the seeds as they stand now, the same ones the previews are drawn with.
    for (int index : ticked()) jobs.append(Job{index, set_.items[index], seed(index)});
    const QString stem = pictureFileStem(set_.name);
    QPointer<PictureScreen> self(this);
    // Set before the first await, so a second click during the run ends at the test above.
    setBusy(true);
    QString message;
    try {
        if (jobs.size() == 1) {
            const Job& job = jobs.first();
            // Tasks are made before their awaits: GCC 12 may destroy the
            // temporaries of an await expression twice.
            auto making = makePng(job.reaction, job.seed);
            const Png png = co_await std::move(making);
            if (png.error) {
                message = errorText(*png.error);
            } else {
                auto saving = saveBytes(png.bytes, QStringLiteral("png"),
                                        pictureFileName(stem, job.index + 1, false),
                                        QStringLiteral("Rasmni saqlash"));
                const std::optional<QString> path = co_await std::move(saving);
                // No path means nothing was saved; the message stays empty and no snack bar
                // appears.
                if (path) message = QStringLiteral("Saqlandi: ") + *path;
            }
        } else {
            // The folder is asked for before any picture is drawn, so a cancelled choice costs no
            // work and skips the loop.
            auto choosing = chooseFolder(QStringLiteral("Rasmlar saqlanadigan papkani tanlang"));
            const std::optional<QString> folder = co_await std::move(choosing);
            qsizetype written = 0;
            for (qsizetype k = 0; folder && k < jobs.size(); ++k) {
                const Job& job = jobs[k];
                auto making = makePng(job.reaction, job.seed);
                const Png png = co_await std::move(making);
                if (png.error) {
                    message = errorText(*png.error);
                    // The first failure ends the run; files already written stay, and the message
                    // tells only of the failure.
                    break;
                }
                // The number is the reaction's place in the set, not in the selection: ticking the
                // third and the seventh gives "_03.png" and "_07.png".
                const QString path =
                    QDir(*folder).filePath(pictureFileName(stem, job.index + 1, true));
                if (const std::optional<QString> failure = writeFileSafely(path, png.bytes)) {
                    message = errorText(*failure);
                    break;
                }
                ++written;
            }
            // The folder is filled in last, so a "%1" in its path is not replaced by the count.
            if (folder && message.isEmpty())
                message = QStringLiteral("%1 ta rasm saqlandi: %2").arg(written).arg(*folder);
        }
    } catch (const FileWriteError& e) {
        message = errorText(e.message());
    } catch (const std::exception& e) {
        message = errorText(QString::fromUtf8(e.what()));
    }
    // The guarded pointer is null once the screen has been deleted; the result then goes
    // unannounced.
    if (!self) co_return;
    self->setBusy(false);
    if (!message.isEmpty()) showSnackBar(self, message);
}

}  // namespace zm
