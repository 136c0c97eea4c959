/*
 * Builds the home screen and keeps its sizes, colours and card actions in step with the window and
 * the theme. The constructor creates the bar, the backdrop and one card for each homeSections()
 * entry; relayout() then places the heading and the cards by hand from HomeLayout, again on each
 * resize. A tap emits cardActivated and runs the action stored under the section's id, which
 * setCardScreen() makes a push on the navigator. The heading's heights are shared between threads:
 * headingHeights() guards them with a mutex, so prepareHeading() can fill them before the screen
 * exists.
 */
#include "app/frame/home_menu.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "app/shell/navigator.h"
#include "app/sync/sync_button.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_elided_label.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_gradient_text.h"
#include "app/ui/zm_icon_badge.h"
#include "app/widgets/break_lines.h"

namespace zm {

// The order here is the order of the cards on the screen. Each id also names the card's widget and
// is the key for setCardAction() and sectionScreen(), so a renamed id has to change there too.
const std::vector<HomeSection>& homeSections() {
    static const std::vector<HomeSection> sections = {
        {"compose", "science", "Zelmoran tuzish", "Zelmoranlarni yozing, noma'lumlarni belgilang",
         0xFF0E8F76, 0xFF22B59A},
        {"base", "folder_copy", "Zelmoranlar bazasi", "Saqlangan to'plamlaringiz bir joyda",
         0xFF2563EB, 0xFF38BDF8},
        {"generate", "auto_awesome", "Generatsiya qilish", "Variantlar va PDF test tayyorlang",
         0xFF7C3AED, 0xFFA78BFA},
        {"platform", "cloud_download", "Zelmoranlarni platformadan olish",
         "Boshqa ustozlarning tayyor to'plamlari", 0xFF0369A1, 0xFF22D3EE},
        {"genetic", "account_tree", "Genetik o'zgarishlar",
         "Moddadan moddaga zanjir: shoxlanuvchi zelmoranlar", 0xFF15803D, 0xFF84CC16},
        {"picture", "image", "Zelmoranni rasmga aylantirish",
         "Bazadagi zelmoranlarni PNG rasm qilib saqlang (Word uchun)", 0xFFDB2777, 0xFFF472B6},
        {"topics", "topic", "Mavzu ichidan avtomatik generatsiya",
         "Mavzu zelmoranlaridan genetik zanjirlar tayyorlang", 0xFFD97706, 0xFFFBBF24},
        {"check", "fact_check", "Tekshirish", "Test javoblar varaqlarini skanerlab ball qo'yish",
         0xFFDC2626, 0xFFFB7185},
        {"formula", "hub", "Grafik formula", "Faqat struktura chizing va PNG rasm qilib saqlang",
         0xFF4F46E5, 0xFF818CF8},
        {"memorize", "print", "Yod olish uchun chop etish",
         "O'quvchilarga yodlash uchun zelmoranlarni Word yoki PDF qiling", 0xFFEA580C, 0xFFFB923C},
    };
    return sections;
}

namespace {

constexpr double kTitleBadgeSize = 34;

// The measuring and the label share this one text, so a height from headingHeights() fits what is
// shown.
const QString& headingTitle() {
    static const QString text = QStringLiteral("Nimadan boshlaymiz?");
    return text;
}
const QString& headingLineText() {
    static const QString text = QStringLiteral(
        "Bo'limni tanlang — zelmoran tuzing, bazaga saqlang yoki tayyor test yarating");
    return text;
}

// What the heading is measured at: the column's width and the two texts'
// fonts.
struct HeadingKey {
    int width;
    QFont text;
    Qt::Alignment align;
    QFont line;
    bool operator==(const HeadingKey&) const = default;
};
// The heights of the heading's two texts in that column.
struct HeadingHeights {
    HeadingKey key;
    int textHeight, lineHeight;
};

// The height the heading's line takes as its label measures a plain
// word-wrapped text without margins: the bounds of the wrapped lines,
// centring left out.
int headingLineHeight(const QFont& font, int width) {
    return QFontMetrics(font).boundingRect(0, 0, width, 2000, Qt::TextWordWrap, headingLineText())
        .height();
}

// Measured once per width and fonts and kept for every home screen: the
// frame lays the screen out several times as it opens, and the start-up
// thread measures the layouts it opens in before it is built. A layout that
// asks while the start-up thread measures the same waits for its answer.
HeadingHeights headingHeights(const HeadingKey& key) {
    static std::mutex mutex;
    static std::condition_variable measured;
    static std::vector<HeadingHeights> kept;
    static std::vector<HeadingKey> measuring;
    std::unique_lock lock(mutex);
    // Each round looks for a finished answer first, then for a thread already measuring the same
    // key. A woken waiter has to repeat both steps: the wake-up may be for another key, or the
    // answer may already have been dropped from the list, in which case this thread measures it
    // itself.
    for (;;) {
        for (const HeadingHeights& h : kept)
            if (h.key == key) return h;
        if (std::find(measuring.begin(), measuring.end(), key) == measuring.end()) break;
        measured.wait(lock);
    }
    // The key is announced before the lock is released, otherwise a second thread could start the
    // same measurement. The measuring runs unlocked, so a thread that asks for a different key, or
    // for one already kept, is not held up.
    measuring.push_back(key);
    lock.unlock();
    const HeadingHeights h{key,
                           ZmGradientText::heightFor(key.text, headingTitle(), key.align, key.width),
                           headingLineHeight(key.line, key.width)};
    lock.lock();
    std::erase(measuring, key);
    if (kept.size() >= 8) kept.erase(kept.begin());
    kept.push_back(h);
    measured.notify_all();
    return h;
}

// The inside of a home card: badge, title and subtitle, arrow circle.
class HomeCardContent : public QWidget {
public:
    // The content lets the mouse through so that the card around it gets the hover and the tap.
    // Both animations only write a number and ask for a repaint; paintEvent() turns the numbers
    // into sizes and colours.
    HomeCardContent(const HomeSection& s, QWidget* parent) : QWidget(parent), section_(s) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        badgeAnim_.setEasingCurve(QEasingCurve::OutBack);
        QObject::connect(&badgeAnim_, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) {
                             badgeScale_ = v.toDouble();
                             update();
                         });
        arrowAnim_.setEasingCurve(QEasingCurve::Linear);
        QObject::connect(&arrowAnim_, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) {
                             arrowT_ = v.toDouble();
                             update();
                         });
        QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this,
                         [this] { update(); });
    }

    // Starts both animations towards the look for the new hover state. Each begins at the value
    // shown now, so a pointer that leaves halfway turns the motion back without a jump. A repeated
    // state returns at once and does not restart a running animation.
    void setHovered(bool hovered) {
        if (hovered == hovered_) return;
        hovered_ = hovered;
        const HomeCardLook look = homeCardLook(ZmContext::zm(this), hovered);
        auto run = [](QVariantAnimation& a, double from, double to, int ms) {
            a.stop();
            a.setStartValue(from);
            a.setEndValue(to);
            a.setDuration(std::max(1, ms));
            a.start();
        };
        const int badgeMs = ZmMotion::d(kHomeBadgeMs);
        const int arrowMs = ZmMotion::d(kHomeArrowMs);
        // With a duration of 0 the end value is set directly. The stop comes first, as an
        // animation still running would overwrite it with its next step.
        if (badgeMs == 0) {
            badgeAnim_.stop();
            badgeScale_ = look.badgeScale;
            update();
        } else {
            run(badgeAnim_, badgeScale_, look.badgeScale, badgeMs);
        }
        if (arrowMs == 0) {
            arrowAnim_.stop();
            arrowT_ = hovered ? 1 : 0;
            update();
        } else {
            run(arrowAnim_, arrowT_, hovered ? 1.0 : 0.0, arrowMs);
        }
    }
    static constexpr double kPadX = 22, kPadY = 12;
    double badgeScale() const { return badgeScale_; }
    double arrowT() const { return arrowT_; }
    static QFont titleFont() { return textStyle(TextRole::TitleLarge, 21, 700); }
    static QFont subtitleFont() { return baseFont(14); }

