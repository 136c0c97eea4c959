/*
 * Shows the news list as a strip with one item at a time and opens an item's full text in a
 * dialog. A change of News::items() leads to rebuild(), which corrects the position, makes the
 * card when the first item comes and refills its labels; step() moves the position and takes the
 * same path. startWith() holds the news back until the page is shown, and the destructor stops
 * them only if this banner started them. The child widget pointers stay null until build() has
 * run, so code that uses them must come after it.
 */
#include "app/news/news_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_elided_label.h"
#include "app/ui/zm_text_block.h"
#include "app/widgets/lines_label.h"
#include "platform/plugins.h"

namespace zm {
namespace {

constexpr int kBadgeSize = 40;
constexpr int kDialogTextWidth = 520;

// A round badge in the brand gradient with the loudspeaker in white.
class NewsBadge : public QWidget {
public:
    explicit NewsBadge(QWidget* parent) : QWidget(parent) {
        setFixedSize(kBadgeSize, kBadgeSize);
        // Mouse events go to the widget underneath, so the badge does not swallow a tap meant for
        // the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The gradient is looked up on each paint, so a repaint is enough to follow a new palette.
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(ZmContext::zm(this).brand().over(box));
        p.drawEllipse(box);
        paintIcon(p, box, QStringLiteral("campaign"), Qt::white, kBadgeSize * 0.52);
    }
};

// The whole body of an item: plain text that can be selected and copied,
// wrapped inside words that are longer than the line (a pasted address), and
// as tall as it is until the window leaves less room; then it scrolls.
class NewsText : public QTextEdit {
public:
    NewsText(const QString& text, QWidget* parent) : QTextEdit(parent) {
        setObjectName(QStringLiteral("news_dialog_body"));
        setReadOnly(true);
        setAcceptRichText(false);
        // Markup in the server's text is shown as written, not interpreted.
        setPlainText(text);
        // Must follow setReadOnly, which puts its own interaction flags in place and would undo
        // these.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setFont(baseFont(15));
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        restyle();
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Measured on a copy, because a text width set on the live document would lay out the
        // visible text anew for each width the layout tries.
        const std::unique_ptr<QTextDocument> copy(document()->clone());
        copy->setDefaultFont(font());
        // At least 1: a negative text width means no wrapping to QTextDocument, and the height
        // would come out too small.
        copy->setTextWidth(std::max(1, width - 2 * frameWidth()));
        // Rounded up, since a text 40.2 high in 40 pixels would already need to scroll.
        return int(std::ceil(copy->size().height())) + 2 * frameWidth();
    }
    QSize sizeHint() const override {
        return QSize(kDialogTextWidth, heightForWidth(kDialogTextWidth));
    }
    QSize minimumSizeHint() const override {
        // Two lines at least; the rest scrolls.
        const int line = fontMetrics().lineSpacing();
        // A body of one line asks only for its own height, so no blank second line is forced on
        // it.
        return QSize(120, std::min(2 * line, heightForWidth(kDialogTextWidth)));
    }

private:
    void restyle() {
        const ZmPalette& pal = ZmContext::zm(this);
        // The selector names this object, so the rule does not reach the scroll bar. HexArgb keeps
        // the alpha; without it the selection would be painted solid.
        setStyleSheet(QStringLiteral("QTextEdit#news_dialog_body { background: transparent; "
                                     "border: none; padding: 0; color: %1; "
                                     "selection-background-color: %2; }")
                          .arg(QColor::fromRgba(pal.ink).name(QColor::HexArgb),
                               withOpacity(pal.accent, 0.3).name(QColor::HexArgb)));
    }
};

QToolButton* stepButton(const QString& key, const QString& icon, const QString& tip,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    // The button shows only an icon, so the tip also gives screen readers a name for it.
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    setThemedIcon(b, icon, 22, inkColour());
    return b;
}

}  // namespace

void openNewsLink(const QUrl& url) {
    // Without a launcher the click does nothing.
    if (platform::UrlLauncher* launcher = platform::PluginRegistry::instance().urlLauncher())
        launcher->launch(url, platform::UrlLauncher::Mode::ExternalApplication);
}

// The item is taken by value because a refresh can replace the list it came from while the dialog
// is open.
QCoro::Task<> showNewsDialog(QWidget* context, NewsItem item) {
    const std::optional<QUrl> link = item.linkUri();
    auto build = [item, link](AppDialog* dialog) -> QWidget* {
        const QString title = item.title.isEmpty() ? QStringLiteral("Yangilik") : item.title;
        auto* box = new ZmDialogBox(title, QString());
        box->setObjectName(QStringLiteral("news_dialog"));
        // As wide as the body asks (520), less in a narrow window.
        box->setMaximumWidth(QWIDGETSIZE_MAX);
        // The search takes the first ZmTextBlock in the box, so it runs before the body is added.
        // Plain format shows markup in a title as written.
        if (auto* heading = box->findChild<ZmTextBlock*>()) {
            heading->setObjectName(QStringLiteral("news_dialog_title"));
            heading->setTextFormat(Qt::PlainText);
        }
        if (!item.body.isEmpty()) box->body()->addWidget(new NewsText(item.body, box));
        if (link) {
            QPushButton* open = box->addAction(
                QStringLiteral("Batafsil"), true, [url = *link] { openNewsLink(url); },
                QStringLiteral("news_dialog_link"));
            setThemedIcon(open, QStringLiteral("open_in_new"), 18, Qt::white);
        }
        box->addAction(
            QStringLiteral("Yopish"), false, [dialog] { dialog->dismiss(); },
            QStringLiteral("news_dialog_close"));
        return box;
    };
    auto task = showAppDialogValue(build, context, true, DialogTransition::Fade);
    co_await std::move(task);
}

NewsBanner::NewsBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("news_banner_slot"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The notifier is never deleted; naming this as the context ends the connection together with
    // the banner.
    connect(News::notifier(), &NewsNotifier::itemsChanged, this, [this] { rebuild(); });
    // A list that was there before this banner sends no signal for it, so the first fill is done
    // by hand.
    rebuild();
}

void NewsBanner::build() {
    // Made with the first item: the home screen's first frame does not wait
    // for a card that most starts do not show yet.
    card_ = new ZmCard(this);
    card_->setObjectName(QStringLiteral("news_banner"));
    card_->setPadding(QMargins(14, 10, 10, 10));
    card_->setRadius(18);
    auto* inside = new QWidget(card_);
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new NewsBadge(inside), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_ = new ZmElidedLabel(QString(), inside);
    title_->setObjectName(QStringLiteral("news_title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(baseFont(15, 800));
    // Ignored lets the label become narrower than its text, so a long title is shortened and does
    // not widen the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title_);
    body_ = new LinesLabel(
        13.5, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); }, inside);
    body_->setObjectName(QStringLiteral("news_body"));
    body_->setMaxLines(2);
    texts->addWidget(body_);
    row->addLayout(texts, 1);

    link_ = new QPushButton(QStringLiteral("Batafsil"), inside);
    link_->setObjectName(QStringLiteral("news_link_btn"));
    link_->setProperty("zmVariant", "text");
    link_->setCursor(Qt::PointingHandCursor);
    link_->setLayoutDirection(Qt::RightToLeft);  // the icon after the word
    setThemedIcon(link_, QStringLiteral("open_in_new"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    // The item is looked up at the click and not captured, because build() runs once while the
    // item shown keeps changing.
    connect(link_, &QPushButton::clicked, this, [this] {
        const QList<NewsItem>& items = News::items();
        if (position_ < items.size())
            if (const std::optional<QUrl> url = items[position_].linkUri()) openNewsLink(*url);
    });
    row->addWidget(link_, 0, Qt::AlignVCenter);

    prev_ = stepButton(QStringLiteral("news_prev"), QStringLiteral("chevron_left"),
                       QStringLiteral("Oldingi yangilik"), inside);
    connect(prev_, &QToolButton::clicked, this, [this] { step(-1); });
    row->addWidget(prev_, 0, Qt::AlignVCenter);
    pos_ = new QLabel(inside);
    pos_->setObjectName(QStringLiteral("news_pos"));
    pos_->setTextFormat(Qt::PlainText);
    pos_->setFont(baseFont(13, 600));
    pos_->setAlignment(Qt::AlignCenter);
    row->addWidget(pos_, 0, Qt::AlignVCenter);
    next_ = stepButton(QStringLiteral("news_next"), QStringLiteral("chevron_right"),
                       QStringLiteral("Keyingi yangilik"), inside);
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    row->addWidget(next_, 0, Qt::AlignVCenter);

    card_->setChild(inside);
    card_->setOnTap([this] { openDialog(); });
    layout()->addWidget(card_);

    // Connected here and not in the constructor, because restyle() uses labels that exist only
    // from this point on.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    restyle();
}

NewsBanner::~NewsBanner() {
    // The news state is shared by the whole process, so a banner that did not start the refresh
    // leaves it running.
    if (started_) News::stop();
}

void NewsBanner::startWith(QWidget* page) {
    if (started_ || !page) return;
    // A page that is already visible has had its show event, and waiting for another could take
    // until it is hidden and shown again.
    if (page->isVisible()) {
        start();
        return;
    }
    page_ = page;
    page->installEventFilter(this);
}

void NewsBanner::start() {
    if (started_) return;
    started_ = true;
    // One show is enough. page_ is a QPointer and reads as null once the page is destroyed, and Qt
    // allows a filter to be removed while it is being called.
    if (page_) page_->removeEventFilter(this);
    News::start();
}

bool NewsBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Show) start();
    // The event is only watched: the base class lets it pass, so the page still receives it.
    return QWidget::eventFilter(watched, event);
}

void NewsBanner::step(int by) {
    const qsizetype n = News::items().size();
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, hence the added n. With 3 items, a
    // step of -1 from 0 gives -1, then 2, the last item; +1 from 2 gives 0.
    position_ = int(((position_ + by) % n + n) % n);
    rebuild();
}

QCoro::Task<> NewsBanner::openDialog() {
    const QList<NewsItem>& items = News::items();
    if (position_ >= items.size()) co_return;
    auto task = showNewsDialog(this, items[position_]);
    co_await std::move(task);
}

void NewsBanner::rebuild() {
    const QList<NewsItem>& items = News::items();
    // The position is kept while it fits, whichever item now stands there: at position 2 a list of
    // 5 leaves it alone, and a list of 2 sets it back to 0.
    if (position_ >= items.size()) position_ = 0;
    if (!items.isEmpty() && !card_) build();
    setVisible(!items.isEmpty());
    // The hidden card keeps its old texts; the next item to come overwrites them.
    if (items.isEmpty()) return;
    const NewsItem& item = items[position_];
    title_->setText(item.title.isEmpty() ? QStringLiteral("Platforma yangiligi") : item.title);
    // Two lines of the body as one run of text; the dialog keeps its breaks.
    body_->setText(item.body.simplified());
    body_->setVisible(!item.body.isEmpty());
    link_->setVisible(item.linkUri().has_value());
    const bool several = items.size() >= 2;
    prev_->setVisible(several);
    pos_->setVisible(several);
    next_->setVisible(several);
    // position_ counts from 0, so the first of three items reads "1/3".
    pos_->setText(QStringLiteral("%1/%2").arg(position_ + 1).arg(items.size()));
    card_->setAccessibleName(title_->text());
}

void NewsBanner::restyle() {
    const ZmPalette& pal = ZmContext::zm(this);
    // The cast gives both entries one type, which the braced list needs. The body is not among
    // them, as it received its colour function when it was made.
    for (QLabel* label : {static_cast<QLabel*>(title_), pos_}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(label == title_ ? pal.ink : pal.inkSoft));
        label->setPalette(p);
    }
}

}  // namespace zm
