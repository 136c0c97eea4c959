#pragma once
// The screen on which the teacher builds a genetic chain on a board, node by
// node, then saves it to the base or hands it to the screen that opened it.
// Opened empty (a new chain), with a set of the base (its first chain is
// loaded, its name proposed for saving), or with a chain and a callback that
// takes the edited chain back.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/base/base_store.h"
#include "app/reaction/genetic_tree.h"

namespace zm {

class GeneticBoard;
class GeneticScreenState;
class PillButton;
class ZmToolbarButton;

class GeneticScreen : public QWidget {
    Q_OBJECT
public:
    using OnDone = std::function<void(const GeneticTreePtr&)>;
    explicit GeneticScreen(std::optional<SavedSet> set = std::nullopt, GeneticTreePtr tree = {},
                           OnDone onDone = {}, QWidget* parent = nullptr);
    ~GeneticScreen() override;

    GeneticScreenState& state() { return *state_; }
    // The board as a checked chain; a problem is shown as a snack bar.
    GeneticTreePtr currentTree();

    // Hands the chain to onDone and closes, or writes it to the base under a
    // name the teacher gives. A set opened from the base keeps its other
    // reactions: the board's chain takes the loaded chain's place.
    QCoro::Task<> saveToBase();
    // Opens the test variant generator for the board's chain.
    void generate();

    GeneticBoard* board() const { return board_; }
    // Puts a control at the first place of the toolbar (the extra-link
    // button); the screen takes ownership, a second call replaces the first.
    void setLinkButton(QWidget* button);
    // Puts a bar above the board card (none removes it).
    void setBoardBar(QWidget* bar);
    // Whether the toolbar stands in the strip under the title.
    bool narrow() const { return narrow_; }
    QWidget* toolbar() const { return toolbar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // True while this screen is the navigator's top route with nothing over it.
    bool onTop() const;
    bool shown() const;
    QWidget* buildBody();
    void refreshToolbar();
    void placeToolbar();
    void togglePill(bool sup);

    GeneticBoard* board_ = nullptr;
    QWidget* appBar_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QWidget* strip_ = nullptr;
    QWidget* stripHolder_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* boardBarSlot_ = nullptr;
    QWidget* boardHolder_ = nullptr;
    QWidget* zoomBox_ = nullptr;
    QPointer<QWidget> linkButton_;
    QPointer<QWidget> boardBar_;
    ZmToolbarButton* lenBtn_ = nullptr;
    ZmToolbarButton* undoBtn_ = nullptr;
    ZmToolbarButton* redoBtn_ = nullptr;
    PillButton* supBtn_ = nullptr;
    PillButton* subBtn_ = nullptr;
    bool narrow_ = false;
    bool toolbarPlaced_ = false;

    GeneticScreenState* state_;
    std::optional<SavedSet> set_;
    OnDone onDone_;
    bool done_ = false;  // onDone ran; the screen is closing
    int chainAt_ = -1;   // position of the loaded chain in set_, -1 for none
};

}  // namespace zm
