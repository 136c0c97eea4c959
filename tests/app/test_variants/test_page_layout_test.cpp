/*
 * Checks how a VariantPlan and PageSettings turn into measured pages, and that painting agrees
 * with those measures. pageGeometry scales millimetre settings to a given page width, and
 * TestPageLayout spreads the measured items over pages and columns. Columns hold indices into
 * items(), so a test goes from page to column to index to item. The last tests paint into a QImage
 * and judge the pixels.
 */
#include "app/test_variants/test_page_layout.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "app/structure/smiles_reader.h"
#include "app/test_variants/test_page_painter.h"
#include "app/theme/zm_theme.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"

namespace zm {
namespace {

using test::plainReactions;

ReactionPtr chain() {
    return test::unknownChain({"Na", "Na₂O", "NaOH", "NaCl"});
}

TEST(TestPageLayout, DefaultGeometryAtPrintWidth) {
    const PageGeometry g = pageGeometry(PageSettings{}, 595);
    // The scale is 595 / 210, units per millimetre of A4 width. Margins of 42.5 and 28.33 are thus
    // 15 mm and 10 mm, and the content height is 297 mm scaled to 841.5, less 2 × 42.5, giving
    // 756.5.
    EXPECT_NEAR(g.s, 2.8333, 1e-4);
    EXPECT_NEAR(g.f, 11.994, 1e-3);
    EXPECT_NEAR(g.marginTop, 42.5, 1e-2);
    EXPECT_NEAR(g.marginBottom, 42.5, 1e-2);
    EXPECT_NEAR(g.marginLeft, 28.33, 1e-2);
    EXPECT_NEAR(g.contentWidth, 538.33, 1e-2);
    EXPECT_NEAR(g.contentHeight, 756.5, 1e-2);
    // Two columns share the content width less one gap: (538.33 − 28.33) / 2 = 255.
    EXPECT_NEAR(g.columnWidth(2), 255.0, 1e-2);
    EXPECT_NEAR(g.columnGap, 28.33, 1e-2);
    EXPECT_NEAR(g.headerTop(), 11.9, 1e-2);
    // Taken as it stands, 1 mm would give 2.83 units; the raised margin gives about 14.17.
    PageSettings tiny;
    tiny.marginTop = 1;  // raised to 5 mm
    EXPECT_NEAR(pageGeometry(tiny, 595).marginTop, 5 * 595 / 210.0, 1e-9);
}

// The gap between the first two items of the first column.
double firstGap(const TestPageLayout& layout) {
    // Needs at least two items on page 0, with the second below the first, so callers lay out a
    // single column.
    const auto placed = layout.placed(0);
    return placed.at(1).rect.top() - placed.at(0).rect.bottom();
}

TEST(TestPageLayout, ChainsStandHalfAGapApartPlainOnesAWholeGap) {
    PageSettings settings;
    settings.columnPlan = ColumnPlan(1, {});
    const double q = pageGeometry(settings, 595).questionGap;
    VariantPlan chains({chain(), chain()}, std::nullopt, 7);
    EXPECT_NEAR(firstGap(TestPageLayout(chains, settings, 1)), 0.5 * q, 1e-9);
    // One plain neighbour is enough to bring back the whole gap; the half gap above is between two
    // chains.
    VariantPlan mixed({plainReactions(1).first(), chain()}, std::nullopt, 7);
    EXPECT_NEAR(firstGap(TestPageLayout(mixed, settings, 1)), q, 1e-9);
}

TEST(TestPageLayout, TallItemTakesItsOwnColumnAndTheNextStartsANewOne) {
    VariantPlan plan(plainReactions(1), std::nullopt, 3);
    // The 6000 characters measure taller than a full column, so no column can hold the block. It
    // must still be placed, alone in the first column, and question 0 moves to the second although
    // it was added to the plan earlier.
    plan.addTextBlock(TextBlock{QStringLiteral("Juda uzun matn ").repeated(400), 1, 24});
    TestPageLayout layout(plan, PageSettings{}, 1);
    ASSERT_EQ(layout.pageCount(), 1);
    const auto& columns = layout.pages()[0].columns;
    ASSERT_EQ(columns[0].size(), 1u);
    EXPECT_GT(layout.items()[size_t(columns[0][0])].height, layout.geometry().contentHeight);
    ASSERT_EQ(columns[1].size(), 1u);
    EXPECT_EQ(layout.items()[size_t(columns[1][0])].question, 0);
}

TEST(TestPageLayout, PerPageColumnsMeasurePageTwoNarrower) {
    VariantPlan plan(plainReactions(60), std::nullopt, 3);
    PageSettings settings;
    // Two columns is the default and page 2 gets three. The plan counts pages from 1 while pages()
    // is indexed from 0, so the override shows up at pages()[1].
    settings.columnPlan = ColumnPlan(2, {{2, 3}});
    TestPageLayout layout(plan, settings, 1);
    ASSERT_GE(layout.pageCount(), 2);
    EXPECT_EQ(layout.pages()[0].columns.size(), 2u);
    EXPECT_EQ(layout.pages()[1].columns.size(), 3u);
    const double w2 = layout.geometry().columnWidth(2), w3 = layout.geometry().columnWidth(3);
    // An item has to be measured at the column width of the page it lands on; a width kept from
    // page 1 would be too wide for the three columns of page 2.
    EXPECT_DOUBLE_EQ(layout.items()[size_t(layout.pages()[0].columns[0][0])].width, w2);
    EXPECT_DOUBLE_EQ(layout.items()[size_t(layout.pages()[1].columns[0][0])].width, w3);
}

TEST(TestPageLayout, BlankSheetsFollowTheVariantAndNeverAnEmptyOne) {
    VariantPlan plan(plainReactions(90), std::nullopt, 3);
    PageSettings settings;
    // Counted before blank sheets are asked for, so it is also the index of the first blank one:
    // with 2 pages, the blanks are placed(2) and placed(3).
    const int pages = TestPageLayout(plan, settings, 1).pageCount();
    ASSERT_GE(pages, 2);
    settings.blankPages = 2;
    TestPageLayout withBlanks(plan, settings, 1);
    EXPECT_EQ(withBlanks.pageCount(), pages + 2);
    EXPECT_TRUE(withBlanks.placed(pages).empty());
    EXPECT_TRUE(withBlanks.placed(pages + 1).empty());

    // The settings still ask for two blank sheets, yet a plan without questions keeps to one page,
    // not three.
    VariantPlan none({}, std::nullopt, 3);
    TestPageLayout empty(none, settings, 1);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.pageCount(), 1);
}

// Rows of the image that hold ink (not white).
int lastInkedRow(const QImage& image) {
    // Scans upwards and stops at the first row with a pixel that is not pure white, so faint
    // antialiased edges count as ink. An untouched image gives -1.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return y;
    return -1;
}

TEST(TestPageLayout, EveryItemPaintsWithinItsMeasuredHeight) {
    Reaction burning;
    burning.left = {makeSubstance(Substance{
                        .t = QStringLiteral("C₂H₅OH"),
                        .s = std::make_shared<const Structure>(structureFromSmiles("CCO"))}),
                    makeSubstance(Substance{.t = QStringLiteral("3O₂")}),
                    makeSubstance(Substance{.t = QStringLiteral("Fe(OH)₃ + 3HCl")})};
    burning.right = {makeSubstance(Substance{.t = QStringLiteral("2CO₂")}),
                     makeSubstance(Substance{.t = QStringLiteral("3H₂O")}),
                     makeSubstance(Substance{.t = QStringLiteral("FeCl₃ + 3H₂O")})};
    QList<ReactionPtr> reactions{makeReaction(burning), chain(),
                                 test::unknownChain({"Ca", "CaO", "Ca(OH)₂", "CaCO₃", "CO₂"})};
    VariantPlan plan(reactions, TestMode{true, false, 2}, 11);
    plan.addTextBlock(TextBlock{QStringLiteral("Diqqat: ikki ustunli savollar"), 2, 24});
    PageSettings settings;
    TestPageLayout layout(plan, settings, 1);
    ASSERT_EQ(layout.items().size(), 4u);
    for (const LaidItem& item : layout.items()) {
        // The spare 60 rows catch ink that runs past the item; an image of the exact height would
        // clip it and hide the overflow. For a height of 100.4 the image has 160 rows and ink may
        // reach row 101.
        QImage image(int(item.width) + 20, int(item.height) + 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            item.paint(p, QPointF(0, 0));
        }
        EXPECT_GE(lastInkedRow(image), 0) << "the item paints something";
        EXPECT_LE(lastInkedRow(image), int(std::ceil(item.height)))
            << "question " << item.question << " overflows its measure";
    }
}

// Paints the first page at one pixel per layout unit, with the height of 841.5 cut to 841.
QImage pageImage(const TestPageLayout& layout) {
    QImage image(595, 841, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    paintTestPage(p, layout, 0);
    return image;
}

TEST(TestPageLayout, PagesLookTheSameUnderEitherTheme) {
    VariantPlan plan({plainReactions(3).first(), chain()}, std::nullopt, 5);
    PageSettings settings;
    settings.watermarkOn = true;
    settings.watermarkText = QStringLiteral("Ko'p");
    // Laid out once, before any theme is applied, so both images come from the same measures and
    // differ only if painting reads the theme. The watermark is on, so it is compared too.
    TestPageLayout layout(plan, settings, 3);
    ZmTheme::instance().apply(false, false);
    const QImage light = pageImage(layout);
    ZmTheme::instance().apply(true, false);
    const QImage dark = pageImage(layout);
    // The theme is one shared instance, so it is set back here to keep the dark one from reaching
    // later tests.
    ZmTheme::instance().apply(false, false);
    EXPECT_EQ(light, dark);
}

}  // namespace
}  // namespace zm
