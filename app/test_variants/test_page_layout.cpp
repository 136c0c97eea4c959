/*
 * Flows the items of one variant into columns and pages and tells where they stand. The
 * constructor turns the settings into page units, then buildPlan_ measures the items in order and
 * fills the columns from left to right, page after page. Pages hold indices into one shared item
 * list; placed() turns these into rectangles, and LaidItem::paint draws the very texts that were
 * measured. The gaps in layItem_ and in paint must stay equal, or items would run into each other.
 */
#include "app/test_variants/test_page_layout.h"

#include <QPainter>
#include <algorithm>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_estimate.h"
#include "app/reaction/rich_text.h"
#include "app/theme/shipped_fonts.h"

namespace zm {

namespace {

QColor pageInk() {
    return QColor::fromRgbF(0, 0, 0, 0.87f);
}

std::shared_ptr<RichText> laidText(const QString& text, const TextStyle& style, double width) {
    return std::make_shared<RichText>(TextSpan{text, style, {}}, pageInk(), width);
}

std::shared_ptr<RichText> laidSpan(const TextSpan& span, double width) {
    return std::make_shared<RichText>(span, pageInk(), width);
}

}  // namespace

// Counts below 1 are taken as 1. With the default settings at W 595, content is 538.3 wide and the
// gap 28.3, so two columns get 255 each.
double PageGeometry::columnWidth(int cols) const {
    const int c = std::max(1, cols);
    return (contentWidth - (c - 1) * columnGap) / c;
}

// The default top margin of 42.5 units puts the header at 11.9. The upper bound is raised to 3 as
// well, since std::clamp needs its low bound not to exceed the high one.
double PageGeometry::headerTop() const {
    return std::clamp(0.28 * marginTop, 3.0, std::max(marginTop, 3.0));
}

QRectF PageGeometry::contentRect() const {
    return QRectF(marginLeft, marginTop, contentWidth, contentHeight);
}

// A4 is 210 by 297 mm, so W 595 gives 2.833 units per millimetre and a height of 841.5; 12 pt text
// becomes about 11.99 units. Margins below 5 mm are raised to 5, while the gaps are taken as they
// are.
PageGeometry pageGeometry(const PageSettings& settings, double W) {
    PageGeometry g;
    g.W = W;
    g.s = W / 210.0;
    g.f = settings.fontPt * kPointMm * g.s;
    g.H = 297.0 * g.s;
    g.marginTop = std::max(settings.marginTop, 5.0) * g.s;
    g.marginBottom = std::max(settings.marginBottom, 5.0) * g.s;
    g.marginLeft = std::max(settings.marginLeft, 5.0) * g.s;
    g.marginRight = std::max(settings.marginRight, 5.0) * g.s;
    g.columnGap = settings.columnGap * g.s;
    g.questionGap = settings.questionGap * g.s;
    g.pageNumberGap = settings.pageNumberGap * g.s;
    g.contentWidth = W - g.marginLeft - g.marginRight;
    g.contentHeight = g.H - g.marginTop - g.marginBottom;
    return g;
}

// Fonts are registered before a style is used for measuring, so that a family shipped with the app
// can be found.
TextStyle pageStyle(const QString& family, double size, int weight) {
    registerAppFonts();
    TextStyle style;
    style.family = family;
    style.fontSize = size;
    style.weight = weight;
    style.color = pageInk();
    return style;
}

TextStyle pageTestStyle(const QString& family, double size, int weight) {
    TextStyle style = pageStyle(family, size, weight);
    style.lineHeight = 1.25;
    return style;
}

// Walks down from topLeft with the same gaps that layItem_ added to the height. A text block
// stands alone; without a block or a chain, both eq and ans must be set.
void LaidItem::paint(QPainter& painter, QPointF topLeft) const {
    double y = topLeft.y();
    const double x = topLeft.x();
    if (block) {
        block->paint(painter, QPointF(x + std::max(0.0, (width - block->size().width()) / 2), y));
        return;
    }
    if (!chain) {
        eq->paint(painter, QPointF(x, y));
        y += eq->size().height() + 0.5 * f;
        ans->paint(painter, QPointF(x, y));
        return;
    }
    if (askText) {
        askText->paint(painter, QPointF(x, y));
        y += askText->size().height() + 0.35 * f;
    }
    double bx = x;
    if (prefix) {
        const double rowH = std::max(prefix->size().height(), box.height());
        prefix->paint(painter, QPointF(x, y + (rowH - prefix->size().height()) / 2));
        bx += prefix->size().width();
    }
    // The box comes from an estimate, so the drawn diagram may differ from it and is shrunk to
    // fit, never enlarged. A 320 by 150 diagram in a 300 by 152 box gets k = 0.9375, is 140.6 tall
    // and starts 5.7 below the box's top.
    if (diagram) {
        const QSizeF natural = diagram->size();
        double k = 1;
        if (natural.width() > 0 && natural.height() > 0)
            k = std::min({1.0, box.width() / natural.width(), box.height() / natural.height()});
        painter.save();
        painter.translate(bx, y + (box.height() - natural.height() * k) / 2);
        painter.scale(k, k);
        diagram->paint(painter);
        painter.restore();
    }
    y += box.height();
    if (optText) {
        y += 0.35 * f;
        optText->paint(painter, QPointF(x, y));
        y += optText->size().height();
    }
    if (ans) {
        y += 0.5 * f;
        ans->paint(painter, QPointF(x, y));
    }
}

// The plan is kept by reference and must outlive the layout; the settings are copied. The geometry
// has to be ready before buildPlan_, which takes its widths and page height from it.
TestPageLayout::TestPageLayout(const VariantPlan& plan, const PageSettings& settings, int variant,
                               double W)
    : plan_(plan), settings_(settings), variant_(variant), g_(pageGeometry(settings, W)) {
    registerAppFonts();
    buildPlan_(plan_._items());
}

TestPageLayout::~TestPageLayout() = default;

QSizeF TestPageLayout::_chainBox(int position, double available) const {
    const int r = plan_._ri(variant_, position);
    const GeneticTree& chain = *plan_.reactions()[r]->chain;
    double d = 0;
    // A chain that asks nothing has its number in front, and that width is taken from the
    // diagram's room. layItem_ makes the prefix under the same condition; the two must agree.
    if (!plan_._asks(position, variant_)) {
        RichText prefix(TextSpan{QString::number(position + 1) + QStringLiteral(". "),
                                 pageStyle(settings_.fontFamily, g_.f),
                                 {}},
                        pageInk());
        d = prefix.size().width();
    }
    // At least 20 units stay for the diagram. With 300 available, an estimate of 400 by 200
    // shrinks by 0.75 to a box of 300 by 152; one of 250 by 100 gets 252 by 102.
    const double a = std::max(available - d, 20.0);
    const QSizeF natural = estimateChainSize(chain, g_.f, settings_.fontFamily);
    const double k = natural.width() > a ? a / natural.width() : 1.0;
    return QSizeF(std::min(a, natural.width() + 2), natural.height() * k + 2);
}

// Lays one item out at width w and sums its height, with 1 unit to spare. An item without a block
// must carry a question, as it is read unchecked.
LaidItem TestPageLayout::layItem_(const Item& item, double w) const {
    LaidItem laid;
    laid.item = item;
    laid.width = w;
    laid.f = g_.f;
    const double f = g_.f;
    const QString& family = settings_.fontFamily;
    if (item.block) {
        laid.block = laidText(item.block->text,
                              pageStyle(family, item.block->size * kPointMm * g_.s, 700), w);
        laid.height = laid.block->size().height() + 1;
        return laid;
    }
    const int p = *item.question;
    laid.question = p;
    const int r = plan_._ri(variant_, p);
    const ReactionPtr& reaction = plan_.reactions()[r];
    const TextStyle style = pageStyle(family, f);
    if (!reaction->chain) {
        laid.eq = laidSpan(plan_._eqSpan(p, variant_, style, w), w);
        laid.ans = laidSpan(plan_._ansSpan(p, variant_, style, w), w);
        laid.height = laid.eq->size().height() + 0.5 * f + laid.ans->size().height() + 1;
        return laid;
    }
    laid.chain = true;
    const bool asks = plan_._asks(p, variant_);
    laid.box = _chainBox(p, w);
    double h = laid.box.height();
    if (asks) {
        laid.askText = laidText(plan_._qText(p, variant_), pageTestStyle(family, f, 700), w);
        laid.optText = laidText(plan_._optText(p, variant_), pageTestStyle(family, f), w);
        // 0.7 f is the two gaps of 0.35 f that paint leaves, below the question and above the
        // options.
        h += laid.askText->size().height() + laid.optText->size().height() + 0.7 * f;
    } else {
        laid.prefix = laidText(QString::number(p + 1) + QStringLiteral(". "), style, -1);
    }
    laid.diagram = std::make_shared<ChainDiagram>(reaction->chain, f, pageInk(), family);
    if (plan_.showAnswers()) {
        laid.ans = laidSpan(plan_._ansSpan(p, variant_, style, w), w);
        h += 0.5 * f + laid.ans->size().height();
    }
    laid.height = h + 1;
    return laid;
}

double TestPageLayout::_itemH(const Item& item, double w) const {
    return layItem_(item, w).height;
}

// Two chains in a row stand at half the gap: by default 8.5 units instead of 17.
double TestPageLayout::gapBetween(const LaidItem& last, const LaidItem& next) const {
    return last.chain && next.chain ? 0.5 * g_.questionGap : g_.questionGap;
}

double TestPageLayout::columnHeight(const std::vector<int>& column) const {
    double h = 0;
    for (size_t k = 0; k < column.size(); ++k) {
        if (k > 0) h += gapBetween(items_[column[k - 1]], items_[column[k]]);
        h += items_[column[k]].height;
    }
    return h;
}

// Fills greedily and never goes back to an earlier column. Items are kept by index because items_
// may move in memory as it grows.
void TestPageLayout::buildPlan_(const QList<Item>& items) {
    const ColumnPlan& columns = settings_.columnPlan;
    pages_.push_back(Page{std::vector<std::vector<int>>(std::max(1, columns.colsFor(1)))});
    size_t col = 0;
    double running = 0;
    for (const Item& item : items) {
        Page* page = &pages_.back();
        const double w = g_.columnWidth(int(page->columns.size()));
        LaidItem laid = layItem_(item, w);
        double measure = laid.height;
        std::vector<int>& current = page->columns[col];
        if (!current.empty()) measure += gapBetween(items_[current.back()], laid);
        running += measure;
        // An empty column takes its item whatever the height; otherwise an item taller than the
        // page would find no place. What follows such an item then starts a new column.
        if (current.empty() || running <= g_.contentHeight) {
            items_.push_back(std::move(laid));
            current.push_back(int(items_.size()) - 1);
            continue;
        }
        if (col + 1 < page->columns.size()) {
            ++col;
        } else {
            const int number = int(pages_.size()) + 1;
            pages_.push_back(
                Page{std::vector<std::vector<int>>(std::max(1, columns.colsFor(number)))});
            // push_back may have moved the pages, so the pointer is taken anew.
            page = &pages_.back();
            col = 0;
            const double nw = g_.columnWidth(int(page->columns.size()));
            // The new page may have another number of columns, and text wrapped for the old width
            // would have the wrong height.
            if (nw != w) laid = layItem_(item, nw);
        }
        // The first item of a column has no gap above it, so counting restarts from its bare
        // height.
        running = laid.height;
        items_.push_back(std::move(laid));
        pages_.back().columns[col].push_back(int(items_.size()) - 1);
    }
    empty_ = items_.empty();
    // Blank pages follow real content alone and copy the last page's column count.
    if (!empty_ && settings_.blankPages > 0) {
        const size_t cols = pages_.back().columns.size();
        for (int k = 0; k < settings_.blankPages; ++k)
            pages_.push_back(Page{std::vector<std::vector<int>>(cols)});
    }
}

// Repeats the gaps of buildPlan_, so the rectangles match the heights used for breaking. A page
// number out of range gives an empty list.
std::vector<PlacedItem> TestPageLayout::placed(int page) const {
    std::vector<PlacedItem> out;
    if (page < 0 || page >= pageCount()) return out;
    const Page& p = pages_[size_t(page)];
    const int c = int(p.columns.size());
    const double w = g_.columnWidth(c);
    for (int k = 0; k < c; ++k) {
        const double x = g_.marginLeft + k * (w + g_.columnGap);
        double y = g_.marginTop;
        const std::vector<int>& column = p.columns[size_t(k)];
        for (size_t j = 0; j < column.size(); ++j) {
            if (j > 0) y += gapBetween(items_[column[j - 1]], items_[column[j]]);
            const LaidItem& item = items_[column[j]];
            out.push_back(PlacedItem{column[j], QRectF(x, y, w, item.height)});
            y += item.height;
        }
    }
    return out;
}

}  // namespace zm
