/*
 * Builds the two pages for guide videos: a grid of cards, and a player that steps through the same
 * list. The list page loads the records, resolves covers and saved files, then makes one card per
 * record; a tap hands the shared records to the player, so counts changed there show on the cards
 * on return. In the player, open() starts a player held in pending_, initialized() moves it to
 * controller_, and tick() follows its signals. State lives in fields that refresh() copies to the
 * widgets, so a change means setting a field and calling refresh(). Coroutines hold a QPointer to
 * their page, which may close while they wait.
 */
#include "market/src/video_screen.h"

#include <QActionGroup>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/net/http_client.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_max_width.h"
#include "app/widgets/zm_spinner.h"
#include "market/src/card_column.h"
#include "market/src/market_rules.h"
#include "market/src/market_screen.h"
#include "market/src/market_texts.h"
#include "market/src/video_cache_io.h"

namespace zm {

namespace {

using platform::VideoPlayer;

// refresh() ticks the menu entry by comparing doubles with ==, which works because the menu passes
// these very values to setSpeed().
constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// Plain text is forced because titles and descriptions come from the server: under Qt's automatic
// format a title like "<b>Intro</b>" would be rendered as markup.
QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Applies the colour now and at each palette change. The label is the connection's context object,
// so Qt drops the connection when the label is destroyed and the lambda cannot touch a dead one.
void muted(QLabel* label) {
    auto apply = [label] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(label).inkSoft));
        label->setPalette(pal);
    };
    apply();
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, label, apply);
}

QString countsText(const GuideVideo& v) {
    return groupDigits(v.views) + QLatin1Char(' ') + guideText(QStringLiteral("views")) +
           QStringLiteral(" · ") + groupDigits(v.likes) + QLatin1Char(' ') +
           guideText(QStringLiteral("likes"));
}

// True once opening has succeeded. Completed counts as well, so the controls stay usable after the
// end and the video can be restarted.
bool initializedState(VideoPlayer::State s) {
    return s != VideoPlayer::State::Idle && s != VideoPlayer::State::Loading &&
           s != VideoPlayer::State::Error;
}

// A 16:9 picture: the id's gradient, the cover over it, a play sign and,
// for a saved video, the offline pin.
class VideoThumb : public QWidget {
public:
    // The layout takes the height from heightForWidth(), which needs both the flag in the policy
    // and the override below.
    explicit VideoThumb(QString id, QWidget* parent) : QWidget(parent), id_(std::move(id)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setCover(const QImage& image) {
        cover_ = image;
        update();
    }
    // Returns early because refreshCards() calls this for every card on each refresh, mostly
    // without a change.
    void setSaved(bool saved) {
        if (saved_ == saved) return;
        saved_ = saved;
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounded to whole pixels: a width of 400 gives 225, and 333 gives 187.
    int heightForWidth(int w) const override { return int(std::lround(w * 9.0 / 16.0)); }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        p.setClipPath(path);
        // Drawn first in every case, so a card whose cover is missing or still loading shows the
        // gradient instead of a hole.
        const auto [from, to] = videoGradient(id_);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(rect(), g);
        if (!cover_.isNull()) {
            // Scales the cover until it fills the box and lets the clip cut off the rest. A
            // 400x300 cover in a 320x180 box becomes 320x240 and is drawn from y = -30, losing 30
            // pixels at the top and at the bottom.
            const QSizeF s = QSizeF(cover_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(),
                               s.height()),
                        cover_);
        }
        const QRectF disc(width() / 2.0 - 24, height() / 2.0 - 24, 48, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(disc);
        paintIcon(p, disc, QStringLiteral("play_arrow"), Qt::white, 32);
        if (saved_)
            paintIcon(p, QRectF(width() - 34, height() - 34, 26, 26), QStringLiteral("offline_pin"),
                      Qt::white, 22);
    }

private:
    QString id_;
    QImage cover_;
    bool saved_ = false;
};

// The black 16:9 box of the player; its children are placed by the page.
class VideoArea : public QWidget {
public:
    explicit VideoArea(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("video_area"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Tells Qt not to clear the background first; this is allowed only because paintEvent()
        // fills the whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(std::lround(w * 9.0 / 16.0)); }
    QSize sizeHint() const override { return {960, 540}; }
    // Set by the page once all the overlays exist, because the callback moves every one of them.
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
    void resizeEvent(QResizeEvent*) override {
        if (onResize) onResize();
    }
};

// The shade under the control bar, darker towards the bottom.
class Shade : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(rect(), g);
    }
};

// A transparent layer that runs a tap.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("video_tap"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The tap runs on release and only inside the layer, so dragging off before letting go cancels
    // it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onTap_();
    }

private:
    std::function<void()> onTap_;
};

// White at all times, not a theme colour: these buttons lie on the black video box in light and
// dark themes alike.
QToolButton* whiteButton(const QString& key, const QString& icon, const QString& tip,
                         QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setIconSize(QSize(26, 26));
    b->setIcon(zmIcon(icon, Qt::white, 26));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; "
                       "color: white; } QToolButton:disabled { color: gray; }"));
    return b;
}

// refresh() runs on every position change, so the icon is rebuilt only when its name differs from
// the one in shown. The colour is not compared: the same name in another colour changes nothing.
void setIconOnce(QToolButton* b, QString& shown, const QString& icon, QColor colour) {
    if (shown == icon) return;
    shown = icon;
    b->setIcon(zmIcon(icon, colour, 26));
}

}  // namespace

