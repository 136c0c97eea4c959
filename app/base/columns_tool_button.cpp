/*
 * Shows the column plan as a small button and edits it in a popup menu. The button passes its plan
 * and page count to a new ColumnsMenu, which works on its own copy and hands every changed plan
 * back through a callback; the button itself is redrawn from a new plan by setPlan(). Inside the
 * menu, selected_ holds the pages the next tile tap applies to, and empty means all pages. The
 * page chips, the range field and the "all pages" button all write selected_, and refresh() then
 * brings every widget in line with plan_, selected_ and open_.
 */
#include "app/base/columns_tool_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/anchored_popup.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_layer_effect.h"

namespace zm {

namespace {

// The page section's arrow: one "expand more" icon that turns half a turn
// when the section opens and back when it closes (150 ms).
void paintArrow(QPushButton* button, double degrees) {
    const QIcon base =
        zmIcon(QStringLiteral("expand_more"), QColor::fromRgba(ZmContext::zm(button).inkSoft), 20);
    const qreal dpr = button->devicePixelRatioF();
    // Drawn at the screen's pixel ratio so the turned icon stays sharp: at ratio 2 the pixmap
    // holds 40 x 40 pixels, while the painter below still works in 20 x 20 units.
    QPixmap turned(QSize(20, 20) * dpr);
    turned.setDevicePixelRatio(dpr);
    turned.fill(Qt::transparent);
    QPainter p(&turned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the icon's centre for the turn and back again; rotating alone would
    // swing the icon around its top left corner.
    p.translate(10, 10);
    p.rotate(degrees);
    p.translate(-10, -10);
    base.paint(&p, QRect(0, 0, 20, 20));
    p.end();
    button->setIcon(QIcon(turned));
    button->setIconSize(QSize(20, 20));
}

// The animation is made on first use as a named child of the button, and later calls find it by
// that name. Its "degrees" property remembers the angle last drawn, so a section closed halfway
// through opening turns back from there and does not jump.
void turnArrow(QPushButton* button, bool open) {
    auto* turn = button->findChild<QVariantAnimation*>(QStringLiteral("arrow_turn"));
    if (!turn) {
        turn = new QVariantAnimation(button);
        turn->setObjectName(QStringLiteral("arrow_turn"));
        turn->setEasingCurve(QEasingCurve::OutCubic);
        turn->setProperty("degrees", 0.0);
        QObject::connect(turn, &QVariantAnimation::valueChanged, button,
                         [button, turn](const QVariant& v) {
                             turn->setProperty("degrees", v.toDouble());
                             paintArrow(button, v.toDouble());
                         });
        // The icon is a finished pixmap with the ink colour already in it, so a palette change has
        // to draw it again at the current angle.
        QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, button, [button, turn] {
            paintArrow(button, turn->property("degrees").toDouble());
        });
    }
    const double from = turn->property("degrees").toDouble();
    const double to = open ? 180.0 : 0.0;
    turn->stop();
    const int ms = ZmMotion::d(150);
    // refresh() calls this on each update, mostly with the arrow already in place. Equal angles
    // then only redraw the icon, which is also how the button gets its first one.
    if (ms == 0 || from == to) {
        turn->setProperty("degrees", to);
        paintArrow(button, to);
        return;
    }
    turn->setStartValue(from);
    turn->setEndValue(to);
    turn->setDuration(ms);
    turn->start();
}

QColor accent(double opacity = 1.0) {
    return withOpacity(ColumnsToolButton::kAccent, opacity);
}

QString rgba(const QColor& c) {
    return cssColor(c);
}

// Fades a part in while it slides `dy` pixels down into place.
void enter(QWidget* w, int ms, double dy) {
    const int d = ZmMotion::d(ms);
    auto* e = ZmLayerEffect::of(w);
    if (d <= 0) {
        e->setEntrance(1, {});
        return;
    }
    // Puts the part at its starting state at once, invisible and dy above its place. The offset
    // then shrinks as the opacity grows: with dy 8, t = 0.25 gives an offset of -6.
    e->setEntrance(0, QPointF(0, -dy));
    auto* anim = new QVariantAnimation(w);
    anim->setDuration(d);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(anim, &QVariantAnimation::valueChanged, w, [w, dy](const QVariant& v) {
        const double t = v.toDouble();
        ZmLayerEffect::of(w)->setEntrance(t, QPointF(0, -dy * (1 - t)));
    });
    // Each call makes a new animation, so it deletes itself when done instead of piling up on the
    // widget.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// One of the three option tiles: a glyph over "n ustun".
class OptionTile : public QWidget {
public:
    OptionTile(int n, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), n_(n), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("columns_opt_%1").arg(n));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(86);
        setMinimumWidth(80);
    }
    void setActive(bool active) {
        active_ = active;
        setProperty("active", active);
        update();
    }
    bool active() const { return active_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZmPalette& pal = ZmContext::zm(this);
        // An inactive tile is drawn at 97% around its centre, so the chosen one looks slightly
        // larger while the layout and the clickable area stay the same.
        const double s = active_ ? 1.0 : 0.97;
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(active_ ? accent() : QColor::fromRgba(pal.line), active_ ? 1.6 : 1));
        p.setBrush(active_ ? accent(0.12) : QColor::fromRgba(pal.surfaceAlt));
        p.drawRoundedRect(box, 14, 14);
        const QColor ink = active_ ? accent() : QColor::fromRgba(pal.inkSoft);
        paintColumnsGlyph(p, QPointF((width() - 0.78 * 34) / 2, 12), n_, 34, ink);
        p.setPen(active_ ? accent() : QColor::fromRgba(pal.ink));
        p.setFont(baseFont(13, active_ ? 700 : 500));
        p.drawText(QRectF(0, 52, width(), 24), Qt::AlignCenter,
                   QString::number(n_) + QStringLiteral(" ustun"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The tap counts on release and only inside the tile, so dragging off before letting go
        // cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    int n_;
    bool active_ = false;
    std::function<void()> onTap_;
};

// The menu over a faint barrier; a tap on the barrier closes it.
}  // namespace

// ---------------------------------------------------------------------------

ColumnsGlyph::ColumnsGlyph(int columns, double size, QColor color, QWidget* parent)
    : QWidget(parent), columns_(columns), size_(size), color_(color) {
    setFixedSize(sizeHint());
    // The glyph lies on top of the button, and clicks have to pass through it to reach the
    // button's mouseReleaseEvent().
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColumnsGlyph::set(int columns, QColor color) {
    if (columns == columns_ && color == color_) return;
    columns_ = columns;
    color_ = color;
    update();
}

QSize ColumnsGlyph::sizeHint() const {
    // Rounded up so the drawing is not cut off: size 24 is 18.72 wide and gets 19 x 24 pixels.
    return {int(std::ceil(0.78 * size_)), int(std::ceil(size_))};
}

void ColumnsGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintColumnsGlyph(p, QPointF(0, 0), columns_, size_, color_);
}

// ---------------------------------------------------------------------------

ColumnsToolButton::ColumnsToolButton(ColumnPlan plan, int pages, OnChanged onChanged,
                                     QWidget* parent)
    : QWidget(parent), plan_(std::move(plan)), pages_(pages), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("columns_btn"));
    setToolTip(QStringLiteral("Ustunlar soni"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 44);
    // Reads plan_ and not the parameter, which has already been moved from.
    glyph_ = new ColumnsGlyph(plan_.cols(), 24, accent(), this);
    glyph_->move((44 - glyph_->width()) / 2, (44 - glyph_->height()) / 2);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("columns_badge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFixedSize(14, 14);
    badge_->move(44 - 3 - 14, 3);
    badge_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 7px; "
                       "font-size: 9px; font-weight: 700; }")
            .arg(accent().name()));
    // Goes through the same path as later changes to fill in the badge text and visibility, so the
    // glyph and the badge must exist by now.
    setPlan(plan_, pages_);
}

