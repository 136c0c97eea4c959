#pragma once
// The pieces of a chat: a rounded box drawn with its own fill (a colour or a
// gradient), frame and corner radii, and the wrapped, selectable plain text
// of a message that asks only for the width of its longest line.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainterPath>

namespace zm {

// Corner radii, clockwise from the top left.
struct Corners {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static Corners all(double r) { return {r, r, r, r}; }
};

class RoundedBox : public QFrame {
public:
    RoundedBox(QColor fill, QColor frame, double radius, QWidget* parent = nullptr);
    RoundedBox(QBrush fill, QColor frame, Corners corners, QWidget* parent = nullptr);
    void setFill(QBrush fill, QColor frame);
    const Corners& corners() const { return corners_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QBrush fill_;
    QColor frame_;
    Corners corners_;
};

// The outline of a rectangle with these corner radii.
QPainterPath roundedPath(const QRectF& rect, const Corners& corners);

class BubbleText : public QLabel {
public:
    // Text from outside is shown as it is, never as markup.
    BubbleText(const QString& text, int maxWidth, QWidget* parent = nullptr);
    BubbleText(const QString& text, int maxWidth, const QFont& font, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {width_, heightForWidth(width_)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int width_ = 1;
};

}  // namespace zm
