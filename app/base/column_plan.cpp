/*
 * Answers and changes column counts as plain values, turns typed page lists into page numbers and
 * draws the page glyph. A plan is not edited in place: apply() returns a new one that the caller
 * has to store. An empty page list stands for the whole document in commonFor() and apply(), and
 * it is also what parsePageRange() returns when no usable page is found.
 */
#include "app/base/column_plan.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>

namespace zm {

const ColumnPlan& ColumnPlan::standard() {
    static const ColumnPlan plan;
    return plan;
}

int ColumnPlan::colsFor(int page) const {
    for (const auto& [p, n] : pageCols_)
        if (p == page) return n;
    return cols_;
}

std::optional<int> ColumnPlan::commonFor(const PageSet& pages, int pageCount) const {
    PageSet list = pages;
    if (list.empty())
        for (int p = 1; p <= pageCount; ++p) list.push_back(p);
    // Still empty only when pageCount is 0 or less; without this return, front() below would read
    // an empty list.
    if (list.empty()) return cols_;
    const int c = colsFor(list.front());
    for (int p : list)
        if (colsFor(p) != c) return std::nullopt;
    return c;
}

ColumnPlan ColumnPlan::apply(int n, const PageSet& pages, int pageCount) const {
    if (pages.empty()) return ColumnPlan(n, {});
    // A selection covering every page becomes the new base count instead of a list of exceptions:
    // with 3 pages, {3, 1, 2} and n = 1 give cols 1 and no exceptions. A list shorter than
    // pageCount cannot cover it, so the search is skipped.
    if (pageCount > 0 && int(pages.size()) >= pageCount) {
        bool all = true;
        for (int p = 1; p <= pageCount && all; ++p)
            all = std::find(pages.begin(), pages.end(), p) != pages.end();
        if (all) return ColumnPlan(n, {});
    }
    std::vector<std::pair<int, int>> next = pageCols_;
    for (int p : pages) {
        auto it = std::find_if(next.begin(), next.end(), [p](const auto& e) { return e.first == p; });
        // A page set to the base count needs no exception. With cols 2 and page 3 at 1, applying 2
        // to page 3 erases the entry, so isDefault() holds again.
        if (n == cols_) {
            if (it != next.end()) next.erase(it);
        } else if (it != next.end()) {
            it->second = n;
        } else {
            next.emplace_back(p, n);
        }
    }
    return ColumnPlan(cols_, std::move(next));
}

nlohmann::ordered_json ColumnPlan::toJson() const {
    nlohmann::ordered_json pages = nlohmann::ordered_json::object();
    for (const auto& [p, n] : pageCols_) pages[std::to_string(p)] = n;
    return nlohmann::ordered_json{{"cols", cols_}, {"pageCols", pages}};
}

namespace {

// A run of decimal digits as a page number; numbers too long for 64 bits
// count as beyond every page.
qint64 pageNumber(const QString& digits) {
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? v : std::numeric_limits<qint64>::max();
}

void addPage(PageSet& set, qint64 page) {
    if (std::find(set.begin(), set.end(), int(page)) == set.end()) set.push_back(int(page));
}

}  // namespace

PageSet parsePageRange(const QString& text, int pageCount) {
    PageSet out;
    if (pageCount <= 0) return out;
    // Blanks around a dash belong to the range, so join them first.
    static const QRegularExpression dash(QStringLiteral("\\s*([-\u2013\u2014])\\s*"));
    QString joined = text;
    joined.replace(dash, QStringLiteral("\\1"));
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    static const QRegularExpression range(QStringLiteral("^([0-9]+)[-\u2013\u2014]([0-9]+)$"));
    static const QRegularExpression single(QStringLiteral("^[0-9]+$"));
    for (const QString& item : joined.split(separators, Qt::SkipEmptyParts)) {
        if (auto m = range.match(item); m.hasMatch()) {
            qint64 a = pageNumber(m.captured(1));
            qint64 b = pageNumber(m.captured(2));
            // The ends may come in either order and are cut to the document before the loop, which
            // also bounds huge numbers. With 5 pages, "7-3" gives lo 3 and hi 5, while "8-12"
            // gives lo 8 above hi 5 and adds nothing.
            const qint64 lo = std::max<qint64>(1, std::min(a, b));
            const qint64 hi = std::min<qint64>(pageCount, std::max(a, b));
            for (qint64 p = lo; p <= hi; ++p) addPage(out, p);
        } else if (single.match(item).hasMatch()) {
            const qint64 p = pageNumber(item);
            if (p >= 1 && p <= pageCount) addPage(out, p);
        }
    }
    return out;
}

void paintColumnsGlyph(QPainter& painter, const QPointF& origin, int columns, double size, const QColor& color) {
    const double width = 0.78 * size;
    const double height = size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    QPen outline(color, 1.6);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.8, 0.8, width - 1.6, height - 1.6), 3, 3);
    QColor lineColor = color;
    lineColor.setAlphaF(color.alphaF() * 0.55);
    QPen lines(lineColor, 1.3);
    lines.setCapStyle(Qt::RoundCap);
    painter.setPen(lines);
    const int n = std::max(1, columns);
    // The width left by the 4 px side margins and the 2.5 px gaps, shared out evenly: size 24 with
    // 2 columns gives (18.72 - 8 - 2.5) / 2 = 4.11.
    const double w = (width - 8 - (n - 1) * 2.5) / n;
    for (int i = 0; i < n; ++i) {
        const double x0 = 4 + i * (w + 2.5);
        for (double y = 5; y < height - 4; y += 3.6) painter.drawLine(QPointF(x0, y), QPointF(x0 + w, y));
    }
    painter.restore();
}

}  // namespace zm
