#pragma once
// One card of the compose screen: the reaction's equation with its unknowns
// shown as letters (or, while searching, the plain equation with the hits
// marked), the line "A = ?   B = ?", and the buttons to edit, copy, shuffle
// the unknowns and remove it. A tap on the card edits it too.

#include <QHash>
#include <QWidget>
#include <vector>

#include "app/compose/compose_rules.h"
#include "app/reaction/search_norm.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zm {

class EquationText;
class ZmCard;

class ComposeCardView : public QWidget {
    Q_OBJECT
public:
    explicit ComposeCardView(QWidget* parent = nullptr);

    // Shows the card at a position with its own hits (curHit: which of them
    // is current, -1 none). Only what changed is laid out again.
    void present(const ComposeCard& card, int position, std::vector<TextHit> hits, int curHit,
                 bool searching);
    EquationText* equation() const { return equation_; }
    ZmCard* card() const { return card_; }
    QString unknownLine() const;

    // The card's height at a width, kept until its content changes: a list
    // of many cards lays out again without measuring every equation.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void editRequested();
    void copyRequested();
    void shuffleRequested();
    void removeRequested();

private:
    ZmCard* card_;
    QVBoxLayout* column_;
    EquationText* equation_ = nullptr;
    QLabel* unknowns_;
    QToolButton* copy_;
    QToolButton* shuffle_;
    ReactionPtr shownReaction_;
    QList<int> shownUnknowns_;
    bool shownSearching_ = false;
    mutable QHash<int, int> heights_;
};

}  // namespace zm
