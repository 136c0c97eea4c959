// What a dialog leaves on the screen while its layer is moved, scaled or
// faded. The window's pixels as the screen shows them (the platform's copy of
// the window, not a fresh rendering of the widgets) must be the barrier over
// the page wherever the content no longer lies, even where the content holds
// opaque widgets such as the list of a scroll area, and the content itself
// must show wherever it lies.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "app/theme/zm_motion.h"
#include "app/ui/app_dialog.h"
#include "app/ui/zm_layer_effect.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

class Solid : public QWidget {
public:
    explicit Solid(QColor colour, QWidget* parent = nullptr) : QWidget(parent), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

const QColor kPage(0xE0, 0x20, 0x20);
const QColor kCard(0x20, 0xC0, 0x40);
const QColor kList(0x20, 0x40, 0xE0);
const QColor kLater(0xF0, 0xD0, 0x20);
const QColor kBase(0xF0, 0xF0, 0xF0);

QImage screenOf(QWidget& window) {
    return window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
}

bool near(QColor a, QColor b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(QColor top, double opacity, QColor bottom) {
    QImage px(1, 1, QImage::Format_ARGB32_Premultiplied);
    px.fill(bottom);
    QPainter p(&px);
    p.setOpacity(opacity);
    p.fillRect(px.rect(), top);
    p.end();
    return px.pixelColor(0, 0);
}

std::string text(QColor c) {
    return c.name().toStdString();
}

// Paints the window now and compares the screen with a rendering of the
// widgets: answers the first pixel that differs, as text, or nothing.
std::string screenDiffersFromWidgets(QWidget& window) {
    window.repaint();
    const QImage shown = screenOf(window);
    const QImage drawn = window.grab().toImage();
    if (shown.isNull() || shown.size() != drawn.size()) return "no screen copy of the window";
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (!near(shown.pixelColor(x, y), drawn.pixelColor(x, y), 8))
                return "at " + std::to_string(x) + "," + std::to_string(y) + " the screen shows " +
                       text(shown.pixelColor(x, y)) + " instead of " + text(drawn.pixelColor(x, y));
    return {};
}

QScrollArea* listArea(QColor colour) {
    auto* scroll = new QScrollArea;
    auto* list = new QWidget;
    list->setMinimumSize(240, 600);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Window, colour);
    list->setPalette(pal);
    // The scroll area fills the list's background, which makes it opaque.
    scroll->setWidget(list);
    return scroll;
}

// A card holding a scroll area.
QWidget* cardWithList(QScrollArea** scrollOut) {
    auto* card = new Solid(kCard);
    card->setFixedSize(320, 240);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 20, 20, 20);
    *scrollOut = listArea(kList);
    col->addWidget(*scrollOut);
    return card;
}

// A page and a dialog on it holding cardWithList, or what `build` makes.
struct Scene {
    Solid window{kPage};
    QScrollArea* scroll = nullptr;
    QWidget* card = nullptr;
    // The dialog deletes itself once it has closed.
    QPointer<AppDialog> dialog;
    QCoro::Task<> task;
    std::function<QWidget*()> build;

    void open() {
        window.resize(640, 560);
        window.show();
        ASSERT_TRUE(test::waitUntil([&] { return window.windowHandle()->isExposed(); }));
        auto run = [](Scene* s) -> QCoro::Task<> {
            co_await showAppDialogValue(
                [s](AppDialog*) {
                    return s->card = s->build ? s->build() : cardWithList(&s->scroll);
                },
                &s->window);
        };
        task = run(this);
        dialog = window.findChild<AppDialog*>();
        ASSERT_NE(dialog, nullptr);
    }
    void waitOpen() {
        ASSERT_TRUE(test::waitUntil([&] { return dialog->animationValue() == 1.0; }));
        test::spin(std::chrono::milliseconds(60));
    }
    void close() {
        dialog->dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return window.findChild<AppDialog*>() == nullptr; }));
    }
};

struct Frame {
    const char* name;
    double opacity;
    QPointF offset;
    double scale;
};

TEST(AppDialogPaint, ContentMovedScaledOrFadedLeavesNoOldPixels) {
    const Frame frames[] = {
        {"moved below its place", 1.0, QPointF(0, 300), 1.0},
        {"shrunk about its centre", 1.0, QPointF(), 0.3},
        {"half faded", 0.5, QPointF(), 1.0},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        Scene s;
        ASSERT_NO_FATAL_FAILURE(s.open());
        ASSERT_NO_FATAL_FAILURE(s.waitOpen());

        const QPoint inList = s.scroll->viewport()->mapTo(&s.window, QPoint(12, 12));
        const QImage open = screenOf(s.window);
        ASSERT_FALSE(open.isNull());
        const QColor barrier = open.pixelColor(5, 5);
        EXPECT_FALSE(near(barrier, kPage)) << "the barrier darkens the page";
        EXPECT_TRUE(near(open.pixelColor(inList), kList))
            << "the open dialog shows its list, not " << text(open.pixelColor(inList));

        auto* effect = ZmLayerEffect::of(s.card);
        effect->setEntrance(f.opacity, f.offset);
        effect->setLift(0, f.scale);
        test::spin(std::chrono::milliseconds(60));

        const QImage shot = screenOf(s.window);
        const QColor expected = f.opacity < 1 ? over(kList, f.opacity, barrier) : barrier;
        EXPECT_TRUE(near(shot.pixelColor(inList), expected))
            << "on screen " << text(shot.pixelColor(inList)) << ", expected " << text(expected);
        EXPECT_EQ(screenDiffersFromWidgets(s.window), "");
        s.close();
    }
}

