#include "app/chain_editor/genetic_board.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <numbers>
#include <tuple>

#include "app/chain/chain_branches.h"
#include "app/chain/chain_painters.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/reaction/auto_formatter.h"
#include "app/reaction/rich_text.h"
#include "app/shell/ask_dialog.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "app/widgets/auto_formatter_attachment.h"

namespace zm {

namespace {

constexpr double kMinZoom = 0.35;
constexpr double kMaxZoom = 2.4;
constexpr double kPanRoom = 500;  // how far the board may be moved past the card's edges
constexpr double kLine = 2.2;
constexpr double kFieldWidth = 186;
constexpr double kArrowHeight = 84;
constexpr double kSmallTurn = 0.0872664626;  // 5°

QColor rgba(QRgb c) {
    return QColor::fromRgba(c);
}

// Leading digits of the trimmed text: the substance's coefficient.
QString coefOf(const QString& text) {
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    return t.left(n);
}

bool doneNode(const GN& n) {
    if (n.subs.isEmpty()) return false;
    for (const GSubPtr& s : n.subs)
        if (!s->done) return false;
    return true;
}

QList<GEPtr> rightsOf(const GN& n) {
    QList<GEPtr> out;
    for (const GEPtr& e : n.edges)
        if (e->dir == 0) out.append(e);
    return out;
}

GEPtr firstWithDir(const GN& n, int dir) {
    for (const GEPtr& e : n.edges)
        if (e->dir == dir) return e;
    return nullptr;
}

// The first vertical arrow of a direction hanging from substance i (from the
// whole node too for i = 0).
GEPtr verticalAt(const GN& n, int dir, int i) {
    for (const GEPtr& e : n.edges)
        if (e->dir == dir && (e->src == i || (i == 0 && e->src == -1))) return e;
    return nullptr;
}

// The side of the parent a subtree faces after t quarter turns of its frame:
// right→top, left→bottom, top→left, bottom→right, t times.
int mapSide(int side, int turns) {
    static constexpr int next[4] = {2, 3, 1, 0};
    for (int k = 0; k < ((turns % 4) + 4) % 4; ++k) side = next[side];
    return side;
}

void appendSpanKey(QString& out, const TextSpan& span) {
    out += span.text;
    out += QChar(1);
    if (span.style) {
        const TextStyle& st = *span.style;
        out += st.family + QString::number(st.size()) + u'/' + QString::number(st.weight) +
               (st.italic ? u'i' : u'r') + QString::number(st.color ? st.color->rgba() : 0, 16);
    }
    out += QChar(2);
    for (const InlineSpan& child : span.children)
        if (const auto* t = std::get_if<TextSpan>(&child.item)) appendSpanKey(out, *t);
    out += QChar(3);
}

// Laid-out texts by their spans: a board repeats its texts and is laid out at
// every step of a drag, and a laid-out text is only read once made.
std::shared_ptr<RichText> laidText(const TextSpan& span) {
    thread_local QHash<QString, std::shared_ptr<RichText>> cache;
    QString key;
    appendSpanKey(key, span);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    auto laid = std::make_shared<RichText>(span);
    if (cache.size() > 4096) cache.clear();
    cache.insert(key, laid);
    return laid;
}

TextStyle styleOf(double size, int weight, QColor colour) {
    TextStyle s;
    s.fontSize = size;
    s.weight = weight;
    s.color = colour;
    return s;
}

// Set while a control turned by a free angle is drawn in the middle of a
// drag: its shapes are drawn without smoothing, which keeps every step of the
// drag inside a frame; the step after the drag draws them smooth again.
bool roughShapes = false;

void antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, !roughShapes);
}

void paintCircle(QPainter& p, QRectF r, QColor fill, QColor border, double width) {
    antialias(p);
    p.setPen(width > 0 ? QPen(border, width) : Qt::NoPen);
    p.setBrush(fill);
    const double inset = width / 2;
    p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
}

// Turns the painter back to level about the item's centre, so that a small
// control reads upright inside turned arrows.
void levelAbout(QPainter& p, QSizeF size) {
    const QTransform m = p.worldTransform();
    const double a = std::atan2(m.m12(), m.m11());
    if (std::abs(a) < 1e-6) return;
    p.translate(size.width() / 2, size.height() / 2);
    p.rotate(-a * 180 / std::numbers::pi);
    p.translate(-size.width() / 2, -size.height() / 2);
}

// A leaf of the board's layout: a box of a fixed size whose drawing is an
// item, placed once the layout gives its transform to the scene.
class BoardLeaf : public ChainFixedBox {
public:
    using Place = std::function<void(const QTransform&, QSizeF)>;
    BoardLeaf(QSizeF size, Place place) : ChainFixedBox(size), place_(std::move(place)) {}
    void place(const QTransform& toScene, QSizeF size) const {
        if (place_) place_(toScene, size);
    }

private:
    Place place_;
};

// The rounded frame of a node being edited, around its padded content.
class BoardFrame : public ChainElement {
public:
    BoardFrame(ChainElementPtr child, QColor fill, QColor border)
        : child_(std::move(child)), fill_(fill), border_(border) {}
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override {
        QPainter& p = ctx.painter;
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border_, 1.2));
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(QPointF(0, 0), result.size).adjusted(0.6, 0.6, -0.6, -0.6), 14,
                          14);
        p.restore();
        paintChildren(ctx, result);
    }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Plain);
        LaidOutPtr child = child_->layout(ChainConstraints::loose());
        r->size = c.constrain(child->size);
        r->children.push_back({child, QTransform()});
        return r;
    }
    QSizeF computeIntrinsic() const override { return child_->intrinsic(); }

private:
    ChainElementPtr child_;
    QColor fill_, border_;
};

ChainElementPtr emptyBox() {
    return std::make_shared<ChainFixedBox>(QSizeF(0, 0));
}

ChainElementPtr hRun(std::vector<ChainElementPtr> children, bool stretch = false) {
    return std::make_shared<ChainRun>(ChainRun::Axis::Horizontal, std::move(children),
                                      ChainRun::Cross::Centre, stretch);
}

ChainElementPtr vRun(std::vector<ChainElementPtr> children) {
    return std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(children));
}

}  // namespace

// ---- label texts -------------------------------------------------------------

TextSpan labelSpans(const GItems& items, const QColor& colour, const ZmPalette& palette) {
    TextSpan root{QString(), styleOf(12.5, 600, colour), {}};
    const QColor accent = rgba(palette.accent);
    bool first = true;
    for (const GItemPtr& item : items) {
        if (!first)
            root.children.push_back(
                {TextSpan{item->text.startsWith(QStringLiteral("°C")) ? QStringLiteral(" ")
                                                                      : QStringLiteral(", "),
                          {},
                          {}}});
        first = false;
        const QString text =
            item->unknown && item->text.isEmpty() ? QStringLiteral("?") : item->text;
        if (item->unknown) {
            root.children.push_back({TextSpan{text, styleOf(12.5, 800, accent), {}}});
            if (!item->letter.isEmpty())
                root.children.push_back({TextSpan{
                    QStringLiteral("\u2009") + item->letter, styleOf(8.25, 900, accent), {}}});
        } else {
            root.children.push_back({TextSpan{text, {}, {}}});
        }
    }
    return root;
}

std::pair<GItems, GItems> toggleUnknown(const GItems& top, const GItems& bottom) {
    if (top.isEmpty() && bottom.isEmpty())
        return {{makeItem({.text = QString(), .unknown = true})}, {}};
    bool all = true;
    for (const GItems* list : {&top, &bottom})
        for (const GItemPtr& i : *list) all = all && i->unknown;
    auto map = [all](const GItems& list) {
        GItems out;
        for (const GItemPtr& i : list) {
            if (all) {
                if (!i->text.isEmpty()) out.append(i->withUnknown(false));
            } else {
                out.append(i->withUnknown(true));
            }
        }
        return out;
    };
    return {map(top), map(bottom)};
}

// ---- the painted item ----------------------------------------------------------

BoardItem::BoardItem(const QString& key) {
    setObjectName(key);
    setData(0, key);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void BoardItem::setup(QSizeF size, const QString& look, Paint paint, std::function<void()> onTap,
                      const QString& tooltip) {
    if (size != size_) {
        prepareGeometryChange();
        size_ = size;
        look_.clear();
    }
    onTap_ = std::move(onTap);
    if (tooltip != toolTip()) setToolTip(tooltip);
    const bool active = onTap_ || onDrag_;
    if (active != active_) {
        active_ = active;
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAcceptedMouseButtons(active ? Qt::LeftButton : Qt::NoButton);
    }
    // The drawing is cached; it is made again only when what it shows changed.
    if (look != look_ || !paint_) {
        look_ = look;
        paint_ = std::move(paint);
        update();
    }
}

void BoardItem::setFaint(bool faint) {
    faint_ = faint;
    setOpacity(faint_ ? 0.3 + 0.7 * opacityT_ : 1.0);
}

void BoardItem::runTap() {
    if (!onTap_) return;
    // The tap may lay the board out again and set this item up anew.
    const std::function<void()> tap = onTap_;
    tap();
}

double BoardItem::scaleNow() const {
    if (pressed_ && onDrag_) return 1.15;
    if (!beat_ || !hovered_) return 1;
    auto bump = [](double t) { return t < 1 ? (1 - t * t) * (1 - t * t) : 0.0; };
    const double x = beatT_;
    return 1 + 0.2 * (bump(std::abs(x - 0.12) / 0.12) + 0.7 * bump(std::abs(x - 0.34) / 0.12));
}

void BoardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!paint_) return;
    painter->save();
    const double s = scaleNow();
    if (s != 1) {
        painter->translate(size_.width() / 2, size_.height() / 2);
        painter->scale(s, s);
        painter->translate(-size_.width() / 2, -size_.height() / 2);
    }
    roughShapes = rough && cacheMode() == QGraphicsItem::NoCache;
    paint_(*painter, *this);
    roughShapes = false;
    painter->restore();
}

