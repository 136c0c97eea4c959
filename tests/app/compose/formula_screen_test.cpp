/*
 * Checks how a structure becomes a PNG and how the formula screen saves that picture. The picture
 * tests call the drawing functions directly and look at pixels, sizes and file names, with no
 * screen. The screen tests share a fixture with a navigator, a fake file selector and a temporary
 * directory; a save runs on after _save returns, so they wait for busy() or the snack before
 * checking its outcome. The last formula and the picture maker are reached through static
 * functions and outlive a screen, so the fixture clears the one and the test that replaces the
 * other puts it back.
 */
#include "app/compose/formula_screen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <new>

#include "app/structure/editor/structure_editor.h"
#include "app/structure/structure_builder.h"
#include "app/structure/structure_png.h"
#include "app/utils/user_error.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/screen_frame.h"

namespace zm {
namespace {

Structure benzene() {
    StructureBuilder b;
    b.benzene();
    return b.build();
}

Structure chain(int n) {
    StructureBuilder b;
    b.chain(n);
    return b.build();
}

TEST(StructurePng, BenzeneHasAWhiteMarginOf36Pixels) {
    const QByteArray png = structureToPng(benzene());
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    EXPECT_EQ(image.size(), structurePictureSize(benzene(), 120));
    // The margin is white all round; the drawing starts right after it.
    auto whiteRows = [&](int from, int to) {
        // The ranges are half open: (0, 36) covers rows 0 to 35, and (height - 36, height) the
        // last 36 rows.
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    };
    auto whiteColumns = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    };
    EXPECT_TRUE(whiteRows(0, 36) && whiteRows(image.height() - 36, image.height()));
    EXPECT_TRUE(whiteColumns(0, 36) && whiteColumns(image.width() - 36, image.width()));
    // Without this an entirely blank picture would pass both margin checks.
    EXPECT_FALSE(whiteRows(0, image.height()));
    EXPECT_EQ(formulaPngName(benzene()), QStringLiteral("formula_C6H6.png"));
    // The name counts the hydrogens the drawing leaves implicit: a chain of 12 carbons has 2 × 12
    // + 2 = 26.
    EXPECT_EQ(formulaPngName(chain(12)), QStringLiteral("formula_C12H26.png"));
}

TEST(StructurePng, AHugeDrawingShrinksToNear7900) {
    const Structure longChain = chain(100);
    // At unit 120 the chain has to be wider than the limit, or the checks below would pass with no
    // shrinking at all.
    ASSERT_GT(structurePictureSize(longChain, 120).width(), 8000);
    const QSize size = structurePictureSize(longChain, structurePictureUnit(longChain));
    EXPECT_LE(std::max(size.width(), size.height()), 8000);
    // The lower bound catches a unit that shrinks the picture further than it needs to.
    EXPECT_GE(std::max(size.width(), size.height()), 7800);
}

class FormulaScreenTest : public ::testing::Test {
protected:
    void SetUp() override { FormulaScreen::lastFormula().reset(); }
    void TearDown() override { FormulaScreen::lastFormula().reset(); }
    test::ScreenFrame f;
    test::InstalledFileSelector files;
    QTemporaryDir dir;
};

TEST_F(FormulaScreenTest, SavesThePictureAndSaysWhere) {
    auto* screen = new FormulaScreen;
    f.nav()->pushDetached(screen);
    // An empty drawing does nothing at all.
    screen->_save(Structure{});
    // Gives a save that was started by mistake the time to reach the file selector; checked at
    // once, the zero would prove little.
    test::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(files->saveRequests, 0);
    EXPECT_TRUE(f.snack().isEmpty());

    // The answer has no extension: the screen adds it, which is why the file is looked for as
    // benzol.png below.
    files->saveAnswer = dir.filePath(QStringLiteral("benzol"));
    screen->_save(benzene());
    screen->_save(benzene());  // busy: ignored
    ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
    EXPECT_EQ(files->saveRequests, 1);
    EXPECT_EQ(files->lastSave.suggestedName, QStringLiteral("formula_C6H6.png"));
    const QString path = dir.filePath(QStringLiteral("benzol.png"));
    EXPECT_EQ(f.snack(), QStringLiteral("Saqlandi: ") + path);
    QImage written(path);
    EXPECT_FALSE(written.isNull());

    // These folders do not exist in the temporary directory, so the write itself fails after the
    // file was chosen.
    files->saveAnswer = dir.filePath(QStringLiteral("yo'q/papka/rasm.png"));
    screen->_save(benzene());
    ASSERT_TRUE(test::waitUntil([&] { return f.snack().startsWith(QStringLiteral("Xatolik: ")); }));
}

// A picture that cannot be made says why, as the program's other failures
// do, and the drawing stays as it was.
TEST_F(FormulaScreenTest, AFailedPictureKeepsItsReason) {
    // A copy, since pictureMaker() is assigned through below and the replaced function has to come
    // back at the end.
    const FormulaScreen::PictureMaker saved = FormulaScreen::pictureMaker();
    struct Case {
        std::function<QByteArray(const Structure&)> maker;
        QString snack;
    };
    // A UserError shows its own text after the prefix, while bad_alloc carries no text for the
    // user and gets a fixed sentence.
    const Case cases[] = {
        {[](const Structure&) -> QByteArray {
             throw UserError(
                 QStringLiteral("rasm yaratilmadi: 7900 × 7000 piksellik rasm uchun xotira "
                                "yetmadi"));
         },
         QStringLiteral(
             "Xatolik: rasm yaratilmadi: 7900 × 7000 piksellik rasm uchun xotira yetmadi")},
        {[](const Structure&) -> QByteArray { throw std::bad_alloc(); },
         QStringLiteral("Xatolik: rasm uchun xotira yetmadi")},
    };
    auto* screen = new FormulaScreen;
    f.nav()->pushDetached(screen);
    for (const Case& c : cases) {
        FormulaScreen::pictureMaker() = c.maker;
        screen->_save(benzene());
        ASSERT_TRUE(test::waitUntil([&] { return !screen->busy(); }));
        EXPECT_EQ(f.snack(), c.snack);
        // The picture is made before a file is asked for, so a failed one never brings up the
        // selector.
        EXPECT_EQ(files->saveRequests, 0);
    }
    FormulaScreen::pictureMaker() = saved;
}

TEST_F(FormulaScreenTest, ReopensOnTheLastDrawing) {
    auto* first = new FormulaScreen;
    f.nav()->pushDetached(first);
    EXPECT_TRUE(first->editor()->state().shown().isEmpty());
    // Set while the first screen is still open and before the second is built, which has to pick
    // it up as it opens.
    FormulaScreen::lastFormula() = std::make_shared<const Structure>(benzene());
    f.nav()->pop();
    auto* second = new FormulaScreen;
    f.nav()->pushDetached(second);
    // Only the carbons are atoms of the structure: benzene counts 6 here although its formula is
    // C6H6.
    EXPECT_EQ(second->editor()->state().shown().atoms().size(), 6);
}

}  // namespace
}  // namespace zm
