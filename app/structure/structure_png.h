#pragma once
// A structural formula as a PNG picture: black on white, with a margin of
// 0.3 bond lengths around the drawing and its labels. No side grows beyond
// 8000 pixels: a larger drawing is made at a smaller bond length, its larger
// side then near 7900. Pure and safe on a worker thread.

#include <QByteArray>
#include <QSize>

namespace zm {

class Structure;

// The picture's size at a bond length of `unit` pixels, before any shrinking.
QSize structurePictureSize(const Structure& structure, double unit);
// The bond length the picture is made at: `unit`, or smaller for a huge drawing.
double structurePictureUnit(const Structure& structure, double unit = 120);
// The PNG bytes. Throws UserError with the reason when the image cannot be
// made (no memory for it) or encoded.
QByteArray structureToPng(const Structure& structure, double unit = 120);

// "formula_" and the gross formula with ASCII digits, ".png": formula_C6H6.png.
QString formulaPngName(const Structure& structure);

}  // namespace zm
