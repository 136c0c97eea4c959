#include "app/ui/bottom_sheet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/shell/overlay_host.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"

namespace zm {

namespace {

class SheetLayer : public QWidget {
public:
    SheetLayer(QWidget* content, OverlayHost* host) : host_(host) {
        setFocusPolicy(Qt::StrongFocus);
        panel_ = new QFrame(this);
        panel_->setProperty("zmRole", QStringLiteral("sheet"));
        panel_->setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(panel_);
        column->setContentsMargins(0, 10, 0, 0);
        auto* scroll = new QScrollArea(panel_);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                           "{ background: transparent; }"));
        scroll->setWidget(content);
        column->addWidget(scroll);
        scroll_ = scroll;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), dialogBarrierColour(ZmContext::zm(this)));
    }
    void resizeEvent(QResizeEvent*) override {
        const int w = std::min(width(), 640);
        QWidget* content = scroll_->widget();
        const int want = content->hasHeightForWidth() ? content->heightForWidth(w)
                                                      : content->sizeHint().height();
        const int h = std::min(want + 12, height() * 3 / 4);
        panel_->setGeometry((width() - w) / 2, height() - h, w, h);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!panel_->geometry().contains(e->position().toPoint())) close();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) close();
    }

private:
    void close() {
        if (host_) host_->remove(this);
    }
    QPointer<OverlayHost> host_;
    QFrame* panel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace

QWidget* showBottomSheet(const QWidget* context, QWidget* content, const QString& key) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) {
        delete content;
        return nullptr;
    }
    auto* layer = new SheetLayer(content, host);
    layer->setObjectName(key);
    host->show(layer);
    layer->setFocus();
    return layer;
}

}  // namespace zm