protected:
    // Paints in coordinates that begin inside the padding. A content of 1100 by 92 leaves 1056 by
    // 68: the badge takes x 0 to 60 at y 4, the arrow circle begins at 1018, and the text gets 80
    // to 1006, a width of 926.
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& pal = ZmContext::zm(this);
        QPainter p(this);
        p.translate(kPadX, kPadY);
        const double width = this->width() - 2 * kPadX, height = this->height() - 2 * kPadY;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The badge, its two colours mixed toward the surface in the dark look.
        const ZmGradient badgeFill{homeBadgeColour(pal, section_.from),
                                   homeBadgeColour(pal, section_.to)};
        paintIconBadge(p, QRectF(0, (height - 60) / 2.0, 60, 60), section_.icon, badgeFill, pal,
                       badgeScale_);
        // Arrow circle at the right end.
        const QRectF circle(width - 38, (height - 38) / 2.0, 38, 38);
        // Both looks are fetched and mixed by arrowT_, 0 being idle and 1 hovered, so the colours
        // follow the animation in either direction.
        const HomeCardLook idle = homeCardLook(pal, false), hot = homeCardLook(pal, true);
        p.setPen(Qt::NoPen);
        p.setBrush(lerpColor(idle.circle, hot.circle, arrowT_));
        p.drawEllipse(circle);
        const double shift = 21 * hot.arrowShift * arrowT_;
        paintIcon(p, circle.translated(shift, 0), QStringLiteral("arrow_forward"),
                  lerpColor(idle.arrow, hot.arrow, arrowT_), 21);
        // Title and subtitle between the badge and the circle.
        const double left = 60 + 20, right = circle.left() - 12;
        const double w = std::max(0.0, right - left);
        const QFont tf = titleFont(), sf = subtitleFont();
        const double titleLine = 21 * 1.2, subLine = 14 * 1.3;
        const QStringList sub = breakLines(section_.subtitle, sf, w, 2);
        // The block is centred by the number of subtitle lines. In a height of 68, one line gives
        // 25.2 + 4 + 18.2 = 47.4 and starts at 10.3; two lines give 65.6 and start at 1.2, so a
        // third would not fit.
        const double block = titleLine + 4 + subLine * sub.size();
        double y = (height - block) / 2;
        p.setFont(tf);
        p.setPen(QColor::fromRgba(pal.ink));
        const QString title = QFontMetricsF(tf).elidedText(section_.title, Qt::ElideRight, w);
        p.drawText(QRectF(left, y, w, titleLine), Qt::AlignLeft | Qt::AlignVCenter, title);
        y += titleLine + 4;
        p.setFont(sf);
        p.setPen(QColor::fromRgba(pal.inkSoft));
        for (const QString& line : sub) {
            p.drawText(QRectF(left, y, w, subLine), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += subLine;
        }
    }

