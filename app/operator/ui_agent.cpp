/*
 * Describes the open screen as numbered items and acts on them with synthetic input. snapshot()
 * sends a Walk through the widget tree below root() and hands its items, lines and texts to
 * uiFinishSnapshot(); the items come back later in tap(), type() or submit(). The screen may have
 * changed by then, so each of these tests reachable() and the enabled state again before it sends
 * an event. tapPoint() is the common measure of what the pointer can get at: the walk leaves out
 * what it cannot hit, and tap() presses the point it finds. scroll(), back() and home() take no
 * item and start from the root or the navigator.
 */
#include "app/operator/ui_agent.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include "app/shell/back_request.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_motion.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/tap_target.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/marked_text.h"

namespace zm {

namespace {

UiAgent::Wait& waitOverride() {
    static UiAgent::Wait wait;
    return wait;
}

// Tasks are named before their awaits: GCC 12 may destroy an await's
// temporaries twice.
QCoro::Task<> pause(std::chrono::milliseconds ms) {
    // An override gets the requested length and decides itself how long to wait; an empty one
    // leaves the pause to the real timer.
    if (const UiAgent::Wait& w = waitOverride()) {
        auto waiting = w(ms);
        co_await std::move(waiting);
        co_return;
    }
    auto sleeping = QCoro::sleepFor(ms);
    co_await std::move(sleeping);
}

// The class name without its namespace.
QString shortClassName(const QObject* o) {
    const QString name = QString::fromLatin1(o->metaObject()->className());
    // "zm::HomeScreen" has its last colon at 3, so mid(4) gives "HomeScreen"; a name without a
    // colon is returned whole.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isEditable(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

bool isReadOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    // A widget that is no text edit counts as read-only, so callers never try to write to it.
    return true;
}

QString editText(const QWidget* w) {
    // A password shows dots, not its text: the server reads nothing of it.
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    return {};
}

QString editLabel(const QWidget* w) {
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->placeholderText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->placeholderText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->placeholderText();
    return {};
}

// The editable text of a field: the field itself, else the first one inside it.
QWidget* editableOf(QWidget* w) {
    if (isEditable(w)) return w;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (isEditable(child)) return child;
    return nullptr;
}

QString labelText(const QLabel* label) {
    const QString text = label->text();
    // "<b>Ali</b>" is read as "Ali" when the label renders it as rich text, but kept with its tags
    // when the format is plain, as the screen shows it.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

bool hasChildWidgets(const QWidget* w) {
    // Layouts, animations and other plain objects are children too, so an empty children() list
    // would be the wrong test.
    for (QObject* c : w->children())
        if (c->isWidgetType()) return true;
    return false;
}

// What a painted text shows: its accessible name, for a leaf widget that is
// no control.
bool isPaintedText(const QWidget* w) {
    // The two text widgets count even when they have child widgets; any other widget must be a
    // leaf.
    const bool text = qobject_cast<const EquationText*>(w) || qobject_cast<const MarkedText*>(w) ||
                      !hasChildWidgets(w);
    return text && !w->accessibleName().isEmpty() && !isTapTarget(w) &&
           !qobject_cast<const QAbstractButton*>(w) && !isEditable(w);
}

bool isRoute(const Navigator* nav, const QWidget* page) {
    for (int i = 0; i < nav->depth(); ++i)
        if (nav->routeAt(i) == page) return true;
    return false;
}

// Goes through the tree depth first, a parent before its children. `enclosing` is the index in
// items of the nearest item above, or -1 for none: text found inside an item joins its label, and
// text outside becomes a line of its own. A line holds either text with number 0 or no text and an
// item's number.
class Walk {
public:
    QList<UiItem> items;
    QList<UiLine> lines;
    QList<UiPlacedText> texts;
    QString dialogText;
    QString screenName;

    void visit(QWidget* w, int enclosing, bool inDialog, const QString& inheritedTip) {
        // isHidden() is enough here because the walk never goes below a hidden parent. Separate
        // windows are left out, since all rectangles are relative to one window.
        if (w->isHidden() || w->isWindow()) return;
        const QString name = shortClassName(w);
        // The last match in walk order wins, so a sheet visited after its page replaces the page's
        // name. One that is fully covered fails tapPoint() and does not count.
        if ((name.endsWith(QLatin1String("Screen")) || name.endsWith(QLatin1String("Page")) ||
             name.endsWith(QLatin1String("Sheet"))) &&
            !name.startsWith(QLatin1Char('_')) && UiAgent::tapPoint(w))
            screenName = name;
        inDialog = inDialog || qobject_cast<AppDialog*>(w);
        // A tooltip is handed down until a widget has its own, so a button without one is labelled
        // by its surroundings.
        const QString tip = w->toolTip().isEmpty() ? inheritedTip : w->toolTip();

        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString icon = label->property(kThemedIconProperty).toString();
            if (!icon.isEmpty() && label->text().isEmpty()) {
                giveIcon(enclosing, icon);
                return;
            }
            addText(w, labelText(label), enclosing, inDialog);
            return;
        }
        if (isPaintedText(w)) {
            addText(w, w->accessibleName(), enclosing, inDialog);
            return;
        }
        // Outside any item, a read-only edit is shown as a line of text and not offered as a
        // field.
        if (isEditable(w) && isReadOnly(w) && enclosing < 0) {
            const QString text = uiClipMasked(editText(w), kUiTextMax);
            if (!text.isEmpty() && UiAgent::tapPoint(w)) lines.append({text, 0});
            return;
        }

        std::optional<UiItem> made;
        bool realButton = false;
        if (isEditable(w)) {
            made = UiItem{};
            made->kind = UiKind::field;
            made->label = editLabel(w);
            made->value = editText(w);
        } else if (qobject_cast<QCheckBox*>(w)) {
            // Tested before QAbstractButton, from which QCheckBox derives. Its label stays empty
            // here and is filled from its own text further down.
            made = UiItem{};
            made->kind = UiKind::toggle;
            made->value = static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("yoqilgan")
                                                                  : QStringLiteral("o'chiq");
        } else if (qobject_cast<QAbstractButton*>(w)) {
            made = UiItem{};
            made->kind = UiKind::button;
            made->label = tip;
            realButton = true;
        } else if (isTapTarget(w)) {
            made = UiItem{};
            made->kind = UiKind::button;
            made->label = tip;
            made->plainTarget = true;
        }
        if (!made) {
            visitChildren(w, enclosing, inDialog, tip);
            return;
        }
        const std::optional<QRect> rect = UiAgent::rectOf(w);
        if (!mayNest(enclosing, rect) || !UiAgent::tapPoint(w)) {
            // A widget that does not become an item is still walked with the same `enclosing`, so
            // its texts go to the item around it.
            visitChildren(w, enclosing, inDialog, tip);
            return;
        }
        UiItem& item = *made;
        // Numbers start at 1 in walk order, so the item numbered n stands at index n - 1.
        item.n = int(items.size()) + 1;
        item.element = w;
        // Must come before the next line: a number cut in half by the clipping might no longer be
        // recognised by the mask.
        item.sentLabel = uiClipMasked(item.label, kUiLabelMax);
        item.label = uiClip(item.label, kUiLabelMax);
        item.disabled = !w->isEnabled();
        item.inDialog = inDialog;
        item.rect = QRectF(*rect);
        // The outer item remembers the places of its nested ones, and tap() keeps away from them.
        if (enclosing >= 0) items[enclosing].inner.append(QRectF(*rect));
        // This appends a copy. From here on, changes must go to items[self], as addText() and
        // giveIcon() do; writing to `item` would be lost.
        items.append(item);
        // Appended together with each item, since mayNest() reads both lists by the same index.
        realButtons.append(realButton);
        lines.append({QString(), item.n});
        const int self = int(items.size()) - 1;

        // What a button shows itself counts as its content: its text and icon.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            auto* tool = qobject_cast<QToolButton*>(w);
            // An icon-only tool button has a text that the screen does not show, so it is skipped.
            // The ampersand marks a shortcut: "&Saqlash" becomes "Saqlash".
            if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                addText(w, b->text().remove(QLatin1Char('&')), self, inDialog);
            giveIcon(self, b->property(kThemedIconProperty).toString());
        }
        // A field is left out because editLabel() has already used its accessible name.
        if (!w->accessibleName().isEmpty() && item.kind != UiKind::field)
            addText(w, w->accessibleName(), self, inDialog);
        visitChildren(w, self, inDialog, tip);
    }

private:
    QList<bool> realButtons;  // per item: an icon or styled button

