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

// Sets the icon now and again whenever the palette in force switches.
void setThemedIcon(QAbstractButton* button, const QString& icon, int size, IconColour colour);
// The same for an icon drawn as a label.
void setThemedIcon(QLabel* label, const QString& icon, int size, IconColour colour);

IconColour inkColour();
IconColour inkSoftColour();

}  // namespace zm
