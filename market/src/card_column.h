#pragma once
// The scrolling column of the market and of the guide-video list: a few
// items stacked at the top, each as wide as the column less its side
// margins, and under them a grid of equal cards in centred rows. How many
// columns, the margins and the gaps follow the width (CardFlow).

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "market/src/market_rules.h"

namespace zm {

class CardColumn : public QWidget {
    Q_OBJECT
public:
    using Flow = std::function<CardFlow(double width)>;
    CardColumn(Flow flow, double rowGap, QWidget* parent = nullptr);

    // Items above the cards, in order (the column takes ownership); hidden
    // ones take no room.
    void addTop(QWidget* item);
    // The cards, in order; ones no longer listed are hidden, not deleted.
    void setCards(const QList<QWidget*>& cards);
    QList<QWidget*> cards() const;
    void setPadding(double top, double bottom, double topGap);

    CardFlow flowNow() const { return flow_(width()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, 100}; }
    // Lays the items out again (after one changed its height).
    void relayout();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    int place(int width, bool apply) const;

    Flow flow_;
    double rowGap_;
    double top_ = 12, bottom_ = 28, topGap_ = 14;
    QList<QPointer<QWidget>> tops_;
    QList<QPointer<QWidget>> cards_;
};

// The height a widget needs at a width.
int heightAt(const QWidget* w, int width);

}  // namespace zm

namespace zm {
// Has the scroll area that holds `inside` size its content again.
void refitScroll(QWidget* inside);
}  // namespace zm
