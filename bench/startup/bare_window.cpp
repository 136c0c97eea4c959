// zm_bare_window: the smallest Qt Widgets program with a window of the
// application's size, the yardstick of the application's start-up.
//   zm_bare_window [--exit-after-first-frame]
// With the flag it prints "first frame: <microseconds since 1970>" once its
// first frame is on the screen and quits (bench/startup/first_paint.sh).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "runner/first_frame_report.h"

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool exitAfterFirstFrame) : exitAfterFirstFrame_(exitAfterFirstFrame) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (!exitAfterFirstFrame_ || reported_) return;
        reported_ = true;
        // The frame is flushed to the screen before the next turn of the loop.
        QTimer::singleShot(0, this, [] { zm::runner::reportFirstFrameAndQuit(); });
    }

private:
    bool exitAfterFirstFrame_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window(app.arguments().contains(QStringLiteral("--exit-after-first-frame")));
    window.setWindowTitle(QStringLiteral("Zelmoran tuzish"));
    window.resize(1280, 720);
    window.showMaximized();
    return app.exec();
}