// Does not call onChanged_, so an owner can call it from that callback without a loop. Glyph and
// badge show the base count alone: a plan of 2 columns with one exception on page 3 still reads
// "2", and it is the visible badge and the accent frame that mark it as changed.
void ColumnsToolButton::setPlan(const ColumnPlan& plan, int pages) {
    plan_ = plan;
    pages_ = pages;
    glyph_->set(plan_.cols(), accent());
    badge_->setText(QString::number(plan_.cols()));
    badge_->setVisible(!plan_.isDefault());
    update();
}

void ColumnsToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme& c = ZmContext::appColors(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (plan_.isDefault()) {
        p.setPen(QPen(QColor::fromRgba(c.border), 1));
        p.setBrush(QColor::fromRgba(c.card));
    } else {
        p.setPen(QPen(accent(), 1.4));
        p.setBrush(accent(0.12));
    }
    p.drawRoundedRect(box, 12, 12);
}

void ColumnsToolButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openMenu();
}

void ColumnsToolButton::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Colours are looked up while painting, so a repaint is enough to follow the new palette.
    if (e->type() == QEvent::PaletteChange) update();
}

void ColumnsToolButton::openMenu() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    // The menu's callback may run after the button is gone; the guarded pointer turns that call
    // into nothing instead of a use of a deleted object.
    QPointer<ColumnsToolButton> self(this);
    auto* menu = new ColumnsMenu(plan_, pages_, [self](const ColumnPlan& plan) {
        if (self && self->onChanged_) self->onChanged_(plan);
    });
    AnchoredPopup::show(this, menu, QStringLiteral("columns_layer"));
}

