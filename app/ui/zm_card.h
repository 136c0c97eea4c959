#pragma once
// The application's card: a rounded surface with a soft shadow that lifts,
// glows at its border and sinks slightly while pressed when it can be tapped.

#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "app/ui/card_look.h"

namespace zm {

class ZmHoverBuilder;

class ZmCard : public QWidget {
    Q_OBJECT
public:
    explicit ZmCard(QWidget* parent = nullptr);
    ~ZmCard() override;

    // The content, laid inside the padding (the card takes ownership).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    void setPadding(const QMargins& padding);
    void setRadius(double radius);
    double radius() const { return radius_; }
    void setSelected(bool selected);
    void setHighlight(bool highlight);
    // A card with a tap action reacts to the pointer; without one it does not.
    void setOnTap(std::function<void()> onTap);

    bool hovered() const;
    bool pressed() const;
    // The tap reaction: a ripple spreading from where the card was pressed,
    // 0 when none is showing.
    double rippleOpacity() const { return rippleOpacity_; }
    // The look the card is moving toward, and the one drawn at this moment.
    CardLook targetLook() const;
    CardLook shownLook() const;

signals:
    void tapped();
    void hoverChanged(bool hovered, bool pressed);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void ripple(QPointF from);
    void restyle(bool animate);
    void applyFrame();
    CardState state() const;

    QWidget* child_ = nullptr;
    ZmHoverBuilder* hover_ = nullptr;
    std::function<void()> onTap_;
    bool selected_ = false;
    bool highlight_ = false;
    double radius_ = 18;
    CardLook from_, to_;
    double t_ = 1;
    double scaleFrom_ = 1, scaleTo_ = 1, scale_ = 1;
    QVariantAnimation lookAnim_;
    QVariantAnimation pressAnim_;
    QVariantAnimation rippleAnim_;
    QPointF rippleFrom_;
    double rippleRadius_ = 0;
    double rippleOpacity_ = 0;
};

}  // namespace zm
