#pragma once
// A shown application frame whose pages switch at once, for screen tests.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/frame/zelmoran_app.h"
#include "app/shell/navigator.h"
#include "app/ui/overlay_host.h"
#include "tests/support/test_support.h"

namespace zm::test {

struct ScreenFrame {
    ZelmoranApp app{nullptr, new QWidget};
    explicit ScreenFrame(QSize size = {1280, 800}) {
        Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
        app.resize(size);
        app.show();
        spin(std::chrono::milliseconds(20));
    }
    ~ScreenFrame() { Navigator::setTransition({}); }
    Navigator* nav() const { return app.navigator(); }
    QString snack() const { return app.overlays()->snackBarText(); }
    template <typename T = QWidget>
    T* find(const QString& key) const {
        return app.findChild<T*>(key);
    }
    // Clicks the visible button of that key; false when there is none.
    bool click(const QString& key) const {
        for (auto* b : app.findChildren<QAbstractButton*>(key)) {
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    bool waitFor(const QString& key) const {
        return waitUntil([&] {
            auto* w = find(key);
            return w && w->isVisible();
        });
    }
};

}  // namespace zm::test
