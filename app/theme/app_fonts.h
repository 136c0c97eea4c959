#pragma once
// The icons that ship with the application, in the standard icon font looked
// up by icon name, and the shipped typefaces (shipped_fonts.h).

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QString>

#include "app/theme/shipped_fonts.h"

namespace zm {

inline constexpr const char* kIconFamily = "Material Icons";

// The icon font's code point of an icon name ("science", "arrow_forward");
// 0 when the name is unknown.
char32_t iconCodepoint(const QString& name);
// The icon as a one-character text in the icon font.
QString iconText(const QString& name);
QFont iconFont(double pixelSize);
// Paints an icon centred in the rectangle.
void paintIcon(QPainter& p, const QRectF& rect, const QString& name, const QColor& colour,
               double pixelSize);
// An icon for buttons and actions, drawn in the colour at the size.
QIcon zmIcon(const QString& name, const QColor& colour, int size = 24);
// The picture of such an icon at the device scale; drawn once and kept for
// the icons asked most recently. Safe on any thread, so that start-up can draw
// the first screen's icons ahead.
QImage zmIconImage(const QString& name, QRgb colour, int size, double scale);

}  // namespace zm
