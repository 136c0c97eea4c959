#pragma once
// Width limiters: the child is at most maxWidth wide, placed at the top
// centre of the space it is given (and as tall as that space).

#include <QWidget>

namespace zm {

class ZmMaxWidth : public QWidget {
    Q_OBJECT
public:
    ZmMaxWidth(double maxWidth, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }
    double maxWidth() const { return maxWidth_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // As tall as the child needs at the width it gets, so that a scrolling
    // page grows with wrapped text instead of squeezing it.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    double maxWidth_;
    QWidget* child_;
};

// The same limiter under the name the test-variant screens use.
class ResponsiveCenter : public ZmMaxWidth {
    Q_OBJECT
public:
    ResponsiveCenter(QWidget* child, double maxWidth, QWidget* parent = nullptr)
        : ZmMaxWidth(maxWidth, child, parent) {}
};

}  // namespace zm
