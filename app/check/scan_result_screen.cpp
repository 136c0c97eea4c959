/*
 * Shows one checked sheet at a time, chosen by an index into the list of views. A change of sheet
 * goes through show(), which clamps the index and calls rebuild(); that drops the old page widget
 * and builds a new one, so nothing on screen is updated in place. A sheet that was read gets its
 * score, a zoomable picture, a legend and, where there is data, the wrong questions and a button
 * for openChips(); an unread one gets a message instead. Zoom and pan live in the picture widget,
 * so they start afresh with each rebuild.
 */
#include "app/check/scan_result_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/shell/navigator.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/scan_answer_chips.h"

namespace zm {

namespace {

// The top byte is the alpha, which LegendRing passes on through fromRgba; it has to stay FF for
// the rings to be opaque.
constexpr QRgb kLegendRight = 0xFF22C55E;
constexpr QRgb kLegendWrong = 0xFFEF4444;
constexpr QRgb kLegendKey = 0xFF2563EB;

// The sheet picture fitted into the view, zoomed 1 to 5 times about the
// pointer (wheel or pinch) and moved by dragging.
class ZoomImage : public QWidget {
public:
    ZoomImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("scan_image"));
        setAttribute(Qt::WA_AcceptTouchEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::OpenHandCursor);
    }
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target(), image_);
    }
    void wheelEvent(QWheelEvent* e) override {
        // The power makes zooming symmetric: one usual notch of 120 multiplies the scale by about
        // 1.2, and a notch back divides it by the same amount. Small deltas from a touchpad add up
        // to the same result as one large step.
        zoomAt(e->position(), std::pow(1.0015, e->angleDelta().y()));
        e->accept();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::NativeGesture) {
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::ZoomNativeGesture) {
                // The gesture reports a relative change, so 0.1 means ten percent larger and -0.1
                // ten percent smaller.
                zoomAt(g->position(), 1.0 + g->value());
                return true;
            }
        }
        // Everything else must reach the base class, which calls the paint, wheel and mouse
        // handlers of this widget.
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        last_ = e->position();
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        // Each move adds only the step since the last one. As last_ advances even when the offset
        // is held at its limit, the picture follows at once when the drag turns back.
        offset_ += e->position() - last_;
        last_ = e->position();
        clampOffset();
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override { setCursor(Qt::OpenHandCursor); }
    // The limits depend on the widget's size, so an offset that was valid before may leave a gap
    // at an edge after a resize.
    void resizeEvent(QResizeEvent*) override { clampOffset(); }

private:
    // The size of the picture at scale 1: as large as fits with its proportions kept. A null image
    // or a widget without area gives an invalid size, for which clampOffset() sets the offset to
    // zero.
    QSizeF fitted() const {
        if (image_.isNull() || width() <= 0 || height() <= 0) return {};
        return QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
    }
    // The offset is measured from the middle of the widget to the middle of the picture, in widget
    // pixels, so an offset of zero means centred at every scale.
    QRectF target() const {
        const QSizeF s = fitted() * scale_;
        const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + offset_;
        return QRectF(centre - QPointF(s.width() / 2, s.height() / 2), s);
    }
    // Scales by the factor while the picture point under `at` stays where it is. In a widget 400
    // wide with no offset, going from scale 1 to 2 at x = 300 adds (300 - 200) * (1 - 2) = -100:
    // the centre moves to 100, and the point that was 100 right of the centre is now 200 right of
    // it, again at 300. The final clamp may shift it when an edge of the picture would come inside
    // the view.
    void zoomAt(QPointF at, double factor) {
        // The scale is limited before the offset is computed. At a limit next equals scale_, so
        // the offset does not change and further wheel turns do not make the picture drift.
        const double next = std::clamp(scale_ * factor, 1.0, 5.0);
        const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + offset_;
        offset_ += (at - centre) * (1 - next / scale_);
        scale_ = next;
        clampOffset();
        update();
    }
    // Lets the picture move only as far as it overhangs the widget. A picture 800 wide in a view
    // of 400 may shift by 200 either way; along a side where it fits, the limit is 0 and it stays
    // centred.
    void clampOffset() {
        const QSizeF s = fitted() * scale_;
        const double mx = std::max(0.0, (s.width() - width()) / 2);
        const double my = std::max(0.0, (s.height() - height()) / 2);
        offset_ = QPointF(std::clamp(offset_.x(), -mx, mx), std::clamp(offset_.y(), -my, my));
    }
    QImage image_;
    double scale_ = 1;
    QPointF offset_;
    QPointF last_;
};

class LegendRing : public QWidget {
public:
    LegendRing(QRgb colour, QWidget* parent) : QWidget(parent), colour_(colour) {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(colour_), 2.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 1.25 is half the pen width, so the stroke reaches the edges of the 14 pixel
        // widget without being cut off.
        p.drawEllipse(QRectF(1.25, 1.25, 11.5, 11.5));
    }

private:
    QRgb colour_;
};

