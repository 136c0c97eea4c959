/*
 * Draws and wires the small controls of the variants screen: icon buttons, a drop-down, a round
 * button and an outline with a remove button. Colours come from the palette found through the
 * widget, with comboSel() as the common ink. Clicks go out through callbacks given at
 * construction, and an empty callback is allowed. State comes back in through calls such as
 * setActive(), set() and frame(), so the owner decides what is shown after a click.
 */
#include "app/test_variants/gen_controls.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "app/ui/anchored_popup.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

QString rgba(const QColor& c) {
    return cssColor(c);
}

constexpr int kMenuEntryH = 40;
constexpr int kMenuMaxH = 320;

}  // namespace

// The light theme uses the same fixed teal as HoverFrame's outline; the dark theme follows the
// palette's accent.
QColor comboSel(const QWidget* context) {
    const ZmPalette& p = ZmContext::zm(context);
    return p.isDark ? QColor::fromRgba(p.accent) : QColor::fromRgba(kHoverFrameTeal);
}

ToolIconBtn::ToolIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                         QWidget* custom, QWidget* parent)
    : QWidget(parent), icon_(icon), custom_(custom), onTap_(std::move(onTap)) {
    button_ = new QToolButton;
    button_->setFixedSize(44, 44);
    button_->setIconSize(QSize(20, 20));
    button_->setToolTip(tooltip);
    button_->setCursor(Qt::PointingHandCursor);
    if (custom_) {
        auto* inner = new QHBoxLayout(button_);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(custom_, 0, Qt::AlignCenter);
        // The custom widget lies on top of the button, so mouse events have to pass through it to
        // reach the button.
        custom_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(button_, &QToolButton::clicked, this, [this] {
        if (isEnabled() && onTap_) onTap_();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HoverScaleTap(button_, 1.08));
    // Comes last because restyle() uses `button_`, which must exist by then.
    restyle();
}

void ToolIconBtn::setActive(bool active) {
    // An unchanged state returns early, which spares rebuilding the style sheet and the effect.
    if (active_ == active) return;
    active_ = active;
    restyle();
}

void ToolIconBtn::setTip(const QString& tooltip) {
    button_->setToolTip(tooltip);
}

void ToolIconBtn::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The colours are computed into a style sheet, so they do not follow the palette or the
    // enabled state until they are built again.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::PaletteChange) restyle();
}

void ToolIconBtn::restyle() {
    const ZmPalette& p = ZmContext::zm(this);
    const bool dark = p.isDark;
    QColor ink = comboSel(this);
    QColor bg = QColor::fromRgba(p.surface);
    QColor border = QColor::fromRgba(p.line);
    // Disabled wins over active: a disabled button looks faint even while `active_` is true, and
    // gets its green back when enabled.
    if (!isEnabled()) {
        ink = QColor::fromRgba(p.inkFaint);
    } else if (active_) {
        ink = QColor::fromRgba(dark ? kToolActiveGreenDark : kToolActiveGreen);
        bg = ink;
        // Only the background's copy is made translucent; the border and the icon keep the opaque
        // ink.
        bg.setAlphaF(0.12f);
        border = ink;
    }
    button_->setStyleSheet(
        QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:10px;}")
            .arg(rgba(bg), rgba(border)));
    // A custom widget takes the icon's place and does not receive this ink; only the button's
    // background and border change around it.
    if (!custom_) setThemedIcon(button_, icon_, 20, ink);
    // setGraphicsEffect() deletes the effect installed before, so repeated restyling does not pile
    // them up, and a pointer to an old one must not be kept.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(isEnabled() ? 1.0 : 0.45);
    setGraphicsEffect(effect);
}

BlankPageIcon::BlankPageIcon(bool add, QWidget* parent) : QWidget(parent), add_(add) {
    setFixedSize(26, 26);
}

void BlankPageIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = comboSel(this);
    paintIcon(p, QRectF(0, 0, 22, 22), QStringLiteral("description"), ink, 22);
    // The badge fills the lower right corner, from 13 to 26, and overlaps the 22-pixel page by 9
    // pixels.
    const QRectF badge(13, 13, 13, 13);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(ink);
    // Inset by half of the 1.5 pen, so that the ring stays inside the badge and is not cut off at
    // the widget's edge.
    p.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = badge.center();
    p.drawLine(c - QPointF(3.2, 0), c + QPointF(3.2, 0));
    // The horizontal bar alone reads as a minus; the vertical one turns it into a plus.
    if (add_) p.drawLine(c - QPointF(0, 3.2), c + QPointF(0, 3.2));
}

ComboBox::ComboBox(const QString& label, QList<Entry> entries, int current, int width,
                   std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent),
      entries_(std::move(entries)),
      current_(current),
      onSelected_(std::move(onSelected)) {
    // The width has to be fixed before set() runs at the end, because the label is shortened to
    // fit it.
    setFixedSize(width, 44);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    label_ = new QLabel;
    label_->setTextFormat(Qt::PlainText);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1);
    auto* arrow = new QLabel;
    arrow->setPixmap(zmIcon(QStringLiteral("arrow_drop_down"), comboSel(this), 20).pixmap(20, 20));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    set(label, current);
}

// Changes what is shown without calling `onSelected_`, so the owner can call it from inside that
// callback.
void ComboBox::set(const QString& label, int current) {
    current_ = current;
    // The full text is kept here for label(), since `label_` may hold a shortened one.
    setProperty("zmLabel", label);
    const QFontMetrics fm(label_->font());
    // The 48 covers the margins of 12 and 8, the arrow's 20 and 8 to spare: a box 200 wide leaves
    // 152 for the text.
    label_->setText(fm.elidedText(label, Qt::ElideRight, width() - 48));
    label_->setToolTip(label);
}

QString ComboBox::label() const {
    return property("zmLabel").toString();
}

void ComboBox::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the box and released outside opens nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openMenu();
}

void ComboBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    p.setPen(QPen(QColor::fromRgba(pal.line), 1));
    p.setBrush(QColor::fromRgba(pal.surface));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// Builds the menu anew at each opening, from the entries and `current_` as they are then. A choice
// only reports its index; `current_` and the label change when the owner calls set().
void ComboBox::openMenu() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("combo_menu"));
    list->setProperty("zmRole", QStringLiteral("dialog"));
    list->setAttribute(Qt::WA_StyledBackground);
    // A narrow box still gets a menu 160 wide, so that its entries stay readable.
    list->setFixedWidth(std::max(width(), 160));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    // The click handlers belong to the menu, not to this box, so they hold a guarded pointer in
    // case the box is destroyed first.
    QPointer<ComboBox> self(this);
    AnchoredPopup* popup = nullptr;
    auto* scroll = new QWidget;
    auto* entriesBox = new QVBoxLayout(scroll);
    entriesBox->setContentsMargins(0, 0, 0, 0);
    entriesBox->setSpacing(0);
    QList<QToolButton*> buttons;
    for (int k = 0; k < entries_.size(); ++k) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("combo_entry_%1").arg(k));
        b->setText(entries_[k].text);
        b->setFixedHeight(kMenuEntryH);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const bool selected = k == current_;
        b->setProperty("selected", selected);
        QFont font = b->font();
        if (!entries_[k].family.isEmpty()) {
            // The entry shows its family: the printed pages' faces.
            registerAppFonts();
            font.setFamily(entries_[k].family);
            font.setPixelSize(14);
        }
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        b->setFont(font);
        const QColor ink = selected ? comboSel(this) : QColor::fromRgba(ZmContext::zm(this).ink);
        b->setStyleSheet(QStringLiteral("QToolButton{border:none;text-align:left;padding-left:10px;"
                                        "color:%1;background:transparent;}"
                                        "QToolButton:hover{background:rgba(127,127,127,0.12);}")
                             .arg(rgba(ink)));
        entriesBox->addWidget(b);
        buttons.append(b);
    }
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(scroll);
    area->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    // Three entries give 3 * 40 + 2 = 122. From eight entries on (322) the height stops at 320 and
    // the rest is reached by scrolling.
    area->setFixedHeight(std::min(kMenuMaxH, int(entries_.size()) * kMenuEntryH + 2));
    column->addWidget(area);
    popup = AnchoredPopup::show(this, list, QStringLiteral("combo_layer"));
    QPointer<AnchoredPopup> guard(popup);
    // Connected only now, because the handlers need the popup that show() has just returned.
    for (int k = 0; k < buttons.size(); ++k) {
        connect(buttons[k], &QToolButton::clicked, list, [self, guard, k] {
            // The menu closes before the callback runs, so whatever the callback opens or rebuilds
            // does not meet it. Both pointers are tested at the time of use. Choosing the entry
            // already selected calls back as well.
            if (guard) guard->close();
            if (self && self->onSelected_) self->onSelected_(k);
        });
    }
    // An index outside the list, such as -1, is allowed: no entry is marked and nothing is
    // scrolled to.
    if (current_ >= 0 && current_ < buttons.size()) area->ensureWidgetVisible(buttons[current_]);
}

