#pragma once
// The selection screen for test generation: the sets of the base on the
// left, the reactions of the current set in a grid on the right. The teacher
// marks reactions in any number of sets and presses "Generatsiya (N)"; a
// search field finds text in the equations of all sets and steps from hit to
// hit. Only the cards near the visible part are built, so a large base
// stays smooth.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/base/base_store.h"
#include "app/base/generate_selection.h"
#include "app/reaction/search_norm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zm {

class MarkedText;
class SearchCounter;
class VirtualGrid;
class ZmDragHandle;

class GenerateScreen : public QWidget {
    Q_OBJECT
public:
    explicit GenerateScreen(QWidget* parent = nullptr);

    const QList<SavedSet>& sets() const { return sets_; }
    const GenerateSelection& selection() const { return selection_; }
    // The current set, clamped to the sets there are.
    int currentSet() const;
    void setCurrentSet(int index);

    // The search text without blanks at its ends.
    QString query() const;
    // Hits of the query over the equations of every set, in order.
    std::vector<SelectionHit> _hits() const;
    int currentHit() const { return currentHit_; }
    // Moves the current hit by delta (wrapping around) and goes there.
    void _step(int delta);
    // Makes the current hit's set current and scrolls its card to 0.3 of the view.
    void _goToCurrent();
    // Marks every reaction of the set, or clears them when all are marked.
    void _toggleAll(int setIndex);
    void setMarked(int setIndex, int item, bool marked);
    // The marked reactions in the order the generator gets them.
    QList<ReactionPtr> markedReactions() const;
    // Opens the test generator with the marked reactions.
    QCoro::Task<> _generate();

    double widthFraction() const { return fraction_; }
    int paneWidth() const;
    // Cards per row of the reaction grid for a pane width: 3, 2 or 1.
    static int columnsFor(int paneWidth);

    QLineEdit* searchField() const { return search_; }
    VirtualGrid* reactionGrid() const { return grid_; }
    VirtualGrid* setList() const { return list_; }
    ZmDragHandle* dragHandle() const { return handle_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBody();
    void onQueryChanged();
    void refresh();
    void refreshSearchBar(const std::vector<SelectionHit>& hits);
    void refreshHeader();
    void showSet(int index);
    void dragBy(double dx);
    QWidget* buildSetCard(int index, QWidget* parent);
    void refreshSetCard(int index, QWidget* card);
    QWidget* buildReactionCard(int index, QWidget* parent);
    void refreshReactionCard(int index, QWidget* card);
    int reactionCardHeight(int index, int width);
    int estimatedCardHeight(int index, int width) const;
    // The hits in the current set's reaction at `index`, and which of them is current (−1: none).
    std::pair<std::vector<TextHit>, int> cardHits(int index) const;

    QList<SavedSet> sets_;
    QList<QStringList> searchTexts_;  // the equations normalised for search, per set
    GenerateSelection selection_;
    int current_ = 0;
    int currentHit_ = 0;
    double fraction_ = 0.28;
    // Hits of the last refresh, for the cards built while it stands.
    std::vector<SelectionHit> hits_;
    std::vector<int> hitsPerSet_;
    QHash<quint64, int> heights_;  // reaction card heights by (set, item) at heightsWidth_
    int heightsWidth_ = -1;
    int oneLineCardHeight_ = 60;  // the guess for a card not measured yet
    int shownN_ = -1;
    QSet<int> entered_;  // set cards that have had their entrance

    QLineEdit* search_ = nullptr;
    SearchCounter* trailing_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* generate_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* body_ = nullptr;
    VirtualGrid* list_ = nullptr;
    ZmDragHandle* handle_ = nullptr;
    QWidget* right_ = nullptr;
    MarkedText* header_ = nullptr;
    QPushButton* toggleText_ = nullptr;
    QToolButton* toggleIcon_ = nullptr;
    int toggleIconAll_ = -1;  // which icon the toggle shows: 1 clear all, 0 mark all
    VirtualGrid* grid_ = nullptr;
};

}  // namespace zm
