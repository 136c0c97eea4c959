#pragma once
// The round floating action button: a brand-coloured circle with a white icon
// that keeps to the bottom-right corner of its parent, above the content.

#include <QAbstractButton>

namespace zm {

class ZmFab : public QAbstractButton {
    Q_OBJECT
public:
    ZmFab(const QString& icon, QWidget* parent);

    static constexpr int kSize = 56;
    static constexpr int kInset = 24;  // from the parent's right and bottom edges

protected:
    // Only the circle takes presses; the shadow around it does not.
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void place();
    QString icon_;
    bool hover_ = false;
};

}  // namespace zm
