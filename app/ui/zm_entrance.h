#pragma once
// Entrance of a widget: it fades and slides into place (optionally growing
// its height) after a delay, and fades out again when hidden. Attached to the
// widget it moves; the stagger gives list items a cascading entrance.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>
#include <functional>

#include "app/theme/zm_motion.h"

class QWidget;

namespace zm {

class ZmEntrance : public QObject {
    Q_OBJECT
public:
    struct Options {
        int delayMs = 0;
        bool visible = true;
        QPointF offset{0, 0.08};  // fractions of the widget's own width and height
        bool collapse = false;
        std::function<void()> onHidden;
    };

    // Attaches an entrance to the widget (it becomes the entrance's parent).
    // The motion starts when the widget is first shown.
    static ZmEntrance* attach(QWidget* target, Options options);
    static ZmEntrance* of(QWidget* target);

    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // The curved value a (0 hidden, 1 in place) and the controller's position.
    double value() const { return value_; }
    double controller() const { return c_; }
    const EntranceTimeline& timeline() const { return timeline_; }
    bool running() const;

signals:
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZmEntrance(QWidget* target, Options options);
    void start();
    void setController(double c, bool forward);
    void runTo(double end);
    void render();

    QWidget* target_;
    Options options_;
    EntranceTimeline timeline_;
    QVariantAnimation anim_;
    bool visible_;
    bool started_ = false;
    bool forward_ = true;
    double c_ = 0;
    double value_ = 0;
    int naturalHeight_ = -1;
};

// Wraps the list item at index in an entrance 55 ms × index after the start;
// items at or beyond limit are left as they are. Answers the entrance, if any.
class ZmStagger {
public:
    static ZmEntrance* apply(int index, QWidget* child, int limit = 10);
};

}  // namespace zm