TEST(AppDialogPaint, ScreenFollowsTheOpeningAndClosingTransition) {
    struct FullMotion {
        FullMotion() { ZmMotion::setReducedOverride(false); }
        ~FullMotion() { ZmMotion::setReducedOverride(std::nullopt); }
    } motion;
    Scene s;
    ASSERT_NO_FATAL_FAILURE(s.open());
    // Part-way through the pop: still fading in, small and below its place.
    ASSERT_TRUE(test::waitUntil([&] { return s.dialog->animationValue() > 0.3; }));
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "") << "opening";
    ASSERT_NO_FATAL_FAILURE(s.waitOpen());
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "") << "open";
    s.dialog->dismiss();
    // Fading out and shrinking (on a slow machine it may have gone already).
    ASSERT_TRUE(test::waitUntil([&] { return !s.dialog || s.dialog->animationValue() < 0.7; }));
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "") << "closing";
    ASSERT_TRUE(test::waitUntil([&] { return s.window.findChild<AppDialog*>() == nullptr; }));
}

// Content that grows while the dialog is open (a chat adding its messages)
// or a widget that starts filling its background later.
TEST(AppDialogPaint, ContentAddedOrFilledWhileOpenIsDrawnToo) {
    Scene s;
    ASSERT_NO_FATAL_FAILURE(s.open());
    ASSERT_NO_FATAL_FAILURE(s.waitOpen());
    auto* col = static_cast<QVBoxLayout*>(s.card->layout());
    QScrollArea* added = listArea(kLater);
    col->addWidget(added);
    auto* patch = new QWidget(s.scroll->widget());
    patch->setGeometry(0, 0, 40, 40);
    patch->show();
    test::spin(std::chrono::milliseconds(60));
    QPalette pal = patch->palette();
    pal.setColor(QPalette::Window, kLater);
    patch->setPalette(pal);
    patch->setAutoFillBackground(true);
    test::spin(std::chrono::milliseconds(60));

    const QImage open = screenOf(s.window);
    const QPoint inAdded = added->viewport()->mapTo(&s.window, QPoint(8, 8));
    const QPoint inPatch = patch->mapTo(&s.window, QPoint(20, 20));
    EXPECT_TRUE(near(open.pixelColor(inAdded), kLater)) << text(open.pixelColor(inAdded));
    EXPECT_TRUE(near(open.pixelColor(inPatch), kLater)) << text(open.pixelColor(inPatch));
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "") << "open";

    ZmLayerEffect::of(s.card)->setEntrance(1, QPointF(0, 300));
    test::spin(std::chrono::milliseconds(60));
    const QImage moved = screenOf(s.window);
    EXPECT_TRUE(near(moved.pixelColor(inAdded), moved.pixelColor(5, 5)))
        << text(moved.pixelColor(inAdded));
    EXPECT_TRUE(near(moved.pixelColor(inPatch), moved.pixelColor(5, 5)))
        << text(moved.pixelColor(inPatch));
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "") << "moved";
    s.close();
}

// Paints one row into its viewport from its own paint event, as item views do.
class RowView : public QAbstractScrollArea {
public:
    QRect row() const { return QRect(0, 0, viewport()->width(), 40); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(viewport()).fillRect(row(), kList); }
};

// A view's rows are painted over its viewport's background fill, as they are
// outside a layer.
TEST(AppDialogPaint, ViewsPaintTheirRowsOverTheirBackground) {
    Scene s;
    RowView* view = nullptr;
    s.build = [&] {
        auto* card = new Solid(kCard);
        card->setFixedSize(320, 240);
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(20, 20, 20, 20);
        view = new RowView;
        col->addWidget(view);
        return card;
    };
    ASSERT_NO_FATAL_FAILURE(s.open());
    ASSERT_NO_FATAL_FAILURE(s.waitOpen());
    // Given a filled background once it shows, when the look has set its own.
    QPalette pal = view->viewport()->palette();
    pal.setColor(QPalette::Base, kBase);
    view->viewport()->setPalette(pal);
    view->viewport()->setAutoFillBackground(true);
    test::spin(std::chrono::milliseconds(60));

    const QPoint inRow = view->viewport()->mapTo(&s.window, view->row().center());
    const QPoint belowRow =
        view->viewport()->mapTo(&s.window, view->row().center() + QPoint(0, 60));
    const QImage open = screenOf(s.window);
    EXPECT_TRUE(near(open.pixelColor(inRow), kList)) << text(open.pixelColor(inRow));
    EXPECT_TRUE(near(open.pixelColor(belowRow), kBase)) << text(open.pixelColor(belowRow));
    EXPECT_EQ(screenDiffersFromWidgets(s.window), "");
    s.close();
}

}  // namespace
}  // namespace zm
