#pragma once
// The market's small square button in the home screen's top bar: the
// market's three-coloured mark, which spins while the pointer rests on the
// button, and a red count of the catalog entries new to this computer plus
// the guide videos not yet seen. A tap opens the market; when it closes,
// the count is worked out again.

#include <QCoro/QCoroTask>
#include <QVariantAnimation>
#include <QWidget>

namespace zm {

class OrbanelMarketButton : public QWidget {
    Q_OBJECT
public:
    OrbanelMarketButton(QString appId, QString lang, bool flag, double size, QString catalogUrl,
                        QWidget* parent = nullptr);
    ~OrbanelMarketButton() override;

    int count() const { return count_; }
    // "" at 0, the count below 10, "9+" from 10 on.
    static QString badgeText(int count);
    // The mark's turn, 0 to 1.
    double spinValue() const { return spinValue_; }
    bool spinning() const { return spinning_; }
    // How long the last return to upright was set to take, in ms.
    int settleMs() const { return settleMs_; }
    // Puts the mark at a turn (tests).
    void setSpinValueForTesting(double v);
    // Works the count out again; the returned task ends when it is done.
    QCoro::Task<void> _refreshNew();
    // Opens the market and recounts once it is closed.
    QCoro::Task<void> open();

    QSize sizeHint() const override;

Q_SIGNALS:
    void countChanged(int count);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void syncSpin();
    void syncLook();

    QString appId_, lang_, catalogUrl_;
    bool flag_;
    double size_;
    bool hover_ = false, press_ = false, spinning_ = false, counted_ = false;
    int count_ = 0;
    double spinValue_ = 0;
    int settleMs_ = 0;
    QVariantAnimation loop_, settle_;
    // 0 rest, 1 lifted: the square's tint and shadow; and its scale.
    double lift_ = 0, scale_ = 1, rise_ = 0;
    QVariantAnimation liftAnim_, scaleAnim_;
};

// Paints the market's mark into a box, turned by a fraction of a full turn.
void paintMarketMark(class QPainter& p, const QRectF& box, double turn);

}  // namespace zm
