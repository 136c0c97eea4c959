/*
 * Draws two kinds of row whose colours blend from an old look to a new one. Both keep start and
 * end colours and a factor t_: fill() mixes them, paintEvent() draws the mix, and a change of
 * state takes the present mix as its new start before it sets the new end. startBlend() then runs
 * t_ from 0 to 1, or puts it at 1 when there is no motion. Hovering, selection and palette changes
 * reach the tile through restyle(), while the reaction background changes through setLook().
 */
#include "app/platform_screens/platform_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_hover_builder.h"
#include "app/widgets/marked_text.h"

namespace zm {

namespace {

constexpr double kTileRadius = 14;

// The colours move from where they are to the new look.
void startBlend(QVariantAnimation& anim, double& t, int ms) {
    anim.stop();
    const int d = ZmMotion::d(ms);
    if (d <= 0) {
        t = 1;
        return;
    }
    t = 0;
    anim.setDuration(d);
    anim.start();
}

}  // namespace

PlatformTile::PlatformTile(const QString& icon, bool compact, QWidget* parent)
    : QWidget(parent), icon_(icon) {
    // With both ends transparent, the first restyle() finds nothing to blend for a tile that is
    // neither selected nor hovered.
    fromFill_ = toFill_ = fromBorder_ = toBorder_ = QColor(Qt::transparent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(compact ? 10 : 12, compact ? 6 : 8, 12, compact ? 6 : 8);
    row->setSpacing(12);
    iconLabel_ = new QLabel(this);
    iconLabel_->setObjectName(QStringLiteral("tile_icon"));
    row->addWidget(iconLabel_, 0, Qt::AlignVCenter);
    iconLabel_->setVisible(!icon_.isEmpty());
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new MarkedText(this);
    title_->setObjectName(QStringLiteral("tile_title"));
    title_->setTextFont(baseFont(compact ? 14 : 15, 600));
    title_->setMaxLines(1);
    title_->setNameBreaks(true);
    subtitle_ = new MarkedText(this);
    subtitle_->setObjectName(QStringLiteral("tile_subtitle"));
    subtitle_->setTextFont(baseFont(13));
    subtitle_->setSoft(true);
    subtitle_->setMaxLines(1);
    subtitle_->setNameBreaks(true);
    subtitle_->hide();
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);

    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    hover_ = new ZmHoverBuilder(this, Qt::PointingHandCursor, [this](bool, bool) { restyle(); });
    connect(hover_, &ZmHoverBuilder::tapped, this, [this] {
        if (onTap_) onTap_();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        // Forgetting the drawn accent makes restyle() set the icon again even though the selection
        // has not changed.
        iconAccent_ = -1;
        restyle();
        t_ = 1;
    });
    restyle();
    t_ = 1;
}

void PlatformTile::setTitle(const QString& text, std::vector<TextHit> hits) {
    title_->setText(text);
    title_->setHits(std::move(hits));
}

void PlatformTile::setSubtitle(const QString& text) {
    subtitle_->setText(text);
    subtitle_->setVisible(!text.isEmpty());
}

void PlatformTile::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    restyle();
}

QColor PlatformTile::fill() const {
    return lerpColor(fromFill_, toFill_, t_);
}

// Selection wins over hovering, so a selected tile looks the same under the mouse. hover_ is
// tested because it is still null until its constructor has returned.
void PlatformTile::restyle() {
    const ZmPalette& p = ZmContext::zm(this);
    QColor fill = Qt::transparent, border = Qt::transparent;
    if (selected_) {
        fill = QColor::fromRgba(p.accentSoft);
        border = withOpacity(p.accent, 0.6);
    } else if (hover_ && hover_->hovered()) {
        fill = withOpacity(p.accent, 0.06);
    }
    // The colours on view are read before the end colours and t_ change, since the mix depends on
    // all of them. A tile left halfway through its hover blend thus fades back from that half tint
    // instead of jumping.
    fromFill_ = this->fill();
    fromBorder_ = lerpColor(fromBorder_, toBorder_, t_);
    toFill_ = fill;
    toBorder_ = border;
    // When start and end are equal, t_ has no effect on the mix, so no animation is started.
    if (fromFill_ != toFill_ || fromBorder_ != toBorder_) startBlend(anim_, t_, 150);
    const int accent = selected_ ? 1 : 0;
    if (accent != iconAccent_ && !icon_.isEmpty()) {
        iconAccent_ = accent;
        setThemedIcon(iconLabel_, icon_, 22, [accent](const ZmPalette& pal) {
            return QColor::fromRgba(accent ? pal.accent : pal.inkSoft);
        });
    }
    update();
}

void PlatformTile::paintEvent(QPaintEvent*) {
    const QColor f = fill(), b = lerpColor(fromBorder_, toBorder_, t_);
    if (f.alpha() == 0 && b.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(b.alpha() > 0 ? QPen(b, 1) : Qt::NoPen);
    p.setBrush(f);
    p.drawRoundedRect(box, kTileRadius, kTileRadius);
}

PlatformRowBackground::PlatformRowBackground(QWidget* parent) : QWidget(parent) {
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] {
        // With both ends equal, a blend still running cannot bring back a colour of the old
        // palette, whatever it writes into t_.
        from_ = to_ = target();
        t_ = 1;
        update();
    });
    from_ = to_ = target();
}

QColor PlatformRowBackground::target() const {
    const ZmPalette& p = ZmContext::zm(this);
    switch (look_) {
        case Look::Flash:
            return withOpacity(p.warm, 0.22);
        case Look::Marked:
            return QColor::fromRgba(p.accentSoft);
        case Look::None:
            break;
    }
    return Qt::transparent;
}

void PlatformRowBackground::setLook(Look look) {
    if (look == look_) return;
    // The present mix must be saved before to_ changes, and look_ must be set before target()
    // reads it.
    from_ = fill();
    look_ = look;
    to_ = target();
    startBlend(anim_, t_, 260);
    update();
}

QColor PlatformRowBackground::fill() const {
    return lerpColor(from_, to_, t_);
}

void PlatformRowBackground::paintEvent(QPaintEvent*) {
    const QColor f = fill();
    if (f.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(f);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
}

}  // namespace zm
