#include "app/chain_editor/genetic_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/base/save_set_dialogs.h"
#include "app/base/set_screens.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/shell/navigator.h"
#include "app/shell/overlay_host.h"
#include "app/shell/screen_app_bar.h"
#include "app/utils/quoted.h"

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
        for (int i = 0; i < set_->items.size(); ++i) {
            const ReactionPtr& r = set_->items[i];
            if (r && r->chain) {
                state_->load(*r->chain);
                chainAt_ = i;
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

QCoro::Task<> GeneticScreen::saveToBase() {
    QPointer<GeneticScreen> self(this);
    if (done_) co_return;
    const GeneticTreePtr tree = currentTree();
    if (!tree) co_return;
    if (onDone_) {
        done_ = true;
        onDone_(tree);
        Navigator* nav = Navigator::of(this);
        QWidget* below = nav && nav->depth() > 1 ? nav->routeAt(nav->depth() - 2) : nullptr;
        if (nav && nav->current() == this) nav->pop();
        if (below) showSnackBar(below, QStringLiteral("Kartochka yangilandi"));
        co_return;
    }
    auto nameTask = askSetName(this, state_->setName.value_or(QString()),
                               QStringLiteral("Doskadagi zanjir shu nom bilan saqlanadi"));
    const std::optional<QString> answer = co_await nameTask;
    if (!self || !answer || !shown()) co_return;
    const QString name = *answer;
    if (name.isEmpty()) {
        showSnackBar(this, QStringLiteral("Nomini yozing"));
        co_return;
    }
    const bool ownName = state_->setName && BaseStore::sameName(name, *state_->setName);
    if (!ownName && BaseStore::exists(name)) {
        auto replaceTask = askReplaceSet(this, name);
        const bool replace = co_await replaceTask;
        if (!self || !replace || !shown()) co_return;
    }
    // Under the opened set's own name the set keeps its other reactions.
    QList<ReactionPtr> items = GeneticScreenState::reactions(tree);
    const bool intoOpenedSet = set_ && BaseStore::sameName(name, set_->name);
    if (intoOpenedSet) {
        QList<ReactionPtr> all = set_->items;
        if (chainAt_ >= 0 && chainAt_ < all.size())
            all[chainAt_] = items.first();
        else
            all.append(items.first());
        items = all;
    }
    try {
        BaseStore::saveSet(name, items);
    } catch (const BaseStoreError& e) {
        // Nothing was saved: say so, and keep the board as it is.
        showSnackBar(this, e.message());
        co_return;
    }
    if (intoOpenedSet) {
        set_->items = items;
    } else {
        // The board's set is now the one just written.
        set_ = SavedSet{name, items};
        chainAt_ = 0;
    }
    set_->name = name;
    state_->setName = name;
    state_->rebuild();
    QString message = quoted(name) + QStringLiteral(" bazaga saqlandi");
    if (const std::optional<QString> notice = BaseStore::takeNotice())
        message += QStringLiteral(". ") + *notice;
    showSnackBar(this, message);
}

void GeneticScreen::generate() {
    const GeneticTreePtr tree = currentTree();
    if (!tree) return;
    const SetScreens::ForReactions& maker = SetScreens::generator();
    Navigator* nav = Navigator::of(this);
    if (!maker || !nav) return;
    if (QWidget* screen = maker(GeneticScreenState::reactions(tree))) nav->pushDetached(screen);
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