void BoardItem::setHover(bool hover) {
    hovered_ = hover;
    if (faint_) {
        if (!fade_) {
            fade_ = new QVariantAnimation(this);
            connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                opacityT_ = v.toDouble();
                setOpacity(faint_ ? 0.3 + 0.7 * opacityT_ : 1.0);
            });
        }
        fade_->stop();
        fade_->setDuration(ZmMotion::d(160));
        fade_->setStartValue(opacityT_);
        fade_->setEndValue(hover ? 1.0 : 0.0);
        fade_->start();
    }
    if (beat_) {
        if (!pulse_) {
            pulse_ = new QVariantAnimation(this);
            pulse_->setStartValue(0.0);
            pulse_->setEndValue(1.0);
            pulse_->setLoopCount(-1);
            connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                beatT_ = v.toDouble();
                update();
            });
        }
        if (hover && ZmMotion::d(620) > 0) {
            pulse_->setDuration(ZmMotion::d(620));
            pulse_->start();
        } else {
            pulse_->stop();
            beatT_ = 0;
        }
    }
    update();
}

void BoardItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    setHover(true);
}

void BoardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    setHover(false);
}

void BoardItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !(onTap_ || onDrag_)) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->scenePos();
    event->accept();
    update();
}

void BoardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressed_ || !onDrag_) return;
    if (!dragging_ &&
        QLineF(pressAt_, event->scenePos()).length() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    const std::function<void(QPointF)> drag = onDrag_;
    drag(event->scenePos());
}

void BoardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool wasDrag = dragging_;
    pressed_ = dragging_ = false;
    update();
    if (!wasDrag && boundingRect().contains(event->pos())) runTap();
}

// ---- the chain behind the items --------------------------------------------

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

// ---- one substance field -----------------------------------------------------

// The editing cell of a substance: the formula field (or the coefficient
// field beside the drawing), the structure button, the confirm button and
// the unknown button, as one proxied widget kept by the substance's uid.
struct GeneticBoard::Cell {
    std::weak_ptr<GSub> sub;
    QGraphicsProxyWidget* proxy = nullptr;
    QWidget* box = nullptr;
    QToolButton* structBtn = nullptr;
    QToolButton* unk = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* ok = nullptr;
    QWidget* frame = nullptr;  // the structure row
    QLineEdit* coef = nullptr;
    StructureView* drawing = nullptr;
    QToolButton* ok2 = nullptr;
    QString look;
    bool used = false;
    bool setting = false;  // the board writes the text, not the teacher
};

