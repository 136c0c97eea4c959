#pragma once
// Page i of a flowed variant painted onto any painter (preview widget, page
// picture, PDF) in page units; the caller scales. Fixed inks, no palette:
// pages look the same under either theme.

#include <QRgb>

class QPainter;

namespace zm {

class TestPageLayout;

// The ink of the empty-state text.
inline constexpr QRgb kPageHintInk = 0xFF9E9E9E;
inline constexpr const char* kNoItemsText = "Hali zelmoran yo'q";

// White paper, watermark, content, variant header and page number.
void paintTestPage(QPainter& painter, const TestPageLayout& layout, int page);

}  // namespace zm
