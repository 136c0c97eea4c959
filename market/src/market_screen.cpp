/*
 * Shows the catalog as a searchable grid of cards, a page for an entry with its screenshots, and
 * the pictures both need. OrbanelMarketScreen holds the shared state, keyed by entry id: installed
 * programs, progress, errors and unseen videos. Changes go through setState, which refreshes the
 * grid and then emits revChanged, on which cards, buttons and open pages redraw themselves. load()
 * fills that state; run() and install() change it after a tap. Pictures pass through
 * loadMarketImage and one shared cache. Coroutines can outlive the widget that started them, so a
 * QPointer is checked before its members are touched again.
 */
#include "market/src/market_screen.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <vector>

#include "app/net/http_client.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_elided_label.h"
#include "app/ui/zm_max_width.h"
#include "app/ui/zm_pill.h"
#include "app/ui/zm_search_decoration.h"
#include "app/utils/user_error.h"
#include "app/widgets/zm_spinner.h"
#include "market/src/card_column.h"
#include "market/src/catalog.h"
#include "market/src/market_os.h"
#include "market/src/market_texts.h"
#include "market/src/new_badge.h"
#include "market/src/video_models.h"
#include "market/src/video_screen.h"
#include "platform/plugins.h"

namespace zm {

namespace {

constexpr QRgb kMarketFrom = 0xFF4F46E5;  // indigo
constexpr QRgb kMarketTo = 0xFF7C3AED;    // violet
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kPlayRed = 0xFFE53935;

// One cache for the whole process, keyed by the source string exactly as the catalog gives it.
// Entries stay until clearMarketImagesForTesting() empties it, so a picture shown once appears at
// once on the next card or page.
QHash<QString, QImage>& imageCache() {
    static QHash<QString, QImage> cache;
    return cache;
}

QImage decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, so a photo saved sideways is shown upright.
    reader.setAutoTransform(true);
    // A picture of the market is never larger than a big screenshot.
    const QSize size = reader.size();
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // allocated: 8000 x 5000 still passes, 8000 x 5001 does not. The product is taken in 64 bits
    // because two int sides could overflow. The null image returned here counts as a failed load
    // for the callers.
    if (size.isValid() && qint64(size.width()) * size.height() > 40'000'000) return {};
    return reader.read();
}

QLabel* textLabel(const QString& text, QWidget* parent, int pixelSize = 14, bool bold = false) {
    auto* label = new QLabel(text, parent);
    // Names, taglines and descriptions come from the catalog; as plain text, a "<b>" in them is
    // shown as written instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

void colourLabel(QLabel* label, std::function<QColor(const ZmPalette&)> colour) {
    // The colour is worked out anew on each palette change, so a switch of theme reaches labels
    // that already exist. Only WindowText is replaced; the other palette roles stay as they were.
    auto apply = [label, colour] {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour(ZmContext::zm(label)));
        label->setPalette(pal);
    };
    apply();
    // The label is the connection's context object, so the connection ends with the label and the
    // captured pointer is not used after that.
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, label, apply);
}

QLabel* mutedLabel(const QString& text, QWidget* parent, int pixelSize = 13) {
    QLabel* label = textLabel(text, parent, pixelSize);
    colourLabel(label, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
    return label;
}

QLabel* iconLabel(const QString& icon, int size, IconColour colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    setThemedIcon(label, icon, size, std::move(colour));
    return label;
}

IconColour fixedColour(QColor c) {
    return [c](const ZmPalette&) { return c; };
}

// The picture widget behind marketImage.
class MarketImageView : public QWidget {
public:
    MarketImageView(QString source, bool cover, std::optional<int> w, std::optional<int> h,
                    QWidget* fallback, QWidget* parent)
        : QWidget(parent), source_(std::move(source)), cover_(cover), fallback_(fallback) {
        // Both sides given fix the whole size, a height alone leaves the width to the layout, and
        // a width alone is ignored.
        if (w && h)
            setFixedSize(*w, *h);
        else if (h)
            setFixedHeight(*h);
        if (fallback_) {
            // Taking the fallback as a child hands over its ownership and lays it over this
            // widget, where it hides the empty picture area until set() hides it.
            fallback_->setParent(this);
            fallback_->show();
        }
        // A cached picture is set before the constructor returns, when onLoaded cannot have been
        // assigned yet. An owner that needs the picture's size must therefore also check loaded()
        // itself, as ShotPicture does through setPictureHeight().
        if (std::optional<QImage> kept = cachedMarketImage(source_)) {
            set(*kept);
        } else {
            start();
        }
    }
    bool loaded() const { return !image_.isNull(); }
    const QImage& image() const { return image_; }
    // Called once the picture is there (the strip sizes its pictures then).
    std::function<void()> onLoaded;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (fallback_) fallback_->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (image_.isNull()) {
            // The faint fill marks the place of a picture still loading or failed; with a fallback
            // that widget is seen instead.
            if (!fallback_) p.fillRect(rect(), withOpacity(ZmContext::zm(this).inkFaint, 0.12));
            return;
        }
        const QSizeF s = image_.size();
        // A 400 x 200 picture in a 100 x 100 box becomes 200 x 100 when covering, starting at x =
        // -50 with both sides cut off, and 100 x 50 when fitting, starting at y = 25.
        QSizeF target =
            s.scaled(size(), cover_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        const QRectF r((width() - target.width()) / 2, (height() - target.height()) / 2,
                       target.width(), target.height());
        p.setClipRect(rect());
        p.drawImage(r, image_);
    }

private:
    QCoro::Task<void> startTask() {
        // The widget may be deleted while the picture loads. The QPointer lives in the coroutine's
        // frame and turns null then, so the result is dropped instead of being written to a dead
        // object.
        QPointer<MarketImageView> self(this);
        auto loading = loadMarketImage(source_);
        const QImage image = co_await std::move(loading);
        // A failed load changes nothing: the fallback or the faint fill stays, and onLoaded is not
        // called.
        if (self && !image.isNull()) self->set(image);
    }
    // The returned task is dropped on purpose of fire and forget: a QCoro task starts at once and
    // runs on without its handle.
    void start() { startTask(); }
    void set(const QImage& image) {
        image_ = image;
        if (fallback_) fallback_->hide();
        update();
        if (onLoaded) onLoaded();
    }

    QString source_;
    bool cover_;
    QWidget* fallback_;
    QImage image_;
};

// A thin bar over the stage's text; the bar runs without a value while the
// fraction is 0.
class ProgressLine : public QWidget {
public:
    explicit ProgressLine(QWidget* parent) : QWidget(parent) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        bar_ = new QProgressBar(this);
        bar_->setTextVisible(false);
        bar_->setFixedHeight(5);
        col->addWidget(bar_);
        stage_ = mutedLabel({}, this, 12);
        col->addWidget(stage_);
        // Hidden until set() receives a value, so an idle card keeps no room for it.
        hide();
    }
    void set(const std::optional<MarketProgress>& progress) {
        // No value means nothing is running for this entry and takes the whole line away, bar and
        // text alike.
        setVisible(progress.has_value());
        if (!progress) return;
        if (progress->first > 0) {
            // The fraction is shown in thousandths, so 0.256 becomes 256 of 1000. The range is set
            // again each time because the branch below may have changed it; fractions outside 0 to
            // 1 are clamped first.
            bar_->setRange(0, 1000);
            bar_->setValue(int(std::lround(std::clamp(progress->first, 0.0, 1.0) * 1000)));
        } else {
            // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, for a stage
            // that has not reported a fraction yet.
            bar_->setRange(0, 0);
        }
        // The second half of the progress pair is a text key such as "verify", not a text to show.
        stage_->setText(marketText(progress->second));
    }

private:
    QProgressBar* bar_;
    QLabel* stage_;
};

