#pragma once
// One variant of a printout flowed onto A4 pages. Everything is measured in
// page units of a page W wide (595 for print, where a unit is almost exactly
// a point); the preview draws the same layout with a scaled painter, so the
// screen and the print break pages alike. Each item is laid out once at its
// column width and painted from that same layout: what is measured is what
// is drawn.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

#include "app/base/column_plan.h"
#include "app/reaction/text_style.h"
#include "app/test_variants/variant_plan.h"

class QPainter;

namespace zm {

class ChainDiagram;
class RichText;

inline constexpr double kPointMm = 0.35277777777777775;
inline constexpr double kPrintPageWidth = 595.0;

enum class WatermarkMode { single, multiple };

// The page settings of the generator screen, in millimetres and points.
struct PageSettings {
    QString fontFamily = QStringLiteral("Times New Roman");
    double fontPt = 12;
    double marginTop = 15, marginBottom = 15, marginLeft = 10, marginRight = 10;
    double columnGap = 10;
    double questionGap = 6;
    double pageNumberGap = 8;
    ColumnPlan columnPlan = ColumnPlan::standard();
    int blankPages = 0;
    bool paging = true;
    bool watermarkOn = false;
    QString watermarkText{};
    WatermarkMode watermarkMode = WatermarkMode::single;
    bool memorize = false;

    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// The lengths of a page W wide.
struct PageGeometry {
    double W = kPrintPageWidth;
    double s = 0;  // units per millimetre
    double f = 0;  // font size in units
    double H = 0;
    double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    double columnGap = 0;
    double questionGap = 0;
    double pageNumberGap = 0;
    double contentWidth = 0;
    double contentHeight = 0;

    double columnWidth(int cols) const;
    // The top edge of the variant header.
    double headerTop() const;
    QRectF contentRect() const;
};

PageGeometry pageGeometry(const PageSettings& settings, double W);

// The page text style: black at 87 %, the settings' family.
TextStyle pageStyle(const QString& family, double size, int weight = 400);
// The question text style: the page style with line height 1.25.
TextStyle pageTestStyle(const QString& family, double size, int weight = 400);

// One item laid out at its column width.
struct LaidItem {
    Item item;
    int question = -1;  // position in the variant's order, -1 for a text block
    bool chain = false;
    double width = 0;
    double height = 0;
    std::shared_ptr<RichText> block;  // a text block
    std::shared_ptr<RichText> eq;     // a plain reaction's equation
    std::shared_ptr<RichText> ans;    // its answer line, or a chain's when answers show
    std::shared_ptr<RichText> askText, optText, prefix;  // a chain question
    std::shared_ptr<ChainDiagram> diagram;
    QSizeF box;  // the chain diagram's box
    double f = 0;

    // Paints the item with its top-left corner at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft) const;
};

// An item's place on a page, in page units.
struct PlacedItem {
    int index = 0;  // into TestPageLayout::items()
    QRectF rect;
};

class TestPageLayout {
public:
    struct Page {
        std::vector<std::vector<int>> columns;  // indices into items()
    };

    TestPageLayout(const VariantPlan& plan, const PageSettings& settings, int variant,
                   double W = kPrintPageWidth);
    ~TestPageLayout();

    const PageGeometry& geometry() const { return g_; }
    const PageSettings& settings() const { return settings_; }
    int variant() const { return variant_; }
    const std::vector<Page>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }
    // No item on any page: the one empty-state page.
    bool empty() const { return empty_; }
    const std::vector<LaidItem>& items() const { return items_; }
    // Every item of the page with its rectangle, in drawing order.
    std::vector<PlacedItem> placed(int page) const;
    // The gap before `next` when `last` stands above it in a column.
    double gapBetween(const LaidItem& last, const LaidItem& next) const;
    // The height of a column with its gaps.
    double columnHeight(const std::vector<int>& column) const;

    // The measures of one item at width w, laid out anew.
    double _itemH(const Item& item, double w) const;
    QSizeF _chainBox(int position, double available) const;

private:
    LaidItem layItem_(const Item& item, double w) const;
    void buildPlan_(const QList<Item>& items);

    const VariantPlan& plan_;
    PageSettings settings_;
    int variant_;
    PageGeometry g_;
    std::vector<LaidItem> items_;
    std::vector<Page> pages_;
    bool empty_ = true;
};

}  // namespace zm
