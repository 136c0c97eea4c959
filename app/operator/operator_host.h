#pragma once
// The assistant's layer over the application: above every screen and
// dialog, below the exit question. It shows exactly one thing, by the
// session's state: the floating button while the assistant is closed, the
// chat panel while it is open (floating on a wide window, docked with a
// dimming layer on a narrow one) and the status card while it acts. Only
// those elements catch the pointer; elsewhere, and everywhere while the
// assistant looks at or works the screen, the pointer passes through. The
// button and the floating panel can be dragged; their places are kept in
// "operator_pos.json".

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/operator/operator_chat_panel.h"
#include "app/operator/operator_fab.h"
#include "app/operator/operator_session.h"

class QLabel;

namespace zm {

class NavigatorKey;

// A place as (right, bottom): the distances of an element's right and bottom
// edges from the window's.
using OperatorPlace = QPointF;
OperatorPlace keepPlace(OperatorPlace place, double maxRight, double maxBottom);
// The panel's height in a window of height h.
double operatorPanelHeight(double h);
// A stored place: a list of exactly two numbers, else none.
std::optional<OperatorPlace> placeOf(const nlohmann::ordered_json& value);

class OperatorHost : public QWidget {
    Q_OBJECT
public:
    enum class Shown { none, button, panel, card };

    OperatorHost(NavigatorKey& navigatorKey, OperatorSession::Asker ask,
                 std::function<bool(const QString&)> open, QWidget* parent = nullptr);
    ~OperatorHost() override;

    Shown shown() const { return shown_; }
    OperatorFab* fab() const { return fab_; }
    OperatorChatPanel* panel() const { return panel_; }
    QWidget* card() const { return card_; }
    QWidget* dim() const { return dim_; }
    // The panel's shadow, beside the layer (pointer passes through it).
    QWidget* panelShadow() const { return panelShadow_; }
    std::optional<OperatorPlace> fabPlace() const { return fabPlace_; }
    std::optional<OperatorPlace> panelPlace() const { return panelPlace_; }

    static constexpr int kNarrow = 600;
    static constexpr int kPanelWidth = 390;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> loadPlaces();
    void savePlaces();
    void sync();
    void place();
    void updateCard();
    OperatorPlace fabDefault() const;

    OperatorSession& session_;
    Shown shown_ = Shown::none;
    bool narrowShown_ = false;
    QPointer<OperatorFab> fab_;
    QPointer<OperatorChatPanel> panel_;
    QPointer<QWidget> card_;
    QPointer<QWidget> dim_;
    QPointer<QWidget> panelShadow_;
    QLabel* cardText_ = nullptr;
    QWidget* cardStop_ = nullptr;
    QWidget* cardAsk_ = nullptr;
    std::optional<OperatorPlace> fabPlace_, panelPlace_;
    // The fab's press: where, and whether it became a drag.
    std::optional<QPoint> pressAt_;
    QPoint lastAt_;
    bool dragging_ = false;
};

}  // namespace zm