// The button and its label, enabling and look for the entry's action.
void applyButton(QPushButton* b, const MarketAction& action, bool busy, bool compact) {
    const QString& kind = action.kind;
    // "none" is shown exactly like "soon": same label, and disabled.
    const bool soon = kind == QLatin1String("soon") || kind == QLatin1String("none");
    b->setText(marketText(soon ? QStringLiteral("soon") : kind));
    // While an install runs its button is disabled, which keeps a second tap from starting the
    // same install again.
    b->setEnabled(!busy && !soon && kind != QLatin1String("self"));
    const bool tonal = kind == QLatin1String("open") || kind == QLatin1String("self");
    const ZmVariant variant = tonal ? ZmVariant::outlined : ZmVariant::filled;
    // This runs on every revision, also for each progress report, so the variant is set only when
    // it really changes.
    if (zmVariantOf(b) != variant) setZmVariant(b, variant);
    b->setMinimumWidth(compact ? 0 : 160);
}

// The rounded gradient square of the market's sign.
class MarketSign : public QWidget {
public:
    explicit MarketSign(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(kMarketFrom));
        g.setColorAt(1, QColor::fromRgba(kMarketTo));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 9, 9);
        paintIcon(p, rect(), QStringLiteral("storefront"), Qt::white, 20);
    }
};

// The banner in the market's gradient.
class Hero : public QWidget {
public:
    explicit Hero(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 22, 24, 22);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        auto* big = textLabel(marketText(QStringLiteral("hero1")), this, 22, true);
        auto* line = textLabel(marketText(QStringLiteral("hero2")), this, 14);
        for (QLabel* l : {big, line}) {
            l->setWordWrap(true);
            l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        }
        texts->addWidget(big);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        auto* grid = new QLabel(this);
        grid->setPixmap(zmIcon(QStringLiteral("apps"), QColor(255, 255, 255, 200), 64).pixmap(64));
        grid->setFixedSize(64, 64);
        row->addWidget(grid, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(kMarketFrom));
        g.setColorAt(1, QColor::fromRgba(kMarketTo));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 20, 20);
    }
};

// The red play square of the guide-video entry, with its amber count.
class PlaySquare : public QWidget {
public:
    explicit PlaySquare(QWidget* parent) : QWidget(parent) { setFixedSize(52, 52); }
    void setCount(int n) {
        n_ = n;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 46 px square sits at the bottom left of the 52 px widget. That leaves 6 px above and
        // to the right, into which the count, from x 30 to 52 and y 0 to 18, sticks out without
        // being cut off.
        const QRectF box(0, 6, 46, 46);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kPlayRed));
        p.drawRoundedRect(box, 12, 12);
        paintIcon(p, box, QStringLiteral("play_arrow"), Qt::white, 30);
        // Zero draws the bare square.
        if (n_ <= 0) return;
        const QRectF badge(30, 0, 22, 18);
        p.setBrush(QColor::fromRgba(kAmber));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawRoundedRect(badge, 9, 9);
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // 99 is still written out; from 100 on it reads "99+", which keeps the text within the 22
        // px badge.
        p.drawText(badge, Qt::AlignCenter, n_ > 99 ? QStringLiteral("99+") : QString::number(n_));
    }

private:
    int n_ = 0;
};

