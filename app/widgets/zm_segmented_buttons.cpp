/*
 * Builds one checkable button per segment and draws the chosen one from current_ alone. A click
 * goes out as picked and leaves current_ as it was; the look changes when the owner calls
 * setCurrent. The constructor, setCurrent and a palette change all end in restyle, which writes
 * the style sheet and the checked states anew. segments_ and buttons_ run in parallel, so one
 * index serves both.
 */
#include "app/widgets/zm_segmented_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"

namespace zm {

ZmSegmentedButtons::ZmSegmentedButtons(const QList<Segment>& segments, QWidget* parent)
    : QFrame(parent), segments_(segments) {
    setProperty("zmSegmented", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < segments_.size(); ++i) {
        auto* b = new QPushButton(segments_[i].label, this);
        b->setObjectName(segments_[i].key);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        const bool first = i == 0, last = i + 1 == segments_.size();
        // The style sheet selects on this property to round the outer corners and drop the left
        // divider; restyle sets the sheet after the loop, once the properties are in place.
        b->setProperty("zmEdge", first && last ? "only" : first ? "first" : last ? "last" : "");
        // The owner makes the pick current; until then the segment does not
        // change its look by itself.
        connect(b, &QPushButton::clicked, this, [this, i] {
            // Qt has already toggled the button when clicked arrives, so its check is put back
            // before the owner hears of the pick.
            restyle();
            emit picked(i);
        });
        buttons_.append(b);
        row->addWidget(b);
    }
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
    restyle();
}

void ZmSegmentedButtons::setCurrent(int index) {
    // An index out of range, such as 3 with three buttons, clears the choice to -1. setChecked
    // does not emit clicked, so setting the choice here does not emit picked.
    current_ = index >= 0 && index < buttons_.size() ? index : -1;
    restyle();
}

void ZmSegmentedButtons::setExpanding(bool expanding) {
    for (QPushButton* b : buttons_)
        b->setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Minimum,
                         QSizePolicy::Fixed);
    setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ZmSegmentedButtons::restyle() {
    const ZmPalette& p = ZmContext::zm(this);
    // HexArgb keeps the alpha, which the faint hover tint needs.
    auto css = [](QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); };
    setStyleSheet(
        QStringLiteral(
            "QFrame[zmSegmented=\"true\"] { border: 1px solid %1; border-radius: 20px; "
            "background: transparent; }"
            "QFrame[zmSegmented=\"true\"] QPushButton { background: transparent; border: none; "
            "border-left: 1px solid %1; color: %2; padding: 0 18px; font-weight: 600; "
            "border-radius: 0; }"
            "QFrame[zmSegmented=\"true\"] QPushButton[zmEdge=\"first\"], "
            "QFrame[zmSegmented=\"true\"] QPushButton[zmEdge=\"only\"] { border-left: none; "
            "border-top-left-radius: 19px; border-bottom-left-radius: 19px; }"
            "QFrame[zmSegmented=\"true\"] QPushButton[zmEdge=\"last\"], "
            "QFrame[zmSegmented=\"true\"] QPushButton[zmEdge=\"only\"] { "
            "border-top-right-radius: 19px; border-bottom-right-radius: 19px; }"
            "QFrame[zmSegmented=\"true\"] QPushButton:hover { background: %3; }"
            "QFrame[zmSegmented=\"true\"] QPushButton:checked { background: %4; color: %5; }")
            .arg(css(p.line), css(p.ink), css(withOpacity(p.accent, 0.06).rgba()),
                 css(p.accentSoft), css(p.accent)));
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool on = i == current_;
        buttons_[i]->setChecked(on);
        if (!segments_[i].icon.isEmpty())
            buttons_[i]->setIcon(
                zmIcon(segments_[i].icon, QColor::fromRgba(on ? p.accent : p.inkSoft), 18));
    }
}

}  // namespace zm
