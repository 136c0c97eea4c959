#include "app/picture/reaction_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <cmath>

#include "app/chain/chain_diagram.h"
#include "app/chain/sample_chains.h"
#include "app/reaction/rich_text.h"
#include "app/structure/smiles_reader.h"
#include "app/utils/user_error.h"
#include "tests/app/reaction/reaction_fixtures.h"

namespace zm {
namespace {

using test::sub;

ReactionPtr asking(Reaction r, int n) {
    r.n = n;
    return makeReaction(std::move(r));
}

// Na + Cl₂ + H₂ + O₂ → … : six substances, none locked but the first.
Reaction six() {
    return test::reaction({sub("2Na", true), sub("Cl₂"), sub("H₂")},
                          {sub("2NaCl"), sub("H₂O"), sub("O₂")});
}

QString shownText(const ReactionPicture& picture) {
    return picture.text() ? picture.text()->plainText() : QString();
}

// The bounding box of the pixels that differ from the ground.
QRect inkBounds(const QImage& image, QRgb ground) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(PictureUnknowns, TheSeedDecidesAndLockedSubstancesStayShown) {
    const ReactionPtr r = asking(six(), 2);
    QSet<QList<int>> seen;
    for (int seed : {0, 1, 2, 3, 7, 1000, 1037, -5}) {
        SCOPED_TRACE(seed);
        const QList<int> u = pictureUnknowns(*r, seed);
        EXPECT_EQ(u, pictureUnknowns(*r, seed));  // the same seed, the same choice
        ASSERT_EQ(u.size(), 2);
        EXPECT_LT(u[0], u[1]);        // ascending
        EXPECT_FALSE(u.contains(0));  // the locked 2Na is never hidden
        seen.insert(u);
    }
    EXPECT_GT(seen.size(), 2);  // other seeds, other unknowns
}

TEST(PictureUnknowns, NothingAskedOrAChainHidesNothing) {
    EXPECT_TRUE(pictureUnknowns(*asking(six(), 0), 3).isEmpty());
    // More asked than may be hidden: every unlocked substance.
    Reaction locked = test::reaction({sub("A", true), sub("B")}, {sub("C", true)});
    EXPECT_EQ(pictureUnknowns(*asking(locked, 3), 11), QList<int>{1});
    const ReactionPtr chain = Reaction::fromChain(test::carbonOxidesChain());
    EXPECT_TRUE(pictureUnknowns(*chain, 0).isEmpty());
    EXPECT_TRUE(pictureBody(chain, 0)->unknowns().isEmpty());
}

TEST(PictureBody, AnEquationShowsItsUnknownsAsLettersInTheGivenLook) {
    const ReactionPtr r = asking(six(), 2);
    const QColor ink(10, 120, 200);
    const ReactionPicturePtr p = pictureBody(r, 1037, ink, 21, 900);
    ASSERT_TRUE(p->text());
    EXPECT_FALSE(p->diagram());
    EXPECT_EQ(p->unknowns(), pictureUnknowns(*r, 1037));
    const QString text = shownText(*p);
    EXPECT_TRUE(text.contains("A")) << text.toStdString();
    EXPECT_TRUE(text.contains("B")) << text.toStdString();
    EXPECT_TRUE(text.contains("2Na"));
    const RichText::CharLook look = p->text()->lookAt(0);
    EXPECT_EQ(look.foreground.rgb(), ink.rgb());
    EXPECT_DOUBLE_EQ(look.pixelSize, 21);
    // One line, 1.25 times the size tall.
    EXPECT_NEAR(p->size().height(), 1.25 * 21, 0.51);

    // Revealed (nothing asked): every formula is written out, no letter.
    const ReactionPicturePtr all = pictureBody(asking(six(), 0), 1037);
    for (const char* formula : {"Cl₂", "H₂", "2NaCl", "H₂O", "O₂"})
        EXPECT_TRUE(shownText(*all).contains(QString::fromUtf8(formula))) << formula;
    EXPECT_EQ(all->text()->lookAt(0).foreground.rgb(), QColor(Qt::black).rgb());
    EXPECT_DOUBLE_EQ(all->text()->lookAt(0).pixelSize, 30);
}

TEST(PictureBody, StaysWithinItsWidthAndShortensTheArrow) {
    Reaction longOne = six();
    for (int i = 0; i < 12; ++i) longOne.right.append(sub("Fe₂(SO₄)₃"));
    longOne.c = QStringLiteral("juda uzun shart matni ").repeated(12);
    longOne.n = 0;
    const ReactionPtr r = makeReaction(longOne);
    for (double maxWidth : {300.0, 900.0, 1400.0}) {
        SCOPED_TRACE(maxWidth);
        const ReactionPicturePtr p = pictureBody(r, 0, Qt::black, 19, maxWidth);
        EXPECT_LE(p->size().width(), maxWidth + 0.5);
        EXPECT_GT(p->size().height(), 1.25 * 19 * 1.5);  // wrapped onto more lines
        for (const RichText::PlacedBox& box : p->text()->placedBoxes())
            EXPECT_LE(box.rect.width(), 0.85 * maxWidth + 0.5);  // the arrow, the video icon none
    }
    // A short reaction keeps its natural width.
    const ReactionPicturePtr shortOne =
        pictureBody(makeReaction(test::water()), 0, Qt::black, 19, 900);
    EXPECT_LT(shortOne->size().width(), 300);
    EXPECT_EQ(shortOne->text()->placedBoxes().size(), 1u);  // the arrow alone
}

TEST(PictureBody, StructuresAreDrawnAndHeldToTheArrowsWidth) {
    const auto benzene =
        std::make_shared<const Structure>(structureFromSmiles("c1ccccc1[N+](=O)[O-]"));
    Reaction r =
        test::reaction({sub("C₆H₅NO₂", false, benzene), sub("3H₂")}, {sub("C₆H₅NH₂"), sub("2H₂O")});
    r.n = 0;
    const ReactionPicturePtr wide = pictureBody(makeReaction(r), 0, Qt::black, 19, 900);
    // Arrow and drawing are boxes; the drawing stands in place of its formula.
    ASSERT_EQ(wide->text()->placedBoxes().size(), 2u);
    EXPECT_FALSE(shownText(*wide).contains("C₆H₅NO₂"));
    EXPECT_GT(wide->size().height(), 1.25 * 19);  // the line grows with the drawing
    // The drawing lies within its line, which grew for it (the font's negative
    // leading may lift the line by a pixel).
    const std::vector<RichText::PlacedBox> boxes = wide->text()->placedBoxes();
    for (const RichText::PlacedBox& box : boxes) {
        EXPECT_GE(box.rect.top(), -1.5);
        EXPECT_LE(box.rect.bottom(), wide->size().height() + 1.5);
    }
    // A narrow picture draws the structure smaller.
    const ReactionPicturePtr narrow = pictureBody(makeReaction(r), 0, Qt::black, 19, 120);
    double wideDrawing = 0, narrowDrawing = 0;
    for (const RichText::PlacedBox& box : boxes)
        wideDrawing = std::max(wideDrawing, box.rect.width());
    for (const RichText::PlacedBox& box : narrow->text()->placedBoxes())
        narrowDrawing = std::max(narrowDrawing, box.rect.width());
    EXPECT_LT(narrowDrawing, wideDrawing);
    EXPECT_LE(narrowDrawing, 0.85 * 120 + 3);
}

TEST(PictureBody, AChainIsItsDiagramWithAPixelAround) {
    for (const samples::NamedChain& c : samples::galleryChains()) {
        SCOPED_TRACE(c.name.toStdString());
        const QColor ink(200, 30, 30);
        const ReactionPicturePtr p = pictureBody(Reaction::fromChain(c.chain), 0, ink, 19, 900);
        ASSERT_TRUE(p->diagram());
        EXPECT_FALSE(p->text());
        EXPECT_EQ(p->diagram()->color(), ink);
        EXPECT_DOUBLE_EQ(p->diagram()->fontPx(), 19);
        EXPECT_EQ(p->diagram()->family(), std::optional<QString>("Times New Roman"));
        // The box holds what is drawn, never more than the laid-out diagram.
        EXPECT_LE(p->size().width(), p->diagram()->size().width() + 2);
        EXPECT_LE(p->size().height(), p->diagram()->size().height() + 2);
    }
}

TEST(PictureBody, PaintsFromTheGivenCornerAndFillsItsBox) {
    QList<ReactionPtr> cases{asking(six(), 2)};
    // Chains with room left empty in their layout: the link margin, a branch
    // on one side only.
    for (const samples::NamedChain& c : samples::galleryChains())
        if (c.name == "links" || c.name == "up-in-up" || c.name == "sides")
            cases.append(Reaction::fromChain(c.chain));
    ASSERT_EQ(cases.size(), 4);
    for (const ReactionPtr& r : cases) {
        SCOPED_TRACE(r->equation().toStdString());
        const ReactionPicturePtr p = pictureBody(r, 5, Qt::black, 19, 900);
        const QSizeF size = p->size();
        QImage image(QSize(int(size.width()) + 60, int(size.height()) + 60), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            p->paint(painter, QPointF(30, 30));
        }
        const QRect ink = inkBounds(image, qRgb(255, 255, 255));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), 29);
        EXPECT_GE(ink.top(), 29);
        EXPECT_LE(ink.right(), 30 + size.width() + 1);
        EXPECT_LE(ink.bottom(), 30 + size.height() + 1);
        // No empty band: the drawing reaches every side of the box but the
        // equation's, whose line keeps room above and below its letters.
        EXPECT_LE(ink.left(), 30 + 4);
        EXPECT_GE(ink.right(), 30 + size.width() - 5);
        if (r->chain) {
            EXPECT_LE(ink.top(), 30 + 4);
            EXPECT_GE(ink.bottom(), 30 + size.height() - 5);
        }
    }
}