// A picture of the strip that opens the viewer when tapped.
class ShotPicture : public QWidget {
public:
    ShotPicture(const QString& source, int height, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        view_ = new MarketImageView(source, false, std::nullopt, std::nullopt, nullptr, this);
        // The real proportions are known only once the picture is there, so the width is worked
        // out again at the height then in force. The view is a child of this widget, so the
        // captured pointer lives as long as the callback.
        view_->onLoaded = [this] { setPictureHeight(height_); };
        setPictureHeight(height);
    }
    void setPictureHeight(int h) {
        height_ = h;
        int w = 190;
        if (view_->loaded() && view_->image().height() > 0)
            w = int(std::lround(double(view_->image().width()) * h / view_->image().height()));
        setFixedSize(w, h);
        view_->setGeometry(rect());
    }
    bool loaded() const { return view_->loaded(); }

protected:
    // Nothing to draw here: the child view covers the whole area.
    void paintEvent(QPaintEvent*) override {}
    void resizeEvent(QResizeEvent*) override {
        // Rounded corners: the picture is clipped by a rounded mask.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        // The mask also cuts the child view, which a clip in this widget's own painter would not
        // do.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        view_->setGeometry(rect());
    }
    // Screen coordinates are used because the strip scrolls under the pointer. Measured within the
    // picture, a drag that carries the picture along would look like no movement and open the
    // viewer. The view inside does not handle the mouse, so its presses arrive here.
    void mousePressEvent(QMouseEvent* e) override { pressAt_ = e->globalPosition(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A drag of the strip is no tap.
        if ((e->globalPosition() - pressAt_).manhattanLength() < 8 && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
    MarketImageView* view_;
    int height_;
    QPointF pressAt_;
};

// The whole picture, fitted; the wheel zooms about the pointer and a drag
// pans; a double click fits it again.
class ZoomView : public QWidget {
public:
    explicit ZoomView(QString source, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("shot_viewer"));
        setCursor(Qt::OpenHandCursor);
        // A picture already seen in the strip comes from the cache and is there on the first
        // paint; otherwise the view stays black until it is loaded.
        if (std::optional<QImage> kept = cachedMarketImage(source))
            image_ = *kept;
        else
            load(std::move(source));
    }
    double zoom() const { return zoom_; }
    void zoomBy(double factor, QPointF about) {
        // Zoom 1 is the fitted picture, so it can never become smaller than that, nor larger than
        // eight times.
        const double z = std::clamp(zoom_ * factor, 1.0, 8.0);
        // Keep the point under the pointer in place.
        const QPointF c = rect().center();
        // offset_ is the distance of the picture's centre from the view's centre. With the pointer
        // 100 px right of the centre and a zoom from 1 to 2, the offset goes from 0 to 100 - 100 *
        // 2 = -100, and the point that was 100 px out now lies at 200 - 100 = 100 again. The old
        // zoom_ is needed here, so it is replaced only afterwards.
        offset_ = about - c - (about - c - offset_) * (z / zoom_);
        zoom_ = z;
        // Back at the fitted size the picture is centred again; otherwise an earlier pan would
        // leave it off centre, where dragging can no longer move it.
        if (zoom_ == 1.0) offset_ = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (image_.isNull()) return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fit = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio) * zoom_;
        const QPointF c = QPointF(rect().center()) + offset_;
        p.drawImage(
            QRectF(c.x() - fit.width() / 2, c.y() - fit.height() / 2, fit.width(), fit.height()),
            image_);
    }
    void wheelEvent(QWheelEvent* e) override {
        // One usual wheel notch is 120 units, and 1.0015 to the power of 120 is about 1.2.
        // Scrolling back by the same amount gives the inverse factor, and the small steps of a
        // touchpad add up to the same zoom.
        zoomBy(std::pow(1.0015, e->angleDelta().y()), e->position());
    }
    void mousePressEvent(QMouseEvent* e) override { last_ = e->position(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Mouse tracking is not turned on, so moves arrive only while a button is held. At the
        // fitted size there is nothing to pan, but last_ is still followed so that a later pan
        // starts without a jump.
        if (zoom_ > 1.0) offset_ += e->position() - last_;
        last_ = e->position();
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        zoom_ = 1;
        offset_ = {};
        update();
    }

private:
    // The source is taken by value because the coroutine may continue long after its caller has
    // returned; a reference could dangle by then.
    QCoro::Task<void> loadTask(QString source) {
        QPointer<ZoomView> self(this);
        auto loading = loadMarketImage(source);
        const QImage image = co_await std::move(loading);
        if (self) {
            self->image_ = image;
            self->update();
        }
    }
    void load(QString source) { loadTask(std::move(source)); }
    QImage image_;
    double zoom_ = 1;
    QPointF offset_, last_;
};

QWidget* badgeChip(const QString& icon, const QString& text, QWidget* parent) {
    auto* chip = new QWidget(parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(iconLabel(icon, 15, inkSoftColour(), chip));
    row->addWidget(mutedLabel(text, chip, 12));
    return chip;
}

QLabel* errorLabel(QWidget* parent) {
    QLabel* label = textLabel({}, parent, 13);
    label->setWordWrap(true);
    colourLabel(label, [](const ZmPalette& p) { return QColor::fromRgba(p.danger); });
    // Hidden from the start; the owner shows it when its entry has an error.
    label->hide();
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    return textLabel(text, parent, 17, true);
}

}  // namespace

// ---------------------------------------------------------------- pictures

QCoro::Task<QImage> loadMarketImage(QString source) {
    // A hit returns without suspending, so no request is made for a picture that is already known.
    if (auto it = imageCache().find(source); it != imageCache().end()) co_return *it;
    QImage image;
    if (source.startsWith(QLatin1String("asset:"))) {
        // Bundled pictures are read from the program's resources: "asset:a.png" loses its first 6
        // characters and becomes ":/market/a.png".
        QImageReader reader(QStringLiteral(":/market/") + source.mid(6));
        image = reader.read();
    } else {
        net::HttpRequest request;
        request.url = QUrl(source, QUrl::StrictMode);
        // Both limits keep a slow or huge answer from holding a picture up: 20 seconds in all and
        // a body of at most 16 MiB.
        request.timeouts.total = std::chrono::seconds(20);
        request.maxBodyBytes = 16 * 1024 * 1024;
        // An address that is malformed or that isAllowedUrl() refuses is not requested; the image
        // stays null, the same result as a failed download.
        if (request.url.isValid() && net::isAllowedUrl(request.url)) {
            const net::HttpResponse response = co_await net::send(std::move(request));
            if (response.ok() && response.status == 200) image = decode(response.body);
        }
    }
    // Only successes are kept, so a picture that failed because the computer was offline is tried
    // again the next time a widget asks for it.
    if (!image.isNull()) imageCache().insert(source, image);
    co_return image;
}

std::optional<QImage> cachedMarketImage(const QString& source) {
    if (auto it = imageCache().find(source); it != imageCache().end()) return *it;
    return std::nullopt;
}

void clearMarketImagesForTesting() {
    imageCache().clear();
}

QWidget* marketImage(const QString& source, bool cover, std::optional<int> width,
                     std::optional<int> height, QWidget* fallback, QWidget* parent) {
    return new MarketImageView(source, cover, width, height, fallback, parent);
}

// ---------------------------------------------------------------- icon

QString AppIcon::letterOf(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    // The first letter is cut at a grapheme boundary, not after one QChar, so an emoji or a letter
    // with a combining accent stays whole. A blank name was answered with an empty string above.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

AppIcon::AppIcon(const MarketApp& app, int size, bool isNew, QWidget* parent)
    : QWidget(parent), app_(app), size_(size), new_(isNew), letter_(letterOf(app.name)) {
    setIconSize(size);
    if (app_.icon && !app_.icon->isEmpty()) {
        if (std::optional<QImage> kept = cachedMarketImage(*app_.icon)) {
            picture_ = *kept;
        } else {
            QPointer<AppIcon> self(this);
            // The pointer and the source are passed as parameters, not captured. Parameters are
            // copied into the coroutine's frame, while captures live in the lambda object, which
            // is gone at the end of this statement although the coroutine may still be waiting.
            [](QPointer<AppIcon> self, QString source) -> QCoro::Task<void> {
                auto loading = loadMarketImage(source);
                const QImage image = co_await std::move(loading);
                // Without a picture the icon keeps its coloured square with the letter.
                if (self && !image.isNull()) {
                    self->picture_ = image;
                    self->update();
                }
            }(self, *app_.icon);
        }
    }
}

void AppIcon::setNew(bool isNew) {
    // Called on every revision, so an unchanged value must not cause a repaint.
    if (new_ == isNew) return;
    new_ = isNew;
    update();
}

void AppIcon::setIconSize(int size) {
    size_ = size;
    // Room at the top right for the "NEW" tag that sticks out.
    setFixedSize(size + 10, size + 8);
    update();
}

void AppIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 8, size_, size_);
    const double r = 0.24 * size_;
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    if (picture_.isNull()) {
        p.fillPath(path, QColor::fromRgba(app_.color));
        QFont f = font();
        f.setBold(true);
        // QFont needs a pixel size above 0, hence the lower bound for tiny icons. At size 58 the
        // letter is 27 px high: 0.46 * 58 = 26.68, rounded.
        f.setPixelSize(std::max(1, int(std::lround(0.46 * size_))));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, letter_);
    } else {
        // The clip to the rounded square is undone by restore(); left in force, it would cut off
        // the tag drawn below, which reaches outside the square.
        p.save();
        p.setClipPath(path);
        // The picture fills the square, and whatever is longer on one side is cut off evenly at
        // both ends.
        const QSizeF s = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2,
                           s.width(), s.height()),
                    picture_);
        p.restore();
    }
    if (!new_) return;
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(9);
    p.setFont(f);
    const QString tag = QStringLiteral("NEW");
    const double w = QFontMetricsF(f).horizontalAdvance(tag) + 10;
    // Aligned to the widget's right edge from y 1 to 16, so the tag's upper half stands above the
    // icon, which starts at y 8.
    const QRectF pill(width() - w, 1, w, 15);
    QLinearGradient g(pill.topLeft(), pill.topRight());
    g.setColorAt(0, QColor(0xEF, 0x44, 0x44));
    g.setColorAt(1, QColor(0xF9, 0x73, 0x16));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(pill, 7.5, 7.5);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, tag);
}