ZoomButton::ZoomButton(const QString& icon, const QString& key, std::function<void()> onTap,
                       QWidget* parent)
    : QWidget(parent) {
    button_ = new QToolButton;
    // `key` becomes the object name, by which the button can be found.
    button_->setObjectName(key);
    button_->setFixedSize(44, 44);
    button_->setIconSize(QSize(22, 22));
    button_->setCursor(Qt::PointingHandCursor);
    const ZmPalette& p = ZmContext::zm(this);
    setThemedIcon(button_, icon, 22, comboSel(this));
    // The radius of 22 is half of the 44-pixel side, which makes a circle. The dark theme adds a
    // border line, the light one is plain white.
    button_->setStyleSheet(
        QStringLiteral("QToolButton{background:%1;border:%2;border-radius:22px;}")
            .arg(p.isDark ? rgba(QColor::fromRgba(p.surface)) : QStringLiteral("white"),
                 p.isDark ? QStringLiteral("1px solid ") + rgba(QColor::fromRgba(p.line))
                          : QStringLiteral("none")));
    connect(button_, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    auto* shadow = new QGraphicsDropShadowEffect(button_);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.45f));
    button_->setGraphicsEffect(shadow);
    auto* layout = new QHBoxLayout(this);
    // The margin gives the shadow some room around the button.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new HoverScaleTap(button_, 1.08));
}

HoverFrame::HoverFrame(std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), onRemove_(std::move(onRemove)) {
    setObjectName(QStringLiteral("hover_frame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Made a child of the parent, not of this frame: the frame lets mouse events through, and that
    // would apply to its children too, so the button could not be clicked. A null parent would
    // make it a window of its own.
    remove_ = new QToolButton(parent);
    remove_->setObjectName(QStringLiteral("hover_remove"));
    remove_->setFixedSize(22, 22);
    remove_->setToolTip(QStringLiteral("Bu zelmoranni o'chirish"));
    remove_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(remove_, QStringLiteral("close"), 16, Qt::white);
    remove_->setIconSize(QSize(16, 16));
    remove_->setStyleSheet(
        QStringLiteral("QToolButton{background:#E53935;border:none;border-radius:11px;}"));
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (onRemove_) onRemove_();
    });
    hide();
    // As a sibling it does not follow the frame's visibility, so the two are hidden and shown
    // together.
    remove_->hide();
}

// `child` is in the parent's coordinates, which the frame and the button share; a null rectangle
// hides both.
void HoverFrame::frame(const QRect& child) {
    if (child.isNull()) {
        hide();
        remove_->hide();
        return;
    }
    setGeometry(child.adjusted(-3, -2, 3, 2));
    // QRect::right() is left + width - 1, hence the + 1. A child at x 100 and 200 wide has right()
    // 299, so the button starts at 276, covers up to 297 and leaves two pixels free.
    remove_->move(child.right() - 2 - remove_->width() + 1, child.top() + 2);
    show();
    raise();
    remove_->show();
    // Raised after the frame, so that the button lies above the outline.
    remove_->raise();
}

void HoverFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
}

void HoverFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kHoverFrameTeal), 1.4));
    p.setBrush(Qt::NoBrush);
    // Inset by half of the 1.4 pen, so the line is not clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 4, 4);
}

}  // namespace zm