    void visitChildren(QWidget* w, int enclosing, bool inDialog, const QString& tip) {
        auto* nav = qobject_cast<Navigator*>(w);
        for (QObject* c : w->children()) {
            if (!c->isWidgetType()) continue;
            // A page on its way out is no route any more.
            if (nav && !isRoute(nav, static_cast<QWidget*>(c))) continue;
            visit(static_cast<QWidget*>(c), enclosing, inDialog, tip);
        }
    }

    bool mayNest(int enclosing, const std::optional<QRect>& rect) const {
        // Once the limit is reached no more items are made, but texts are still collected.
        if (items.size() >= kUiMaxItems || !rect) return false;
        if (enclosing < 0) return true;
        const UiItem& outer = items[enclosing];
        // A real button is one target whatever it contains, so the texts inside it only add to its
        // label.
        if (realButtons[enclosing]) return false;
        if (!outer.rect) return true;
        // A nested element must be clearly smaller than the outer one, or both would describe the
        // same thing. In a 300 by 100 card the limit is 0.7 of 30000, so 21000: a 40 by 40 icon
        // gets its own number, while a 280 by 90 area (25200) melts into the card.
        const double share = outer.kind == UiKind::field ? 0.45 : 0.7;
        return double(rect->width()) * rect->height() <
               outer.rect->width() * outer.rect->height() * share;
    }