private:
    HomeSection section_;
    double badgeScale_ = 1;
    bool hovered_ = false;
    double arrowT_ = 0;
    QVariantAnimation badgeAnim_;
    QVariantAnimation arrowAnim_;
};

QToolButton* barButton(const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 40);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The bar and the body are held by layouts, but the heading and the cards are plain children of
// content_, which has none, so a widget added there needs its place in relayout().
HomeMenu::HomeMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("home"));
    setProperty("zmRole", "page");
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Top bar.
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("home_bar"));
    bar_->setFixedHeight(64);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(0);
    titleBadge_ = new ZmIconBadge(QStringLiteral("science"), kTitleBadgeSize, bar_);
    row->addWidget(titleBadge_);
    titleGap_ = new QWidget(bar_);
    titleGap_->setFixedWidth(12);
    row->addWidget(titleGap_);
    title_ = new ZmElidedLabel(QStringLiteral("Zelmoran tuzish"), bar_);
    title_->setObjectName(QStringLiteral("home_title"));
    title_->setFont(poppins(19, 700));
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_, 1);
    version_ = new QLabel(QString::fromLatin1(kVersion), bar_);
    version_->setObjectName(QStringLiteral("home_version"));
    version_->setFont(baseFont(12));
    version_->setAlignment(Qt::AlignCenter);
    version_->setContentsMargins(4, 0, 4, 0);
    row->addWidget(version_);
    themeBtn_ = barButton(QStringLiteral("theme_btn"), bar_);
    connect(themeBtn_, &QToolButton::clicked, this,
            [this] { ZmThemeMode::instance().toggle(this); });
    row->addWidget(themeBtn_);
    settingsBtn_ = barButton(QStringLiteral("settings_btn"), bar_);
    settingsBtn_->setToolTip(QStringLiteral("Sozlamalar"));
    connect(settingsBtn_, &QToolButton::clicked, this, [this] {
        emit settingsRequested();
        if (settingsAction_) settingsAction_();
    });
    row->addWidget(settingsBtn_);
    col->addWidget(bar_);

    // Body on the backdrop.
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("home_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // relayout() sets the content's size itself, so the scroll area must not stretch it to the
    // viewport.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // The viewport can change width without the screen being resized, for example when the
    // vertical scroll bar appears; the filter runs relayout() then too.
    scroll_->viewport()->installEventFilter(this);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("home_content"));
    scroll_->setWidget(content_);
    // The scroll area fills its content by default; the backdrop shows through.
    content_->setAutoFillBackground(false);
    // Over the backdrop, a column: the banner's slot above the sections.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("home_body"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bannerSlot_ = new QWidget(body);
    bannerSlot_->setObjectName(QStringLiteral("home_banner_slot"));
    auto* slotColumn = new QVBoxLayout(bannerSlot_);
    slotColumn->setContentsMargins(16, 8, 16, 0);
    bannerSlot_->hide();
    bodyColumn->addWidget(bannerSlot_);
    bodyColumn->addWidget(scroll_, 1);
    backdrop_ = new ZmBackdrop(body, this);
    col->addWidget(backdrop_, 1);

    heading_ = new QWidget(content_);
    heading_->setObjectName(QStringLiteral("home_heading"));
    headingText_ = new ZmGradientText(headingTitle(), poppins(30, 800), heading_);
    headingText_->setObjectName(QStringLiteral("home_heading_text"));
    headingLine_ = new QLabel(headingLineText(), heading_);
    headingLine_->setObjectName(QStringLiteral("home_heading_line"));
    headingLine_->setTextFormat(Qt::PlainText);
    headingLine_->setAlignment(Qt::AlignCenter);
    headingLine_->setWordWrap(true);
    ZmEntrance::attach(heading_, {});

    int k = 1;
    for (const HomeSection& s : homeSections()) {
        auto* card = new ZmCard(content_);
        card->setObjectName(QStringLiteral("home_card_") + s.id);
        card->setAccessibleName(s.title);
        // The inner margin (22 left and right, 12 top and bottom) is kept by the
        // content itself so that the badge's shadow is not cut at the margin.
        card->setPadding(QMargins(0, 0, 0, 0));
        card->setRadius(26);
        auto* inside = new HomeCardContent(s, card);
        card->setChild(inside);
        const QString id = s.id;
        // The action is looked up at the tap, not here, so it can be set or replaced after the
        // screen is built. value() gives an empty function for a section without an action, and
        // the test passes over it.
        card->setOnTap([this, id] {
            emit cardActivated(id);
            if (auto f = actions_.value(id)) f();
        });
        connect(card, &ZmCard::hoverChanged, inside,
                [inside](bool hovered, bool) { inside->setHovered(hovered); });
        ZmStagger::apply(k++, card, 10);
        cards_ << card;
    }

    connect(&ZmThemeMode::instance(), &ZmThemeMode::modeChanged, this,
            [this] { refreshThemeButton(); });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        refreshThemeButton();
        refreshColours();
    });
    refreshThemeButton();
    refreshColours();
    // A widget that is not shown yet gets its resize event only later, so relayout() is called
    // directly to have the geometry for 1280 by 720 in place at once.
    resize(kFirstSize);
    relayout();
}

