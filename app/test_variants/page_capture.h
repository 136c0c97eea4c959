#pragma once
// Pages as pictures for the PDF and Word outputs: whatever paints itself in
// page units is drawn into a white, opaque image at pixel ratio 3 (an A4 page
// 595 units wide becomes 1785 pixels) and encoded as PNG. QPainter on a
// QImage is safe off the UI thread, so workers capture in parallel.

#include <QByteArray>
#include <QSizeF>
#include <functional>

class QImage;
class QPainter;

namespace zm {

class TestPageLayout;

inline constexpr double kCaptureRatio = 3.0;
inline constexpr double kPrintPageHeight = 841.5;

// An opaque RGB32 picture as PNG, deflated quickly: grey pages with one byte
// a pixel, others as 8-bit RGB. Empty for any other format or when deflating fails.
QByteArray encodePagePng(const QImage& image);

// Captures reuse their big picture buffers from page to page; this frees the
// ones not in use, once a run's pictures are done.
void releaseCaptureBuffers();

// PNG bytes of `paint` drawn over size × ratio pixels; empty when encoding fails.
QByteArray capturePng(const std::function<void(QPainter&)>& paint, QSizeF size,
                      double ratio = kCaptureRatio);

// Page i of the layout, 595 × 841.5 units.
QByteArray _capturePage(const TestPageLayout& layout, int page);

}  // namespace zm