namespace {

QToolButton* roundButton(QWidget* parent, int size, const QString& tooltip) {
    auto* b = new QToolButton(parent);
    b->setFixedSize(size, size);
    b->setToolTip(tooltip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QString roundStyle(int size, QColor fill, QColor border, QColor ink, int font, double width = 1.3) {
    return QStringLiteral(
               "QToolButton { background: %1; border: %2px solid %3; border-radius: %4px; "
               "color: %5; font-size: %6px; font-weight: 900; padding: 0; }")
        .arg(fill.name(QColor::HexArgb))
        .arg(width)
        .arg(border.name(QColor::HexArgb))
        .arg(size / 2)
        .arg(ink.name(QColor::HexArgb))
        .arg(font);
}

// Clicks on a drawing open its editor.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            const std::function<void()> f = onClick_;
            f();
            return true;
        }
        return false;
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

GeneticBoard::Cell* GeneticBoard::cellFor(const GSubPtr& sub) {
    if (Cell* c = cells_.value(sub->uid)) {
        c->sub = sub;
        c->used = true;
        return c;
    }
    auto* c = new Cell;
    c->sub = sub;
    c->used = true;
    const int uid = sub->uid;
    c->box = new QWidget;
    c->box->setAttribute(Qt::WA_TranslucentBackground);
    c->box->setObjectName(QStringLiteral("g_cell"));
    c->field = new QLineEdit(c->box);
    c->field->setPlaceholderText(QStringLiteral("2H2O"));
    c->field->setTextMargins(4, 0, 40, 0);
    AutoFormatterAttachment::attach(c->field, AutoFormatter([this] { return state_.supMode; },
                                                            [this] { return state_.subMode; }));
    c->ok = roundButton(c->field, 28,
                        QStringLiteral("Tasdiqlash: formula qotadi, ostidagi tugmalar yashirinadi "
                                       "(Enter ham shunday)"));
    c->structBtn = roundButton(c->box, 22, QString());
    c->unk = roundButton(c->box, 26, QString());
    c->frame = new QWidget(c->box);
    c->frame->setObjectName(QStringLiteral("g_struct_row"));
    c->coef = new QLineEdit(c->frame);
    c->coef->setAlignment(Qt::AlignCenter);
    c->coef->setMaxLength(3);
    c->drawing = new StructureView(nullptr, 24.3, Qt::black, c->frame);
    c->drawing->setCursor(Qt::PointingHandCursor);
    c->ok2 = roundButton(c->frame, 28, c->ok->toolTip());
    for (QToolButton* ok : {c->ok, c->ok2}) ok->setText(QStringLiteral("\u2713"));
    c->proxy = scene_->addWidget(c->box);
    c->proxy->setZValue(5);
    cells_.insert(uid, c);

    auto subOf = [this, uid]() -> GSubPtr {
        Cell* cell = cells_.value(uid);
        return cell ? cell->sub.lock() : nullptr;
    };
    connect(c->field, &QLineEdit::textChanged, this, [this, c, subOf](const QString& text) {
        if (c->setting) return;
        const GSubPtr s = subOf();
        if (!s) return;
        // Only the mirror and this field change: the field keeps its width.
        s->text = text;
        state_.focused = s->uid;
        state_.typed();
        c->ok->setVisible(!text.trimmed().isEmpty());
    });
    connect(c->field, &QLineEdit::returnPressed, this, [this, subOf] {
        if (const GSubPtr s = subOf()) confirm(s);
    });
    connect(c->coef, &QLineEdit::textChanged, this, [this, c, subOf](const QString& raw) {
        if (c->setting) return;
        const GSubPtr s = subOf();
        if (!s) return;
        QString digits;
        for (QChar ch : raw)
            if (ch.isDigit()) digits += ch;
        if (digits != raw) {
            c->setting = true;
            c->coef->setText(digits);
            c->setting = false;
        }
        s->text = digits.trimmed() + (s->structure ? s->structure->formula() : QString());
        state_.focused = s->uid;
        state_.typed();
    });
    for (QToolButton* ok : {c->ok, c->ok2})
        connect(ok, &QToolButton::clicked, this, [this, subOf] {
            if (const GSubPtr s = subOf()) confirm(s);
        });
    connect(c->structBtn, &QToolButton::clicked, this, [this, subOf] {
        if (const GSubPtr s = subOf()) editStruct(s);
    });
    connect(c->unk, &QToolButton::clicked, this, [this, subOf] {
        if (const GSubPtr s = subOf()) unknownSub(s);
    });
    c->drawing->installEventFilter(new ClickFilter(c->drawing, [this, subOf] {
        if (const GSubPtr s = subOf()) editStruct(s);
    }));
    for (QLineEdit* edit : {c->field, c->coef}) {
        edit->setProperty("g_uid", uid);
        edit->installEventFilter(this);
    }
    return c;
}

// ---- building the board's layout -------------------------------------------

class BoardBuilder {
public:
    BoardBuilder(GeneticBoard& board, const QHash<QString, GeneticBoard::Branch>& previous)
        : b_(board), st_(board.state_), previous_(previous), pal_(ZmContext::zm(&board)) {
        accent_ = rgba(pal_.accent);
        ink_ = rgba(pal_.ink);
    }

    ChainElementPtr build() { return tree(st_.root, QStringLiteral("r"), nullptr, -1, true, 0); }

    QHash<const ChainElement*, QString> branchKeys;
    QHash<const GE*, QString> edgeKeys;

private:
    using Builder = std::function<ChainElementPtr(int side, int turns)>;

    ChainElementPtr row(std::vector<ChainElementPtr> children, bool root = false) {
        return std::make_shared<ChainRow>(accent_, kLine, 8, root, std::move(children));
    }

    bool locked(const GEPtr& e) const { return st_.dragging && st_.dragEdge.lock() == e; }

    // An arrow's branch, turned by its angle about the side touching the parent.
    ChainElementPtr angled(const GEPtr& e, QPointF pivot, const QString& arrowKey,
                           ChainElementPtr child) {
        auto br = std::make_shared<AngleBranch>(e->angle, pivot, false, std::move(child));
        if (locked(e)) {
            auto it = previous_.constFind(arrowKey);
            if (it != previous_.constEnd() && it->laid) br->setLock(true, it->laid.get());
        }
        branchKeys.insert(br.get(), arrowKey);
        return br;
    }

    ChainElementPtr branch(const GEPtr& e, int dir, const QString& arrowKey,
                           ChainElementPtr child) {
        return angled(e, sidePivot(dir), arrowKey, std::move(child));
    }

    ChainElementPtr leaf(QSizeF size, BoardLeaf::Place place) {
        return std::make_shared<BoardLeaf>(size, std::move(place));
    }

    BoardItem* itemFor(const QString& key) {
        BoardItem* it = b_.items_.value(key);
        if (!it) {
            it = new BoardItem(key);
            b_.scene_->addItem(it);
            b_.items_.insert(key, it);
        }
        it->used = true;
        return it;
    }

    void put(BoardItem* it, const QTransform& toScene, QPointF at = {}, double z = 1) {
        const QTransform t = QTransform::fromTranslate(at.x(), at.y()) * toScene;
        // A level or quarter-turned item keeps its drawing in screen pixels
        // while the board moves it; one turned by a free angle (a branch being
        // dragged round) is drawn afresh, which costs less than turning a
        // kept picture.
        const bool square = std::abs(t.m12()) < 1e-9 || std::abs(t.m11()) < 1e-9;
        const auto mode = square ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
        if (it->cacheMode() != mode) it->setCacheMode(mode);
        it->setTransform(t);
        it->setZValue(z);
        it->show();
    }

    // ---- controls -----------------------------------------------------------

    ChainElementPtr sideAdd(int dir, const QString& key, std::function<void()> tap) {
        static const QString tips[4] = {QStringLiteral("O'ng tomonga strelka va yangi modda"),
                                        QStringLiteral("Chap tomonga strelka va yangi modda"),
                                        QStringLiteral("Yuqoriga strelka va yangi modda"),
                                        QStringLiteral("Pastga strelka va yangi modda")};
        static const QString arrows[4] = {
            QStringLiteral("arrow_forward"), QStringLiteral("arrow_back"),
            QStringLiteral("arrow_upward"), QStringLiteral("arrow_downward")};
        const bool across = dir <= 1;
        const QSizeF size = across ? QSizeF(40, 26) : QSizeF(26, 40);
        const QColor accent = accent_;
        return leaf(size, [this, dir, key, tap, size, across, accent](const QTransform& t, QSizeF) {
            BoardItem* it = itemFor(key);
            it->setup(
                size, QStringLiteral("side%1/%2").arg(dir).arg(accent.rgba()),
                [dir, across, accent](QPainter& p, const BoardItem& self) {
                    const QRectF r = QRectF(QPointF(0, 0), self.size()).adjusted(1, 1, -1, -1);
                    antialias(p);
                    p.setPen(QPen(accent, 1.4));
                    QColor fill = accent;
                    fill.setAlphaF(0.08);
                    p.setBrush(fill);
                    p.drawRoundedRect(r, 9, 9);
                    const bool plusFirst = dir == 0 || dir == 3;
                    QRectF a, c;
                    if (across) {
                        a = QRectF(r.left() + 3, r.top(), r.width() / 2 - 3, r.height());
                        c = QRectF(r.center().x(), r.top(), r.width() / 2 - 3, r.height());
                    } else {
                        a = QRectF(r.left(), r.top() + 3, r.width(), r.height() / 2 - 3);
                        c = QRectF(r.left(), r.center().y(), r.width(), r.height() / 2 - 3);
                    }
                    paintIcon(p, plusFirst ? a : c, QStringLiteral("add"), accent, 12);
                    paintIcon(p, plusFirst ? c : a, arrows[dir], accent, 14);
                },
                tap, tips[dir]);
            it->setFaint(true);
            put(it, t);
        });
    }

    // A round button with an icon (the node's add, delete and remove controls).
    ChainElementPtr iconButton(const QString& key, double size, const QString& icon,
                               const QString& tip, std::function<void()> tap, QColor ink) {
        const QColor surface = rgba(pal_.surface), line = rgba(pal_.line);
        return leaf(QSizeF(size, size), [=, this](const QTransform& t, QSizeF) {
            BoardItem* it = itemFor(key);
            it->setup(
                QSizeF(size, size),
                icon + QStringLiteral("/%1/%2/%3")
                           .arg(ink.rgba())
                           .arg(surface.rgba())
                           .arg(line.rgba()),
                [=](QPainter& p, const BoardItem& self) {
                    levelAbout(p, self.size());
                    paintCircle(p, QRectF(QPointF(0, 0), self.size()), surface, line, 1.2);
                    paintIcon(p, QRectF(QPointF(0, 0), self.size()), icon, ink, size * 0.6);
                },
                tap, tip);
            put(it, t, {}, 3);
        });
    }

    ChainElementPtr forkSelector(const GNPtr& x, const QString& id) {
        const int count = int(rightsOf(*x).size());
        const QSizeF size(3 * 34 + 2 * 2 + 8, 34);
        std::weak_ptr<GN> weak = x;
        const QColor accent = accent_, onAccent = rgba(pal_.onAccent), muted = rgba(pal_.inkSoft);
        QColor soft = accent_;
        soft.setAlphaF(0.1);
        return leaf(size, [=, this](const QTransform& t, QSizeF) {
            BoardItem* bg = itemFor(QStringLiteral("g_forksel_") + id);
            bg->setup(size, QString::number(soft.rgba()),
                      [soft](QPainter& p, const BoardItem& self) {
                          antialias(p);
                          p.setPen(Qt::NoPen);
                          p.setBrush(soft);
                          p.drawRoundedRect(QRectF(QPointF(0, 0), self.size()), 10, 10);
                      });
            bg->setToolTip(QStringLiteral("Shundan keyin nechta strelka chiqadi"));
            put(bg, t, {}, 2);
            for (int n = 1; n <= 3; ++n) {
                BoardItem* tile = itemFor(QStringLiteral("g_fork_%1_%2").arg(id).arg(n));
                const bool on = n == count;
                tile->setup(
                    QSizeF(34, 26),
                    QStringLiteral("%1/%2/%3/%4/%5")
                        .arg(n)
                        .arg(on)
                        .arg(accent.rgba())
                        .arg(onAccent.rgba())
                        .arg(muted.rgba()),
                    [=](QPainter& p, const BoardItem& self) {
                        const double w = self.size().width(), h = self.size().height();
                        antialias(p);
                        if (on) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(accent);
                            p.drawRoundedRect(QRectF(0, 0, w, h), 7, 7);
                        }
                        QPen pen(on ? onAccent : muted, 1.8);
                        pen.setCapStyle(Qt::RoundCap);
                        p.setPen(pen);
                        const double m = h / 2;
                        p.drawLine(QPointF(0.2 * w, m), QPointF(0.5 * w, m));
                        auto arrowTo = [&](double y, double head) {
                            p.drawLine(QPointF(0.5 * w, y), QPointF(0.8 * w, y));
                            p.drawLine(QPointF(0.8 * w - head, y - head), QPointF(0.8 * w, y));
                            p.drawLine(QPointF(0.8 * w - head, y + head), QPointF(0.8 * w, y));
                        };
                        if (n == 1) {
                            arrowTo(m, 3.5);
                        } else {
                            const double d = n == 2 ? 6 : 8;
                            p.drawLine(QPointF(0.5 * w, m - d), QPointF(0.5 * w, m + d));
                            arrowTo(m - d, 3);
                            arrowTo(m + d, 3);
                            if (n == 3) arrowTo(m, 3);
                        }
                    },
                    [board = &b_, weak, n] {
                        if (GNPtr node = weak.lock()) board->setBranches(node, n);
                    },
                    n == 1 ? QStringLiteral("Bitta strelka (shoxlanmaydi)")
                           : QStringLiteral("%1 ga ayrilgan strelka (shoxlanish)").arg(n));
                put(tile, t, QPointF(4 + (n - 1) * 36, 4), 3);
            }
        });
    }

    ChainElementPtr plus(bool editing) {
        const QColor accent = accent_;
        auto text = laidText(TextSpan{QStringLiteral("+"), styleOf(26, 700, accent), {}});
        const QSizeF box = editing ? QSizeF(30, 36) : QSizeF(22, 40);
        auto sign = std::make_shared<ChainFixedBox>(box, [text](QPainter& p, QSizeF s) {
            const QSizeF ts = text->size();
            text->paint(p, QPointF((s.width() - ts.width()) / 2, (s.height() - ts.height()) / 2));
        });
        if (!editing) return sign;
        return std::make_shared<ChainPadding>(4, 12, 4, 0, sign);
    }

    // ---- substance cells ----------------------------------------------------

    ChainElementPtr field(const GSubPtr& g, const QString& s, int turns) {
        ChainElementPtr raw = g->done ? doneCell(g, s) : editCell(g, s);
        auto up = std::make_shared<Upright>(uprights_++, b_.flips_, raw);
        return unrotateText(turns, up);
    }

    ChainElementPtr editCell(const GSubPtr& g, const QString& s) {
        GeneticBoard::Cell* c = b_.cellFor(g);
        const QColor accent = accent_;
        QSizeF size(8 + kFieldWidth, 12 + 48);
        QSizeF drawSize;
        if (g->structure) {
            drawSize = structureSize(*g->structure, 24.3);
            size = QSizeF(8 + 6 + 46 + 6 + drawSize.width() + 6 + 28 + 6 + 22,
                          12 + std::max(48.0, drawSize.height() + 12));
        }
        const int uid = g->uid;
        const ZmPalette pal = pal_;
        return leaf(
            size, [this, c, g, s, size, drawSize, accent, uid, pal](const QTransform& t, QSizeF) {
                const bool str = bool(g->structure);
                const QString look = QStringLiteral("%1|%2|%3|%4|%5")
                                         .arg(str)
                                         .arg(g->unknown)
                                         .arg(g->letter)
                                         .arg(pal.isDark)
                                         .arg(drawSize.width());
                c->box->setObjectName(QStringLiteral("g_cell_") + s);
                c->field->setObjectName(QStringLiteral("g_field_") + s);
                c->ok->setObjectName(QStringLiteral("g_ok_") + s);
                c->ok2->setObjectName(QStringLiteral("g_ok_") + s);
                c->structBtn->setObjectName(QStringLiteral("g_struct_") + s);
                c->unk->setObjectName(QStringLiteral("g_unk_") + s);
                c->coef->setObjectName(QStringLiteral("g_coef_") + s);
                c->setting = true;
                if (!str && c->field->text() != g->text) c->field->setText(g->text);
                if (str && c->coef->text() != coefOf(g->text)) c->coef->setText(coefOf(g->text));
                c->setting = false;
                c->field->setVisible(!str);
                c->frame->setVisible(str);
                c->ok->setVisible(!str && !g->text.trimmed().isEmpty());
                c->ok2->setVisible(str && !g->text.trimmed().isEmpty());
                if (c->look != look) {
                    c->look = look;
                    restyle(*c, *g, pal);
                }
                c->drawing->setStructure(g->structure);
                c->drawing->setColor(g->unknown ? accent : rgba(pal.ink));
                c->box->resize(size.toSize());
                c->structBtn->move(0, 0);
                const double right = size.width();
                c->unk->move(int(right - 26), 0);
                if (!str) {
                    c->field->setGeometry(8, 12, int(kFieldWidth - 8), 48);
                    c->ok->move(c->field->width() - 28 - 8, (48 - 28) / 2);
                } else {
                    c->frame->setGeometry(8, 12, int(right - 8 - 22), int(size.height() - 12));
                    const int h = c->frame->height();
                    c->coef->setGeometry(6, (h - 36) / 2, 46, 36);
                    c->drawing->move(6 + 46 + 6, (h - int(drawSize.height())) / 2);
                    c->ok2->move(6 + 46 + 6 + int(drawSize.width()) + 6, (h - 28) / 2);
                }
                c->proxy->setTransform(t);
                c->proxy->show();
                b_.cellFrames_.insert(uid, t.mapRect(QRectF(QPointF(0, 0), size)));
            });
    }

    static void restyle(GeneticBoard::Cell& c, const GSub& g, const ZmPalette& pal) {
        const QColor accent = rgba(pal.accent), surface = rgba(pal.surface), line = rgba(pal.line);
        QColor fill = g.unknown ? overlay(withOpacity(pal.accent, 0.1), surface) : surface;
        c.field->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                           "border-radius: 12px; font-size: 21px; font-weight: %4; "
                           "padding: 2px 6px; }")
                .arg(fill.name(), (g.unknown ? accent : rgba(pal.ink)).name(), line.name())
                .arg(g.unknown ? 700 : 500));
        c.coef->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                           "border-radius: 8px; font-size: 20px; }")
                .arg(surface.name(), rgba(pal.ink).name(), line.name()));
        c.frame->setStyleSheet(
            QStringLiteral("QWidget#g_struct_row { background: %1; border: 1px solid %2; "
                           "border-radius: 12px; }")
                .arg(fill.name(), withOpacity(pal.warm, 0.5).name(QColor::HexArgb)));
        c.frame->setAttribute(Qt::WA_StyledBackground);
        const QString okStyle =
            QStringLiteral(
                "QToolButton { border: none; border-radius: 14px; color: white; "
                "font-size: 16px; font-weight: 900; background: qlineargradient(x1:0, y1:0, "
                "x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                .arg(accent.name(), rgba(pal.warm).name());
        c.ok->setStyleSheet(okStyle);
        c.ok2->setStyleSheet(okStyle);
        const bool hasStruct = bool(g.structure);
        c.structBtn->setStyleSheet(
            roundStyle(22, hasStruct ? rgba(pal.warm) : surface, hasStruct ? rgba(pal.warm) : line,
                       hasStruct ? rgba(pal.onWarm) : rgba(pal.inkSoft), 12));
        c.structBtn->setIcon(
            zmIcon(QStringLiteral("hub"), hasStruct ? rgba(pal.onWarm) : rgba(pal.inkSoft), 14));
        c.structBtn->setIconSize(QSize(14, 14));
        c.structBtn->setToolTip(
            hasStruct ? QStringLiteral("Grafik formulani tahrirlash")
                      : QStringLiteral("Grafik formula chizish (organik moddalar uchun)"));
        const QString letter = g.unknown && !g.letter.isEmpty() ? g.letter : QStringLiteral("?");
        c.unk->setText(letter);
        c.unk->setStyleSheet(g.unknown ? roundStyle(26, accent, accent, rgba(pal.onAccent),
                                                    letter.size() >= 2 ? 11 : 15)
                                       : roundStyle(26, surface, line, rgba(pal.inkSoft), 15));
        c.unk->setToolTip(
            g.unknown ? QStringLiteral("Noma'lum: generatsiyada bu modda harf (A, B ...) bo'ladi. "
                                       "Bekor qilish uchun bosing")
                      : QStringLiteral("Noma'lum qilish: generatsiyada shu modda noma'lum (A) "
                                       "bo'ladi"));
    }

    ChainElementPtr doneCell(const GSubPtr& g, const QString& s) {
        const QColor colour = g->unknown ? accent_ : ink_;
        std::shared_ptr<RichText> text;
        std::shared_ptr<RichText> coefText;
        std::optional<StructurePainter> drawing;
        QSizeF drawSize;
        QSizeF content;
        if (g->structure) {
            const QString coef = coefOf(g->text);
            if (!coef.isEmpty()) coefText = laidText(TextSpan{coef, styleOf(21, 700, colour), {}});
            drawSize = structureSize(*g->structure, 28.35);
            drawing.emplace(g->structure, 28.35, colour);
            const double cw = coefText ? coefText->size().width() + 4 : 0;
            content = QSizeF(cw + drawSize.width(),
                             std::max(drawSize.height(), coefText ? coefText->size().height() : 0));
        } else {
            text = laidText(TextSpan{g->text.trimmed(), styleOf(21, 700, colour), {}});
            content = text->size();
        }
        const QSizeF size(std::max(20.0, content.width() + 6), std::max(40.0, content.height()));
        std::weak_ptr<GSub> weak = g;
        const int uid = g->uid;
        const QString letter = g->unknown ? g->letter : QString();
        const QColor accent = accent_, onAccent = rgba(pal_.onAccent);
        const QString look = g->text + QChar(1) + QString::number(colour.rgba()) +
                             (g->structure ? g->structure->key() : QString());
        return leaf(size, [=, this](const QTransform& t, QSizeF) {
            BoardItem* it = itemFor(QStringLiteral("g_text_") + s);
            it->setup(
                size, look,
                [=](QPainter& p, const BoardItem& self) {
                    const QSizeF sz = self.size();
                    QPointF at((sz.width() - content.width()) / 2,
                               (sz.height() - content.height()) / 2);
                    if (text) {
                        text->paint(p, at);
                        return;
                    }
                    if (coefText) {
                        coefText->paint(
                            p, QPointF(at.x(), (sz.height() - coefText->size().height()) / 2));
                        at.rx() += coefText->size().width() + 4;
                    }
                    p.save();
                    p.translate(at.x(), (sz.height() - drawSize.height()) / 2);
                    drawing->paint(p, drawSize);
                    p.restore();
                },
                [board = &b_, weak] {
                    if (GSubPtr sub = weak.lock()) board->reopen(sub);
                },
                QStringLiteral("Tahrirlash uchun bosing"));
            put(it, t);
            b_.cellFrames_.insert(uid, t.mapRect(QRectF(QPointF(0, 0), size)));
            if (!letter.isEmpty()) {
                auto badgeText = laidText(TextSpan{letter, styleOf(10, 900, onAccent), {}});
                const QSizeF bs(std::max(16.0, badgeText->size().width() + 8), 16);
                BoardItem* badge = itemFor(QStringLiteral("g_badge_") + s);
                badge->setup(bs, letter + QString::number(accent.rgba()),
                             [=](QPainter& p, const BoardItem& self) {
                                 antialias(p);
                                 p.setPen(Qt::NoPen);
                                 p.setBrush(accent);
                                 p.drawRoundedRect(QRectF(QPointF(0, 0), self.size()), 8, 8);
                                 badgeText->paint(
                                     p,
                                     QPointF((self.size().width() - badgeText->size().width()) / 2,
                                             (16 - badgeText->size().height()) / 2));
                             });
                put(badge, t, QPointF(size.width() + 9 - bs.width(), -7), 2);
            }
        });
    }

    // ---- arrow cells --------------------------------------------------------

    struct ArrowSpec {
        QString key;
        GItems top, bottom;
        bool movable = true;
        bool headLeft = false;
        std::function<void()> onEdit, onUnknown, onFlip;
        std::function<void(QPointF)> onDrag;
        QString hint;
        double extra = 0;
    };

    ChainElementPtr arrowCell(ArrowSpec a) {
        const double tip = a.movable && a.onFlip ? 30 : a.movable ? 8 : 0;
        QString textKey;
        std::shared_ptr<RichText> top, bottom;
        if (!a.top.isEmpty()) {
            const TextSpan span = labelSpans(a.top, ink_, pal_);
            appendSpanKey(textKey, span);
            top = laidText(span);
        }
        textKey += QChar(4);
        if (!a.bottom.isEmpty()) {
            const TextSpan span = labelSpans(a.bottom, ink_, pal_);
            appendSpanKey(textKey, span);
            bottom = laidText(span);
        }
        const double tw = top ? top->naturalWidth() : 0, bw = bottom ? bottom->naturalWidth() : 0;
        const double w = std::max(std::max(tw, bw) + 14 + tip, 58.0) + a.extra;
        const QSizeF size(w, kArrowHeight);
        b_.arrowWidths_.insert(a.key, w);
        const QColor accent = accent_, surface = rgba(pal_.surface), line = rgba(pal_.line),
                     muted = rgba(pal_.inkSoft), onAccent = rgba(pal_.onAccent);
        GItems items = a.top + a.bottom;
        bool allUnknown = !items.isEmpty();
        for (const GItemPtr& i : items) allUnknown = allUnknown && i->unknown;
        const QString letter = allUnknown ? items.first()->letter : QString();
        auto cell = leaf(size, [=, this](const QTransform& t, QSizeF) {
            BoardItem* body = itemFor(a.key);
            const double leftInset = a.headLeft ? tip : 0, rightInset = a.headLeft ? 0 : tip;
            const QString look =
                QStringLiteral("%1/%2/%3/").arg(leftInset).arg(rightInset).arg(accent.rgba()) +
                textKey;
            body->setup(
                size, look,
                [=](QPainter& p, const BoardItem& self) {
                    const double cw = self.size().width();
                    QPen pen(accent, kLine);
                    pen.setCapStyle(Qt::RoundCap);
                    antialias(p);
                    p.setPen(pen);
                    p.drawLine(QPointF(0, 42), QPointF(cw, 42));
                    const double span = cw - leftInset - rightInset;
                    auto paintUpright = [&](const std::shared_ptr<RichText>& text, double y) {
                        const QSizeF ts(text->naturalWidth(), text->size().height());
                        const QRectF r(leftInset + (span - ts.width()) / 2, y, ts.width(),
                                       ts.height());
                        const QTransform m = p.worldTransform();
                        const double s = std::hypot(m.m11(), m.m12());
                        p.save();
                        if (s > 0 && Upright::flipFor(m.m11() / s, false)) {
                            p.translate(r.center());
                            p.rotate(180);
                            p.translate(-r.center());
                        }
                        text->paint(p, r.topLeft());
                        p.restore();
                    };
                    if (top) paintUpright(top, kArrowHeight - 45 - top->size().height());
                    if (bottom) paintUpright(bottom, 46);
                },
                a.onEdit, a.hint);
            put(body, t, {}, 1);
            if (a.movable && a.onFlip) {
                BoardItem* tipItem = itemFor(a.key + QStringLiteral("_flip2"));
                tipItem->setOnDrag(a.onDrag);
                const bool headLeft = a.headLeft;
                tipItem->setup(
                    QSizeF(26, 26),
                    QStringLiteral("%1/%2/%3").arg(headLeft).arg(accent.rgba()).arg(surface.rgba()),
                    [=](QPainter& p, const BoardItem& self) {
                        const QRectF r(QPointF(0, 0), self.size());
                        if (self.hovered()) {
                            QColor glow = accent;
                            glow.setAlphaF(0.35);
                            paintCircle(p, r.adjusted(-3, -3, 3, 3), glow, glow, 0);
                        }
                        paintCircle(p, r, surface, accent, 1.5);
                        paintIcon(p, r,
                                  headLeft ? QStringLiteral("arrow_back_ios_new")
                                           : QStringLiteral("arrow_forward_ios"),
                                  accent, 14);
                    },
                    a.onFlip, QStringLiteral("Strelka yo'nalishini almashtirish"));
                tipItem->setBeat(true);
                put(tipItem, t, QPointF(a.headLeft ? 0 : size.width() - 26, 29), 4);
            }
            const double x0 = (size.width() - 50) / 2;
            BoardItem* edit = itemFor(a.key + QStringLiteral("_edit"));
            edit->setup(
                QSizeF(22, 22),
                QStringLiteral("%1/%2/%3").arg(accent.rgba()).arg(surface.rgba()).arg(line.rgba()),
                [=](QPainter& p, const BoardItem& self) {
                    levelAbout(p, self.size());
                    const QRectF r(QPointF(0, 0), self.size());
                    paintCircle(p, r, surface, line, 1.3);
                    paintIcon(p, r, QStringLiteral("edit"), accent, 13);
                },
                a.onEdit, a.hint);
            put(edit, t, QPointF(x0, -11), 4);
            BoardItem* unk = itemFor(a.key + QStringLiteral("_unk"));
            const QString dotText = allUnknown && !letter.isEmpty() ? letter : QStringLiteral("?");
            auto dot = laidText(TextSpan{dotText,
                                         styleOf(allUnknown && letter.size() >= 2 ? 9 : 13, 900,
                                                 allUnknown ? onAccent : muted),
                                         {}});
            unk->setup(
                QSizeF(22, 22),
                dotText + QStringLiteral("/%1/%2/%3")
                              .arg(allUnknown)
                              .arg(accent.rgba())
                              .arg(surface.rgba()),
                [=](QPainter& p, const BoardItem& self) {
                    levelAbout(p, self.size());
                    const QRectF r(QPointF(0, 0), self.size());
                    paintCircle(p, r, allUnknown ? accent : surface, allUnknown ? accent : line,
                                1.3);
                    dot->paint(p, QPointF((22 - dot->size().width()) / 2,
                                          (22 - dot->size().height()) / 2));
                },
                a.onUnknown,
                allUnknown ? QStringLiteral("Strelka yozuvi noma'lum. Bekor qilish uchun bosing")
                           : QStringLiteral("Strelka yozuvini noma'lum qilish"));
            put(unk, t, QPointF(x0 + 28, -11), 4);
        });
        return std::make_shared<ChainArrow>(a.headLeft, cell);
    }

    ChainElementPtr hArrow(const GEPtr& e, int d, const QString& id) {
        std::weak_ptr<GE> weak = e;
        const QString key = QStringLiteral("g_edge_") + id;
        edgeKeys.insert(e.get(), key);
        ArrowSpec a;
        a.key = key;
        a.top = e->top;
        a.bottom = e->bottom;
        a.headLeft = (d == 1 || d == 3) != e->rev;
        a.onEdit = [board = &b_, weak] {
            if (GEPtr edge = weak.lock()) board->editEdge(edge);
        };
        a.onUnknown = [board = &b_, weak] {
            if (GEPtr edge = weak.lock()) board->unknownEdge(edge);
        };
        a.onFlip = [board = &b_, weak] {
            if (GEPtr edge = weak.lock()) board->flip(edge);
        };
        a.onDrag = [board = &b_, weak, d](QPointF p) {
            if (GEPtr edge = weak.lock()) board->dragAngle(edge, d, p);
        };
        a.hint = QStringLiteral("Strelka yozuvini yozish (shart: katalizator, harorat ...)");
        a.extra = st_.manualLen ? e->len : 0;
        return arrowCell(std::move(a));
    }

    ChainElementPtr forkArrow(const GNPtr& x, const QString& id) {
        std::weak_ptr<GN> weak = x;
        ArrowSpec a;
        a.key = QStringLiteral("g_fork_") + id;
        a.top = x->forkTop;
        a.bottom = x->forkBottom;
        a.movable = false;
        a.onEdit = [board = &b_, weak] {
            if (GNPtr n = weak.lock()) board->editFork(n);
        };
        a.onUnknown = [board = &b_, weak] {
            GNPtr n = weak.lock();
            if (!n) return;
            std::tie(n->forkTop, n->forkBottom) = toggleUnknown(n->forkTop, n->forkBottom);
            board->state_.rebuild();
        };
        a.hint = QStringLiteral("Shoxlanishdan oldingi umumiy strelka yozuvi");
        return arrowCell(std::move(a));
    }

    // ---- nodes --------------------------------------------------------------

    ChainElementPtr upright(const GEPtr& e, int side, int turns, const Builder& build) {
        if (e->to && doneNode(*e->to)) return build(side, turns);
        ChainElementPtr r = build(mapSide(side, turns), 0);
        if (e->angle != 0)
            r = std::make_shared<AngleBranch>(-e->angle, QPointF(0.5, 0.5), false, r);
        if (turns % 4 != 0) r = std::make_shared<ChainQuarterTurn>((4 - turns % 4) % 4, r);
        return r;
    }

    ChainElementPtr vChild(const GNPtr& x, const GEPtr& e, int d, const QString& id, int turns) {
        if (e->to && doneNode(*e->to))
            return rotateNode(tree(e->to, id, e, d == 2 ? 1 : 0, false, turnsInside(turns)));
        Q_UNUSED(x);
        return upright(e, d == 2 ? 3 : 2, turns, [this, e, id](int side, int t) {
            return tree(e->to, id, e, side, false, t);
        });
    }

    ChainElementPtr vArrow(const GEPtr& e, int d, const QString& id) {
        return rotateNode(hArrow(e, d, id));
    }

    ChainElementPtr vertical(const GNPtr& x, const GEPtr& e, int d, const QString& id, int turns) {
        const QString key = QStringLiteral("g_edge_") + id;
        std::vector<ChainElementPtr> column;
        if (d == 2)
            column = {vChild(x, e, 2, id, turns), vArrow(e, 2, id)};
        else
            column = {vArrow(e, 3, id), vChild(x, e, 3, id, turns)};
        return branch(e, d, key, vRun(std::move(column)));
    }

    ChainElementPtr nodeBox(const GNPtr& x, const QString& id, bool isRoot, int from, int turns,
                            bool perSub) {
        const bool editing = !doneNode(*x);
        std::weak_ptr<GN> weak = x;
        std::vector<ChainElementPtr> cells;
        for (int i = 0; i < int(x->subs.size()); ++i) {
            const GSubPtr& g = x->subs[i];
            const QString s = id + QStringLiteral("_") + QString::number(i);
            if (i > 0) cells.push_back(plus(editing));
            ChainElementPtr cell = field(g, s, turns);
            if (perSub) cell = perSubColumn(x, i, id, cell, turns);
            cells.push_back(cell);
            if (x->subs.size() > 1 && !g->done) {
                std::weak_ptr<GSub> ws = g;
                cells.push_back(std::make_shared<ChainPadding>(
                    2, 0, 2, 0,
                    iconButton(
                        QStringLiteral("g_rm_") + s, 22, QStringLiteral("close"),
                        QStringLiteral("Moddani o'chirish"),
                        [board = &b_, weak, ws] {
                            GNPtr n = weak.lock();
                            GSubPtr sub = ws.lock();
                            if (n && sub) board->removeSub(n, int(n->subs.indexOf(sub)));
                        },
                        rgba(pal_.danger))));
            }
        }
        ChainElementPtr run = hRun(std::move(cells), perSub);
        if (!editing) return run;
        std::vector<ChainElementPtr> controls;
        controls.push_back(iconButton(
            QStringLiteral("g_addsub_") + id, 28, QStringLiteral("add"),
            QStringLiteral("Shu tugunga yana modda qo'shish (A + B)"),
            [board = &b_, weak] {
                if (GNPtr n = weak.lock()) board->addSub(n);
            },
            accent_));
        if (from != 0) {
            controls.push_back(std::make_shared<ChainFixedBox>(QSizeF(10, 0)));
            controls.push_back(forkSelector(x, id));
        }
        if (!isRoot) {
            controls.push_back(std::make_shared<ChainFixedBox>(QSizeF(10, 0)));
            controls.push_back(iconButton(
                QStringLiteral("g_del_") + id, 28, QStringLiteral("delete_outline"),
                QStringLiteral("Shu tugunni (va undan keyingi hammasini) o'chirish"),
                [board = &b_, weak] {
                    GNPtr n = weak.lock();
                    if (!n) return;
                    for (const GNPtr& p : board->state_.nodes())
                        for (const GEPtr& e : p->edges)
                            if (e->to == n) return board->deleteNode(p, e);
                },
                rgba(pal_.danger)));
        }
        auto column = vRun({run, std::make_shared<ChainFixedBox>(QSizeF(0, 8)), hRun(controls)});
        QColor fill = rgba(pal_.surface);
        fill.setAlphaF(0.72);
        return std::make_shared<BoardFrame>(std::make_shared<ChainPadding>(10, 8, 10, 10, column),
                                            fill, withOpacity(pal_.accent, 0.45));
    }

    ChainElementPtr perSubColumn(const GNPtr& x, int i, const QString& id, ChainElementPtr cell,
                                 int turns) {
        std::weak_ptr<GN> weak = x;
        auto part = [&](int d) -> ChainElementPtr {
            if (GEPtr e = verticalAt(*x, d, i)) {
                const QString vid = id + (d == 2 ? QStringLiteral("U") : QStringLiteral("D")) +
                                    (i > 0 ? QString::number(i) : QString());
                return vertical(x, e, d, vid, turns);
            }
            const QString key =
                QStringLiteral("g_add_%1_").arg(d) + id + (i > 0 ? QString::number(i) : QString());
            return sideAdd(d, key, [board = &b_, weak, d, i] {
                if (GNPtr n = weak.lock()) board->addChild(n, d, i);
            });
        };
        return std::make_shared<PivotColumn>(cell, part(3), part(2), kUnbounded);
    }

    ChainElementPtr tree(const GNPtr& x, const QString& id, const GEPtr& edge, int from,
                         bool isRoot, int turns) {
        Q_UNUSED(edge);
        const bool finished = doneNode(*x);
        const bool perSub = finished && x->subs.size() >= 2;
        std::weak_ptr<GN> weak = x;
        ChainElementPtr box = nodeBox(x, id, isRoot, from, turns, perSub);

        // Right: nothing, one arrow or a fork.
        const QList<GEPtr> rights = rightsOf(*x);
        ChainElementPtr right = emptyBox();
        if (rights.isEmpty()) {
            if (from != 0 && finished)
                right = std::make_shared<ChainFree>(
                    sideAdd(0, QStringLiteral("g_addarrow_") + id, [board = &b_, weak] {
                        if (GNPtr n = weak.lock()) board->setBranches(n, 1);
                    }));
        } else if (rights.size() == 1) {
            const GEPtr e = rights.front();
            const QString cid = id + QStringLiteral("0");
            right =
                branch(e, 0, QStringLiteral("g_edge_") + id,
                       row({hArrow(e, 0, id), upright(e, 1, turns, [this, e, cid](int s, int t) {
                                return tree(e->to, cid, e, s, false, t);
                            })}));
        } else {
            std::vector<ChainElementPtr> lines;
            for (int k = 0; k < int(rights.size()); ++k) {
                const GEPtr e = rights[k];
                const QString aid = id + QStringLiteral("_") + QString::number(k);
                const QString cid = id + QString::number(k) + QStringLiteral("x");
                ChainElementPtr child = e->to && doneNode(*e->to)
                                            ? tree(e->to, cid, e, 1, false, turns)
                                            : upright(e, 1, turns, [this, e, cid](int s, int t) {
                                                  return tree(e->to, cid, e, s, false, t);
                                              });
                ChainElementPtr content =
                    angled(e, QPointF(0, 0.5), QStringLiteral("g_edge_") + aid,
                           row({hArrow(e, 0, aid), child}));
                const ForkPainter bracket(accent_, k == 0, k + 1 == int(rights.size()));
                lines.push_back(std::make_shared<ChainForkLine>(
                    26, [bracket](QPainter& p, QSizeF s) { bracket.paint(p, s); }, content));
            }
            auto column = std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(lines),
                                                     ChainRun::Cross::Start);
            right = hRun({forkArrow(x, id), column});
        }

        ChainElementPtr left = emptyBox();
        if (const GEPtr e = firstWithDir(*x, 1)) {
            const QString cid = id + QStringLiteral("L");
            left = branch(e, 1, QStringLiteral("g_edge_") + cid,
                          row({upright(e, 0, turns,
                                       [this, e, cid](int s, int t) {
                                           return tree(e->to, cid, e, s, false, t);
                                       }),
                               hArrow(e, 1, cid)}));
        } else if (from != 1 && finished) {
            left = std::make_shared<ChainFree>(
                sideAdd(1, QStringLiteral("g_add_1_") + id, [board = &b_, weak] {
                    if (GNPtr n = weak.lock()) board->addChild(n, 1);
                }));
        }

        ChainElementPtr centre;
        if (perSub) {
            centre = box;
        } else {
            const GEPtr upE = firstWithDir(*x, 2), downE = firstWithDir(*x, 3);
            auto part = [&](int d, const GEPtr& e) -> ChainElementPtr {
                const QString vid = id + (d == 2 ? QStringLiteral("U") : QStringLiteral("D"));
                if (e) return vertical(x, e, d, vid, turns);
                if (from != d && finished)
                    return sideAdd(d, QStringLiteral("g_add_%1_").arg(d) + id,
                                   [board = &b_, weak, d] {
                                       if (GNPtr n = weak.lock()) board->addChild(n, d);
                                   });
                return emptyBox();
            };
            ChainElementPtr up = part(2, upE), down = part(3, downE);
            if (!upE && !downE)
                centre = vRun({up, box, down});
            else
                centre = std::make_shared<PivotColumn>(box, down, up, 0, accent_, kLine);
        }
        return row({left, centre, right}, isRoot);
    }

    GeneticBoard& b_;
    GeneticScreenState& st_;
    const QHash<QString, GeneticBoard::Branch>& previous_;
    const ZmPalette& pal_;
    QColor accent_, ink_;
    int uprights_ = 0;
};

