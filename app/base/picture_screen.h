#pragma once
// Reactions of one saved set turned into PNG pictures (for Word): the
// teacher ticks reactions, changes which substances stand hidden as unknowns
// and saves each ticked reaction as a picture, one through the save dialog,
// several into a chosen folder.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include "app/base/base_store.h"
#include "app/picture/reaction_picture.h"

class QLabel;
class QPushButton;

namespace zm {

class VirtualGrid;
class ZmSpinner;

// The start of the pictures' file names: the set's name with the characters
// that a file name cannot hold made "_", trimmed; "zelmoran" when nothing is
// left.
QString pictureFileStem(const QString& setName);
// "<stem>_<position>.png", the position counted from 1; with `twoDigits` at
// least two digits ("_07").
QString pictureFileName(const QString& stem, int position, bool twoDigits);

class PictureScreen : public QWidget {
    Q_OBJECT
public:
    explicit PictureScreen(SavedSet set, QWidget* parent = nullptr);

    const SavedSet& set() const { return set_; }
    // The ticked reactions, ascending.
    QList<int> ticked() const;
    bool isTicked(int index) const { return selection_.contains(index); }
    void setTicked(int index, bool on);
    // Ticks every reaction, or clears the selection when all were ticked.
    void toggleAll();
    // The seed of a reaction: 1000 + 37 × index until it is shuffled.
    int seed(int index);
    // Shows other unknowns in the reaction (its seed goes up by one).
    void shuffle(int index);
    // The preview of a reaction as the card shows it.
    ReactionPicturePtr preview(int index);
    bool busy() const { return busy_; }

    // Makes the ticked reactions' pictures and saves them.
    QCoro::Task<> save();

    VirtualGrid* grid() const { return grid_; }

private:
    QWidget* buildCard(int index, QWidget* parent);
    void refreshCard(int index, QWidget* card);
    int cardHeight(int index, int width);
    void refreshControls();
    void setBusy(bool busy);
    void placeSpinner();
    bool eventFilter(QObject* watched, QEvent* event) override;

    SavedSet set_;
    QSet<int> selection_;
    QHash<int, int> seeds_;
    QHash<int, ReactionPicturePtr> previews_;
    bool busy_ = false;
    QPushButton* all_;
    VirtualGrid* grid_ = nullptr;
    QLabel* status_;
    QPushButton* save_;
    ZmSpinner* spinner_;
};

}  // namespace zm
