#pragma once
// The empty-state message: a gently bobbing icon in a soft circle and a
// centred text below it.

#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>

namespace zm {

class ZmEmpty : public QWidget {
    Q_OBJECT
public:
    ZmEmpty(const QString& icon, const QString& message, QWidget* parent = nullptr);
    // Upward shift of the circle at this moment (0..4).
    double bob() const { return bob_; }
    bool bobbing() const { return anim_.state() == QAbstractAnimation::Running; }
    QString message() const { return message_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void maybeStart();
    QString icon_, message_;
    double bob_ = 0;
    QVariantAnimation anim_;
    QLabel* label_;
    QWidget* circle_;
};

}  // namespace zm