// Plain text format keeps characters such as < in a sheet key or an error message from being taken
// as markup.
QLabel* whiteLabel(const QString& text, double px, int weight, double opacity, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(baseFont(px, weight));
    l->setStyleSheet(
        QStringLiteral("color: rgba(255,255,255,%1); background: transparent;").arg(opacity));
    return l;
}

// The key becomes the object name by which the button can be found. `filled` picks the white,
// emphasised look, used here for going on to the next sheet; the others are outlined.
QPushButton* darkButton(const QString& text, bool filled, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    b->setFont(baseFont(14, 600));
    b->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background: white; color: black; "
                                "border: none; border-radius: 12px; padding: 0 12px; }"
                                "QPushButton:hover { background: #E5E5E5; }")
               : QStringLiteral("QPushButton { background: transparent; color: white; "
                                "border: 1px solid rgba(255,255,255,0.54); "
                                "border-radius: 12px; padding: 0 12px; }"
                                "QPushButton:hover { background: rgba(255,255,255,0.1); }"));
    return b;
}

// A key that begins with N is shown as a number, so "N12" becomes "№12"; any other key is shown
// whole after the "Titul: " prefix.
QString sheetTitle(const QString& key) {
    if (key.startsWith(QLatin1Char('N'))) return QStringLiteral("№") + key.mid(1);
    return QStringLiteral("Titul: ") + key;
}

}  // namespace

ScanResultScreen::ScanResultScreen(QList<ScanView> views, int initialIndex, QWidget* parent)
    : QWidget(parent), views_(std::move(views)) {
    setObjectName(QStringLiteral("scan_result_screen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#scan_result_screen { background: black; }"));
    // An empty list is handled apart because std::clamp needs an upper bound that is not below the
    // lower one, and it would be -1 here. With three views, an initial index of 7 opens the last
    // one, 2.
    i_ = views_.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(views_.size()) - 1);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Reached from the previous and next buttons, which exist only when there are views, so the upper
// bound is at least 0.
void ScanResultScreen::show(int index) {
    i_ = std::clamp(index, 0, int(views_.size()) - 1);
    rebuild();
}