// ---------------------------------------------------------------- list

GuideVideosScreen::GuideVideosScreen(QString appId, QString appName, QString lang, QWidget* parent)
    : QWidget(parent),
      appId_(std::move(appId)),
      appName_(std::move(appName)),
      lang_(std::move(lang)) {
    setObjectName(QStringLiteral("GuideVideosScreen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(
        makeScreenAppBar(this, t(QStringLiteral("title")) + QStringLiteral(" · ") + appName_));
    // The order in which pages are added matters: 0 is the spinner, 1 the message with the retry
    // button, 2 the list. refresh() selects them by these numbers.
    body_ = new QStackedWidget(this);
    auto* waiting = new QWidget(body_);
    (new QVBoxLayout(waiting))->addWidget(new ZmSpinner(waiting), 0, Qt::AlignCenter);
    body_->addWidget(waiting);

    auto* empty = new QWidget(body_);
    auto* emptyCol = new QVBoxLayout(empty);
    emptyCol->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setAlignment(Qt::AlignCenter);
    setThemedIcon(icon, QStringLiteral("video_library"), 56, inkSoftColour());
    emptyCol->addWidget(icon, 0, Qt::AlignCenter);
    emptyText_ = plainLabel({}, empty, 15);
    emptyText_->setObjectName(QStringLiteral("video_empty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    muted(emptyText_);
    emptyCol->addWidget(emptyText_);
    retry_ = new QPushButton(t(QStringLiteral("retry")), empty);
    retry_->setObjectName(QStringLiteral("video_retry"));
    setZmVariant(retry_, ZmVariant::text);
    // A second load while one is waiting would let both replace the cards, hence the check.
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (!loading_) load();
    });
    emptyCol->addWidget(retry_, 0, Qt::AlignCenter);
    emptyCol->addStretch(1);
    body_->addWidget(empty);

    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("video_list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    grid_ = new CardColumn(&guideFlow, 20);
    grid_->setPadding(4, 28, 12);
    // The strip above the cards that says the list is a stored one; it stays hidden until
    // refresh() finds that the server did not answer.
    offline_ = new QWidget;
    auto* offRow = new QHBoxLayout(offline_);
    offRow->setContentsMargins(0, 8, 0, 4);
    auto* cloud = new QLabel(offline_);
    setThemedIcon(cloud, QStringLiteral("cloud_off"), 18, inkSoftColour());
    offRow->addWidget(cloud);
    QLabel* offText = plainLabel(t(QStringLiteral("offline")), offline_, 13);
    offText->setObjectName(QStringLiteral("video_offline"));
    offText->setWordWrap(true);
    muted(offText);
    offRow->addWidget(offText, 1);
    offline_->hide();
    grid_->addTop(offline_);
    scroll->setWidget(grid_);
    body_->addWidget(scroll);
    col->addWidget(body_, 1);
    refresh();
    // Runs up to its first wait inside the constructor and finishes later, so all widgets it
    // touches must have been built by now.
    load();
}

QString GuideVideosScreen::t(const QString& key) const {
    return guideText(key);
}

// Chooses one of three pages: loading wins over everything, then the empty message, then the
// cards.
void GuideVideosScreen::refresh() {
    if (loading_) {
        body_->setCurrentIndex(0);
        return;
    }
    if (videos_.isEmpty()) {
        // An empty list means "no videos" only if the server said so; otherwise the message speaks
        // of the missing connection and the retry button appears.
        emptyText_->setText(t(online_ ? QStringLiteral("empty") : QStringLiteral("offline")));
        retry_->setVisible(!online_);
        body_->setCurrentIndex(1);
        return;
    }
    offline_->setVisible(!online_);
    body_->setCurrentIndex(2);
    refreshCards();
}

// Builds the card for videos_[index], which must exist. covers_ and online_ must already be set
// for this list, since they decide where the cover comes from.
ZmCard* GuideVideosScreen::cardFor(int index) {
    const std::shared_ptr<GuideVideo> v = videos_[index];
    auto* card = new ZmCard;
    card->setObjectName(QStringLiteral("video_card_") + v->id);
    card->setPadding(QMargins(10, 10, 10, 12));
    auto* inside = new QWidget;
    auto* col = new QVBoxLayout(inside);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* thumb = new VideoThumb(v->id, inside);
    thumb->setObjectName(QStringLiteral("video_thumb"));
    col->addWidget(thumb);
    QLabel* title = plainLabel(v->title, inside, 14, true);
    title->setWordWrap(true);
    // Cuts the title after two lines: a line spacing of 17 allows 2 * 17 + 2 = 36 pixels.
    title->setMaximumHeight(2 * title->fontMetrics().lineSpacing() + 2);
    col->addWidget(title);
    QLabel* counts = plainLabel(countsText(*v), inside, 12);
    counts->setObjectName(QStringLiteral("video_counts"));
    muted(counts);
    col->addWidget(counts);
    card->setChild(inside);
    // refreshCards() finds the card's record through this index, so cards are valid only together
    // with the list they were built from.
    card->setProperty("zmIndex", index);
    // The cover: the saved file, else (online) the server's picture.
    if (v->cover) {
        QPointer<VideoThumb> guard(thumb);
        if (covers_.contains(v->id)) {
            // Read at once from the local file, so a cover already on disk appears together with
            // its card.
            QImageReader reader(covers_.value(v->id));
            thumb->setCover(reader.read());
        } else if (online_) {
            // Everything the coroutine needs is passed as a parameter, which is copied into its
            // frame; captures would vanish with the temporary lambda at the first wait. The guard
            // becomes null if the card is deleted before the picture arrives.
            [](QPointer<VideoThumb> guard, QString url) -> QCoro::Task<void> {
                auto loading = loadMarketImage(url);
                const QImage image = co_await std::move(loading);
                if (guard && !image.isNull()) guard->setCover(image);
            }(guard, GuideApi::coverUrl(v->id, v->at));
        }
    }
    return card;
}

// Updates the existing cards in place instead of rebuilding them: saved pin, counts, and whether
// each can be opened.
void GuideVideosScreen::refreshCards() {
    QList<QWidget*> shown;
    for (ZmCard* card : cards_) shown.append(card);
    for (ZmCard* card : cards_) {
        const int i = card->property("zmIndex").toInt();
        const std::shared_ptr<GuideVideo> v = videos_.value(i);
        // value() gives a null record for an index outside the list, and such a card is left
        // alone.
        if (!v) continue;
        // Online every video can be played; offline only those with a file on disk.
        const bool available = online_ || saved_.contains(v->id);
        static_cast<VideoThumb*>(card->findChild<QWidget*>(QStringLiteral("video_thumb")))
            ->setSaved(saved_.contains(v->id));
        card->findChild<QLabel*>(QStringLiteral("video_counts"))->setText(countsText(*v));
        // A card that cannot open is drawn faint (its content: the card's
        // own layer stays with the card) and cannot be tapped.
        auto* faint = qobject_cast<QGraphicsOpacityEffect*>(card->child()->graphicsEffect());
        if (!faint) {
            // Created once per card and kept; the content widget takes ownership of it.
            faint = new QGraphicsOpacityEffect(card->child());
            card->child()->setGraphicsEffect(faint);
        }
        faint->setOpacity(available ? 1.0 : 0.45);
        // Switched off for a usable card, so its content is painted directly and not through the
        // effect.
        faint->setEnabled(!available);
        if (available)
            card->setOnTap([this, i] { open(i); });
        else
            card->setOnTap({});
        card->setEnabled(available);
    }
    grid_->setCards(shown);
}

// Fetches into local variables and touches the page's fields only after the waits, once the page
// is known to be alive. An exception while covers are looked up keeps the list and the covers
// found so far.
QCoro::Task<void> GuideVideosScreen::load() {
    QPointer<GuideVideosScreen> self(this);
    loading_ = true;
    refresh();
    GuideVideoList list;
    bool fresh = false;
    QMap<QString, QString> covers;
    try {
        // Each task is made before it is awaited: GCC 12 may destroy the
        // temporaries of an await expression twice.
        auto listing = GuideApi::list(appId_);
        auto answer = co_await std::move(listing);
        list = answer.first;
        fresh = answer.second;
        // Only a list from the server marks its videos as seen; the stored copy shown offline does
        // not.
        if (fresh) {
            QStringList ids;
            for (const auto& v : list) ids.append(v->id);
            GuideApi::markSeen(ids);
        }
        for (const auto& v : list) {
            if (!v->cover) continue;
            // Covers are looked up one after another, and the spinner stays until the last one is
            // settled.
            auto looking = VideoCache::coverPath(v->id, v->at, GuideApi::coverUrl(v->id, v->at));
            const std::optional<QString> path = co_await std::move(looking);
            if (path) covers.insert(v->id, *path);
        }
    } catch (...) {
        // The list answers what it has; nothing is shown as an error here.
    }
    // The page may have been closed during the waits; from here on its members are used.
    if (!self) co_return;
    // The list, the covers and online_ must all be in place before the loop below, because
    // cardFor() reads them.
    videos_ = list;
    covers_ = covers;
    for (ZmCard* card : cards_) card->deleteLater();
    cards_.clear();
    online_ = fresh;
    for (int i = 0; i < videos_.size(); ++i) cards_.append(cardFor(i));
    // loading_ is still true here, so refreshSaved() only fills saved_ and the page is drawn once,
    // by the refresh() at the end.
    auto checking = refreshSaved();
    co_await std::move(checking);
    if (!self) co_return;
    loading_ = false;
    refresh();
}

// Asks the disk about every video of the list. There is no wait inside, so saved_ is up to date as
// soon as the call returns.
QCoro::Task<void> GuideVideosScreen::refreshSaved() {
    QSet<QString> saved;
    for (const auto& v : videos_)
        if (VideoCache::path(v->id)) saved.insert(v->id);
    saved_ = saved;
    if (!loading_) refresh();
    co_return;
}

// Shows the player and continues when the navigator's task ends. Without a navigator around this
// widget nothing happens.
QCoro::Task<void> GuideVideosScreen::open(int index) {
    if (index < 0 || index >= videos_.size()) co_return;
    QPointer<GuideVideosScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    auto playing = nav->push(new GuidePlayerPage(videos_, index, online_, QStringLiteral("uz")));
    co_await std::move(playing);
    if (!self) co_return;
    // Videos may have been saved and counts changed while the player was open, so saved_ is read
    // again and the cards are redrawn.
    auto checking = self->refreshSaved();
    co_await std::move(checking);
}

// ---------------------------------------------------------------- player

GuidePlayerPage::GuidePlayerPage(GuideVideoList videos, int index, bool online, QString lang,
                                 QWidget* parent)
    : QWidget(parent),
      videos_(std::move(videos)),
      i_(index),
      online_(online),
      lang_(std::move(lang)) {
    setObjectName(QStringLiteral("GuidePlayerPage"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // title_ receives the bar's label, so refresh() can change the title when the user moves to
    // another video.
    outer->addWidget(makeScreenAppBar(this, current() ? current()->title : QString(), &title_));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 28);
    col->setSpacing(14);

    auto* area = new VideoArea(column);
    area_ = area;
    // The message, tap layer, spinner and control bar are children of the video box without a
    // layout; placeVideo() sets their places and stacking order.
    errorText_ = plainLabel({}, area_, 15);
    errorText_->setObjectName(QStringLiteral("video_error"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    errorText_->setStyleSheet(QStringLiteral("color: #D0D0D0; background: transparent;"));
    tapArea_ = new TapArea([this] { togglePlay(); }, area_);
    spinner_ = new ZmSpinner(area_, 44);
    controls_ = new Shade(area_);
    auto* bar = new QVBoxLayout(controls_);
    bar->setContentsMargins(10, 18, 10, 4);
    bar->setSpacing(0);
    seek_ = new QSlider(Qt::Horizontal, controls_);
    seek_->setObjectName(QStringLiteral("video_seek"));
    // A placeholder until the duration is known; refresh() then sets the range in milliseconds.
    seek_->setRange(0, 1);
    // Follows the handle while it is dragged. sliderMoved is not emitted by setValue(), so the
    // position updates in refresh() cannot cause a seek.
    connect(seek_, &QSlider::sliderMoved, this, [this](int v) {
        if (controller_) controller_->seek(v);
    });
    // Covers clicks on the groove and the keys. At this moment Qt has already moved
    // sliderPosition() but not yet value(), so the former is the target; dragging is left to the
    // handler above.
    connect(seek_, &QSlider::actionTriggered, this, [this](int) {
        if (controller_ && !seek_->isSliderDown()) controller_->seek(seek_->sliderPosition());
    });
    bar->addWidget(seek_);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    prev_ = whiteButton(QStringLiteral("video_prev"), QStringLiteral("skip_previous"),
                        t(QStringLiteral("prev")), controls_);
    // Needs no bounds check here, because go() ignores an index outside the list.
    connect(prev_, &QToolButton::clicked, this, [this] { go(i_ - 1); });
    play_ = whiteButton(QStringLiteral("video_play"), QStringLiteral("play_arrow"), {}, controls_);
    // Must name the icon the button was just given, or setIconOnce() would misjudge the first
    // change.
    playIcon_ = QStringLiteral("play_arrow");
    connect(play_, &QToolButton::clicked, this, [this] { togglePlay(); });
    next_ = whiteButton(QStringLiteral("video_next"), QStringLiteral("skip_next"),
                        t(QStringLiteral("next")), controls_);
    connect(next_, &QToolButton::clicked, this, [this] { go(i_ + 1); });
    time_ = plainLabel({}, controls_, 13);
    time_->setObjectName(QStringLiteral("video_time"));
    time_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    mute_ = whiteButton(QStringLiteral("video_mute"), QStringLiteral("volume_up"),
                        t(QStringLiteral("volume")), controls_);
    muteIcon_ = QStringLiteral("volume_up");
    connect(mute_, &QToolButton::clicked, this, [this] { toggleMute(); });
    volumeSlider_ = new QSlider(Qt::Horizontal, controls_);
    volumeSlider_->setObjectName(QStringLiteral("video_volume"));
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setFixedWidth(90);
    // Ignores a value that is only the rounded form of the present volume: at 0.333 the slider
    // stands at 33, and writing back 0.33 would lose the exact value.
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int v) {
        if (std::lround(volume_ * 100) != v) setVolume(v / 100.0);
    });
    speedButton_ = new QToolButton(controls_);
    speedButton_->setObjectName(QStringLiteral("video_speed"));
    speedButton_->setToolTip(t(QStringLiteral("speed")));
    speedButton_->setPopupMode(QToolButton::InstantPopup);
    speedButton_->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: transparent; border: none; font-weight: 600; "
        "padding: 0 6px; } QToolButton::menu-indicator { image: none; }"));
    speedMenu_ = new QMenu(speedButton_);
    // An action group is exclusive by default, so ticking one speed clears the tick of the
    // previous one.
    auto* group = new QActionGroup(speedMenu_);
    for (double s : kSpeeds) {
        QAction* a = speedMenu_->addAction(speedLabel(s));
        a->setCheckable(true);
        a->setData(s);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { setSpeed(s); });
    }
    speedButton_->setMenu(speedMenu_);
    for (QWidget* w :
         {static_cast<QWidget*>(prev_), static_cast<QWidget*>(play_), static_cast<QWidget*>(next_)})
        row->addWidget(w);
    row->addSpacing(6);
    row->addWidget(time_);
    row->addStretch(1);
    row->addWidget(mute_);
    row->addWidget(volumeSlider_);
    row->addWidget(speedButton_);
    bar->addLayout(row);
    // Assigned only now because placeVideo() uses the message, tap layer, spinner and control bar,
    // which all had to exist first.
    area->onResize = [this] { placeVideo(); };
    col->addWidget(area_);

    infoTitle_ = plainLabel({}, column, 22, true);
    infoTitle_->setObjectName(QStringLiteral("video_title"));
    infoTitle_->setWordWrap(true);
    col->addWidget(infoTitle_);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(10);
    like_ = new QPushButton(column);
    like_->setObjectName(QStringLiteral("video_like"));
    setZmVariant(like_, ZmVariant::outlined);
    connect(like_, &QPushButton::clicked, this, [this] { toggleLike(); });
    counts->addWidget(like_);
    auto* eye = new QLabel(column);
    setThemedIcon(eye, QStringLiteral("visibility"), 18, inkSoftColour());
    counts->addWidget(eye);
    views_ = plainLabel({}, column, 14);
    views_->setObjectName(QStringLiteral("video_views"));
    muted(views_);
    counts->addWidget(views_);
    counts->addStretch(1);
    col->addLayout(counts);

    // This row and the one below are alternatives: refresh() shows "saving" only while the video
    // is not yet in saved_.
    savedRow_ = new QWidget(column);
    savedRow_->setObjectName(QStringLiteral("video_saved"));
    auto* sr = new QHBoxLayout(savedRow_);
    sr->setContentsMargins(0, 0, 0, 0);
    auto* pin = new QLabel(savedRow_);
    setThemedIcon(pin, QStringLiteral("offline_pin"), 18,
                  [](const ZmPalette&) { return QColor(0x16, 0xA3, 0x4A); });
    sr->addWidget(pin);
    sr->addWidget(plainLabel(t(QStringLiteral("saved")), savedRow_, 13));
    sr->addStretch(1);
    col->addWidget(savedRow_);
    savingRow_ = new QWidget(column);
    savingRow_->setObjectName(QStringLiteral("video_saving"));
    auto* sv = new QHBoxLayout(savingRow_);
    sv->setContentsMargins(0, 0, 0, 0);
    savingBar_ = new QProgressBar(savingRow_);
    savingBar_->setTextVisible(false);
    savingBar_->setFixedSize(110, 5);
    sv->addWidget(savingBar_);
    QLabel* savingText = plainLabel(t(QStringLiteral("saving")), savingRow_, 13);
    muted(savingText);
    sv->addWidget(savingText);
    sv->addStretch(1);
    col->addWidget(savingRow_);

    descriptionBox_ = new QFrame(column);
    descriptionBox_->setObjectName(QStringLiteral("video_description_box"));
    auto* db = new QVBoxLayout(descriptionBox_);
    db->setContentsMargins(14, 12, 14, 10);
    description_ = plainLabel({}, descriptionBox_, 14);
    description_->setObjectName(QStringLiteral("video_description"));
    description_->setWordWrap(true);
    db->addWidget(description_);
    more_ = new QPushButton(descriptionBox_);
    more_->setObjectName(QStringLiteral("video_more"));
    setZmVariant(more_, ZmVariant::text);
    connect(more_, &QPushButton::clicked, this, [this] { toggleExpanded(); });
    db->addWidget(more_, 0, Qt::AlignLeft);
    // The selector names the box by its object name; QLabel is a QFrame too, so a plain QFrame
    // rule would also paint the description label inside.
    auto tint = [this] {
        const ZmPalette& p = ZmContext::zm(this);
        descriptionBox_->setStyleSheet(
            QStringLiteral("QFrame#video_description_box { background: %1; border-radius: 14px; }")
                .arg(withOpacity(p.accent, p.isDark ? 0.14 : 0.08).name(QColor::HexArgb)));
    };
    tint();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, tint);
    col->addWidget(descriptionBox_);
    col->addStretch(1);

    scroll->setWidget(new ZmMaxWidth(980, column));
    // Must follow setWidget(), which turns the automatic background fill on for the widget it is
    // given.
    scroll->widget()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // Fills the texts and hides what does not apply before open() starts any playback; both need
    // every widget above.
    refresh();
    open();
}

