#pragma once
// Self-made tap targets (a card with a tap action, a pill, a shimmering
// button) say so with a property: they are not buttons to the toolkit, but
// the operator assistant lists them among the controls it may press.

#include <QVariant>
#include <QWidget>

namespace zm {

inline constexpr const char* kTapTargetProperty = "zmTapTarget";

inline void setTapTarget(QWidget* widget, bool tappable) {
    widget->setProperty(kTapTargetProperty, tappable);
}

inline bool isTapTarget(const QWidget* widget) {
    return widget->property(kTapTargetProperty).toBool();
}

}  // namespace zm
