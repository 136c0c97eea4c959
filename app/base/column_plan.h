#pragma once
// How many columns each printed test page has: one count for every page plus
// exceptions for single pages, and the page list the user types to choose
// pages ("3-7, 9").

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRectF;

namespace zm {

// Page numbers in the order they were first chosen, each once.
using PageSet = std::vector<int>;

class ColumnPlan {
public:
    ColumnPlan() = default;
    ColumnPlan(int cols, std::vector<std::pair<int, int>> pageCols)
        : cols_(cols), pageCols_(std::move(pageCols)) {}

    // 2 columns, no exceptions.
    static const ColumnPlan& standard();

    int cols() const { return cols_; }
    // Exceptions in the order they were made: page -> column count.
    const std::vector<std::pair<int, int>>& pageCols() const { return pageCols_; }

    int colsFor(int page) const;
    // The count the pages share (all pages 1..pageCount when `pages` is empty), or none.
    std::optional<int> commonFor(const PageSet& pages, int pageCount) const;
    ColumnPlan apply(int n, const PageSet& pages, int pageCount) const;
    bool isDefault() const { return cols_ == 2 && pageCols_.empty(); }
    nlohmann::ordered_json toJson() const;

    bool operator==(const ColumnPlan& other) const = default;

private:
    int cols_ = 2;
    std::vector<std::pair<int, int>> pageCols_;
};

// Reads a page list such as "3-7, 9" or "7–3": items separated by runs of
// commas, semicolons and blanks; numbers and ranges (hyphen, en or em dash)
// outside 1..pageCount are dropped; other items are ignored.
PageSet parsePageRange(const QString& text, int pageCount);

// The small drawing of a page with `columns` columns of text lines, in an
// area 0.78 × size wide and size tall at `origin`.
void paintColumnsGlyph(QPainter& painter, const QPointF& origin, int columns, double size, const QColor& color);

}  // namespace zm