// The signals are cut before the player is destroyed, so nothing it emits while being torn down
// can run tick() on a page that is going away.
GuidePlayerPage::~GuidePlayerPage() {
    // The players own their views, which may lie in this page's box: they go
    // before the page's widgets do.
    if (controller_) controller_->disconnect(this);
    controller_.reset();
    pending_.reset();
}

QString GuidePlayerPage::t(const QString& key) const {
    return guideText(key);
}

// Retires a player. As the pointer is passed by value, the member it was moved from is already
// null, and code running meanwhile sees no player. With shown set, the view is first taken out of
// the video box, so the box no longer counts it among its children.
void GuidePlayerPage::dispose(std::unique_ptr<VideoPlayer> player, bool shown) {
    if (!player) return;
    player->disconnect(this);
    if (shown && shownView_) {
        shownView_->hide();
        shownView_->setParent(nullptr);
        shownView_ = nullptr;
    }
    // Deleted on the next turn: its own signal may be what led here.
    player.release()->deleteLater();
}

// Starts the current video from its saved file if there is one, else from the network. The player
// stays in pending_ until it reports a state, and every early exit leaves an error text for
// refresh() to show.
void GuidePlayerPage::open() {
    const std::shared_ptr<GuideVideo> v = current();
    if (!v) return;
    // Reset at each opening, so going back to a video can report another view.
    viewSent_ = false;
    error_.reset();
    dispose(std::move(controller_), true);
    // An opening still under way belongs to the video left behind.
    dispose(std::move(pending_), false);
    expanded_ = false;
    const std::optional<QString> path = VideoCache::path(v->id);
    if (path) saved_.insert(v->id);
    // Without a file and without a connection there is nothing to try, so no player is created.
    if (!path && !online_) {
        error_ = t(QStringLiteral("needNet"));
        refresh();
        return;
    }
    refresh();
    platform::VideoPlayerFactory* factory = platform::PluginRegistry::instance().videoPlayers();
    const QUrl url(GuideApi::urlOf(v->id));
    // The address is tested only when it will be used; a saved file plays without that check.
    if (!factory || (!path && !net::isAllowedUrl(url))) {
        error_ = t(QStringLiteral("err"));
        refresh();
        return;
    }
    pending_ = path ? factory->createFromFile(*path) : factory->createFromUrl(url);
    if (!pending_) {
        error_ = t(QStringLiteral("err"));
        refresh();
        return;
    }
    VideoPlayer* player = pending_.get();
    const QString id = v->id;
    const bool fromNetwork = !path;
    // Idle and Loading are steps on the way. The first other state, Error included, settles the
    // opening and goes to initialized().
    connect(player, &VideoPlayer::stateChanged, this,
            [this, player, id, fromNetwork](VideoPlayer::State s) {
                if (s == VideoPlayer::State::Idle || s == VideoPlayer::State::Loading) return;
                initialized(player, id, fromNetwork);
            });
    // The signal may already fire inside this call. Then pending_ is empty or holds another
    // player, and the test below must compare pointers before it asks player for its state.
    player->initialize();
    // A player that knows at once (a missing module, a file it cannot read).
    if (pending_.get() == player && player->state() != VideoPlayer::State::Idle &&
        player->state() != VideoPlayer::State::Loading)
        initialized(player, id, fromNetwork);
}