// The screen belongs to this call until the push. Without a navigator it is deleted here, and the
// caller gets an invalid QVariant.
QCoro::Task<QVariant> HomeMenu::go(QWidget* context, QWidget* screen) {
    Navigator* nav = Navigator::of(context);
    if (!nav) {
        delete screen;
        co_return QVariant();
    }
    co_return co_await nav->push(screen);
}

void HomeMenu::setCardAction(const QString& id, std::function<void()> action) {
    actions_.insert(id, std::move(action));
}

void HomeMenu::setSettingsAction(std::function<void()> action) {
    settingsAction_ = std::move(action);
}

namespace {
// The home screen does not use what an opened screen answers.
void open(QWidget* context, const HomeMenu::ScreenFactory& factory) {
    // The factory is called only once a navigator is found, so no screen is built that nobody
    // would take.
    if (Navigator* nav = Navigator::of(context)) nav->pushDetached(factory());
}
}  // namespace

// Uses the same entry as setCardAction(), so the later of the two calls for an id wins. The
// factory is kept and called anew on each tap.
void HomeMenu::setCardScreen(const QString& id, ScreenFactory factory) {
    setCardAction(id, [this, factory = std::move(factory)] { open(this, factory); });
}

void HomeMenu::setSettingsScreen(ScreenFactory factory) {
    setSettingsAction([this, factory = std::move(factory)] { open(this, factory); });
}

