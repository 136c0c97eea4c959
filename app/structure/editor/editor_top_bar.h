#pragma once
// The structure editor's top bar: the title, the drawing style, the aromatic
// circle, the gross formula, the AI helper, turning, undo and redo, clearing,
// zoom, fitting and the library button. From 900 wide the items flow in
// centred lines; narrower they stand in one line that scrolls sideways.

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zm {

class FlowLayout;
class StructureEditor;

class EditorTopBar : public QWidget {
    Q_OBJECT
public:
    EditorTopBar(StructureEditor& editor, QWidget* parent = nullptr);

    // Follows the editor's state: selections, enabled buttons, the formula.
    void refresh();
    // Flowing lines (wide) or one scrolling line (narrow).
    void setFlowing(bool flowing);
    bool flowing() const { return flowing_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    StructureEditor& editor_;
    QScrollArea* scroll_ = nullptr;
    QWidget* items_ = nullptr;
    QList<QWidget*> order_;
    bool flowing_ = true;
    int libraryShown_ = -1;
    QList<QPushButton*> styles_;
    QPushButton* circle_ = nullptr;
    QWidget* formula_ = nullptr;
    QLabel* formulaText_ = nullptr;
    QPushButton* rotate_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* library_ = nullptr;
};

}  // namespace zm
