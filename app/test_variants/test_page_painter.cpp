/*
 * Draws one page of a finished layout in page units, from back to front: white paper, watermark,
 * column rules and items, then the header and the page number. Positions come from TestPageLayout,
 * so nothing is measured again for page breaks. The parts share one painter, and save and restore
 * keep clip, rotation and opacity from reaching the next part.
 */
#include "app/test_variants/test_page_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "app/test_variants/test_page_layout.h"

namespace zm {

namespace {

constexpr double kTilt = -0.4;  // radians, rising to the right

QFont pageFont(const QString& family, double size, int weight) {
    return pageStyle(family, size, weight).font();
}

void paintWatermark(QPainter& p, const PageGeometry& g, const PageSettings& settings) {
    const QString text = settings.watermarkText.trimmed();
    if (!settings.watermarkOn || text.isEmpty()) return;
    p.save();
    p.setClipRect(QRectF(0, 0, g.W, g.H));
    p.translate(g.W / 2, g.H / 2);
    // QPainter turns by degrees, so -0.4 radians becomes about -22.9. The origin was moved to the
    // page centre first, so the text tilts around it.
    p.rotate(kTilt * 180.0 / M_PI);
    p.setPen(Qt::black);
    if (settings.watermarkMode == WatermarkMode::single) {
        p.setOpacity(0.08);
        p.setFont(pageFont(settings.fontFamily, 0.09 * g.W, 700));
        // Twice the page in both directions and centred on the origin, so the text wraps at 2 W,
        // not at the page width.
        const QRectF box(-g.W, -g.H, 2 * g.W, 2 * g.H);
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    } else {
        p.setOpacity(0.1);
        const QFont font = pageFont(settings.fontFamily, 0.026 * g.W, 700);
        p.setFont(font);
        const QFontMetricsF fm(font);
        const double gap = 0.09 * g.W;
        const double boxW = 1.6 * g.W, boxH = 1.6 * g.H;
        const double tw = fm.horizontalAdvance(text);
        double x = -boxW / 2, y = -boxH / 2;
        // Ends after 70 copies, or sooner when the next row would pass the lower edge.
        for (int k = 0; k < 70; ++k) {
            // A row's first copy is drawn even if it is wider than the row; without the first
            // test, such a text would skip down without being drawn. At W 595 a text 100 wide fits
            // six times in the 952 wide row.
            if (x > -boxW / 2 && x + tw > boxW / 2) {
                x = -boxW / 2;
                y += fm.height() + gap;
            }
            if (y + fm.height() > boxH / 2) break;
            p.drawText(QPointF(x, y + fm.ascent()), text);
            x += tw + gap;
        }
    }
    p.restore();
}

// `top` is the line's upper edge; drawText wants the baseline, hence the added ascent.
void paintCentredLine(QPainter& p, const QFont& font, const QString& text, double W, double top) {
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double x = (W - fm.horizontalAdvance(text)) / 2;
    p.drawText(QPointF(x, top + fm.ascent()), text);
}

}  // namespace

void paintTestPage(QPainter& p, const TestPageLayout& layout, int page) {
    const PageGeometry& g = layout.geometry();
    const PageSettings& settings = layout.settings();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, g.W, g.H), Qt::white);
    paintWatermark(p, g, settings);

    const QRectF content = g.contentRect();
    if (layout.empty() && page == 0) {
        p.save();
        p.setPen(QColor::fromRgba(kPageHintInk));
        p.setFont(pageFont(settings.fontFamily, 0.85 * g.f, 400));
        p.drawText(content, Qt::AlignCenter, QString::fromUtf8(kNoItemsText));
        p.restore();
    } else if (page >= 0 && page < layout.pageCount()) {
        const TestPageLayout::Page& pg = layout.pages()[size_t(page)];
        p.save();
        // An item taller than the page is cut at the content edge and cannot reach the margins.
        p.setClipRect(content);
        double tallest = 0;
        for (const auto& column : pg.columns)
            tallest = std::max(tallest, layout.columnHeight(column));
        const int c = int(pg.columns.size());
        const double w = g.columnWidth(c);
        p.setPen(Qt::NoPen);
        for (int k = 1; k < c; ++k) {
            // The middle of the gap after column k. With two columns and default settings: 28.3 +
            // 255 + 14.2 = 297.5, half the page width.
            const double x = g.marginLeft + k * w + (k - 0.5) * g.columnGap;
            p.fillRect(QRectF(x - 0.5, g.marginTop, 1, tallest), QColor::fromRgbF(0, 0, 0, 0.15f));
        }
        for (const PlacedItem& placed : layout.placed(page))
            layout.items()[size_t(placed.index)].paint(p, placed.rect.topLeft());
        p.restore();
    }

    // The content clip is lifted by now, as the header and the page number stand in the margins.
    p.setPen(Qt::black);
    const QString header = settings.memorize
                               ? QString()
                               : QString::number(layout.variant()) + QStringLiteral("-variant");
    if (!header.isEmpty())
        paintCentredLine(p, pageFont(settings.fontFamily, 1.1 * g.f, 700), header, g.W,
                         g.headerTop());

    // Blank pages count too, so one filled page followed by a blank one gets numbers. `page`
    // starts at 0, the printed number at 1.
    if (settings.paging && layout.pageCount() > 1) {
        const QFont font = pageFont(settings.fontFamily, 0.85 * g.f, 400);
        const QFontMetricsF fm(font);
        p.setPen(QColor::fromRgbF(0, 0, 0, 0.54f));
        paintCentredLine(p, font, QString::number(page + 1), g.W,
                         g.H - g.pageNumberGap - fm.height());
    }
    p.restore();
}

}  // namespace zm
