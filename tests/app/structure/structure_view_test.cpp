/*
 * Checks that the widget takes its size from the drawing, rounded up to whole pixels, and repaints
 * only when what it shows has changed. An event filter counts the paint events, and the event loop
 * is spun between steps so that pending repaints can arrive.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <cmath>

#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the view still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The shift moves the three atoms alike, so the shape and its extent stay the same and only the
// coordinates differ.
StructurePtr ethanol(double shift = 0) {
    return std::make_shared<const Structure>(
        QList<Atom>{Atom{1, "C", shift, 0}, Atom{2, "C", shift + 0.866, -0.5},
                    Atom{3, "O", shift + 1.732, 0}},
        QList<Bond>{Bond{1, 2, 1}, Bond{2, 3, 1}});
}

}  // namespace

TEST(StructureView, SizedToTheDrawingAndRepaintedOnlyOnChange) {
    StructureView view(ethanol(), 20, Qt::black);
    const QSizeF expected = structureSize(*ethanol(), 20);
    EXPECT_EQ(view.size(),
              QSize(int(std::ceil(expected.width())), int(std::ceil(expected.height()))));
    EXPECT_EQ(view.sizeHint(), view.size());

    PaintCounter counter;
    view.installEventFilter(&counter);
    view.show();
    ASSERT_TRUE(zm::test::waitUntil([&] { return counter.paints > 0; }));
    // Showing the window may bring more than one paint; the late ones must pass before the count
    // is reset, or they would be blamed on the setters below.
    zm::test::spin(std::chrono::milliseconds(50));
    counter.paints = 0;

    // Another value with the same key, the same unit and colour: no repaint.
    view.setStructure(ethanol());
    view.setUnit(20);
    view.setColor(Qt::black);
    zm::test::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(counter.paints, 0);

    view.setColor(Qt::red);
    EXPECT_TRUE(zm::test::waitUntil([&] { return counter.paints > 0; }));

    counter.paints = 0;
    view.setStructure(ethanol(0.5));  // moved: a different drawing
    EXPECT_TRUE(zm::test::waitUntil([&] { return counter.paints > 0; }));

    view.setUnit(30);
    const QSizeF bigger = structureSize(*ethanol(), 30);
    EXPECT_EQ(view.width(), int(std::ceil(bigger.width())));

    // An empty view is 1.2 units square.
    StructureView empty(nullptr, 10, Qt::black);
    EXPECT_EQ(empty.size(), QSize(12, 12));
}