    void giveIcon(int enclosing, const QString& icon) {
        if (enclosing < 0 || icon.isEmpty()) return;
        UiItem& item = items[enclosing];
        const QString name = uiIconName(icon);
        // The icon's name stands in only while the button has no label yet, which is why visit()
        // adds a button's own text before its icon.
        if (item.kind == UiKind::button && item.label.isEmpty() && !name.isEmpty())
            item.value = name;
    }

    void addText(QWidget* w, const QString& raw, int enclosing, bool inDialog) {
        const QString text = uiClip(raw, kUiTextMax);
        if (text.isEmpty()) return;
        const std::optional<QRect> rect = UiAgent::rectOf(w);
        // Text that is covered or scrolled out of view is left out, so the description holds what
        // the teacher can see.
        if (!rect || !UiAgent::tapPoint(w)) return;
        // What goes to the server is masked before it is cut.
        const QString sent = uiClipMasked(raw, kUiTextMax);
        // Two forms are kept side by side: `text` for use on this device, such as the confirmation
        // question, and `sent` for the server.
        texts.append({QRectF(*rect), text, sent});
        if (inDialog) dialogText += text + QLatin1Char(' ');
        if (enclosing < 0)
            lines.append({sent, 0});
        else
            uiAddToLabel(items[enclosing], text, sent);
    }
};

// The overlay layer on top, when it is a dialog.
AppDialog* topDialog(Navigator* nav) {
    OverlayHost* host = OverlayHost::of(nav);
    if (!host || host->layers().isEmpty()) return nullptr;
    // Null also when the top layer is something other than a dialog, even if a dialog lies below
    // it.
    return qobject_cast<AppDialog*>(host->layers().last());
}

}  // namespace

UiAgent::UiAgent(NavigatorKey& navigatorKey) : key_(navigatorKey) {}

void UiAgent::setWaitForTesting(Wait wait) {
    waitOverride() = std::move(wait);
}

// The navigator's parent, not the navigator itself, so that widgets beside it are walked and count
// as reachable too. Null until a navigator exists.
QWidget* UiAgent::root() const {
    Navigator* nav = key_.currentState();
    return nav ? nav->parentWidget() : nullptr;
}

// The rectangle is in the coordinates of the widget's window, like every other one in this file.
// None for a widget that is not visible or has no area.
std::optional<QRect> UiAgent::rectOf(const QWidget* w) {
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0) return std::nullopt;
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

bool UiAgent::hits(const QWidget* w, QPoint p) {
    // childAt() gives the deepest child at the point and passes over widgets that are transparent
    // for the mouse, hence the climb to a parent below.
    QWidget* hit = w->window()->childAt(p);
    if (!hit) return false;
    // A widget that lets the pointer through is hit through the one below it
    // that takes it (a text on a card).
    const QWidget* target = w;
    while (target->testAttribute(Qt::WA_TransparentForMouseEvents) && target->parentWidget() &&
           !target->isWindow())
        target = target->parentWidget();
    // A hit on a descendant counts as well: the label inside a card still proves that the card can
    // be reached.
    return hit == target || target->isAncestorOf(hit);
}