// Turns the pending player into the shown one, or drops it. It can be called both by the signal
// and by open(), and the first check lets only one call through.
void GuidePlayerPage::initialized(VideoPlayer* player, QString id, bool fromNetwork) {
    if (pending_.get() != player) return;  // already handled, or left behind
    std::unique_ptr<VideoPlayer> c = std::move(pending_);
    c->disconnect(this);
    const std::shared_ptr<GuideVideo> v = current();
    // A player that was opened for another video than the current one is discarded unseen.
    if (!v || v->id != id) {
        dispose(std::move(c), false);
        return;
    }
    if (!initializedState(c->state())) {
        dispose(std::move(c), false);
        error_ = t(QStringLiteral("err"));
        refresh();
        return;
    }
    // Speed and volume belong to the page, not to the player, so the user's choice carries over to
    // the next video.
    c->setSpeed(speed_);
    c->setVolume(volume_);
    // Connected only now, after the opening handler was removed, so that tick() deals solely with
    // a player held in controller_.
    connect(c.get(), &VideoPlayer::stateChanged, this, [this] { tick(); });
    connect(c.get(), &VideoPlayer::positionChanged, this, [this] { tick(); });
    controller_ = std::move(c);
    // A player may have no view; then shownView_ is not set and only the black box is seen. A view
    // goes to the bottom of the box, below the tap layer and the controls.
    if (QWidget* view = controller_->view()) {
        view->setParent(area_);
        view->lower();
        view->show();
        shownView_ = view;
    }
    placeVideo();
    refresh();
    controller_->play();
    // The video was not on disk, so a download for the cache starts beside the playback, which
    // does not wait for it.
    if (fromNetwork) save(v);
}

