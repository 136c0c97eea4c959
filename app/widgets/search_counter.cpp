/*
 * Shows a search position and passes the button clicks on as signals. The owner calls setHits()
 * after each search or step; that call sets the text and the found_ flag, from which restyle()
 * picks the colour. No hit list or position is stored here.
 */
#include "app/widgets/search_counter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

SearchCounter::SearchCounter(QWidget* parent) : QWidget(parent) {
    auto* trail = new QHBoxLayout(this);
    trail->setContentsMargins(0, 0, 4, 0);
    trail->setSpacing(0);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("search_counter"));
    counter_->setTextFormat(Qt::PlainText);
    counter_->setContentsMargins(0, 0, 4, 0);
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        // A steady width, so that the field's text area does not jump while typing.
        const QFontMetrics fm(counter_->font());
        // Takes the wider of the two texts, with room for four digits on each side of the slash.
        // The extra 6 covers the label's own right margin of 4.
        counter_->setFixedWidth(std::max(fm.horizontalAdvance(QStringLiteral("Topilmadi")),
                                         fm.horizontalAdvance(QStringLiteral("8888/8888"))) +
                                6);
    }
    trail->addWidget(counter_);
    // Adds the button at the end of the row, so the order of the calls below is the order on
    // screen.
    auto addStep = [&](const QString& key, const QString& icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(key);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        setThemedIcon(b, icon, 20, inkSoftColour());
        trail->addWidget(b);
        return b;
    };
    connect(addStep(QStringLiteral("search_prev"), QStringLiteral("keyboard_arrow_up"),
                    QStringLiteral("Oldingisi")),
            &QToolButton::clicked, this, &SearchCounter::previous);
    connect(addStep(QStringLiteral("search_next"), QStringLiteral("keyboard_arrow_down"),
                    QStringLiteral("Keyingisi (Enter)")),
            &QToolButton::clicked, this, &SearchCounter::next);
    connect(addStep(QStringLiteral("search_close"), QStringLiteral("close"),
                    QStringLiteral("Qidiruvni yopish")),
            &QToolButton::clicked, this, &SearchCounter::closeRequested);
    // The style sheet holds a fixed colour, so a palette change has to write it again.
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
}

void SearchCounter::setHits(int current, int count) {
    found_ = count > 0;
    // current counts from 0: setHits(2, 7) shows "3/7", setHits(9, 7) shows "7/7". Clamping
    // happens only with hits, as std::clamp needs an upper bound that isn't below the lower one.
    counter_->setText(found_ ? QString::number(std::clamp(current, 0, count - 1) + 1) +
                                   QLatin1Char('/') + QString::number(count)
                             : QStringLiteral("Topilmadi"));
    restyle();
}

QString SearchCounter::text() const {
    return counter_->text();
}

void SearchCounter::restyle() {
    const ZmPalette& pal = ZmContext::zm(this);
    counter_->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(QColor::fromRgba(found_ ? pal.inkSoft : pal.danger).name()));
}

}  // namespace zm
