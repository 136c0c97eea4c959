#pragma once
// A shown window with an overlay host over it, for tests of dialogs and
// sheets opened from a screen inside it.

#include <QTest>
#include <QWidget>

#include "app/ui/overlay_host.h"
#include "tests/support/test_support.h"

namespace zm::test {

struct OverlayWindow {
    QWidget window;
    OverlayHost* host = nullptr;
    // The calling screen's context.
    QWidget* screen = nullptr;

    explicit OverlayWindow(QSize size) {
        window.resize(size);
        host = new OverlayHost(&window);
        host->setGeometry(window.rect());
        screen = new QWidget(&window);
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    // Removes every open layer and lets their closing run out.
    void closeAll() {
        for (QWidget* layer : host->layers()) host->remove(layer);
        spin(std::chrono::milliseconds(20));
    }
};

}  // namespace zm::test