// ---------------------------------------------------------------- screen

OrbanelMarketScreen::OrbanelMarketScreen(QString appId, QString lang, QString catalogUrl, bool flag,
                                         QWidget* parent)
    : QWidget(parent),
      appId_(std::move(appId)),
      lang_(std::move(lang)),
      catalogUrl_(std::move(catalogUrl)),
      flag_(flag) {
    setObjectName(QStringLiteral("OrbanelMarketScreen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QLabel* title = nullptr;
    QWidget* bar = makeScreenAppBar(this, t(QStringLiteral("title")), &title);
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    // The sign goes directly before the title, at whatever place the bar's builder gave it. The
    // cast relies on that bar having a QHBoxLayout.
    barRow->insertWidget(barRow->indexOf(title), new MarketSign(bar));
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("market_refresh"));
    refresh_->setToolTip(t(QStringLiteral("reload")));
    refresh_->setIconSize(QSize(22, 22));
    setThemedIcon(refresh_, QStringLiteral("refresh"), 22, inkColour());
    connect(refresh_, &QToolButton::clicked, this, [this] {
        // One load at a time: a tap during a load is ignored, in addition to the button being
        // disabled by refresh().
        if (!loading_) load();
    });
    barRow->addWidget(refresh_);
    col->addWidget(bar);

    body_ = new QStackedWidget(this);
    // The order of adding counts: refresh() chooses page 0, this spinner, while loading, and page
    // 1, the list, otherwise.
    auto* waiting = new QWidget(body_);
    auto* waitCol = new QVBoxLayout(waiting);
    waitCol->addWidget(new ZmSpinner(waiting), 0, Qt::AlignCenter);
    body_->addWidget(waiting);

    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("market_list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // CardColumn gets the function itself, so it can work out columns and card width again
    // whenever its own width changes.
    column_ = new CardColumn(&marketFlow, 14);
    column_->setPadding(14, 32, 16);

    offline_ = new QWidget;
    auto* offRow = new QHBoxLayout(offline_);
    offRow->setContentsMargins(0, 0, 0, 0);
    offRow->addWidget(iconLabel(QStringLiteral("cloud_off"), 18, inkSoftColour(), offline_));
    QLabel* offText = mutedLabel(t(QStringLiteral("offline")), offline_);
    offText->setObjectName(QStringLiteral("market_offline"));
    offText->setWordWrap(true);
    offRow->addWidget(offText, 1);
    offline_->hide();
    // The widgets above the cards are stacked in the order they are added: offline note, search,
    // banner, guide entry, "nothing found". Hidden ones are switched by refresh().
    column_->addTop(offline_);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("market_search"));
    clear_ = new QToolButton;
    clear_->setObjectName(QStringLiteral("market_search_clear"));
    clear_->setIconSize(QSize(18, 18));
    setThemedIcon(clear_, QStringLiteral("close"), 18, inkSoftColour());
    clear_->setCursor(Qt::PointingHandCursor);
    zmSearchDecoration(search_, t(QStringLiteral("search")), clear_);
    clear_->hide();
    // Clearing the field emits textChanged, so the connection below resets the query; no separate
    // handling is needed.
    connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { setState([&] { query_ = text; }); });
    column_->addTop(search_);
    column_->addTop(hero());
    // The same kind of entry as on an app's page, here for the program itself.
    guide_ = guideButton(appId_, nullptr);
    column_->addTop(guide_);
    none_ = mutedLabel(t(QStringLiteral("none")), nullptr, 15);
    none_->setObjectName(QStringLiteral("market_none"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setMinimumHeight(80);
    none_->hide();
    column_->addTop(none_);

    scroll_->setWidget(new ZmMaxWidth(1240, column_));
    scroll_->widget()->setAutoFillBackground(false);
    body_->addWidget(scroll_);
    col->addWidget(body_, 1);
    // Brings the fresh widgets in line with the initial state. load() follows last because it runs
    // at once up to its first wait and calls setState, which needs all the widgets above.
    refresh();
    load();
}

OrbanelMarketScreen::~OrbanelMarketScreen() = default;

QString OrbanelMarketScreen::t(const QString& key) const {
    return marketText(key);
}

CardFlow OrbanelMarketScreen::flowNow() const {
    return marketFlow(scroll_->viewport()->width());
}

void OrbanelMarketScreen::setState(const std::function<void()>& change) {
    // The order matters: the state is changed first, then the cards are brought up to date, and
    // only then are the listeners told, so that they read finished state. The change must not
    // delete the screen, since members are used after it.
    change();
    ++rev_;
    refresh();
    Q_EMIT revChanged(rev_);
}

MarketAction OrbanelMarketScreen::actionFor(const MarketApp& app) const {
    return marketActionFor(app, appId_, installed_, schemeOk_);
}

QPushButton* OrbanelMarketScreen::button(const MarketApp& app, bool compact, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("market_action_") + app.id);
    b->setCursor(Qt::PointingHandCursor);
    // The id is kept instead of the entry, because a reload replaces apps_ and would leave a
    // reference to an old element behind.
    const QString id = app.id;
    auto apply = [this, b, id, compact] {
        // The entry is looked up by id on each revision, so the button follows a reloaded catalog.
        // If the entry is gone from it, the button keeps its last look and a tap finds nothing to
        // run.
        for (const MarketApp& a : apps_)
            if (a.id == id) {
                applyButton(b, actionFor(a), progress_.contains(id), compact);
                return;
            }
    };
    // Set from the entry at hand first, so the button is right before any revision comes.
    applyButton(b, actionFor(app), progress_.contains(id), compact);
    // The button is the context of the connection. An app page may be closed long before the
    // market, and its button's connection then ends with it.
    connect(this, &OrbanelMarketScreen::revChanged, b, apply);
    connect(b, &QPushButton::clicked, this, [this, id] {
        for (const MarketApp& a : apps_)
            if (a.id == id) {
                // run() takes the entry by value, so its copy survives a reload that replaces
                // apps_ during the wait.
                run(a);
                return;
            }
    });
    return b;
}

QWidget* OrbanelMarketScreen::downloads(const MarketApp& app, QWidget* parent) {
    // Null when the count is unknown or not positive; callers must check before adding the line to
    // a layout.
    if (!app.downloads || *app.downloads <= 0) return nullptr;
    auto* line =
        badgeChip(QStringLiteral("download"),
                  groupDigits(*app.downloads) + QLatin1Char(' ') + t("downloaded"), parent);
    line->setObjectName(QStringLiteral("market_downloads_") + app.id);
    return line;
}

QWidget* OrbanelMarketScreen::badges(const MarketApp& app, QWidget* parent) {
    // Both lists are paired by index with platformOrder(), so the three must have the same order
    // and length.
    static const QStringList icons{QStringLiteral("desktop_windows"),
                                   QStringLiteral("phone_android"), QStringLiteral("language"),
                                   QStringLiteral("send")};
    static const QStringList labels{QStringLiteral("desktop"), QStringLiteral("phone"),
                                    QStringLiteral("webp"), QStringLiteral("tg")};
    auto* box = new QWidget(parent);
    auto* flow = new FlowLayout(box, 10, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QStringList order = platformOrder();
    for (int i = 0; i < order.size(); ++i)
        if (app.target(order[i])) flow->addWidget(badgeChip(icons[i], t(labels[i]), box));
    if (QWidget* d = downloads(app, box)) flow->addWidget(d);
    return box;
}

QWidget* OrbanelMarketScreen::guideButton(const QString& appId, QWidget* parent) {
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("market_guide_") + appId);
    card->setPadding(QMargins(14, 12, 14, 12));
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* square = new PlaySquare(inside);
    row->addWidget(square);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(textLabel(t(QStringLiteral("guide")), inside, 15, true));
    auto* pill = new ZmPill(t(QStringLiteral("newv")), QColor::fromRgba(kAmber), inside);
    pill->setObjectName(QStringLiteral("market_guide_new_") + appId);
    titleRow->addWidget(pill);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    QLabel* sub = mutedLabel(t(QStringLiteral("guideSub")), inside);
    sub->setWordWrap(true);
    // Room for two lines of text and 2 px to spare: a line spacing of 17 gives 36. Longer
    // translations are cut instead of stretching the card.
    sub->setMaximumHeight(2 * sub->fontMetrics().lineSpacing() + 2);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(QStringLiteral("chevron_right"), 24, inkSoftColour(), inside));
    card->setChild(inside);
    // Reads the count from the screen each time. An id missing from unseen_ counts as 0, which
    // removes both the number on the square and the "new" pill.
    auto apply = [this, square, pill, appId] {
        const int n = unseen_.value(appId, 0);
        square->setCount(n);
        pill->setVisible(n > 0);
    };
    apply();
    connect(this, &OrbanelMarketScreen::revChanged, card, apply);
    card->setOnTap([this, appId] { openGuide(appId); });
    return card;
}

