#pragma once
// Two painted controls of the compose screen's editor panel: the reaction
// arrow between the sides, carrying the conditions over it, and the large
// ready button under the equation.

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

namespace zm {

// The arrow with its label (catalyst, marks, temperature), in the warm
// accent; two-way when the reaction is reversible.
class ArrowView : public QWidget {
    Q_OBJECT
public:
    explicit ArrowView(QWidget* parent = nullptr);
    void setArrow(const QString& label, bool reversible);
    QString label() const { return label_; }
    bool reversible() const { return reversible_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString label_;
    bool reversible_ = false;
};

// "Tayyor" (or "Tayyor (o'zgartirish)" while a card is edited or copied):
// warm and casting a shadow once both sides hold a substance, else in the
// accent. Always enabled.
class ReadyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReadyButton(QWidget* parent = nullptr);
    void setState(bool editing, bool complete);
    bool complete() const { return complete_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void animateScale();
    static constexpr int kShadowRoom = 24;
    bool complete_ = false;
    bool hovered_ = false;
    double scale_ = 1;
    double shadow_ = 0;
    QVariantAnimation scaleAnim_;
    QVariantAnimation shadowAnim_;
};

}  // namespace zm