void HomeMenu::addBarControl(QWidget* control) {
    auto* row = static_cast<QHBoxLayout*>(bar_->layout());
    // Inserting at the version's own index puts the control just before it. Each further control
    // lands there too, which keeps them in the order they were added.
    row->insertWidget(row->indexOf(version_), control);
}

// The former strip is deleted first; a null banner therefore removes it and leaves the slot
// hidden.
void HomeMenu::setBanner(QWidget* banner) {
    delete banner_;
    banner_ = banner;
    if (banner) {
        bannerSlot_->layout()->addWidget(banner);
        // The slot's margins go with the strip: hidden, it takes no room.
        banner->installEventFilter(this);
    }
    // isHidden() tells whether the strip itself was hidden. isVisible() would be false for a strip
    // inside a hidden slot, and the slot would never open.
    bannerSlot_->setVisible(banner && !banner->isHidden());
}

ZmCard* HomeMenu::card(const QString& id) const {
    return findChild<ZmCard*>(QStringLiteral("home_card_") + id);
}

QList<ZmCard*> HomeMenu::cards() const {
    return cards_;
}

namespace {
// The bar's buttons: the switch to the other look, and the settings.
QString themeIconName(bool dark) {
    return dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode");
}
const QString& settingsIconName() {
    static const QString name = QStringLiteral("settings");
    return name;
}
constexpr int kBarIconSize = 24;
}  // namespace

// Goes through both palettes because the look can be switched later. The icon names, ink colour
// and size have to match those in refreshThemeButton(), or the bar asks for other pictures than
// these.
void HomeMenu::prepareIcons(double scale) {
    for (const ZmPalette* pal : {&ZmPalette::light(), &ZmPalette::dark()}) {
        zmIconImage(themeIconName(pal->isDark), pal->ink, kBarIconSize, scale);
        zmIconImage(settingsIconName(), pal->ink, kBarIconSize, scale);
        ZmIconBadge::prepareShadow(kTitleBadgeSize, *pal);
    }
    SyncButton::prepareIcons(scale);
}