// Tries eight fixed points, the centre first, and returns the first that hits w outside `avoid`.
// For a rectangle at (100, 200) of 200 by 40 the centre is (200, 220); if a nested item covers x
// from 180 to 300, the second point (140, 220) is taken. A widget visible only between the samples
// counts as covered.
std::optional<QPoint> UiAgent::tapPoint(const QWidget* w, const QList<QRectF>& avoid) {
    const std::optional<QRect> rect = rectOf(w);
    if (!rect) return std::nullopt;
    // Cut to the window first, so the samples spread over the part inside it and a half-scrolled
    // element can still be hit.
    const QRectF r = QRectF(*rect).intersected(QRectF(w->window()->rect()));
    if (r.width() <= 1 || r.height() <= 1) return std::nullopt;
    static const QPointF kSamples[] = {{0.5, 0.5}, {0.2, 0.5},  {0.8, 0.5},  {0.5, 0.2},
                                       {0.5, 0.8}, {0.06, 0.5}, {0.94, 0.5}, {0.1, 0.15}};
    std::optional<QPoint> firstHit;
    for (const QPointF& f : kSamples) {
        const QPoint p(int(r.left() + f.x() * r.width()), int(r.top() + f.y() * r.height()));
        if (!hits(w, p)) continue;
        const bool avoided = std::any_of(avoid.begin(), avoid.end(),
                                         [p](const QRectF& a) { return a.contains(QPointF(p)); });
        if (!avoided) return p;
        if (!firstHit) firstHit = p;
    }
    // When nested items cover all the points that hit, one of them is better than none; null here
    // means that no point hit.
    return firstHit;
}

UiSnapshot UiAgent::snapshot() const {
    QWidget* top = root();
    if (!top) return {};
    Walk walk;
    // The walk starts at the root's children with no enclosing item, so the root itself is never
    // listed.
    for (QObject* c : top->children())
        if (c->isWidgetType()) walk.visit(static_cast<QWidget*>(c), -1, false, QString());
    return uiFinishSnapshot(std::move(walk.items), walk.lines, walk.texts, walk.dialogText,
                            walk.screenName);
}

bool UiAgent::reachable(const QObject* element) const {
    auto* w = qobject_cast<const QWidget*>(element);
    QWidget* top = root();
    if (!w || !top || !top->isAncestorOf(w) || !w->isVisible()) return false;
    // On a page, the page must still be a route.
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        if (auto* nav = qobject_cast<const Navigator*>(p->parentWidget())) return isRoute(nav, p);
    return true;
}

QCoro::Task<bool> UiAgent::tap(const UiItem& item, bool longPress) {
    QPointer<QWidget> w = qobject_cast<QWidget*>(item.element.data());
    if (!w || !reachable(w) || item.disabled || !w->isEnabled()) co_return false;
    // The item's nested rectangles are avoided, so that tapping a card does not press a button
    // lying on it.
    const std::optional<QPoint> p = tapPoint(w, item.inner);
    if (!p) co_return false;
    // Guarded, because the press may close the window before the release is due.
    QPointer<QWindow> window = w->window()->windowHandle();
    if (!window) co_return false;
    // tapPoint() works in window coordinates, so the point needs no mapping for the window's own
    // events.
    const QPointF local(*p);
    const QPointF global = window->mapToGlobal(local);
    // Through the window, as real input: the toolkit finds what lies under
    // the point and gives it the press and the release.
    QMouseEvent down(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &down);
    const std::chrono::milliseconds held(longPress ? 700 : 70);
    auto holding = pause(held);
    // The event loop runs during the hold, so long-press timers can fire and the widget may be
    // deleted. After this point only the guarded window is used, not w or item.
    co_await std::move(holding);
    if (window) {
        QMouseEvent up(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &up);
    }
    // True says that the press was sent, not that it had an effect; the next snapshot shows that.
    co_return true;
}

bool UiAgent::type(const UiItem& item, const QString& text) {
    auto* w = qobject_cast<QWidget*>(item.element.data());
    if (!w || !reachable(w) || item.kind != UiKind::field || item.disabled || !w->isEnabled())
        return false;
    // The item's widget may be a composite, so the events go to the edit inside it, which has to
    // be writable and enabled itself.
    QWidget* edit = editableOf(w);
    if (!edit || isReadOnly(edit) || !edit->isEnabled()) return false;
    // At most one of the three casts succeeds; each class has its own selectAll().
    if (auto* e = qobject_cast<QLineEdit*>(edit)) e->selectAll();
    if (auto* e = qobject_cast<QTextEdit*>(edit)) e->selectAll();
    if (auto* e = qobject_cast<QPlainTextEdit*>(edit)) e->selectAll();
    // As a teacher does it: everything selected and erased, then the text
    // in one commit of the input method, so that the field's formatter sees
    // all of it as typed (a commit over a selection counts only what it adds
    // to the length) and its edit handlers run as for the teacher's own.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &erase);
    QKeyEvent eraseUp(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &eraseUp);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    // An empty text commits nothing, which leaves the field cleared by the Backspace above.
    QCoreApplication::sendEvent(edit, &commit);
    return true;
}

