#pragma once
// The sets of the reaction base as a grid of cards. In list mode a set opens
// for editing and each card can be published to the teachers' platform or
// deleted; in picture mode a set opens in the picture export screen and the
// cards carry no buttons. Only the tiles near the visible part are built.

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include "app/base/base_store.h"

class QStackedWidget;

namespace zm {

class VirtualGrid;

class BaseScreen : public QWidget {
    Q_OBJECT
public:
    explicit BaseScreen(bool pictures = false, QWidget* parent = nullptr);

    bool pictures() const { return pictures_; }
    const QList<SavedSet>& sets() const { return sets_; }
    VirtualGrid* grid() const { return grid_; }

    // Opens the screen for the set and waits until it is closed; in list
    // mode the base is read again afterwards.
    QCoro::Task<> open(SavedSet set);
    // Asks, then deletes the set and reads the base again.
    QCoro::Task<> remove(SavedSet set);
    // Reads the base again and rebuilds.
    void reload();

    // Columns of the grid for a width: tiles at most 360 wide, 16 apart.
    static int columnsFor(double innerWidth);

private:
    QWidget* buildTile(int index, QWidget* parent);
    void refreshTile(int index, QWidget* tile);
    void showNotice();

    bool pictures_;
    QList<SavedSet> sets_;
    QStackedWidget* body_ = nullptr;
    VirtualGrid* grid_ = nullptr;
    QSet<int> entered_;  // tiles that have had their entrance
};

// Asks for the teacher's name and uploads the set to the platform, telling
// the outcome in snack bars shown through `context`.
QCoro::Task<> publishSet(QWidget* context, SavedSet set);

}  // namespace zm