// ---------------------------------------------------------------------------

ColumnsMenu::ColumnsMenu(ColumnPlan plan, int pages, ColumnsToolButton::OnChanged onChanged,
                         QWidget* parent)
    : QWidget(parent),
      plan_(std::move(plan)),
      pages_(std::max(0, pages)),
      onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("columns_menu"));
    setFixedWidth(320);
    setProperty("zmRole", QStringLiteral("dialog"));
    // A plain QWidget subclass does not draw a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    // The layout is set on body before setWidget(), as QScrollArea requires; a layout added
    // afterwards would leave the body unseen.
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(16, 14, 16, 16);
    column_->setSpacing(12);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // Header.
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* icon = new QLabel(body);
    setThemedIcon(icon, QStringLiteral("view_column"), 20,
                  [](const ZmPalette&) { return accent(); });
    head->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Ustunlar soni"), body);
    title->setFont(textStyle(TextRole::TitleMedium, 16, 700));
    head->addWidget(title, 1);
    reset_ = new QPushButton(QStringLiteral("Standart (2)"), body);
    reset_->setObjectName(QStringLiteral("columns_reset"));
    setZmVariant(reset_, ZmVariant::text);
    connect(reset_, &QPushButton::clicked, this, [this] { _reset(); });
    head->addWidget(reset_);
    column_->addLayout(head);

    // Options.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (int n = 1; n <= 3; ++n) {
        // Tile n sits at index n - 1, which refresh() relies on. The entrances start together but
        // last 150, 190 and 230 ms, so the tiles settle from left to right.
        options_[n - 1] = new OptionTile(
            n, [this, n] { _apply(n); }, body);
        row->addWidget(options_[n - 1]);
        enter(options_[n - 1], 150 + 40 * (n - 1), 8);
    }
    column_->addLayout(row);

    // Page section.
    toggle_ = new QPushButton(body);
    toggle_->setObjectName(QStringLiteral("columns_pages_toggle"));
    setZmVariant(toggle_, ZmVariant::text);
    toggle_->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
    connect(toggle_, &QPushButton::clicked, this, [this] {
        open_ = !open_;
        // refresh() comes first because it shows the section; the entrance of its parts then plays
        // on visible widgets, each 40 ms longer than the one above.
        refresh();
        if (open_)
            for (int i = 0; i < section_->layout()->count(); ++i)
                if (QWidget* w = section_->layout()->itemAt(i)->widget()) enter(w, 150 + 40 * i, 8);
    });
    column_->addWidget(toggle_, 0, Qt::AlignLeft);

    section_ = new QWidget(body);
    auto* sec = new QVBoxLayout(section_);
    sec->setContentsMargins(0, 0, 0, 0);
    sec->setSpacing(10);
    allPages_ = new QPushButton(QStringLiteral("Hamma betlar"), section_);
    allPages_->setObjectName(QStringLiteral("columns_all_pages"));
    setZmVariant(allPages_, ZmVariant::text);
    connect(allPages_, &QPushButton::clicked, this, [this] {
        selected_.clear();
        const QSignalBlocker block(range_);
        range_->clear();
        refresh();
    });
    sec->addWidget(allPages_, 0, Qt::AlignLeft);
    range_ = new QLineEdit(section_);
    range_->setObjectName(QStringLiteral("columns_range"));
    range_->setPlaceholderText(QStringLiteral("Betlar: masalan 3-7, 9"));
    connect(range_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Typed text replaces the whole selection, including pages picked by chip. Clearing the
        // field by hand therefore returns to all pages.
        selected_ = parsePageRange(text, pages_);
        refresh();
    });
    sec->addWidget(range_);
    auto* chips = new QWidget(section_);
    if (pages_ == 0) {
        auto* none = new QVBoxLayout(chips);
        none->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Hali bet yo'q"), chips);
        label->setObjectName(QStringLiteral("columns_no_pages"));
        none->addWidget(label);
    } else {
        auto* grid = new QGridLayout(chips);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        for (int p = 1; p <= pages_; ++p) {
            auto* chip = new QPushButton(chips);
            chip->setObjectName(QStringLiteral("columns_page_%1").arg(p));
            chip->setFixedSize(52, 44);
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, p] {
                auto it = std::find(selected_.begin(), selected_.end(), p);
                if (it != selected_.end())
                    selected_.erase(it);
                else
                    selected_.push_back(p);
                // Picking a chip drops the typed range, which no longer matches the selection. The
                // blocker is essential: textChanged would parse the empty text and wipe the
                // selected_ just changed.
                const QSignalBlocker block(range_);
                range_->clear();
                refresh();
            });
            // Five chips to a row, so page 7 lands in row 1, column 1. Five chips of 52 with four
            // gaps of 6 take 284 px, which fits the 288 px between the menu's side margins.
            grid->addWidget(chip, (p - 1) / 5, (p - 1) % 5);
            chips_.append(chip);
        }
    }
    sec->addWidget(chips);
    column_->addWidget(section_);
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { refresh(); });
    // Has to stay last: refresh() touches the tiles, the toggle, the section and the chips, so all
    // of them must have been created.
    refresh();
}