QWidget* OrbanelMarketScreen::hero() {
    auto* h = new Hero(nullptr);
    h->setObjectName(QStringLiteral("market_hero"));
    return h;
}

ZmCard* OrbanelMarketScreen::cardFor(const MarketApp& app) {
    auto* card = new ZmCard;
    card->setObjectName(QStringLiteral("market_card_") + app.id);
    card->setPadding(QMargins(16, 14, 16, 14));
    auto* inside = new QWidget;
    auto* col = new QVBoxLayout(inside);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // The tag is only a first value; the refresh further down sets it again once load() has found
    // out which entries are new.
    auto* icon = new AppIcon(app, 58, fresh_.contains(app.id), inside);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = new ZmElidedLabel(app.name, inside);
    QFont nf = name->font();
    nf.setPixelSize(16);
    nf.setBold(true);
    name->setFont(nf);
    texts->addWidget(name);
    QLabel* tagline = mutedLabel(app.tagline, inside);
    tagline->setWordWrap(true);
    tagline->setMaximumHeight(2 * tagline->fontMetrics().lineSpacing() + 2);
    texts->addWidget(tagline);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    col->addLayout(top);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(badges(app, inside), 1, Qt::AlignVCenter);
    actions->addWidget(button(app, true, inside), 0, Qt::AlignVCenter);
    col->addLayout(actions);
    auto* progress = new ProgressLine(inside);
    col->addWidget(progress);
    QLabel* error = errorLabel(inside);
    error->setObjectName(QStringLiteral("market_error_") + app.id);
    col->addWidget(error);
    card->setChild(inside);
    const QString id = app.id;
    // Everything on the card that can change without a change of the entry itself is set here;
    // names, badges and texts are built once, and refresh() builds a new card when the entry
    // differs. Only the id is captured, as apps_ may be replaced.
    auto apply = [this, icon, progress, error, id] {
        icon->setNew(fresh_.contains(id));
        progress->set(progress_.contains(id) ? std::optional(progress_.value(id)) : std::nullopt);
        error->setText(errors_.value(id));
        error->setVisible(errors_.contains(id));
    };
    apply();
    connect(this, &OrbanelMarketScreen::revChanged, card, [this, apply, progress, error] {
        // isHidden() tells what was asked of the widget itself, while isVisible() would also be
        // false whenever a parent is not on screen and so hide a real change.
        const bool before = progress->isHidden(), errBefore = error->isHidden();
        apply();
        // A line that comes or goes changes the card's height.
        if (before != progress->isHidden() || errBefore != error->isHidden()) column_->relayout();
    });
    card->setOnTap([this, id] {
        for (const MarketApp& a : apps_)
            if (a.id == id) openPage(a);
    });
    return card;
}

