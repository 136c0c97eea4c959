#include "app/chain_editor/genetic_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/chain_editor/genetic_screen_state.h"
#include "app/shell/navigator.h"
#include "app/shell/overlay_host.h"
#include "app/shell/screen_app_bar.h"

namespace zm {

GeneticScreen::GeneticScreen(std::optional<SavedSet> set, GeneticTreePtr tree, OnDone onDone,
                             QWidget* parent)
    : QWidget(parent),
      state_(new GeneticScreenState(this)),
      set_(std::move(set)),
      onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("genetic_screen"));
    state_->shown = [this] { return shown(); };
    if (tree) {
        state_->load(*tree);
    } else if (set_) {
        state_->setName = set_->name;
        for (const ReactionPtr& r : set_->items) {
            if (r && r->chain) {
                state_->load(*r->chain);
                break;
            }
        }
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(makeScreenAppBar(this, QStringLiteral("Genetik o'zgarishlar")));
    col->addStretch(1);
    qApp->installEventFilter(this);
}

GeneticScreen::~GeneticScreen() {
    qApp->removeEventFilter(this);
    state_->typingTimer().stop();
}

GeneticTreePtr GeneticScreen::currentTree() {
    const CurrentTree t = state_->currentTree();
    if (!t.tree) showSnackBar(this, t.message);
    return t.tree;
}

bool GeneticScreen::shown() const {
    return isVisible();
}

bool GeneticScreen::onTop() const {
    if (!shown()) return false;
    const Navigator* nav = Navigator::of(this);
    if (!nav || nav->current() != this) return false;
    const OverlayHost* host = OverlayHost::of(this);
    return !host || host->layers().isEmpty();
}

bool GeneticScreen::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the filter once per receiver on its way up; only the
    // first delivery, to the focused widget, is acted on.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || !watched->isWidgetType()) return false;
        if (watched != QApplication::focusWidget() && watched != window()) return false;
        if (!onTop()) return false;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int k = key->key();
        const bool ours = (k == Qt::Key_Escape && state_->linkMode) ||
                          (ctrl && (k == Qt::Key_Z || k == Qt::Key_E || k == Qt::Key_Y));
        if (!ours) return false;
        // A field would take Ctrl+Z as its own undo: claim the shortcut, act on the press.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return state_->onKey(k, key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zm