// ---- the board -----------------------------------------------------------------

GeneticBoard::StructureEditor& GeneticBoard::structureEditor() {
    static StructureEditor editor = [](QWidget* context, StructurePtr initial) {
        return showStructureEditor(context, std::move(initial));
    };
    return editor;
}

GeneticBoard::GeneticBoard(GeneticScreenState& state, QWidget* parent)
    : QGraphicsView(parent), state_(state), scene_(new QGraphicsScene(this)) {
    setObjectName(QStringLiteral("g_board"));
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    background_ = new BoardBackground;
    scene_->addItem(background_);
    lenTimer_.setSingleShot(true);
    lenTimer_.setInterval(400);
    connect(&lenTimer_, &QTimer::timeout, this, [this] { lenStart_.reset(); });
    dragEndTimer_.setSingleShot(true);
    dragEndTimer_.setInterval(260);
    connect(&dragEndTimer_, &QTimer::timeout, this, [this] { endDrag(); });
    state_.rebuild = [this] { rebuild(); };
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!fitting_) origin_ = mapFromScene(QPointF(0, 0));
        });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { rebuild(); });
    rebuild();
}

GeneticBoard::~GeneticBoard() {
    state_.rebuild = [] {};
    lenTimer_.stop();
    dragEndTimer_.stop();
    for (Cell* c : std::as_const(cells_)) delete c;
}