TEST(ReactionToPng, ThreeTimesThePictureOnWhiteWithPadding) {
    const ReactionPtr r = asking(six(), 2);
    const QByteArray bytes = reactionToPng(r, 1000);
    ASSERT_TRUE(bytes.startsWith("\x89PNG"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
    const QSizeF body = pictureBody(r, 1000)->size();
    EXPECT_EQ(image.width(), (int(std::ceil(body.width() - 1e-6)) + 44) * 3);
    EXPECT_EQ(image.height(), (int(std::ceil(body.height() - 1e-6)) + 44) * 3);
    const QRect ink = inkBounds(image.convertToFormat(QImage::Format_RGB32), qRgb(255, 255, 255));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 22 * 3 - 3);
    EXPECT_GE(ink.top(), 22 * 3 - 3);
    EXPECT_EQ(reactionToPng(r, 1000), bytes);  // the same seed, the same picture
}

TEST(ReactionToPng, PlaceholdersTakeAnElementChosenByTheSeed) {
    Reaction r = test::reaction({sub("H₂"), sub("Hal₂")}, {sub("2HHal")});
    r.hs = {{"F", "Cl", "I"}};
    r.n = 0;
    const ReactionPtr placeholders = makeReaction(r);
    // The stored reaction's picture keeps the group's name whatever the seed.
    EXPECT_TRUE(shownText(*pictureBody(placeholders, 1037)).contains("Hal"));
    QSet<QByteArray> pictures;
    for (int seed = 0; seed < 12; ++seed) pictures.insert(reactionToPng(placeholders, seed));
    EXPECT_GT(pictures.size(), 1);  // H₂ + F₂, H₂ + Cl₂, H₂ + I₂
    EXPECT_LE(pictures.size(), 3);
}

TEST(ReactionToPng, AWideBodyStopsAt1400AndAChainGivesItsDrawing) {
    Reaction r = six();
    for (int i = 0; i < 30; ++i) r.right.append(sub("Fe₂(SO₄)₃"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(reactionToPng(makeReaction(r), 1037), "PNG"));
    EXPECT_LE(image.width(), (1400 + 2 * 22) * 3);  // lines broken where words end
    EXPECT_GT(image.width(), (1200 + 2 * 22) * 3);

    const ReactionPtr chain = Reaction::fromChain(test::carbonOxidesChain());
    ASSERT_TRUE(image.loadFromData(reactionToPng(chain, 4), "PNG"));
    const QSizeF drawn = pictureBody(chain, 4)->size();
    EXPECT_EQ(image.width(), (int(std::ceil(drawn.width() - 1e-6)) + 44) * 3);
    EXPECT_EQ(image.height(), (int(std::ceil(drawn.height() - 1e-6)) + 44) * 3);
}

}  // namespace
}  // namespace zm