// Runs on each state and position signal of the shown player.
void GuidePlayerPage::tick() {
    if (!controller_) return;
    const VideoPlayer::State s = controller_->state();
    if (s == VideoPlayer::State::Error) {
        // The video stopped being playable (the stream broke off).
        dispose(std::move(controller_), true);
        error_ = t(QStringLiteral("err"));
        refresh();
        return;
    }
    // A view counts once the position reaches 5000 ms. The flag is set before the report starts,
    // because further signals arrive while it is under way.
    if (!viewSent_ && controller_->positionMs() >= 5000) {
        viewSent_ = true;
        reportView(current());
    }
    refresh();
}

// Holds its own share of the record, so moving to another video meanwhile does not mix up the
// counts. Without an answer the old counts stay.
QCoro::Task<void> GuidePlayerPage::reportView(std::shared_ptr<GuideVideo> v) {
    if (!v) co_return;
    QPointer<GuidePlayerPage> self(this);
    auto sending = GuideApi::send(v->id, QStringLiteral("view"));
    const auto counts = co_await std::move(sending);
    if (counts && self) {
        v->likes = counts->first;
        v->views = counts->second;
        self->refresh();
    }
}

// Ignores an index outside the list as well as the present one, so the video is not restarted by
// accident.
void GuidePlayerPage::go(int j) {
    if (j < 0 || j >= videos_.size() || j == i_) return;
    i_ = j;
    refresh();
    open();
}