bool GeneticBoard::shown() const {
    return state_.shown ? state_.shown() : true;
}

void GeneticBoard::rebuild() {
    if (placing_) return;
    placing_ = true;
    if (BoardItem::rough && !state_.dragging)
        for (BoardItem* it : std::as_const(items_))
            if (it->cacheMode() == QGraphicsItem::NoCache) it->update();
    BoardItem::rough = state_.dragging;
    for (BoardItem* it : std::as_const(items_)) it->used = false;
    for (Cell* c : std::as_const(cells_)) c->used = false;
    cellFrames_.clear();
    arrowWidths_.clear();
    const QHash<QString, Branch> previous = branches_;
    BoardBuilder builder(*this, previous);
    root_ = builder.build();
    edgeKeys_ = builder.edgeKeys;
    laid_ = root_->layout(ChainConstraints::loose());
    branches_.clear();
    // Walk the layout: leaves place their items, upright boxes turn what they
    // hold, angled branches are remembered for dragging their tips.
    std::function<void(const LaidOutPtr&, const QTransform&)> walk =
        [&](const LaidOutPtr& node, const QTransform& toScene) {
            const ChainElement* e = node->element;
            if (const auto* leaf = dynamic_cast<const BoardLeaf*>(e)) {
                leaf->place(toScene, node->size);
                return;
            }
            if (auto it = builder.branchKeys.constFind(e); it != builder.branchKeys.constEnd())
                branches_.insert(*it, Branch{node, toScene});
            QTransform turn;
            if (const auto* up = dynamic_cast<const Upright*>(e))
                turn = up->childTurn(toScene, node->size);
            for (const Placed& placed : node->children)
                walk(placed.child, placed.transform * turn * toScene);
        };
    walk(laid_, QTransform::fromTranslate(margin_, margin_));
    background_->set(laid_, margin_);
    // What the chain no longer shows goes once the event that changed it is over.
    for (auto it = items_.begin(); it != items_.end();) {
        if (it.value()->used) {
            ++it;
            continue;
        }
        BoardItem* gone = it.value();
        gone->hide();
        gone->setEnabled(false);
        gone->deleteLater();
        it = items_.erase(it);
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it.value()->used) {
            ++it;
            continue;
        }
        Cell* gone = it.value();
        for (QObject* o : std::initializer_list<QObject*>{gone->field, gone->coef, gone->ok,
                                                          gone->ok2, gone->structBtn, gone->unk})
            QObject::disconnect(o, nullptr, this, nullptr);
        gone->proxy->hide();
        gone->box->setObjectName(QString());
        for (QObject* child : gone->box->findChildren<QObject*>()) child->setObjectName(QString());
        gone->proxy->deleteLater();
        delete gone;
        it = cells_.erase(it);
    }
    fitScene();
    placing_ = false;
    state_.requestCheckpoint();
    emit laidOut();
}