// The answer is dropped here but stays in the list of headingHeights(). relayout() finds it only
// with an equal key, so the width, fonts and alignment have to be formed as they are there.
void HomeMenu::prepareHeading(double width) {
    const HomeLayout l = HomeLayout::forWidth(width);
    headingHeights({int(l.contentWidth), poppins(l.headingSize, 800), Qt::AlignHCenter,
                    baseFont(l.lineSize)});
}

void HomeMenu::refreshThemeButton() {
    const bool dark = ZmThemeMode::instance().isDark(this);
    themeBtn_->setToolTip(dark ? QStringLiteral("Yorug' rejimga o'tish")
                               : QStringLiteral("Qorong'i rejimga o'tish"));
    // The icons go in as the screen is first shown: at start-up their
    // pictures are drawn on another thread while the screen is built.
    if (!shownOnce_) return;
    const ZmPalette& pal = ZmContext::zm(this);
    setThemedIcon(themeBtn_, themeIconName(dark), kBarIconSize, QColor::fromRgba(pal.ink));
    setThemedIcon(settingsBtn_, settingsIconName(), kBarIconSize, QColor::fromRgba(pal.ink));
}

void HomeMenu::showEvent(QShowEvent* e) {
    if (!shownOnce_) {
        // Set before the call, since refreshThemeButton() leaves the icons out while the flag is
        // false. Later shows need nothing here: mode and palette changes refresh the icons
        // themselves.
        shownOnce_ = true;
        refreshThemeButton();
    }
    QWidget::showEvent(e);
}

void HomeMenu::refreshColours() {
    const ZmPalette& pal = ZmContext::zm(this);
    auto paint = [](QWidget* w, QRgb c) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(c));
        w->setPalette(p);
    };
    paint(title_, pal.ink);
    paint(version_, pal.inkSoft);
    paint(headingLine_, pal.inkSoft);
}

void HomeMenu::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

bool HomeMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) relayout();
    // ShowToParent and HideToParent arrive when the strip itself is shown or hidden, even while
    // its parent is not visible. A plain Show event would not come inside a hidden slot, so a
    // strip shown later could not open it.
    if (watched == banner_ &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        bannerSlot_->setVisible(!banner_->isHidden());
    return QWidget::eventFilter(watched, event);
}

// Sizes come from the screen's own width, centring from the viewport's. At 1280 for both, the
// column is 1100 wide and x is 90. With a heading of height H the cards start at 22 + H + 20 and
// follow every 106 pixels; ten of them and the bottom margin end at 1188 + H.
void HomeMenu::relayout() {
    const HomeLayout l = HomeLayout::forWidth(width());
    layout_ = l;
    titleBadge_->setVisible(l.showBadge);
    titleGap_->setVisible(l.showBadge);
    version_->setVisible(l.showVersion);

    // The fonts go in first because the key for the heights is read back from the two labels.
    headingText_->setFont(poppins(l.headingSize, 800));
    headingLine_->setFont(baseFont(l.lineSize));

    const int viewportW = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : width();
    const double cw = l.contentWidth;
    const double x = std::max(0.0, (viewportW - cw) / 2);
    double y = l.topMargin;
    const HeadingHeights h = headingHeights(
        {int(cw), headingText_->font(), headingText_->alignment(), headingLine_->font()});
    const int textH = h.textHeight;
    headingText_->setGeometry(0, 0, int(cw), textH);
    const int lineH = h.lineHeight;
    headingLine_->setGeometry(0, textH + 6, int(cw), lineH);
    heading_->setGeometry(int(x), int(y), int(cw), textH + 6 + lineH);
    y += heading_->height() + l.headingGap;
    for (ZmCard* card : cards_) {
        card->setGeometry(int(x), int(y), int(cw), int(l.cardHeight));
        y += l.cardHeight + l.cardGap;
    }
    // Takes back the gap added after the last card, so the bottom margin begins at that card's
    // lower edge.
    y += l.bottomMargin - l.cardGap;
    content_->resize(viewportW, int(std::ceil(y)));
}

}  // namespace zm