bool UiAgent::submit(const UiItem& item) {
    auto* w = qobject_cast<QWidget*>(item.element.data());
    // A disabled field takes no keys: Enter there would do nothing.
    if (!w || !reachable(w) || item.kind != UiKind::field || item.disabled || !w->isEnabled())
        return false;
    QWidget* edit = editableOf(w);
    if (!edit || !edit->isEnabled()) return false;
    // Sent to the inner edit, as the keyboard would with the focus there, so its own Enter
    // handling runs.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &release);
    return true;
}

QCoro::Task<bool> UiAgent::scroll(bool down) {
    QWidget* top = root();
    if (!top) co_return false;
    QAbstractScrollArea* best = nullptr;
    double bestArea = 0;
    // Finds the largest scroll area that can still move the wanted way and can be hit. A list
    // already at its end is passed over, so the page around it can scroll instead.
    std::function<void(QWidget*)> look = [&](QWidget* w) {
        if (w->isHidden() || w->isWindow()) return;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            const QScrollBar* bar = area->verticalScrollBar();
            const std::optional<QRect> rect = rectOf(area);
            // Within one pixel of the end counts as the end: with a maximum of 900, a value of 899
            // no longer moves down.
            const bool movable =
                down ? bar->value() < bar->maximum() - 1 : bar->value() > bar->minimum() + 1;
            if (rect && bar->maximum() > 0 && movable && tapPoint(area)) {
                const double a = double(rect->width()) * rect->height();
                if (!best || a > bestArea) {
                    best = area;
                    bestArea = a;
                }
            }
        }
        for (QObject* c : w->children())
            if (c->isWidgetType()) look(static_cast<QWidget*>(c));
    };
    look(top);
    if (!best) co_return false;
    QScrollBar* bar = best->verticalScrollBar();
    // A fifth of the view stays in sight for continuity: a viewport 500 high moves by 400. From
    // 700 with a maximum of 900 the target is cut from 1100 to 900.
    const int step = int(0.8 * best->viewport()->height());
    const int target =
        std::clamp(bar->value() + (down ? step : -step), bar->minimum(), bar->maximum());
    const int ms = ZmMotion::d(260);
    if (ms <= 0) {
        bar->setValue(target);
    } else {
        // The bar owns the animation, so closing the page in the middle of it ends both.
        auto* anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(ms);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(target);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Longer than the 260 ms asked for above, so the next snapshot finds the list at rest. Nothing
    // found by the search is touched after the wait, as the page may be gone.
    const std::chrono::milliseconds settle(320);
    auto settling = pause(settle);
    co_await std::move(settling);
    co_return true;
}

QCoro::Task<bool> UiAgent::back() {
    Navigator* nav = key_.currentState();
    if (!nav) co_return false;
    if (OverlayHost* host = OverlayHost::of(nav); host && !host->layers().isEmpty()) {
        // Under an open layer the screen's own back is covered: only a
        // dialog that may be dismissed goes.
        AppDialog* dialog = topDialog(nav);
        // A layer that is no dialog refuses as well, and a dialog already closing is not dismissed
        // twice.
        if (!dialog || dialog->closing() || !dialog->dismissible()) co_return false;
        dialog->dismiss();
        co_return true;
    }
    co_return goBack(nav->current());
}

QCoro::Task<bool> UiAgent::home() {
    Navigator* nav = key_.currentState();
    if (!nav) co_return false;
    if (OverlayHost* host = OverlayHost::of(nav)) {
        for (QWidget* layer : host->layers()) {
            auto* dialog = qobject_cast<AppDialog*>(layer);
            // Layers that are not dialogs are passed over and do not stop the way home.
            if (!dialog) continue;
            // A dialog at work stays, and so does the screen below it.
            if (!dialog->dismissible()) co_return false;
            if (!dialog->closing()) dialog->dismiss();
        }
    }
    // One screen at a time, as back goes: a screen that takes the back
    // itself (it asks before unsaved work is lost) stops the way home.
    while (nav->canPop()) {
        QWidget* top = nav->current();
        const int depth = nav->depth();
        if (!goBack(top)) co_return false;
        // goBack() may succeed without removing a screen, for instance when the screen asks a
        // question first. From depth 3, a back that leaves the depth at 3 ends here with false;
        // without this test the loop would ask the same screen again and again.
        if (nav->depth() >= depth) co_return false;
    }
    co_return true;
}

}  // namespace zm
