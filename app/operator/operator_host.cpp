/*
 * Lays the assistant over the application's window and shows one of three things: the round
 * button, the chat panel or the status card. The session's state decides which; each change it
 * signals runs sync(), which rebuilds the widgets if needed and ends in place(). place() sets the
 * positions and masks the layer to what shows, so that the rest of the window stays usable. The
 * places of button and panel are distances from the right and bottom edges, read from the places
 * file once at the start and written after a drag. They are clamped again at each use, because the
 * window may have changed size.
 */
#include "app/operator/operator_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/operator/operator_chat_panel.h"
#include "app/operator/operator_fab.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_text_styles.h"
#include "app/ui/chat_bubble.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// The full-window shade behind the docked panel; a tap closes the panel.
class Dim : public QWidget {
public:
    explicit Dim(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("operator_dim"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 85)); }
    void mousePressEvent(QMouseEvent* e) override {
        // Accepted so that the press does not go on to the parent widget.
        e->accept();
        OperatorSession::instance().close();
    }
};

// The panel's soft shadow. It lies beside the layer, just under it, so that
// it can paint around the panel while the layer stays masked to the panel
// itself: the pointer passes through the shadow to the screen below.
class PanelShadow : public QWidget {
public:
    // Has to hold the shadow painted below: its offset of 12 and blur of 32 come to 44.
    static constexpr int kMargin = 60;
    PanelShadow(bool floating, QWidget* parent) : QWidget(parent), floating_(floating) {
        setObjectName(QStringLiteral("operator_panel_shadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // Around the panel's box, given in the parent's coordinates.
    void around(const QRect& panel) {
        setGeometry(panel.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = OpColors::of(this).dark;
        // Undoes the margin added by around(), which gives the panel's own box in this widget's
        // coordinates.
        const QRectF box = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        const ZmShadow shadow{QColor(0, 0, 0, dark ? 110 : 46), QPointF(0, 12), 32};
        paintShadowAround(p, box, floating_ ? 20 : 22, shadow);
    }

private:
    bool floating_;
};

class StatusCard : public QWidget {
public:
    explicit StatusCard(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("operator_status"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OpColors c = OpColors::of(this);
        // The card is drawn inside its widget to leave room for the shadow. place() adds the same
        // 8 px at each side and takes off the 6 px at the top, so these numbers go together.
        const QRectF r = QRectF(rect()).adjusted(8, 6, -8, -10);
        paintShadow(p, r, 18, ZmShadow{QColor(0, 0, 0, 50), QPointF(0, 4), 14});
        QColor edge = kOpAccent;
        edge.setAlphaF(0.45);
        p.setPen(QPen(edge, 1.4));
        p.setBrush(c.card);
        p.drawRoundedRect(r, 18, 18);
    }
};

}  // namespace

// The inner std::max keeps the upper bound from falling below 0 in a tiny window, as std::clamp
// needs ordered bounds. With a maxRight of 530 an x of 900 becomes 530; with a maxRight of -20 any
// x becomes 0.
OperatorPlace keepPlace(OperatorPlace p, double maxRight, double maxBottom) {
    return {std::clamp(p.x(), 0.0, std::max(0.0, maxRight)),
            std::clamp(p.y(), 0.0, std::max(0.0, maxBottom))};
}

// A window 700 high gives 580, the upper limit. At 500 it gives 440, and at 380 the lower limit of
// 360 yields to the 352 that fit.
double operatorPanelHeight(double h) {
    const double available = h - 8;  // no keyboard inset nor safe top on a desktop
    return std::max(0.0, std::min(std::clamp(h - 60, 360.0, 580.0), available - 20));
}

// Expects the form savePlaces() writes, an array of the right and bottom distances. Anything else
// gives no place, and the default is used. The range is not checked here, since place() clamps.
std::optional<OperatorPlace> placeOf(const nlohmann::ordered_json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return std::nullopt;
    const double r = v[0].get<double>(), b = v[1].get<double>();
    if (!std::isfinite(r) || !std::isfinite(b)) return std::nullopt;
    return OperatorPlace(r, b);
}

OperatorHost::OperatorHost(NavigatorKey& navigatorKey, OperatorSession::Asker ask,
                           std::function<bool(const QString&)> open, QWidget* parent)
    : QWidget(parent), session_(OperatorSession::instance()) {
    setObjectName(QStringLiteral("operator_layer"));
    session_.setAgent(std::make_shared<UiAgent>(navigatorKey));
    session_.setAsker(std::move(ask));
    // The opener holds the key by reference and is kept by the session, so the key has to live as
    // long as the opener can be called. It answers false while the navigator has no state or no
    // open function was given.
    session_.setOpener([&navigatorKey, open = std::move(open)](const QString& id) {
        return navigatorKey.currentState() && open && open(id);
    });
    connect(&session_, &OperatorSession::changed, this, &OperatorHost::sync);
    // Shows the layer at once with the default places; loadPlaces() moves it when the file has
    // been read.
    sync();
    loadPlaces();
}

OperatorHost::~OperatorHost() {
    // The shadow is a child of the layer's parent, so it would not go with the layer. The guarded
    // pointer is null if the parent has already deleted it.
    delete panelShadow_.data();
}

QCoro::Task<> OperatorHost::loadPlaces() {
    QPointer<OperatorHost> self(this);
    // Made before the await: GCC 12 may destroy an await's temporaries twice.
    auto reading = OperatorClient::instance().loadPlaces();
    const nlohmann::ordered_json places = co_await std::move(reading);
    // The layer may have been destroyed during the await, and then no member may be touched.
    if (!self) co_return;
    // A place dragged meanwhile wins over the stored one.
    if (!fabPlace_ && places.contains("fab")) fabPlace_ = placeOf(places["fab"]);
    if (!panelPlace_ && places.contains("panel")) panelPlace_ = placeOf(places["panel"]);
    place();
}

// A piece without a place gets no entry, so it goes on using its default at the next start.
void OperatorHost::savePlaces() {
    nlohmann::ordered_json places = nlohmann::ordered_json::object();
    if (fabPlace_) places["fab"] = {fabPlace_->x(), fabPlace_->y()};
    if (panelPlace_) places["panel"] = {panelPlace_->x(), panelPlace_->y()};
    // The task is not awaited: QCoro starts it at once, and the writing goes on by itself.
    OperatorClient::instance().savePlaces(places);
}

void OperatorHost::sync() {
    // Acting comes before open: while steps are carried out the card shows even if the panel
    // counts as open.
    const Shown want = session_.acting()   ? Shown::card
                       : session_.isOpen() ? Shown::panel
                                           : Shown::button;
    // The width matters for the panel alone, which is docked over a dim when narrow and floats
    // when wide.
    const bool narrow = width() < kNarrow;
    // Made anew only when what shows changes: a rebuild on every change
    // would wipe the composer and its focus.
    if (want != shown_ || (want == Shown::panel && narrow != narrowShown_)) {
        // Gone at the next turn: what shows may be asked to go from inside
        // one of its own buttons.
        for (QWidget* old : {static_cast<QWidget*>(fab_), static_cast<QWidget*>(panel_),
                             card_.data(), dim_.data(), panelShadow_.data()}) {
            if (!old) continue;
            old->hide();
            old->deleteLater();
        }
        // Cleared at once, though the widgets live until the event loop runs again, so that
        // place() and eventFilter() no longer deal with them.
        fab_ = nullptr;
        panel_ = nullptr;
        card_ = nullptr;
        dim_ = nullptr;
        panelShadow_ = nullptr;
        cardText_ = nullptr;
        shown_ = want;
        narrowShown_ = narrow;
        if (want == Shown::button) {
            fab_ = new OperatorFab(this);
            // The button itself does not handle presses; eventFilter() tells a click from a drag.
            fab_->installEventFilter(this);
            connect(fab_, &OperatorFab::hintChanged, this, &OperatorHost::place);
            fab_->show();
        } else if (want == Shown::panel) {
            if (narrow) {
                dim_ = new Dim(this);
                dim_->show();
            }
            panel_ = new OperatorChatPanel(!narrow, this);
            // Made in the layer's parent, as the layer's mask would cut off a child's painting
            // around the panel.
            if (parentWidget()) panelShadow_ = new PanelShadow(!narrow, parentWidget());
            connect(panel_, &OperatorChatPanel::dragged, this, [this](QPoint d) {
                const double h = operatorPanelHeight(height());
                // Starts from the clamped place, the one seen on the screen. From a stored place
                // outside a shrunken window, the first part of a drag would seem to do nothing.
                const OperatorPlace base = keepPlace(panelPlace_.value_or(OperatorPlace(20, 20)),
                                                     width() - kPanelWidth, height() - h);
                // Subtracted because places count from the right and bottom: from (20, 20) a drag
                // by (10, 5) gives (10, 15).
                panelPlace_ = keepPlace(base - QPointF(d), width() - kPanelWidth, height() - h);
                place();
            });
            // Written once at the end of a drag, not at each step.
            connect(panel_, &OperatorChatPanel::dragEnded, this, [this] { savePlaces(); });
            panel_->show();
        } else {
            card_ = new StatusCard(this);
            auto* col = new QVBoxLayout(card_);
            col->setContentsMargins(22, 16, 22, 20);
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* face = new RoundedBox(kOpAccent, QColor(), 17, card_);
            face->setFixedSize(34, 34);
            (new RobotHead(25, face))->move(4, 4);
            row->addWidget(face, 0, Qt::AlignTop);
            cardText_ = new QLabel(card_);
            cardText_->setObjectName(QStringLiteral("operator_status_text"));
            cardText_->setTextFormat(Qt::PlainText);
            cardText_->setWordWrap(true);
            cardText_->setFont(poppins(12.5, 600));
            row->addWidget(cardText_, 1);
            auto* stop = new QPushButton(QStringLiteral("To'xtatish"), card_);
            stop->setObjectName(QStringLiteral("operator_stop"));
            stop->setCursor(Qt::PointingHandCursor);
            setThemedIcon(stop, QStringLiteral("stop"), 18, kOpRed);
            stop->setStyleSheet(
                QStringLiteral("QPushButton { color: #EF4444; background: "
                               "transparent; border: none; font-weight: 600; }"));
            connect(stop, &QPushButton::clicked, this, [] { OperatorSession::instance().stop(); });
            row->addWidget(stop, 0, Qt::AlignVCenter);
            cardStop_ = stop;
            col->addLayout(row);
            // The row for the answers is built along with the card and stays hidden until a
            // question comes; updateCard() swaps it with the stop button.
            auto* ask = new QWidget(card_);
            auto* askRow = new QHBoxLayout(ask);
            askRow->setContentsMargins(0, 8, 0, 0);
            askRow->addStretch(1);
            auto* no = new QPushButton(QStringLiteral("Yo'q"), ask);
            no->setObjectName(QStringLiteral("operator_confirm_no"));
            no->setCursor(Qt::PointingHandCursor);
            no->setStyleSheet(
                QStringLiteral("QPushButton { color: #6C63FF; background: "
                               "transparent; border: none; padding: 6px 12px; "
                               "font-weight: 600; }"));
            auto* yes = new QPushButton(QStringLiteral("Ha, bajaring"), ask);
            yes->setObjectName(QStringLiteral("operator_confirm_yes"));
            yes->setCursor(Qt::PointingHandCursor);
            yes->setStyleSheet(
                QStringLiteral("QPushButton { color: white; background: #6C63FF; "
                               "border: none; border-radius: 10px; padding: 6px "
                               "14px; font-weight: 600; }"));
            connect(no, &QPushButton::clicked, this,
                    [] { OperatorSession::instance().answerConfirm(false); });
            connect(yes, &QPushButton::clicked, this,
                    [] { OperatorSession::instance().answerConfirm(true); });
            askRow->addWidget(no);
            askRow->addWidget(yes);
            col->addWidget(ask);
            cardAsk_ = ask;
            card_->show();
        }
    }
    // Comes before place(), which measures the card with its new text.
    if (shown_ == Shown::card) updateCard();
    // While the assistant looks or acts, its own layer is not there for the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents, session_.ghost());
    place();
}

// A pending question takes the place of the status text, and its two answers that of the stop
// button. Without a card there is nothing to do. The colour is set again each time, so it follows
// the theme.
void OperatorHost::updateCard() {
    if (!cardText_) return;
    const std::optional<QString>& question = session_.confirmQuestion();
    cardText_->setText(question ? *question : session_.status());
    cardText_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(OpColors::of(this).text.name()));
    cardStop_->setVisible(!question);
    cardAsk_->setVisible(question.has_value());
}

OperatorPlace OperatorHost::fabDefault() const {
    return width() < kNarrow ? OperatorPlace(16, 88) : OperatorPlace(16, 18);
}

// Rebuilds the mask from nothing at each call. The mask limits both drawing and the pointer, so
// whatever is to be seen or pressed has to be added to it.
void OperatorHost::place() {
    const int w = width(), h = height();
    QRegion catches;
    if (fab_) {
        // The limits keep the whole circle in the window: at the largest x its left edge is 8 px
        // from the window's left, at the largest y its top is 38 px from the top.
        const OperatorPlace p = keepPlace(fabPlace_.value_or(fabDefault()), w - 70, h - 100);
        // The circle's right and bottom edges stand at the place.
        const int size = OperatorFab::kSize;
        // In a layer 1000 wide, a place of 16 gives 1000 - 16 - 62 - 8 = 914. The circle starts 8
        // px further in and ends at 984, which is 16 from the edge.
        const int left = int(w - p.x()) - size - 8;
        const int top = int(h - p.y()) - size - 5;
        // Moved before hintArea() is read below, since the move lets a settled hint follow to its
        // new place.
        fab_->move(left, top);
        catches += QRegion(QRect(left + 8, top + 5, size, size), QRegion::Ellipse);
        if (fab_->hintShowing()) catches += fab_->hintArea();
    }
    if (panel_) {
        const double ph = operatorPanelHeight(h);
        if (w < kNarrow) {
            // The dim is there because sync() makes it with a narrow panel, and resizeEvent()
            // calls sync() when the width crosses kNarrow.
            dim_->setGeometry(rect());
            // Docked to the bottom over the full width: a height of 800 gives a panel of 624
            // starting at 176.
            const int height = int(std::min(0.78 * h, double(h) - 8));
            panel_->setGeometry(0, h - height, w, height);
            catches += rect();
        } else {
            const OperatorPlace p =
                keepPlace(panelPlace_.value_or(OperatorPlace(20, 20)), w - kPanelWidth, h - ph);
            panel_->setGeometry(int(w - p.x()) - kPanelWidth, int(h - p.y() - ph), kPanelWidth,
                                int(ph));
            catches += panel_->geometry();
        }
        if (auto* shadow = static_cast<PanelShadow*>(panelShadow_.data())) {
            // The panel's box is in the layer's coordinates, while the shadow needs those of the
            // layer's parent.
            shadow->around(panel_->geometry().translated(pos()));
            shadow->stackUnder(this);
            shadow->setVisible(!isHidden());
        }
    }
    if (card_) {
        // The extra 16 is the room for the shadow at both sides. A layer 1000 wide gives 456, a
        // drawn card of 440; one 400 wide gives 392, a drawn card of 376 with 12 px free at each
        // side.
        const int cw = std::min(440 + 16, w - 24 + 16);
        card_->setFixedWidth(cw);
        card_->adjustSize();
        card_->move((w - cw) / 2, 10 - 6);
        catches += card_->geometry();
    }
    // Qt takes an empty region as no mask at all, and the layer would then catch the pointer over
    // the whole window; a single pixel stands in for nothing.
    setMask(catches.isEmpty() ? QRegion(0, 0, 1, 1) : catches);
}

void OperatorHost::resizeEvent(QResizeEvent*) {
    if (shown_ == Shown::panel && (width() < kNarrow) != narrowShown_)
        sync();
    else
        place();
}

// Works on the current button alone; events of a replaced one go to the base class.
bool OperatorHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != fab_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // Global positions, because the button moves under the pointer during a drag and local
            // ones would shift with it.
            pressAt_ = lastAt_ = e->globalPosition().toPoint();
            dragging_ = false;
            return true;
        }
        case QEvent::MouseMove: {
            if (!pressAt_) return false;
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Small movements still count as a click. lastAt_ stays at the press until the
            // distance is reached, so the first step of the drag makes up the whole way.
            if (!dragging_ &&
                (now - *pressAt_).manhattanLength() < QApplication::startDragDistance())
                return true;
            dragging_ = true;
            const OperatorPlace base =
                keepPlace(fabPlace_.value_or(fabDefault()), width() - 70, height() - 100);
            fabPlace_ = keepPlace(base - QPointF(now - lastAt_), width() - 70, height() - 100);
            lastAt_ = now;
            place();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!pressAt_) return false;
            // Cleared before show() is called, as that may replace the button and the next one
            // must not start with a press pending.
            pressAt_.reset();
            if (dragging_) {
                // The place is kept once the button is let go.
                dragging_ = false;
                savePlaces();
            } else {
                session_.show();
            }
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace zm
