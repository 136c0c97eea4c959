#pragma once
// Loading placeholder: a column of rounded rows crossed in step by a bright
// band, sweeping every 1400 ms (standing still under reduced motion).

#include <QVariantAnimation>
#include <QWidget>

namespace zm {

class ZmShimmerList : public QWidget {
    Q_OBJECT
public:
    ZmShimmerList(int count, double rowHeight, QWidget* parent = nullptr);
    // The rows' rectangles in the widget.
    QList<QRectF> rows() const;
    double t() const { return t_; }
    QSize sizeHint() const override;
    static constexpr double kReducedT = 0.4;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    int count_;
    double rowHeight_;
    double t_ = 0;
    QVariantAnimation anim_;
};

}  // namespace zm