void GuidePlayerPage::togglePlay() {
    if (!controller_) return;
    if (controller_->state() != VideoPlayer::State::Playing) {
        const qint64 d = controller_->durationMs();
        // At the end play() alone would have nothing left to play, so it goes back to 0 first. The
        // position is checked too, for a player that stands at its end in another state, and d > 0
        // keeps an unknown duration from counting as the end.
        if (controller_->state() == VideoPlayer::State::Completed ||
            (d > 0 && controller_->positionMs() >= d))
            controller_->seek(0);
        controller_->play();
    } else {
        controller_->pause();
    }
    refresh();
}

// The field is kept even when no player is open; initialized() applies it to the next one.
void GuidePlayerPage::setVolume(double x) {
    volume_ = std::clamp(x, 0.0, 1.0);
    if (controller_) controller_->setVolume(volume_);
    refresh();
}

// Muting at 0.6 stores 0.6 and sets 0; the next press brings 0.6 back. If no earlier volume is
// known, it goes to 1.0.
void GuidePlayerPage::toggleMute() {
    if (volume_ > 0) {
        lastVolume_ = volume_;
        setVolume(0);
    } else {
        setVolume(lastVolume_ > 0 ? lastVolume_ : 1.0);
    }
}

void GuidePlayerPage::setSpeed(double s) {
    speed_ = s;
    if (controller_) controller_->setSpeed(s);
    refresh();
}

