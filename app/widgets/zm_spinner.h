#pragma once
// A circular progress indicator: an arc of the accent colour turning on a
// faint ring. It stands still under reduced motion.

#include <QVariantAnimation>
#include <QWidget>

namespace zm {

class ZmSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ZmSpinner(QWidget* parent = nullptr, int size = 44);
    // Whether the arc is turning now (shown, and motion not reduced).
    bool turning() const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation spin_;
    double turn_ = 0;
};

}  // namespace zm