void OrbanelMarketScreen::refresh() {
    refresh_->setEnabled(!loading_);
    body_->setCurrentIndex(loading_ ? 0 : 1);
    offline_->setVisible(!online_ && !loading_);
    clear_->setVisible(!query_.isEmpty());
    QList<QWidget*> shown;
    for (const MarketApp& app : visible()) {
        // A reference into the map: assigning to it below stores the new card. An id seen for the
        // first time gets a null entry here and a card a few lines on.
        ZmCard*& card = cards_[app.id];
        // A reload that changed the entry gets a new card.
        if (card && !(cardApps_.value(app.id) == app)) {
            // Deletion waits for the event loop, so a handler of the old card that may still be
            // running is not left without its object.
            card->deleteLater();
            card = nullptr;
        }
        if (!card) {
            card = cardFor(app);
            cardApps_.insert(app.id, app);
        }
        // Cards that the search leaves out stay in cards_ and are used again when the query
        // changes, so typing does not rebuild them.
        shown.append(card);
    }
    // While loading, an empty list does not yet mean that nothing was found, so the note is held
    // back.
    const bool none = !loading_ && shown.isEmpty();
    // The grid is given the list only when its cards, their order or the note changed; revisions
    // for progress alone then cause no new layout.
    const bool changed = shown != column_->cards() || none_->isVisible() != none;
    none_->setVisible(none);
    if (changed) column_->setCards(shown);
}

void OrbanelMarketScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
}

QCoro::Task<void> OrbanelMarketScreen::load() {
    // From the first wait until the check of self below, only local variables are used. The screen
    // may be closed in between, so new steps here must not touch members.
    QPointer<OrbanelMarketScreen> self(this);
    // Shows the spinner and disables the refresh button until the closing setState.
    setState([&] { loading_ = true; });
    QList<MarketApp> apps;
    bool fromServer = false;
    QMap<QString, InstalledApp> installed;
    QSet<QString> schemeOk;
    QStringList fresh;
    QMap<QString, int> unseen;
    try {
        // Each task is made before it is awaited: GCC 12 may destroy the
        // temporaries of an await expression twice.
        auto catalog = MarketCatalog::load(catalogUrl_);
        auto loaded = co_await std::move(catalog);
        apps = loaded.first;
        fromServer = loaded.second;
        MarketOs& os = MarketOs::instance();
        auto asking = os.installed();
        installed = co_await std::move(asking);
        // The scheme questions run side by side and are awaited together.
        std::vector<std::pair<QString, QCoro::Task<bool>>> asks;
        for (const MarketApp& app : apps)
            if (app.scheme && !app.scheme->isEmpty() && !installed.contains(app.id))
                asks.emplace_back(app.id, os.schemeRegistered(*app.scheme));
        for (auto& [id, ask] : asks) {
            bool registered = false;
            // A question that fails counts as "not registered" and does not stop the remaining
            // ones. Without this inner try one bad answer would skip all the steps that follow.
            try {
                registered = co_await std::move(ask);
            } catch (...) {
            }
            if (registered) schemeOk.insert(id);
        }
        // The new ids are asked for before the entries are marked as seen; the other way round the
        // "NEW" tags would be lost on the very visit that should show them.
        auto newIds = MarketNew::newIds(apps);
        fresh = co_await std::move(newIds);
        auto marking = MarketNew::markSeen(apps);
        co_await std::move(marking);
        // Same order for the videos: count first, then mark, so that this visit still shows the
        // counts.
        auto counting = GuideApi::unseenByApp();
        unseen = co_await std::move(counting);
        GuideApi::markAllSeen();
    } catch (...) {
        // Each step answers a fallback of its own; a failure here leaves
        // what was loaded so far.
    }
    // The screen was closed during the wait; the results have nowhere to go.
    if (!self) co_return;
    // A catalog that was not loaded at all is the built-in one.
    if (apps.isEmpty()) apps = MarketCatalog::bundled();
    // All results are put in place in one step, so listeners never see new entries with an old
    // list of installed programs.
    setState([&] {
        apps_ = apps;
        installed_ = installed;
        // Schemes and new ids are added to the earlier ones, not replaced. The first load marks
        // the entries as seen, so a reload would otherwise take away tags the user has just been
        // shown. installed_ and unseen_ are replaced as a whole.
        for (const QString& id : schemeOk) schemeOk_.insert(id);
        for (const QString& id : fresh) fresh_.insert(id);
        unseen_ = unseen;
        online_ = fromServer;
        loading_ = false;
    });
}

QCoro::Task<void> OrbanelMarketScreen::run(MarketApp app) {
    QPointer<OrbanelMarketScreen> self(this);
    // The action is worked out at the moment of the tap from the current state, not taken from the
    // button's label.
    const MarketAction action = actionFor(app);
    // A new attempt removes the error of the last one.
    setState([&] { errors_.remove(app.id); });
    platform::UrlLauncher* launcher = platform::PluginRegistry::instance().urlLauncher();
    if (action.kind == QLatin1String("open")) {
        bool ok = true;
        if (installed_.contains(app.id)) {
            try {
                auto starting = MarketOs::instance().launch(installed_.value(app.id));
                co_await std::move(starting);
            } catch (...) {
                ok = false;
            }
        } else if (app.scheme && !app.scheme->isEmpty()) {
            const QUrl url(*app.scheme + QStringLiteral("://open"), QUrl::StrictMode);
            ok = url.isValid() && launcher &&
                 launcher->launch(url, platform::UrlLauncher::Mode::PlatformDefault);
        }
        // The launch may have been waited for, so the screen is checked again before the error is
        // written to it.
        if (!ok && self)
            self->setState([&] { self->errors_[app.id] = t(QStringLiteral("error")); });
    } else if (action.kind == QLatin1String("install") || action.kind == QLatin1String("update")) {
        // The target can be read without a check: marketActionFor() gives "install" and "update"
        // only together with the windows target.
        auto installing = install(app, *action.target);
        co_await std::move(installing);
    } else if (action.kind == QLatin1String("web") || action.kind == QLatin1String("telegram")) {
        // Only https addresses get here; a failure to open is not shown.
        if (launcher && action.target && action.target->url && isOpenableLink(*action.target->url))
            launcher->launch(QUrl(*action.target->url),
                             platform::UrlLauncher::Mode::ExternalApplication);
    }
}