// Shows the new state at once and reports it afterwards; the server's counts replace the estimate
// when they come. If they do not, the estimate stays on the page.
QCoro::Task<void> GuidePlayerPage::toggleLike() {
    const std::shared_ptr<GuideVideo> v = current();
    if (!v) co_return;
    QPointer<GuidePlayerPage> self(this);
    const bool n = !v->liked;
    v->liked = n;
    // The lower limit matters when the stored count lags behind: taking back a like at 0 leaves 0,
    // not -1.
    v->likes = std::clamp<qint64>(v->likes + (n ? 1 : -1), 0, 2147483648LL);
    refresh();
    auto sending = GuideApi::send(v->id, QStringLiteral("like"), n);
    const auto counts = co_await std::move(sending);
    if (counts && self) {
        v->likes = counts->first;
        v->views = counts->second;
        self->refresh();
    }
}

void GuidePlayerPage::toggleExpanded() {
    expanded_ = !expanded_;
    refresh();
}

// Puts the video into the cache, once: an id in saved_ or in progress_ is not started again.
QCoro::Task<void> GuidePlayerPage::save(std::shared_ptr<GuideVideo> v) {
    if (!v || saved_.contains(v->id) || progress_.contains(v->id)) co_return;
    QPointer<GuidePlayerPage> self(this);
    const QString id = v->id;
    // Inserted before the first wait. The entry marks the download as running and makes refresh()
    // show the saving row.
    progress_.insert(id, 0);
    refresh();
    bool ok = false;
    try {
        // The download can outlive the page and keeps calling this, hence the null check on self.
        std::function<void(double)> report = [self, id](double p) {
            if (!self || !self->progress_.contains(id)) return;
            // Every chunk reports: the page follows in steps of a percent.
            if (p - self->progress_.value(id) > 0.01 || p >= 1) {
                // From 0.40 a report of 0.405 is skipped and 0.42 is shown. The final 1 is let
                // through however small the step.
                self->progress_[id] = p;
                self->refresh();
            }
        };
        auto saving = VideoCache::download(id, GuideApi::urlOf(id), std::move(report));
        co_await std::move(saving);
        ok = true;
    } catch (...) {
        // A save that fails is silent: the video stays unsaved.
    }
    if (!self) co_return;
    // Success and failure both remove the progress entry; only success adds the pin. After a
    // failure the video can be tried again at a later opening.
    if (ok) self->saved_.insert(id);
    self->progress_.remove(id);
    self->refresh();
}

// refresh() is needed because the volume slider appears or disappears with the window's width.
void GuidePlayerPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    refresh();
}

