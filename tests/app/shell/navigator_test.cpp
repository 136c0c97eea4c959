// Page transitions: what they show while they run and that painting pages
// full of layered cards through them raises no painter fault.
#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "app/base/base_screen.h"
#include "app/base/base_store.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_motion.h"
#include "app/ui/closed_pictures.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_entrance.h"
#include "tests/app/base/sample_base.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

QStringList& painterWarnings() {
    static QStringList warnings;
    return warnings;
}

void collectPainterWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg &&
        (text.contains("Painter") || text.contains("painter") || text.contains("save/restore")))
        painterWarnings() << text;
}

// A page like the base screen: cards that react to taps inside a column
// that entered with a fade.
QWidget* pageOfCards() {
    auto* page = new QWidget;
    auto* column = new QWidget(page);
    column->setGeometry(0, 0, 600, 400);
    auto* layout = new QVBoxLayout(column);
    for (int i = 0; i < 4; ++i) {
        auto* card = new ZmCard(column);
        card->setOnTap([] {});
        card->setMinimumHeight(60);
        layout->addWidget(card);
    }
    ZmEntrance::attach(column, {});
    return page;
}

TEST(Navigator, PagesComeAndGoWithoutPainterFaults) {
    ZmMotion::setReducedOverride(false);
    BaseStore::_write(test::sampleBase(6, 40));
    QWidget window;
    window.resize(640, 480);
    auto* nav = new Navigator(pageOfCards(), &window);
    nav->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QtMessageHandler previous = qInstallMessageHandler(collectPainterWarnings);
    painterWarnings().clear();
    for (int round = 0; round < 2; ++round) {
        nav->pushDetached(round == 0 ? pageOfCards() : new BaseScreen(false));
        for (int i = 0; i < 8; ++i) {
            window.repaint();
            QTest::qWait(40);
        }
        EXPECT_TRUE(test::waitUntil([&] { return !nav->current()->graphicsEffect(); }));
        nav->pop();
        for (int i = 0; i < 8; ++i) {
            window.repaint();
            QTest::qWait(40);
        }
    }
    QTest::qWait(400);
    qInstallMessageHandler(previous);
    ZmMotion::setReducedOverride(std::nullopt);
    EXPECT_TRUE(painterWarnings().isEmpty()) << painterWarnings().join('\n').toStdString();
}

TEST(Navigator, ReducedMotionShowsThePageAtOnce) {
    ZmMotion::setReducedOverride(true);
    QWidget window;
    window.resize(640, 480);
    auto* nav = new Navigator(new QWidget, &window);
    nav->resize(window.size());
    window.show();
    auto* page = new QWidget;
    nav->pushDetached(page);
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_FALSE(page->graphicsEffect());
    EXPECT_TRUE(test::waitUntil([&] { return !nav->routeAt(0)->isVisible(); }));
    ZmMotion::setReducedOverride(std::nullopt);
}

// A closed page's pictures go back once it is gone and the page below has
// settled: the kept shadow sprites are dropped then, not while the page stands.
TEST(Navigator, AClosedPageLetsItsPicturesGo) {
    ZmMotion::setReducedOverride(true);
    const int delay = releaseDelayMs();
    setReleaseDelayMs(250);
    QWidget window;
    window.resize(640, 480);
    auto* nav = new Navigator(new QWidget, &window);
    nav->resize(window.size());
    window.show();
    QPointer<QWidget> page = pageOfCards();
    nav->pushDetached(page);
    clearShadowCache();
    shadowSprite(QSizeF(300, 60), 18, 18, 0xFF0A4A3E);
    test::spin(std::chrono::milliseconds(60));
    const int kept = shadowSpritesKept();
    EXPECT_GE(kept, 1);
    nav->pop();
    ASSERT_TRUE(test::waitUntil([&] { return !page; }));
    EXPECT_GE(shadowSpritesKept(), 1);  // not before the wait
    EXPECT_TRUE(test::waitUntil([&] { return shadowSpritesKept() == 0; }));
    setReleaseDelayMs(delay);
    ZmMotion::setReducedOverride(std::nullopt);
}

}  // namespace
}  // namespace zm