QCoro::Task<void> OrbanelMarketScreen::install(MarketApp app, MarketTarget target) {
    QPointer<OrbanelMarketScreen> self(this);
    const QString id = app.id;
    // The entry in progress_ marks the program as busy. It disables the buttons, shows the bar
    // with fraction 0, so without a value, and has to be removed on success and failure alike.
    setState([&] { progress_[id] = {0.0, QStringLiteral("download")}; });
    std::optional<QString> failure;
    try {
        MarketOs& os = MarketOs::instance();
        // The installer may still report after the screen was closed, so the callback holds a
        // QPointer and then does nothing. Each report is a revision and redraws the bars on the
        // card and on an open page.
        MarketOs::Progress report = [self, id](double f, QString stage) {
            if (self) self->setState([&] { self->progress_[id] = {f, stage}; });
        };
        auto installing = os.install(app, target, std::move(report));
        const InstalledApp done = co_await std::move(installing);
        // With the screen gone the program stays installed, but it is not started any more.
        if (!self) co_return;
        // The progress goes and the installed program comes in one revision, so the button changes
        // straight from busy to "open" without offering "install" in between.
        setState([&] {
            progress_.remove(id);
            QMap<QString, InstalledApp> copy = installed_;
            copy.insert(id, done);
            installed_ = copy;
        });
        // Still inside the try: if the start fails, the error is shown although the program is
        // already listed as installed, and a tap on "open" can try again.
        auto starting = os.launch(done);
        co_await std::move(starting);
    } catch (const UserError& e) {
        // UserError carries a text meant for the user and is shown as it is; the two handlers
        // below replace other failures with a general text.
        failure = e.message();
    } catch (const MarketUnsupported&) {
        failure = marketText(QStringLiteral("notAvail"));
    } catch (...) {
        failure = marketText(QStringLiteral("error"));
    }
    if (failure && self)
        self->setState([&] {
            // Removing the progress enables the button again, so the user can repeat the attempt;
            // the error stays until then.
            self->progress_.remove(id);
            self->errors_[id] = *failure;
        });
}

void OrbanelMarketScreen::openGuide(const QString& appId) {
    // The id serves as the title when the catalog has no entry for it.
    QString name = appId;
    for (const MarketApp& app : apps_)
        if (app.id == appId) {
            name = app.name;
            break;
        }
    if (Navigator* nav = Navigator::of(this))
        nav->pushDetached(new GuideVideosScreen(appId, name, QStringLiteral("uz")));
}

void OrbanelMarketScreen::openPage(const MarketApp& app) {
    // The page gets its own copy of the entry, so it can go on showing it after a reload replaced
    // apps_.
    if (Navigator* nav = Navigator::of(this)) nav->pushDetached(new AppPage(this, app));
}

// ---------------------------------------------------------------- shots

Shots::Shots(const MarketApp& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("market_shots"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    strip_ = new QScrollArea(this);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(false);
    strip_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (int i = 0; i < app_.shots.size(); ++i) {
        auto* picture = new ShotPicture(
            app_.shots[i], height_, [this, i] { view(i); }, row_);
        pictures_.append(picture);
        row->addWidget(picture);
    }
    // The scroll area does not resize its content, so the row must take the size of its pictures
    // by itself. This makes it grow when a loaded picture becomes wider than its placeholder.
    row->setSizeConstraint(QLayout::SetFixedSize);
    strip_->setWidget(row_);
    // The mouse drags the strip as a finger would.
    QScroller::grabGesture(strip_->viewport(), QScroller::LeftMouseButtonGesture);
    col->addWidget(strip_);
    // Width 0 is clamped to the lowest height, 240, which holds until the page's first resize
    // passes the real window width.
    setWindowWidth(0);
}

void Shots::setWindowWidth(int width) {
    // A window 400 wide gives pictures 320 high and a strip of 338. The extra 18 px are for the
    // scroll bar, which is always shown and would otherwise cover the pictures' lower edge.
    height_ = int(std::lround(shotHeight(width)));
    for (QWidget* pic : pictures_) static_cast<ShotPicture*>(pic)->setPictureHeight(height_);
    setFixedHeight(height_ + 18);
}

void Shots::view(int index) {
    if (index < 0 || index >= app_.shots.size()) return;
    const QString source = app_.shots[index];
    // The caption names the application and which picture of how many.
    const QString caption =
        QStringLiteral("%1 · %2 / %3").arg(app_.name).arg(index + 1).arg(app_.shots.size());
    showAppDialog<bool>(
        [source, caption](AppDialog* dialog) -> QWidget* {
            dialog->setWindowSized(QSize(100000, 100000), 16);
            auto* box = new QFrame;
            box->setObjectName(QStringLiteral("shot_dialog"));
            box->setStyleSheet(QStringLiteral("QFrame#shot_dialog { background: black; }"));
            auto* lay = new QVBoxLayout(box);
            lay->setContentsMargins(0, 0, 0, 0);
            auto* viewer = new ZoomView(source, box);
            lay->addWidget(viewer);
            auto* close = new QToolButton(box);
            close->setObjectName(QStringLiteral("shot_close"));
            close->setIconSize(QSize(26, 26));
            close->setIcon(zmIcon(QStringLiteral("close"), Qt::white, 26));
            close->setStyleSheet(
                QStringLiteral("QToolButton { background: rgba(0,0,0,120); "
                               "border: none; border-radius: 18px; }"));
            close->setFixedSize(36, 36);
            // The viewer fills the box, so the button has to be lifted above it to be seen and
            // clicked.
            close->raise();
            auto* label = new QLabel(caption, box);
            label->setObjectName(QStringLiteral("shot_caption"));
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(
                QStringLiteral("color: white; background: rgba(0,0,0,120); "
                               "border-radius: 8px; padding: 4px 10px;"));
            label->adjustSize();
            label->move(12, 12);
            QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->dismiss(); });
            // The close button keeps to the top-right corner.
            class Corner : public QObject {
            public:
                // As a child of the box the filter is deleted together with it, which is why
                // nobody keeps the pointer created below.
                Corner(QWidget* box, QToolButton* b) : QObject(box), b_(b) {
                    box->installEventFilter(this);
                }
                bool eventFilter(QObject* o, QEvent* e) override {
                    if (e->type() == QEvent::Resize) {
                        auto* w = static_cast<QWidget*>(o);
                        // In a box 800 wide the 36 px button goes to x = 800 - 36 - 10 = 754.
                        b_->move(w->width() - b_->width() - 10, 10);
                        b_->raise();
                    }
                    // The event is only watched; returning true would keep the resize from the box
                    // itself.
                    return false;
                }
                QToolButton* b_;
            };
            new Corner(box, close);
            return box;
        },
        this, true, DialogTransition::Fade);
}

// ---------------------------------------------------------------- page