// Lays out the video box by hand: the message and tap layer fill it, the spinner is centred and
// the controls sit at the bottom. It runs on resize and whenever refresh() finds that the picture
// size is known.
void GuidePlayerPage::placeVideo() {
    const QRect r = area_->rect();
    errorText_->setGeometry(r.adjusted(16, 16, -16, -16));
    tapArea_->setGeometry(r);
    spinner_->move(r.center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
    const int h = controls_->sizeHint().height();
    controls_->setGeometry(0, r.height() - h, r.width(), h);
    if (shownView_) {
        // The picture at its own aspect ratio, centred.
        QSize s = controller_ ? controller_->videoSize() : QSize();
        // Until the player knows its picture size, 16:9 is assumed, which fills the box.
        if (s.isEmpty()) s = QSize(16, 9);
        // Fits the whole picture inside: 640x480 in a 960x540 box becomes 720x540 at x = 120, with
        // black bars left and right.
        const QSize fit = s.scaled(r.size(), Qt::KeepAspectRatio);
        shownView_->setGeometry(
            QRect(QPoint((r.width() - fit.width()) / 2, (r.height() - fit.height()) / 2), fit));
    }
    // The order of these calls is the stacking order. The controls must come after the tap layer,
    // which covers the whole box and would otherwise take their clicks.
    tapArea_->raise();
    spinner_->raise();
    controls_->raise();
    errorText_->raise();
}

// Copies the page's state to the widgets. It runs on each position signal, so most setters are
// guarded by a comparison to avoid needless layout and repainting.
void GuidePlayerPage::refresh() {
    const std::shared_ptr<GuideVideo> v = current();
    if (!v) return;
    if (title_->text() != v->title) title_->setText(v->title);
    const bool ready = controller_ && initializedState(controller_->state());
    errorText_->setVisible(error_.has_value());
    if (error_ && errorText_->text() != *error_) errorText_->setText(*error_);
    // controller_ is asked only when ready is true, which also means that it is not null.
    const bool waiting = !error_ && (!ready || controller_->buffering());
    spinner_->setVisible(waiting);
    tapArea_->setVisible(ready && !error_);
    controls_->setVisible(ready && !error_);
    if (shownView_) shownView_->setVisible(ready && !error_);
    // The picture size may become known only after playback began, so the view is placed again
    // here.
    if (shownView_ && controller_ && !controller_->videoSize().isEmpty()) placeVideo();
    if (ready) {
        // An unknown duration of 0 becomes 1, which keeps the slider's range and the clamp below
        // valid.
        const qint64 duration = std::max<qint64>(1, controller_->durationMs());
        const qint64 position = std::clamp<qint64>(controller_->positionMs(), 0, duration);
        // Sliders work with int, so a longer duration in milliseconds is capped at INT_MAX.
        if (seek_->maximum() != int(std::min<qint64>(duration, INT_MAX)))
            seek_->setRange(0, int(std::min<qint64>(duration, INT_MAX)));
        // While the user drags, the handle is left to the mouse; otherwise each position signal
        // would pull it back.
        if (!seek_->isSliderDown()) {
            const QSignalBlocker block(seek_);
            seek_->setValue(int(position));
        }
        const QString time = playTime(controller_->positionMs()) + QStringLiteral(" / ") +
                             playTime(controller_->durationMs());
        if (time_->text() != time) time_->setText(time);
        const bool playing = controller_->state() == VideoPlayer::State::Playing;
        setIconOnce(play_, playIcon_,
                    playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), Qt::white);
    }
    prev_->setEnabled(i_ >= 1);
    next_->setEnabled(i_ < videos_.size() - 1);
    // 0 shows the muted icon, 0.3 the quiet one, and 0.5 or more the loud one.
    setIconOnce(mute_, muteIcon_,
                volume_ <= 0    ? QStringLiteral("volume_off")
                : volume_ < 0.5 ? QStringLiteral("volume_down")
                                : QStringLiteral("volume_up"),
                Qt::white);
    const QWidget* w = window();
    // Judged by the whole window, not by this page; the page's own width is used only when it is
    // itself the window. Below 560 pixels the mute button remains.
    volumeSlider_->setVisible((w && w != this ? w->width() : width()) >= 560);
    if (volumeSlider_->value() != std::lround(volume_ * 100)) {
        // Blocked so that moving the handle here does not come back through valueChanged as a new
        // volume.
        const QSignalBlocker block(volumeSlider_);
        volumeSlider_->setValue(int(std::lround(volume_ * 100)));
    }
    const QString speed = speedLabel(speed_);
    // The button has no text at first, so the first refresh also sets the tick in the menu.
    if (speedButton_->text() != speed) {
        speedButton_->setText(speed);
        for (QAction* a : speedMenu_->actions()) a->setChecked(a->data().toDouble() == speed_);
    }
    if (infoTitle_->text() != v->title) infoTitle_->setText(v->title);
    const QString likes = groupDigits(v->likes);
    if (like_->text() != likes) like_->setText(likes);
    const QString likeIcon =
        v->liked ? QStringLiteral("thumb_up") : QStringLiteral("thumb_up_off_alt");
    if (likeIcon_ != likeIcon) {
        likeIcon_ = likeIcon;
        like_->setIcon(zmIcon(likeIcon, QColor::fromRgba(ZmContext::zm(this).accent), 18));
    }
    const QString views = groupDigits(v->views) + QLatin1Char(' ') + t(QStringLiteral("views"));
    if (views_->text() != views) views_->setText(views);
    const bool saved = saved_.contains(v->id);
    savedRow_->setVisible(saved);
    savingRow_->setVisible(!saved && progress_.contains(v->id));
    // Asks whether the row would be visible within this page, which also works before the page
    // itself is on screen.
    if (savingRow_->isVisibleTo(this)) {
        const double p = progress_.value(v->id);
        // The bar counts in thousandths: 0.256 becomes 256. Before the first progress its range is
        // 0 to 0, which Qt draws as a busy bar.
        if (p > 0) {
            if (savingBar_->maximum() != 1000) savingBar_->setRange(0, 1000);
            savingBar_->setValue(int(std::lround(std::clamp(p, 0.0, 1.0) * 1000)));
        } else if (savingBar_->maximum() != 0) {
            savingBar_->setRange(0, 0);
        }
    }
    descriptionBox_->setVisible(!v->description.isEmpty());
    if (description_->text() != v->description) description_->setText(v->description);
    const int lines = description_->fontMetrics().lineSpacing();
    // Folded text is cut after three lines: a spacing of 19 gives 3 * 19 + 2 = 59 pixels.
    // Unfolding lifts the limit altogether.
    const int cap = expanded_ ? QWIDGETSIZE_MAX : 3 * lines + 2;
    if (description_->maximumHeight() != cap) description_->setMaximumHeight(cap);
    // The link shows only for a description that folds; a short one has nothing to reveal.
    const bool folds = descriptionFolds(v->description);
    more_->setVisible(folds);
    const QString link = t(expanded_ ? QStringLiteral("less") : QStringLiteral("more"));
    if (folds && more_->text() != link) more_->setText(link);
}

}  // namespace zm
