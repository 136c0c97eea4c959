/*
 * Builds small genetic trees with the helpers below, hands them to ChainDiagram at a font size of
 * 20 and checks the result by its boxes, its laid-out tree or its painted pixels. Substances are
 * looked up by node number and position in the node, arrows by edge number; the root is node 0.
 * Boxes are recorded only when the chain has a link, so tests that ask for one add a link from the
 * root to itself through tagging(). Expected distances are multiples of the font size, so 3 f
 * means 60 pixels. The last groups check link widening, layout counts, stack use and degenerate
 * input.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThread>
#include <functional>

#include "app/chain/chain_diagram.h"
#include "app/chain/chain_measures.h"
#include "app/chain/chain_painters.h"
#include "app/chain/sample_chains.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/chain/chain_fixtures.h"
#include "tests/support/test_support.h"

using namespace zm;
using zm::test::items;
using zm::test::node;
using zm::test::sub;

namespace {

constexpr double kF = 20;

// The direction is 0 for right, 1 for left, 2 for up and 3 for down. A src of -1 ties the edge to
// the whole node, any other value to the substance at that position.
GEdgePtr edge(GNodePtr to, int dir = 0, int src = -1, QStringList top = {}) {
    return makeEdge(GEdge{.top = items(top), .to = std::move(to), .dir = dir, .src = src});
}

// The manual lengths stored in edges take effect only when ml is set.
GeneticTreePtr tree(GNodePtr root, QList<GLinkPtr> links = {}, bool ml = false) {
    return makeTree(GeneticTree{.root = std::move(root), .links = std::move(links), .ml = ml});
}

// Both ends are node numbers, so link(0, 2) in a chain A, B, C joins A and C.
GLinkPtr link(int a, int b, int style = 0, QStringList top = {}) {
    return makeLink(GLink{.aNode = a, .bNode = b, .style = style, .top = items(top)});
}

ChainDiagram draw(const GeneticTreePtr& chain, double f = kF) {
    return ChainDiagram(chain, f, Qt::black);
}

// A missing box is recorded as a failure without stopping the test. The empty rectangle then
// stands in, so callers can go on calculating without reading an empty optional.
QRectF subBox(const ChainDiagram& d, int n, int s) {
    const auto box = d.substanceBox(n, s);
    EXPECT_TRUE(box.has_value()) << n << "/" << s;
    return box.value_or(QRectF());
}

// Links make the diagram tag its boxes; a self-link changes nothing else.
QList<GLinkPtr> tagging() {
    return {link(0, 0, 0)};
}

TEST(CarbonMark, MarksOnlyALoneCarbon) {
    const QString m = QString(QChar(kCarbonMark));
    // A carbon counts as alone when no letter, index, bracket or degree sign binds it into
    // something larger. A coefficient before it or brackets closed around it do not matter, but an
    // unmatched bracket on the carbon's open side does.
    const std::vector<std::pair<QString, QString>> cases = {{"C", "C" + m},
                                                            {"2C", "2C" + m},
                                                            {"C + O₂", "C" + m + " + O₂"},
                                                            {"(C)", "(C" + m + ")"},
                                                            {"CO", "CO"},
                                                            {"CH₄", "CH₄"},
                                                            {"C₂H₆", "C₂H₆"},
                                                            {"Ca", "Ca"},
                                                            {"C(", "C("},
                                                            {")C", ")C"},
                                                            {"t°C", "t°C"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(markCarbon(in), out) << in.toStdString();
}

TEST(MarkedPaintPieces, SplitsAtMarks) {
    TextStyle style;
    style.fontSize = 14;
    EXPECT_EQ(MarkedPaint("CO₂", style).pieceCount(), 1);
    // Each mark is a piece of its own and cuts the text around it: "C", mark, " + C", mark makes
    // four. Nothing follows the final mark, so no empty fifth piece appears.
    EXPECT_EQ(MarkedPaint(markCarbon("C + C"), style).pieceCount(), 4);
    const MarkedPaint empty(QString(), style);
    // Empty text still keeps one piece, which gives it the height of a line at zero width.
    EXPECT_EQ(empty.pieceCount(), 1);
    EXPECT_GT(empty.height(), 0);
    EXPECT_EQ(empty.width(), 0);
}

TEST(ChainDiagramBuild, WithoutLinksTheRootRowAlone) {
    const auto chain = tree(node({"A"}, {edge(node({"B"}))}));
    const ChainDiagram d = draw(chain);
    EXPECT_FALSE(d.hasLinks());
    EXPECT_EQ(d.laidOut().kind, ChainKind::Row);
    EXPECT_TRUE(taggedBoxes(d.laidOut()).empty());
    EXPECT_FALSE(d.substanceBox(0, 0));

    // One link: 3 f on every side, and a box for every substance and arrow.
    const ChainDiagram linked = draw(tree(chain->root, {link(0, 1)}));
    EXPECT_TRUE(linked.hasLinks());
    // The linked chain shares its root with the plain one, so the margin alone can make the sizes
    // differ: 60 pixels on each of two sides, 120 in all.
    EXPECT_DOUBLE_EQ(linked.size().width(), d.size().width() + 6 * kF);
    EXPECT_DOUBLE_EQ(linked.size().height(), d.size().height() + 6 * kF);
    const QRectF a = subBox(linked, 0, 0), b = subBox(linked, 1, 0);
    const auto arrow = linked.arrowBox(0);
    ASSERT_TRUE(arrow);
    EXPECT_GE(a.left(), 3 * kF);
    EXPECT_NEAR(arrow->left(), a.right(), 0.5);
    EXPECT_NEAR(arrow->right(), b.left(), 0.5);
    // At this size the arrow is 52 + 10 = 62 pixels wide and 58 high.
    EXPECT_NEAR(arrow->width(), 2.6 * kF + 0.5 * kF, 1e-9);
    EXPECT_NEAR(arrow->height(), 2.9 * kF, 1e-9);
}

TEST(ChainDiagramBuild, ForkDrawsASharedArrowAndABracket) {
    GNode root;
    // The fork's label belongs to the node, not to an edge, and its two edges still get arrows of
    // their own, numbered 0 and 1.
    root.subs = {sub("C")};
    root.forkTop = items({"O₂"});
    root.out = {edge(node({"CO"})), edge(node({"CO₂"}))};
    const ChainDiagram d = draw(tree(makeNode(std::move(root)), tagging()));
    const QRectF c = subBox(d, 0, 0);
    const auto first = d.arrowBox(0), second = d.arrowBox(1);
    ASSERT_TRUE(first && second);
    // After C: the shared headless arrow (2.6 f at least) and the 1.2 f bracket.
    EXPECT_NEAR(first->left(), c.right() + 2.6 * kF + 1.2 * kF, 0.5);
    EXPECT_NEAR(second->left(), first->left(), 1e-9);
    // The branches are stacked in edge order; the small tolerance lets their boxes touch.
    EXPECT_GT(second->top(), first->bottom() - 1e-9);
    // The shared arrow is centred on the rows of the bracket.
    EXPECT_NEAR((first->center().y() + second->center().y()) / 2, c.center().y(), 0.5);
}

TEST(ChainDiagramBuild, OnlyTheFirstLeftUpAndDownEdgesAreDrawn) {
    for (const int dir : {1, 2, 3}) {
        const auto chain =
            tree(node({"X"}, {edge(node({"A"}), dir), edge(node({"B"}), dir)}), tagging());
        const ChainDiagram d = draw(chain);
        EXPECT_TRUE(d.substanceBox(1, 0)) << dir;
        EXPECT_TRUE(d.arrowBox(0)) << dir;
        EXPECT_FALSE(d.substanceBox(2, 0)) << dir;
        EXPECT_FALSE(d.arrowBox(1)) << dir;
    }
    // A direction outside 0..3 draws nothing.
    const ChainDiagram odd = draw(tree(node({"X"}, {edge(node({"A"}), 7)}), tagging()));
    // The link matters here: without it no substance has a box, and this check would pass even for
    // a branch that was drawn.
    EXPECT_FALSE(odd.substanceBox(1, 0));
}

TEST(ChainDiagramBuild, VerticalBranchesHangFromTheirSubstance) {
    struct Case {
        // One downward edge is made for each entry. In the last case both edges start from the
        // whole node, and the first, leading to node 1, is the one measured.
        QList<int> srcs;
        int under;  // -1: the middle of the node
    };
    const std::vector<Case> cases = {{{1}, 1}, {{0}, 0}, {{-1, -1}, -1}};
    for (const Case& c : cases) {
        QList<GEdgePtr> out;
        for (int src : c.srcs) out.append(edge(node({"Z"}), 3, src));
        const ChainDiagram d = draw(tree(node({"NaCl", "H₂O"}, out), tagging()));
        const QRectF target = subBox(d, 1, 0);
        const QRectF first = subBox(d, 0, 0), second = subBox(d, 0, 1);
        const double expected = c.under == 0   ? first.center().x()
                                : c.under == 1 ? second.center().x()
                                               : (first.left() + second.right()) / 2;
        EXPECT_NEAR(target.center().x(), expected, 0.75) << c.under;
        EXPECT_GT(target.top(), first.bottom());
    }
}

// The ink in a band across each end of an arrow box: the head's strokes
// spread sideways.
double inkNear(const QImage& image, const QRectF& box, bool atStart, bool vertical) {
    double ink = 0;
    // Positions are counted along the arrow from either end, so one loop serves horizontal and
    // vertical arrows.
    const double along = vertical ? box.height() : box.width();
    // Points on the head's strokes, which open 0.3 f sideways over 0.5 f.
    for (double t = 3; t < 0.45 * kF; t += 1) {
        // With t running from 3 to 8, six steps on two sides give twelve samples. At t = 5 they
        // lie 3 pixels either side of the centre line, which is the slope of the head's strokes,
        // so the shaft itself adds little.
        const double pos = atStart ? t : along - t;
        for (double side : {-0.6 * t, 0.6 * t}) {
            const QPointF p = vertical ? QPointF(box.center().x() + side, box.top() + pos)
                                       : QPointF(box.left() + pos, box.center().y() + side);
            ink += qAlpha(image.pixel(p.toPoint()));
        }
    }
    return ink;
}

TEST(ChainDiagramBuild, ArrowHeadsPointTheWayTheEdgeSays) {
    struct Case {
        int dir;
        bool rev;
        // An upward edge has its head at the top, which is the start of its box; rev moves it to
        // the bottom.
        bool headAtStart;  // left or top end
    };
    const std::vector<Case> cases = {
        {0, false, false}, {1, false, true}, {2, false, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        const auto e = makeEdge(GEdge{.to = node({"B"}), .dir = c.dir, .rev = c.rev});
        const ChainDiagram d = draw(tree(node({"A"}, {e}), tagging()));
        // The size is rounded to whole pixels, and two more leave room for strokes at the edge.
        // The fill is needed because a new QImage holds undefined pixels and the ink is read from
        // their alpha.
        QImage image(d.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            d.paint(painter);
        }
        const QRectF box = *d.arrowBox(0);
        const bool vertical = c.dir >= 2;
        // The two ends are compared with each other, so no fixed amount of ink has to be known.
        EXPECT_EQ(inkNear(image, box, true, vertical) > inkNear(image, box, false, vertical),
                  c.headAtStart)
            << c.dir << c.rev;
    }
}

TEST(ChainDiagramBuild, ManualLengthAndLetters) {
    auto withLen = [](bool ml) {
        const auto e = makeEdge(GEdge{.to = node({"B"}), .len = 21});
        return draw(tree(node({"A"}, {e}), tagging(), ml));
    };
    // The same edge with a len of 21 is 20 pixels wider once ml is on.
    EXPECT_NEAR(withLen(true).arrowBox(0)->width() - withLen(false).arrowBox(0)->width(), 20, 1e-9);

    // An unknown with a structure shows its letter.
    GNode n;
    n.subs = {makeSubstance(Substance{
        .t = "C₆H₆", .s = std::make_shared<const Structure>(structureFromSmiles("c1ccccc1"))})};
    // The flags and letters run parallel to the substances, one entry for each.
    n.unknown = {true};
    n.letters = {"Q"};
    const ChainDiagram d = draw(tree(makeNode(n), tagging()));
    EXPECT_NEAR(subBox(d, 0, 0).width(), chain::tw("Q", std::nullopt, kF, false, 500), 0.5);
    // The letter stays in place, so the flag alone decides between letter and structure. The node
    // was copied into the first tree, which makes changing it here harmless.
    n.unknown = {false};
    EXPECT_GT(subBox(draw(tree(makeNode(n), tagging())), 0, 0).width(), 2 * kF);
}

// Searches depth first, a parent before its children, and gives null when the tag is absent. The
// pointer leads into the diagram's own tree, so the diagram must outlive it.
const LaidOut* findTagged(const LaidOut& r, const ChainTag& tag) {
    if (r.element->tag == tag) return &r;
    for (const Placed& p : r.children)
        if (const LaidOut* found = findTagged(*p.child, tag)) return found;
    return nullptr;
}

// The bottom of the label over the first arrow, in the arrow's box.
double upperLabelBottom(const QString& label) {
    const auto e = makeEdge(GEdge{.top = items({label}), .to = node({"B"})});
    const ChainDiagram d = draw(tree(node({"A"}, {e}), tagging()));
    const LaidOut* cell = findTagged(d.laidOut(), ChainTag::arrow(0));
    EXPECT_TRUE(cell);
    if (!cell) return 0;
    const LaidOut& box = *cell->children.at(0).child;
    const Placed& above = box.children.at(0);
    // The label's lower edge is mapped into the arrow box and measured from its middle line, so
    // negative values lie above the shaft.
    return above.transform.map(QPointF(0, above.child->size.height())).y() - box.size.height() / 2;
}

// A lone carbon over an arrow gets its note and sits 0.2 f higher; a formula
// or a temperature does not.
TEST(ChainDiagramBuild, CarbonLabelSitsHigher) {
    EXPECT_NEAR(upperLabelBottom("O₂"), -2, 1e-9);
    EXPECT_NEAR(upperLabelBottom("t°C"), -2, 1e-9);
    // The lift is 4 pixels at this size, which puts the label at -6.
    EXPECT_NEAR(upperLabelBottom("C"), -2 - 0.2 * kF, 1e-9);
}

TEST(ChainDiagramBuild, SubstanceTextsMeasureAsTheyPaint) {
    for (const QString& t : {QString("C"), QString("CO₂"), QString("Ca(OH)₂")}) {
        const ChainDiagram d = draw(tree(node({t}), tagging()));
        EXPECT_NEAR(subBox(d, 0, 0).width(), chain::nodeWidth(*node({t}), {}, std::nullopt, kF),
                    0.5)
            << t.toStdString();
    }
}

TEST(ChainDiagramMeasures, LinkExtrasSplitAShortfallOverTheMainRow) {
    const auto root = node({"A"}, {edge(node({"B"}, {edge(node({"C"}))}))});
    const QString wide = "a label much wider than the two arrows between A and C";
    for (const int style : {0, 1, 2, 3, 4}) {
        const auto chain = tree(root, {link(0, 2, style, {wide})});
        const QHash<int, double> extras = linkExtras(*chain, GLetters(chain->root), {}, kF);
        // Of the five styles, 1 and 2 alone widen the arrows. The result is keyed by edge number,
        // and both edges between A and C get the same share.
        if (style == 1 || style == 2) {
            ASSERT_EQ(extras.size(), 2) << style;
            EXPECT_GT(extras[0], 0);
            EXPECT_DOUBLE_EQ(extras[0], extras[1]);
            // The room then holds the label and 1.4 f.
            const double arrows = 2 * (chain::arrowSize({}, {}, {}, true, kF).width() + extras[0]);
            // The room runs from the centre of A to the centre of C: half of each end node, all of
            // B and both widened arrows.
            const double room = arrows + chain::nodeWidth(*node({"B"}), {}, {}, kF) +
                                chain::nodeWidth(*node({"A"}), {}, {}, kF) / 2 +
                                chain::nodeWidth(*node({"C"}), {}, {}, kF) / 2;
            // The label ends in a lone C, so it has to be marked before it is measured or its
            // width would come out short.
            EXPECT_NEAR(room, chain::tw(markCarbon(wide), {}, 0.72 * kF, true) + 1.4 * kF, 1e-6);
        } else {
            EXPECT_TRUE(extras.isEmpty()) << style;
        }
    }
    // A path that turns into a vertical branch widens nothing.
    const auto vertical = tree(node({"A"}, {edge(node({"B"}), 3)}), {link(0, 1, 1, {wide})});
    EXPECT_TRUE(linkExtras(*vertical, GLetters(vertical->root), {}, kF).isEmpty());
}

// Walks the elements of a laid-out tree.
void eachElement(const LaidOut& r, const std::function<void(const ChainElement&)>& visit) {
    visit(*r.element);
    for (const Placed& p : r.children) eachElement(*p.child, visit);
}

// Layout that measured children again at every level would push this count up with depth.
int mostLayoutsOfOneElement(const ChainDiagram& d) {
    int most = 0;
    eachElement(d.laidOut(), [&](const ChainElement& e) { most = std::max(most, e.layoutCount); });
    return most;
}

TEST(ChainDiagramScale, LayoutsPerElementDoNotGrowWithDepth) {
    const ChainDiagram shallow = draw(samples::collidingChain(20));
    const ChainDiagram deep = draw(samples::collidingChain(200));
    // Confirms that the second chain really is about ten times longer, without which the next
    // check would mean little.
    EXPECT_GT(deep.size().width(), 9 * shallow.size().width());
    EXPECT_LE(mostLayoutsOfOneElement(deep), mostLayoutsOfOneElement(shallow));
}

// A chain as deep as the model walks builds, lays out and paints on a thread
// with the stack Windows gives a thread by default.
TEST(ChainDiagramScale, DeepestChainFitsASmallStack) {
    const GeneticTreePtr chain = samples::deepChain(kMaxChainDepth + 4);
    QSizeF size;
    // The lambda uses the chain and the size by reference, so both must live until the thread has
    // ended.
    QThread* thread = QThread::create([&] {
        const ChainDiagram d(chain, 17, Qt::black);
        QImage image(400, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        d.paint(painter);
        size = d.size();
    });
    // The stack size has to be set before the start. It is 1 MiB times a factor for sanitizer
    // builds, whose stack frames are larger.
    thread->setStackSize(test::kSanitizerScale * 1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(60000));
    delete thread;
    // Reading the size is sound because the wait has succeeded; the width shows that a long chain
    // was laid out.
    EXPECT_GT(size.width(), 200 * 17);
}

TEST(ChainDiagramBuild, DegenerateChainsDrawNothing) {
    EXPECT_EQ(draw(makeTree(GeneticTree{})).size(), QSizeF(0, 0));
    const auto nan = makeEdge(GEdge{.to = node({"B"}), .angle = NAN, .len = INFINITY});
    const ChainDiagram d = draw(tree(node({"A"}, {nan}), tagging(), true));
    EXPECT_TRUE(std::isfinite(d.size().width()));
    // The infinite length is ignored although ml is on, leaving the usual 62 pixels.
    EXPECT_NEAR(d.arrowBox(0)->width(), 3.1 * kF, 1e-9);
    EXPECT_EQ(draw(tree(makeNode(GNode{}))).size().width(), 0);
}

}  // namespace
