#pragma once
// The typefaces and icons that ship with the application: "Poppins" (500 to
// 800), the base family standing in for "Segoe UI" where that is missing, the
// Liberation faces for the printed pages' "Arial" and "Times New Roman", and
// the standard icon font looked up by icon name.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QString>

namespace zm {

// Registers the shipped font files once (later calls do nothing) and maps
// "Segoe UI" onto the shipped base family, "Arial" onto Liberation Sans and
// "Times New Roman" onto Liberation Serif when the system has no such font.
// Answers whether every file loaded.
bool registerAppFonts();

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

}  // namespace zm