AppPage::AppPage(OrbanelMarketScreen* market, MarketApp app, QWidget* parent)
    : QWidget(parent), market_(market), app_(std::move(app)) {
    setObjectName(QStringLiteral("AppPage"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeScreenAppBar(this, QString()));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    column_ = new QWidget;
    auto* col = new QVBoxLayout(column_);
    col->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    // Without a market the page still shows the entry, just without anything that depends on the
    // market's state.
    const bool isNew = market_ && market_->fresh().contains(app_.id);
    icon_ = new AppIcon(app_, 92, isNew, column_);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    name_ = textLabel(app_.name, column_, 24, true);
    name_->setWordWrap(true);
    texts->addWidget(name_);
    QLabel* tagline = mutedLabel(app_.tagline, column_, 14);
    tagline->setWordWrap(true);
    texts->addWidget(tagline);
    installed_ = textLabel({}, column_, 13, true);
    installed_->setObjectName(QStringLiteral("market_installed"));
    {
        QPalette pal = installed_->palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgba(app_.color));
        installed_->setPalette(pal);
    }
    texts->addWidget(installed_);
    texts->addStretch(1);
    header->addLayout(texts, 1);
    col->addLayout(header);

    // The market builds these parts, so they follow its revisions by themselves and a tap on the
    // button runs the same code as on the card.
    if (market_) {
        if (QWidget* d = market_->downloads(app_, column_)) col->addWidget(d, 0, Qt::AlignLeft);
        col->addWidget(market_->button(app_, false, column_), 0, Qt::AlignLeft);
        // An entry marked as coming soon gets no guide videos.
        if (!app_.soon) {
            guide_ = market_->guideButton(app_.id, column_);
            col->addWidget(guide_);
        }
    }
    progress_ = new ProgressLine(column_);
    col->addWidget(progress_);
    error_ = errorLabel(column_);
    error_->setObjectName(QStringLiteral("market_page_error"));
    col->addWidget(error_);
    hint_ = mutedLabel(marketText(QStringLiteral("hint")), column_);
    hint_->setObjectName(QStringLiteral("market_hint"));
    hint_->setWordWrap(true);
    col->addWidget(hint_);
    if (!app_.shots.isEmpty()) {
        shots_ = new Shots(app_, column_);
        col->addWidget(shots_);
    }
    col->addWidget(heading(marketText(QStringLiteral("about")), column_));
    QLabel* description = textLabel(app_.description, column_, 14);
    description->setWordWrap(true);
    col->addWidget(description);
    if (!app_.features.isEmpty()) {
        col->addWidget(heading(marketText(QStringLiteral("features")), column_));
        for (const QString& feature : app_.features) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(iconLabel(QStringLiteral("check_circle"), 18,
                                      fixedColour(QColor::fromRgba(app_.color)), column_),
                            0, Qt::AlignTop);
            QLabel* text = textLabel(feature, column_, 14);
            text->setWordWrap(true);
            line->addWidget(text, 1);
            col->addLayout(line);
        }
    }
    col->addWidget(heading(marketText(QStringLiteral("info")), column_));
    // Adds one line to the table: the label takes the spare width and pushes the value to the
    // right edge. The key serves as text key and as part of the object name.
    auto row = [this, col](const QString& key, const QString& value) {
        auto* line = new QHBoxLayout;
        QLabel* label = mutedLabel(marketText(key), column_, 14);
        line->addWidget(label, 1);
        QLabel* v = textLabel(value, column_, 14);
        QFont f = v->font();
        f.setWeight(QFont::DemiBold);
        v->setFont(f);
        v->setObjectName(QStringLiteral("market_info_") + key);
        line->addWidget(v);
        col->addLayout(line);
    };
    const MarketTarget* info = infoTarget(app_);
    // The version line is left out when unknown, whereas the size line always stays and shows a
    // dash without a value. infoTarget() gives null for an entry without targets.
    if (info && info->version) row(QStringLiteral("version"), *info->version);
    row(QStringLiteral("size"), sizeText(info ? info->size : std::nullopt));
    row(QStringLiteral("platforms"), platformsText(app_));
    col->addStretch(1);

    scroll->setWidget(new ZmMaxWidth(1100, column_));
    scroll->widget()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // The page is the context object, so closing it ends the connection while the market lives on.
    if (market_) connect(market_, &OrbanelMarketScreen::revChanged, this, [this] { refresh(); });
    refresh();
}

bool AppPage::narrow() const {
    const QWidget* w = window();
    // The window's width decides, not the page's own, unless the page is itself the window. Below
    // 520 it counts as narrow.
    return (w && w != this ? w->width() : width()) < 520;
}

void AppPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool n = narrow();
    const int side = n ? 14 : 20;
    // Margins, icon and name shrink together on a narrow window: side margins 14 instead of 20,
    // the icon 72 instead of 92, the name 20 px instead of 24.
    column_->layout()->setContentsMargins(side, 12, side, 32);
    icon_->setIconSize(n ? 72 : 92);
    QFont f = name_->font();
    f.setPixelSize(n ? 20 : 24);
    name_->setFont(f);
    const QWidget* w = window();
    // Passes on the same width that narrow() judges by, so the screenshots' height follows the
    // window.
    if (shots_) shots_->setWindowWidth(w && w != this ? w->width() : width());
}

void AppPage::refresh() {
    // Without a market there is no state to show; the labels stay as the constructor left them.
    if (!market_) return;
    const QString id = app_.id;
    icon_->setNew(market_->fresh().contains(id));
    if (market_->installed().contains(id)) {
        const InstalledApp inst = market_->installed().value(id);
        QString text = QStringLiteral("✓ ") + marketText(QStringLiteral("installed"));
        // The version is added only when it is known and not empty, so the line never ends in a
        // lone dot.
        if (inst.version && !inst.version->isEmpty()) text += QStringLiteral(" · ") + *inst.version;
        installed_->setText(text);
        installed_->show();
    } else {
        installed_->hide();
    }
    // progress_ is kept under a base type; the constructor puts a ProgressLine there, which makes
    // this cast valid.
    auto* line = static_cast<ProgressLine*>(progress_);
    line->set(market_->progress().contains(id) ? std::optional(market_->progress().value(id))
                                               : std::nullopt);
    error_->setText(market_->errors().value(id));
    error_->setVisible(market_->errors().contains(id));
    const MarketAction action = market_->actionFor(app_);
    // The hint belongs to installing and updating only, so it goes away once the program is
    // installed and up to date.
    hint_->setVisible(action.kind == QLatin1String("install") ||
                      action.kind == QLatin1String("update"));
}

}  // namespace zm
