#pragma once
// The substance fields of the chain board: the editing cell of a substance
// and the look of its round buttons.

#include <QColor>
#include <QString>
#include <memory>

#include "app/chain_editor/genetic_board.h"

class QToolButton;
class QWidget;

namespace zm {

class StructureView;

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

namespace board_detail {

// The style sheet of a round button of a cell.
QString roundStyle(int size, QColor fill, QColor border, QColor ink, int font, double width = 1.3);

}  // namespace board_detail

}  // namespace zm
