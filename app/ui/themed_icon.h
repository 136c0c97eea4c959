#pragma once
// Icons of buttons that follow the light and dark look.

#include <QColor>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;

namespace zm {

struct ZmPalette;
using IconColour = std::function<QColor(const ZmPalette&)>;

// The Material name of the icon a button or label shows, kept as this
// property (the assistant reads it: the icon is what an unlabelled button says).
inline constexpr const char* kThemedIconProperty = "zmIconName";

// Sets the icon now and again whenever the palette in force switches.
void setThemedIcon(QAbstractButton* button, const QString& icon, int size, IconColour colour);
// The same in one colour that stays in both looks.
void setThemedIcon(QAbstractButton* button, const QString& icon, int size, const QColor& colour);
// The same for an icon drawn as a label.
void setThemedIcon(QLabel* label, const QString& icon, int size, IconColour colour);

IconColour inkColour();
IconColour inkSoftColour();

}  // namespace zm