void ScanResultScreen::rebuild() {
    if (page_) {
        // Out of the tree at once, so that keys find only the new content;
        // deleted later, as the click that got here may come from inside it.
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    page_ = new QWidget(this);
    column_->addWidget(page_);
    // With no views the screen stays an empty black page, without a title bar or buttons.
    if (views_.isEmpty()) return;
    const ScanView& v = views_[i_];
    // This one answer decides the title, body, bottom panel and button text. The read branch
    // dereferences v.image, so read() may be true only when an image is set.
    const bool read = v.read();
    auto* col = new QVBoxLayout(page_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Title bar.
    auto* bar = new QWidget(page_);
    bar->setMinimumHeight(64);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 6, 16, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("back"));
    back->setToolTip(QStringLiteral("Orqaga"));
    back->setAutoRaise(true);
    back->setIconSize(QSize(24, 24));
    setThemedIcon(back, QStringLiteral("arrow_back"), 24, Qt::white);
    back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(back, &QToolButton::clicked, this, [this] {
        // Pops only while this screen is the current one, so a late second click cannot close the
        // screen beneath it.
        if (auto* nav = Navigator::of(this); nav && nav->current() == this) nav->pop();
    });
    barRow->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    if (read) {
        QString label = sheetTitle(v.sheetKey);
        if (views_.size() >= 2)
            label += QStringLiteral("   (%1 / %2)").arg(i_ + 1).arg(views_.size());
        auto* top = whiteLabel(label, 12, 400, 0.7, bar);
        top->setObjectName(QStringLiteral("scan_label"));
        titles->addWidget(top);
        auto* score = whiteLabel(QStringLiteral("%1 / %2 to'g'ri").arg(v.correct).arg(v.total), 18,
                                 700, 1, bar);
        score->setObjectName(QStringLiteral("scan_score"));
        titles->addWidget(score);
    } else {
        auto* none = whiteLabel(QStringLiteral("Topilmadi"), 18, 700, 1, bar);
        // Shares its object name with the label of a read sheet, so a lookup of scan_label finds a
        // title in both cases; scan_score exists only for a read sheet.
        none->setObjectName(QStringLiteral("scan_label"));
        titles->addWidget(none);
    }
    barRow->addLayout(titles, 1);
    col->addWidget(bar);

    // Body.
    if (read) {
        // Bytes that cannot be decoded give a null image, which the widget accepts and draws as
        // nothing. The stretch of 1 gives the picture all the height that the bars leave over.
        col->addWidget(new ZoomImage(QImage::fromData(*v.image), page_), 1);
    } else {
        auto* text = whiteLabel(
            v.error && !v.error->isEmpty() ? *v.error : QStringLiteral("Varaq o'qilmadi."), 15, 400,
            1, page_);
        text->setObjectName(QStringLiteral("scan_error_text"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        auto* padded = new QVBoxLayout;
        padded->setContentsMargins(24, 24, 24, 24);
        padded->addWidget(text);
        col->addLayout(padded, 1);
    }

    // Bottom panel.
    if (read) {
        auto* legend = new QWidget(page_);
        legend->setObjectName(QStringLiteral("scan_legend"));
        auto* row = new QHBoxLayout(legend);
        row->setContentsMargins(16, 8, 16, 0);
        row->setSpacing(14);
        row->addStretch();
        const std::pair<QRgb, const char*> entries[] = {
            {kLegendRight, "To'g'ri"}, {kLegendWrong, "Xato"}, {kLegendKey, "To'g'ri javob"}};
        for (const auto& [colour, text] : entries) {
            auto* entry = new QHBoxLayout;
            entry->setSpacing(5);
            entry->addWidget(new LegendRing(colour, legend));
            entry->addWidget(whiteLabel(QString::fromUtf8(text), 12.5, 400, 1, legend));
            row->addLayout(entry);
        }
        row->addStretch();
        col->addWidget(legend);
        if (!v.wrong.isEmpty()) {
            QStringList parts;
            // The labels, when present, replace the question numbers as a whole; the two are not
            // mixed. Without labels, wrong questions 3 and 7 are listed as "3, 7".
            if (v.wrongLabels)
                parts = *v.wrongLabels;
            else
                for (int n : v.wrong) parts << QString::number(n);
            auto* wrong = whiteLabel(
                QStringLiteral("Xato yoki belgilanmagan: ") + parts.join(QStringLiteral(", ")),
                12.5, 400, 0.7, page_);
            wrong->setObjectName(QStringLiteral("scan_wrong"));
            wrong->setWordWrap(true);
            wrong->setAlignment(Qt::AlignCenter);
            auto* padded = new QVBoxLayout;
            padded->setContentsMargins(16, 6, 16, 0);
            padded->addWidget(wrong);
            col->addLayout(padded);
        }
        if (v.key) {
            auto* chips = new QPushButton(QStringLiteral("Javoblar (har savol)"), page_);
            chips->setObjectName(QStringLiteral("scan_chips_btn"));
            setThemedIcon(chips, QStringLiteral("grid_view"), 18, Qt::white);
            chips->setIconSize(QSize(18, 18));
            chips->setCursor(Qt::PointingHandCursor);
            chips->setFont(baseFont(14, 600));
            chips->setStyleSheet(QStringLiteral(
                "QPushButton { background: transparent; color: white; border: none; padding: 6px "
                "12px; } QPushButton:hover { background: rgba(255,255,255,0.1); border-radius: "
                "10px; }"));
            connect(chips, &QPushButton::clicked, this, &ScanResultScreen::openChips);
            auto* holder = new QHBoxLayout;
            holder->addStretch();
            holder->addWidget(chips);
            holder->addStretch();
            col->addLayout(holder);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 10, 16, 10);
    buttons->setSpacing(12);
    if (i_ > 0) {
        auto* prev =
            darkButton(QStringLiteral("Oldingi varaq"), false, QStringLiteral("scan_prev"), page_);
        // The index is read at the time of the click. show() then retires the page that holds this
        // very button, which is why rebuild() defers its deletion.
        connect(prev, &QPushButton::clicked, this, [this] { show(i_ - 1); });
        buttons->addWidget(prev, 1);
    }
    auto* done = darkButton(read ? QStringLiteral("Tayyor") : QStringLiteral("Yopish"), false,
                            QStringLiteral("scan_done"), page_);
    connect(done, &QPushButton::clicked, this, [this] {
        if (auto* nav = Navigator::of(this); nav && nav->current() == this) nav->pop();
    });
    buttons->addWidget(done, 1);
    // The size is signed, so the subtraction cannot wrap. On the middle one of three sheets all
    // three buttons show; on a single sheet only the closing one does.
    if (i_ < views_.size() - 1) {
        auto* next =
            darkButton(QStringLiteral("Keyingi varaq"), true, QStringLiteral("scan_next"), page_);
        connect(next, &QPushButton::clicked, this, [this] { show(i_ + 1); });
        buttons->addWidget(next, 1);
    }
    col->addLayout(buttons);
}

void ScanResultScreen::openChips() {
    const ScanView v = views_[i_];
    if (!v.key) return;
    const QColor muted = withOpacity(ZmContext::zm(this).ink, 0.54);
    // The builder holds its own copies of the view and the colour, so the sheet's content does not
    // depend on views_ or on the page that opened it.
    auto builder = [v, muted](AppDialog*) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("scan_chips_sheet"));
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(16, 16, 16, 16);
        col->setSpacing(10);
        auto* head =
            new QLabel(QStringLiteral("Javoblar: %1 / %2 to'g'ri").arg(v.correct).arg(v.total));
        head->setObjectName(QStringLiteral("scan_chips_title"));
        head->setTextFormat(Qt::PlainText);
        head->setFont(baseFont(16, 700));
        col->addWidget(head);
        col->addWidget(new ScanAnswerChips(v.answers, *v.key, v.wrong, muted));
        // Takes up the spare height, so that a short set of chips stays at the top.
        col->addStretch();
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The content takes the width of the viewport, and with the horizontal bar off it scrolls
        // only up and down.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        scroll->setWidget(content);
        return scroll;
    };
    showBottomSheet(builder, this, 0.5);
}

}  // namespace zm
