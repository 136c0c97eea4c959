/*
 * Lays a circle and a text between two stretches and keeps the circle bobbing. A looping animation
 * writes bob_ and asks the circle to repaint; the circle reads bob() back from its owner, so only
 * its drawing moves and the layout stays still. The bob starts on show if motion is allowed, and a
 * ZmEntrance brings the whole element in.
 */
#include "app/ui/zm_empty.h"

#include <QEvent>
#include <QLabel>

#include <QPainter>
#include <QVBoxLayout>
#include "app/ui/zm_text_block.h"

#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_entrance.h"

namespace zm {

namespace {
class BobCircle : public QWidget {
public:
    BobCircle(ZmEmpty* owner, const QString& icon) : QWidget(owner), owner_(owner), icon_(icon) {
        // The 71-pixel circle and its 1-pixel pen span 4 to 76 at rest and 0 to 72 at the full bob
        // of 4, so neither end is cut off.
        setFixedSize(72, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& pal = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0.5, 4.5 - owner_->bob(), 71, 71);
        p.setPen(QPen(withOpacity(pal.accent, 0.25), 1));
        p.setBrush(QColor::fromRgba(pal.accentSoft));
        p.drawEllipse(r);
        paintIcon(p, r, icon_, QColor::fromRgba(pal.accent), 34);
    }

private:
    ZmEmpty* owner_;
    QString icon_;
};
}  // namespace

ZmEmpty::ZmEmpty(const QString& icon, const QString& message, QWidget* parent)
    : QWidget(parent), icon_(icon), message_(message) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    // The circle at rest leaves 4 pixels free at the bottom of its widget, so 12 here shows as a
    // gap of 16.
    col->setSpacing(16 - 4);
    col->addStretch();
    circle_ = new BobCircle(this, icon);
    col->addWidget(circle_, 0, Qt::AlignHCenter);
    auto* text = new ZmTextBlock(message, this);
    text->setLineHeight(1.45);
    label_ = text;
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(baseFont(15));
    col->addWidget(label_);
    col->addStretch();
    // 2400 ms up and 2400 ms back, for as long as the element lives.
    anim_.setStartValue(0.0);
    anim_.setKeyValueAt(0.5, 1.0);
    anim_.setEndValue(0.0);
    anim_.setDuration(4800);
    anim_.setLoopCount(-1);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        bob_ = 4 * curves::easeInOut(v.toDouble());
        circle_->update();
    });
    // The label draws with its own palette, which must be set again for each theme; the circle
    // reads the theme while painting and needs only the repaint.
    auto recolour = [this] {
        QPalette pal = label_->palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(this).inkSoft));
        label_->setPalette(pal);
        update();
    };
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, recolour);
    recolour();
    ZmEntrance::attach(this, {});
}

void ZmEmpty::maybeStart() {
    if (!bobbing() && !ZmMotion::reduced()) anim_.start();
}

void ZmEmpty::showEvent(QShowEvent* e) {
    maybeStart();
    QWidget::showEvent(e);
}

void ZmEmpty::changeEvent(QEvent* e) {
    // A later resolution (theme or style change) may find motion allowed.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange) {
        // A hidden element is left alone, since showEvent makes the same check later.
        if (isVisible()) maybeStart();
    }
    QWidget::changeEvent(e);
}

// The children do all the drawing.
void ZmEmpty::paintEvent(QPaintEvent*) {}

}  // namespace zm
