#pragma once
// The chain drawn behind the board's items: rows, arrows' lines, brackets and
// every painted part of the layout that is no item of its own.

#include <QGraphicsItem>
#include <QPainter>

#include "app/chain/chain_layout.h"

namespace zm {

class BoardBackground : public QGraphicsItem {
public:
    BoardBackground() {
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(-10);
    }
    void set(LaidOutPtr laid, double margin) {
        prepareGeometryChange();
        laid_ = std::move(laid);
        margin_ = margin;
        update();
    }
    QRectF boundingRect() const override {
        if (!laid_) return {};
        return QRectF(0, 0, laid_->size.width() + 2 * margin_, laid_->size.height() + 2 * margin_);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!laid_) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(margin_, margin_);
        paintChain(*painter, *laid_);
        painter->restore();
    }

private:
    LaidOutPtr laid_;
    double margin_ = 10;
};

}  // namespace zm