void ColumnsMenu::_apply(int n) {
    // The selection is kept, so a second tap changes the same pages again. With pages 2 and 4
    // selected in a longer document, tapping 3 affects just those two; with nothing selected it
    // sets the base count and drops all exceptions.
    plan_ = plan_.apply(n, selected_, pages_);
    refresh();
    // Called last, when plan_ and the widgets already agree.
    if (onChanged_) onChanged_(plan_);
}

void ColumnsMenu::_reset() {
    plan_ = ColumnPlan::standard();
    selected_.clear();
    {
        // Keeps the field's own handler from running a refresh of its own; the scope ends the
        // block before the single refresh below.
        const QSignalBlocker block(range_);
        range_->clear();
    }
    refresh();
    if (onChanged_) onChanged_(plan_);
}

// Derives everything visible from plan_, selected_ and open_, so code that changes one of them
// only has to call this afterwards. It changes none of the three itself and does not call
// onChanged_.
void ColumnsMenu::refresh() {
    const ZmPalette& pal = ZmContext::zm(this);
    reset_->setVisible(!plan_.isDefault());
    const std::optional<int> common = plan_.commonFor(selected_, pages_);
    // When the selected pages differ, common is empty and equals no n, so no tile lights up: base
    // 2 with page 3 at 1 and pages 2 and 3 selected is such a case. The cast holds because the
    // constructor fills options_ with OptionTile objects only.
    for (int n = 1; n <= 3; ++n) static_cast<OptionTile*>(options_[n - 1])->setActive(common == n);
    toggle_->setText(selected_.empty()
                         ? QStringLiteral("Qaysi betlarga? · hamma betlar")
                         : QStringLiteral("Qaysi betlarga? · ") +
                               QString::number(selected_.size()) + QStringLiteral(" ta bet"));
    turnArrow(toggle_, open_);
    section_->setVisible(open_);
    allPages_->setProperty("checked", selected_.empty());
    setThemedIcon(
        allPages_,
        selected_.empty() ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
        20, [](const ZmPalette&) { return accent(); });
    for (int i = 0; i < chips_.size(); ++i) {
        // Chips were appended in page order from 1, so the index gives the page.
        const int p = i + 1;
        const bool on = std::find(selected_.begin(), selected_.end(), p) != selected_.end();
        QPushButton* chip = chips_[i];
        chip->setText(QString::number(p) + QStringLiteral("\n") +
                      QString::number(plan_.colsFor(p)) + QStringLiteral(" ust."));
        chip->setProperty("selected", on);
        // With nothing selected, every chip gets a faint accent tint because the next tap covers
        // all pages. Once some are selected, those turn stronger and the rest fall back to the
        // neutral surface.
        const QColor fill = on                  ? accent(0.16)
                            : selected_.empty() ? accent(0.05)
                                                : QColor::fromRgba(pal.surfaceAlt);
        const QColor border = on ? accent() : QColor::fromRgba(pal.line);
        // The colours are written into the style text as fixed values, which is why the
        // constructor ties paletteChanged to refresh().
        chip->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; border: %2px solid %3; border-radius: 10px; "
                "color: %4; font-size: 12px; padding: 0; }")
                .arg(rgba(fill))
                .arg(on ? 1.5 : 1)
                .arg(rgba(border), QColor::fromRgba(pal.ink).name()));
    }
}

}  // namespace zm