void GeneticBoard::fitScene() {
    fitting_ = true;
    const double z = zoom();
    const QRectF board = background_->boundingRect();
    const QRectF view(0, 0, viewport()->width() / z, viewport()->height() / z);
    const double room = kPanRoom / z;
    setSceneRect(board.united(view).adjusted(-room, -room, room, room));
    // Keep the board's top-left corner where the teacher left it.
    const QPoint now = mapFromScene(QPointF(0, 0));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + now.x() -
                                    int(std::lround(origin_.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + now.y() -
                                  int(std::lround(origin_.y())));
    fitting_ = false;
    origin_ = mapFromScene(QPointF(0, 0));
}

void GeneticBoard::setBoardMargin(double margin) {
    if (margin == margin_) return;
    margin_ = margin;
    rebuild();
}

void GeneticBoard::setPointerNavigation(bool on) {
    pointerNav_ = on;
    setDragMode(on ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
}

double GeneticBoard::zoom() const {
    return transform().m11();
}

void GeneticBoard::setZoom(double z) {
    z = std::clamp(z, kMinZoom, kMaxZoom);
    fitting_ = true;
    setTransform(QTransform::fromScale(z, z));
    fitScene();
}

void GeneticBoard::zoomBy(double factor) {
    setZoom(factor * zoom());
}

void GeneticBoard::resetView() {
    fitting_ = true;
    setTransform(QTransform());
    origin_ = {};
    fitScene();
}

void GeneticBoard::wheelEvent(QWheelEvent* event) {
    if (!pointerNav_) {
        event->ignore();
        return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // The point under the pointer stays under it.
    const QPointF at = event->position();
    const QPointF scenePoint = mapToScene(at.toPoint());
    const double z = std::clamp(zoom() * std::pow(1.1, steps), kMinZoom, kMaxZoom);
    fitting_ = true;
    setTransform(QTransform::fromScale(z, z));
    origin_ = at - scenePoint * z;
    fitScene();
    event->accept();
}

void GeneticBoard::resizeEvent(QResizeEvent* event) {
    fitting_ = true;
    QGraphicsView::resizeEvent(event);
    fitScene();
}

bool GeneticBoard::eventFilter(QObject* watched, QEvent* event) {
    // Tapping a field makes its substance the one the input pills return to.
    if (event->type() == QEvent::FocusIn) {
        const QVariant uid = watched->property("g_uid");
        if (uid.isValid()) state_.focused = uid.toInt();
    }
    return QGraphicsView::eventFilter(watched, event);
}

BoardItem* GeneticBoard::item(const QString& key) const {
    return items_.value(key);
}

QWidget* GeneticBoard::control(const QString& key) const {
    for (Cell* c : cells_) {
        if (c->box->objectName() == key) return c->box;
        for (QWidget* w : c->box->findChildren<QWidget*>(key))
            if (w->isVisibleTo(c->box)) return w;
    }
    return nullptr;
}

QStringList GeneticBoard::keys() const {
    QStringList out = items_.keys();
    for (Cell* c : cells_)
        for (QWidget* w : c->box->findChildren<QWidget*>())
            if (w->isVisibleTo(c->box) && w->objectName().startsWith(QStringLiteral("g_")))
                out.append(w->objectName());
    out.sort();
    out.removeDuplicates();
    return out;
}

QLineEdit* GeneticBoard::fieldOf(int uid) const {
    Cell* c = cells_.value(uid);
    return c ? c->field : nullptr;
}

void GeneticBoard::focusSub(int uid) {
    Cell* c = cells_.value(uid);
    if (!c) return;
    QLineEdit* edit = c->field->isHidden() ? c->coef : c->field;
    setFocus();
    scene_->setFocusItem(c->proxy);
    edit->setFocus();
    edit->setCursorPosition(int(edit->text().size()));
}

std::optional<double> GeneticBoard::arrowWidth(const QString& arrowKey) const {
    auto it = arrowWidths_.constFind(arrowKey);
    if (it == arrowWidths_.constEnd()) return std::nullopt;
    return *it;
}

void GeneticBoard::tap(const QString& key) {
    if (BoardItem* it = item(key)) it->runTap();
}

std::optional<QPointF> GeneticBoard::pivotOf(const GEPtr& edge) const {
    if (!edge) return std::nullopt;
    auto it = branches_.constFind(edgeKeys_.value(edge.get()));
    if (it == branches_.constEnd()) return std::nullopt;
    return AngleBranch::pivotGlobal(*it->laid, it->toScene);
}

void GeneticBoard::setDragIntervals(int lengthMs, int endMs) {
    lenTimer_.setInterval(lengthMs);
    dragEndTimer_.setInterval(endMs);
}

void GeneticBoard::dragAngle(const GEPtr& e, int d, QPointF point) {
    if (!e) return;
    auto it = branches_.constFind(edgeKeys_.value(e.get()));
    if (it == branches_.constEnd() || it->laid->kind != ChainKind::Angle) return;
    bool invertible = false;
    const QTransform inverse = it->toScene.inverted(&invertible);
    if (!invertible) return;
    const QPointF v =
        inverse.map(point) - inverse.map(AngleBranch::pivotGlobal(*it->laid, it->toScene));
    const double r = std::hypot(v.x(), v.y());
    if (r < 10) return;
    static constexpr double pi = std::numbers::pi;
    const double base[4] = {0, pi, -pi / 2, pi / 2};
    double angle = std::atan2(v.y(), v.x()) - base[std::clamp(d, 0, 3)];
    while (angle > pi) angle -= 2 * pi;
    while (angle < -pi) angle += 2 * pi;
    angle = normAngle(angle);
    double length = e->len;
    if (state_.manualLen) {
        if (!lenStart_) lenStart_ = std::make_pair(e->len, r);
        lenTimer_.start();
        const double raw = std::clamp(lenStart_->first + r - lenStart_->second, 0.0, kMaxManualLen);
        length = std::round(raw / 6) * 6;
    }
    if (std::abs(angle - e->angle) < kSmallTurn && std::abs(length - e->len) < 3) return;
    state_.dragging = true;
    if (!state_.dragEdge.lock()) state_.dragEdge = e;
    dragEndTimer_.start();
    e->angle = angle;
    e->len = length;
    state_.rebuild();
}

void GeneticBoard::endDrag() {
    state_.dragging = false;
    state_.dragEdge.reset();
    if (!shown()) return;
    state_.rebuild();
    state_.checkpoint();
}

// ---- edits -----------------------------------------------------------------------

void GeneticBoard::confirm(const GSubPtr& sub) {
    if (!sub || sub->text.trimmed().isEmpty()) return;
    sub->done = true;
    state_.rebuild();
}

void GeneticBoard::reopen(const GSubPtr& sub) {
    if (!sub) return;
    sub->done = false;
    state_.focused = sub->uid;
    state_.rebuild();
    QPointer<GeneticBoard> self(this);
    const int uid = sub->uid;
    QTimer::singleShot(0, this, [self, uid] {
        if (self) self->focusSub(uid);
    });
}

void GeneticBoard::addSub(const GNPtr& node) {
    if (!node) return;
    node->subs.append(GSub::make());
    state_.rebuild();
}

void GeneticBoard::removeSub(const GNPtr& node, int i) {
    if (!node || i < 0 || i >= node->subs.size()) return;
    node->subs.removeAt(i);
    // Arrows hanging from the removed substance hang from the node; those of
    // the substances after it follow them down by one.
    for (const GEPtr& e : node->edges) {
        if (e->src == i)
            e->src = -1;
        else if (e->src > i)
            --e->src;
    }
    state_.rebuild();
}

void GeneticBoard::addChild(const GNPtr& node, int dir, int src) {
    if (!node) return;
    auto e = std::make_shared<GE>();
    e->dir = dir;
    e->src = src;
    e->to = GN::make();
    node->edges.append(e);
    state_.rebuild();
}

void GeneticBoard::deleteNode(const GNPtr& parent, const GEPtr& edge) {
    if (!parent || !parent->edges.removeOne(edge)) return;
    state_.rebuild();
}

void GeneticBoard::flip(const GEPtr& edge) {
    if (!edge) return;
    edge->rev = !edge->rev;
    state_.rebuild();
}

bool GeneticBoard::hasContent(const GE& e) {
    if (e.to) {
        for (const GSubPtr& s : e.to->subs)
            if (!s->text.trimmed().isEmpty()) return true;
        for (const GEPtr& f : e.to->edges)
            if (f && hasContent(*f)) return true;
    }
    return !e.top.isEmpty() || !e.bottom.isEmpty();
}

QCoro::Task<> GeneticBoard::setBranches(GNPtr x, int n) {
    QPointer<GeneticBoard> self(this);
    if (!x) co_return;
    QList<GEPtr> branches = rightsOf(*x);
    const int m = int(branches.size());
    if (n == m) co_return;
    if (n < m) {
        const QList<GEPtr> removed = branches.mid(n);
        bool content = false;
        for (const GEPtr& e : removed) content = content || hasContent(*e);
        if (content) {
            AskDialog d;
            d.title = QStringLiteral("Shoxni olib tashlash");
            d.text =
                QString::number(m - n) + QStringLiteral(
                                             " ta shox va undagi yozilgan moddalar o'chiriladi. "
                                             "Davom etilsinmi?");
            d.noText = QStringLiteral("Yo'q");
            d.yesText = QStringLiteral("Ha, olib tashlash");
            d.yesKey = QStringLiteral("g_fork_confirm");
            d.destructive = true;
            auto asking = askDialog(this, d);
            const bool yes = co_await asking;
            if (!self || !yes || !shown() || !state_.nodes().contains(x)) co_return;
        }
        for (const GEPtr& e : removed) x->edges.removeOne(e);
        const QList<GEPtr> left = rightsOf(*x);
        if (n == 1 && left.size() == 1 && left[0]->top.isEmpty() && left[0]->bottom.isEmpty()) {
            left[0]->top = x->forkTop;
            left[0]->bottom = x->forkBottom;
            x->forkTop.clear();
            x->forkBottom.clear();
        }
    } else {
        if (m == 1 && n > 1 && x->forkTop.isEmpty() && x->forkBottom.isEmpty()) {
            x->forkTop = branches[0]->top;
            x->forkBottom = branches[0]->bottom;
            branches[0]->top.clear();
            branches[0]->bottom.clear();
        }
        for (int k = m; k < n; ++k) {
            auto e = std::make_shared<GE>();
            e->to = GN::make();
            x->edges.append(e);
        }
    }
    state_.rebuild();
}

QCoro::Task<> GeneticBoard::editStruct(GSubPtr g) {
    QPointer<GeneticBoard> self(this);
    if (!g) co_return;
    std::weak_ptr<GSub> weak = g;
    auto editing = structureEditor()(this, g->structure);
    const std::optional<Structure> result = co_await editing;
    if (!self || !result || !shown()) co_return;
    g = weak.lock();
    if (!g) co_return;
    const QString c = coefOf(g->text);
    if (result->atoms().isEmpty()) {
        g->structure = nullptr;
        g->text = c;
    } else {
        g->structure = std::make_shared<const Structure>(*result);
        g->text = c + g->structure->formula();
    }
    g->done = false;
    state_.focused = g->uid;
    state_.rebuild();
    state_.typed();
}

QCoro::Task<> GeneticBoard::editEdge(GEPtr e) {
    QPointer<GeneticBoard> self(this);
    if (!e) co_return;
    std::weak_ptr<GE> weak = e;
    auto asking = showArrowLabelDialog(this, e->top, e->bottom);
    e.reset();
    const auto answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GEPtr edge = weak.lock()) {
        edge->top = answer->first;
        edge->bottom = answer->second;
        state_.rebuild();
    }
}

QCoro::Task<> GeneticBoard::editFork(GNPtr x) {
    QPointer<GeneticBoard> self(this);
    if (!x) co_return;
    std::weak_ptr<GN> weak = x;
    auto asking = showArrowLabelDialog(this, x->forkTop, x->forkBottom);
    x.reset();
    const auto answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GNPtr node = weak.lock()) {
        node->forkTop = answer->first;
        node->forkBottom = answer->second;
        state_.rebuild();
    }
}

QCoro::Task<> GeneticBoard::unknownEdge(GEPtr e) {
    QPointer<GeneticBoard> self(this);
    if (!e) co_return;
    std::weak_ptr<GE> weak = e;
    const GItems items = e->top + e->bottom;
    bool allUnknown = !items.isEmpty();
    for (const GItemPtr& i : items) allUnknown = allUnknown && i->unknown;
    e.reset();
    auto asking = showLetterDialog(this, allUnknown ? items.first()->letter : QString(), allUnknown,
                                   QStringLiteral("Strelka yozuvi"));
    const std::optional<LetterResult> answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    GEPtr edge = weak.lock();
    if (!edge) co_return;
    if (answer->apply) {
        const QString l = answer->letter;
        if (edge->top.isEmpty() && edge->bottom.isEmpty()) {
            edge->top = {makeItem({.text = QString(), .unknown = true, .letter = l})};
            edge->bottom.clear();
        } else {
            for (GItems* list : {&edge->top, &edge->bottom})
                for (GItemPtr& i : *list) i = l.isEmpty() ? i->withUnknown(true) : i->withLetter(l);
        }
    } else {
        std::tie(edge->top, edge->bottom) = toggleUnknown(edge->top, edge->bottom);
    }
    state_.rebuild();
}

QCoro::Task<> GeneticBoard::unknownSub(GSubPtr g) {
    QPointer<GeneticBoard> self(this);
    if (!g) co_return;
    std::weak_ptr<GSub> weak = g;
    const QString name = g->text.trimmed();
    const QString subject = QStringLiteral("'") +
                            (name.isEmpty() ? QStringLiteral("Bu modda") : name) +
                            QStringLiteral("' moddasi");
    auto asking = showLetterDialog(this, g->letter, g->unknown, subject);
    g.reset();
    const std::optional<LetterResult> answer = co_await asking;
    if (!self || !answer || !shown()) co_return;
    if (GSubPtr sub = weak.lock()) {
        sub->unknown = answer->apply;
        sub->letter = answer->apply ? answer->letter : QString();
        state_.rebuild();
    }
}

}  // namespace zm
