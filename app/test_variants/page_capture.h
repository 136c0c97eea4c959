#pragma once
// Pages as pictures for the PDF and Word outputs: whatever paints itself in
// page units is drawn into a white, opaque image at pixel ratio 3 (an A4 page
// 595 units wide becomes 1785 pixels) and encoded as PNG. QPainter on a
// QImage is safe off the UI thread, so workers capture in parallel.

#include <QByteArray>
#include <QSizeF>
#include <functional>

class QPainter;

namespace zm {

class TestPageLayout;

inline constexpr double kCaptureRatio = 3.0;
inline constexpr double kPrintPageHeight = 841.5;

// PNG bytes of `paint` drawn over size × ratio pixels; empty when encoding fails.
QByteArray capturePng(const std::function<void(QPainter&)>& paint, QSizeF size,
                      double ratio = kCaptureRatio);

// Page i of the layout, 595 × 841.5 units.
QByteArray _capturePage(const TestPageLayout& layout, int page);

}  // namespace zm
