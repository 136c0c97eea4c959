#pragma once
// Extra links on the chain board: the toolbar button that switches link
// mode, the menu and bar of the five link styles, and, over the board's
// scene, the painter of frames, links and the drag preview, the pointer
// layer that turns a press-drag-release into a new link, and each link's
// labels with its edit, reverse and delete buttons.
//
// Frames come from the board's last layout (its cells by uid, in scene
// coordinates, which are the board's own: zooming the view moves nothing).
// A drag repaints the painter alone; the board is laid out again only when a
// link is added, changed or removed, or when the mode or style changes.

#include <QCoroTask>
#include <QGraphicsObject>
#include <QGraphicsProxyWidget>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/chain_editor/link_mode_state.h"

class QGraphicsScene;
class QVariantAnimation;

namespace zm {

class GeneticBoard;
class GeneticScreen;
class GeneticScreenState;
class RichText;
struct ZmPalette;

// The small picture of a style in a w × h box: two boxes and a link between.
void paintStylePreview(QPainter& p, QSizeF box, int style, const QColor& color);
// The picture on the link mode button.
void paintLinkIcon(QPainter& p, QSizeF box, const QColor& color);

// A style's title, subtitle and tooltip as the teacher sees them.
QString linkStyleTitle(int style);
QString linkStyleSubtitle(int style);
QString linkStyleTip(int style);

class StylePreview : public QWidget {
    Q_OBJECT
public:
    StylePreview(int style, QColor color, QWidget* parent = nullptr);
    void setColor(const QColor& c);
    int style() const { return style_; }
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int style_;
    QColor color_;
};

class LinkIconPainter : public QWidget {
    Q_OBJECT
public:
    explicit LinkIconPainter(QColor color, QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
};

// Its content at opacity 0.4, at 1 while the mouse is over it (140 ms).
class HoverFade : public QGraphicsProxyWidget {
    Q_OBJECT
public:
    explicit HoverFade(QWidget* content, QGraphicsItem* parent = nullptr);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* e) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* e) override;

private:
    void fadeTo(double opacity);
    QVariantAnimation* anim_;
};

class GeneticLinks;

// Everything under the links' controls: frames, links, the drag and its preview.
class LinksPainter : public QGraphicsObject {
    Q_OBJECT
public:
    explicit LinksPainter(GeneticLinks& links);
    QRectF boundingRect() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;
    void refreshBounds();

private:
    GeneticLinks& links_;
    QRectF bounds_;
};

// Over the whole board in link mode: takes every press, move and release.
class LinkLayer : public QGraphicsObject {
    Q_OBJECT
public:
    explicit LinkLayer(GeneticLinks& links);
    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setRect(const QRectF& r);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    bool sceneEvent(QEvent* e) override;

private:
    GeneticLinks& links_;
    QRectF rect_;
    bool pressed_ = false;
    QPointF last_;
};

class GeneticLinks : public QObject {
    Q_OBJECT
public:
    // The screen lends its state and itself (for the snack bar, the menu's
    // place and whether it is still shown).
    GeneticLinks(GeneticScreenState& state, QWidget* screen);
    ~GeneticLinks() override;

    // The links of a genetic screen: the button first in its toolbar, the
    // bar above its board, the layers over the board's scene, the board's
    // margin and pointer navigation following the links and the mode.
    static GeneticLinks* install(GeneticScreen* screen);

    // The toolbar's link mode button, "g_link_btn".
    QPushButton* linkButton();
    // The bar over the board while link mode is on.
    QWidget* linkBar();
    // Puts the painter, the pointer layer and the links' controls into the
    // board's scene.
    void attach(QGraphicsScene* scene);
    // After every layout of the board, its substance cells by uid.
    void afterFrame(const QHash<int, QRectF>& cells);

    // The margin the board keeps round the chain.
    double boardMargin() const;

    void toggleLinkMode();
    // Opens the style menu under the button; a pick becomes the style of new links.
    void chooseLinkStyle();
    void setLinkStyle(int style);

    void linkDown(QPointF p);
    void linkMove(QPointF p);
    void linkUp(QPointF p);

    QCoro::Task<> editLink(int i);
    void flipLink(int i);
    void deleteLink(int i);

    GeneticScreenState& state() { return state_; }
    LinkModeState& mode() { return mode_; }
    LinkPath pathOf(const GL& link) { return mode_.pathOf(link); }
    LinksPainter* painter() const { return painter_; }
    LinkLayer* layer() const { return layer_; }
    // The three buttons of link i, or none.
    QWidget* linkControls(int i) const;
    // Repaints the painter alone.
    void paintTick();
    int paintTicks() const { return ticks_; }
    const ZmPalette& palette() const;
    // A link's texts as laid out for the board: the top ones in the text
    // colour, the bottom ones muted; kept until the look changes.
    const RichText& labelText(const GItems& items, bool top);

    // Told whenever link mode switches (the board stops panning and zooming
    // by pointer while it is on).
    std::function<void(bool)> onModeChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changedLinks();
    void refreshButton();
    void refreshBar();
    void placeControls();

    GeneticScreenState& state_;
    QPointer<QWidget> screen_;
    LinkModeState mode_;
    QPointer<QPushButton> button_;
    LinkIconPainter* icon_ = nullptr;
    QPointer<QWidget> bar_;
    QList<QPushButton*> chips_;
    QPointer<QGraphicsScene> scene_;
    QPointer<QWidget> board_;  // measured again when it comes on screen
    // The scene owns its items and may go first.
    QPointer<LinksPainter> painter_;
    QPointer<LinkLayer> layer_;
    QList<QPointer<HoverFade>> controls_;
    QString placedKey_;  // the links the controls were placed for
    QHash<QString, std::shared_ptr<RichText>> labels_;
    int ticks_ = 0;
    bool closing_ = false;
};

}  // namespace zm
