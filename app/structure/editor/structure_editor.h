#pragma once
// The structure editor: a teacher draws one structural formula atom by atom.
// As a dialog (showStructureEditor) it ends with "Bekor qilish", "Olib
// tashlash" or "Qo'llash"; embedded on a page (onSave given) it has the one
// button "Rasm qilib saqlash". Around the canvas stand the top bar, the tool
// column, the option strip of the active tool, the hint line and the status
// line.

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>

#include "app/reaction/reaction_placeholders.h"
#include "app/structure/editor/editor_state.h"
#include "app/structure/structure.h"

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zm {

class EditorCanvas;
class LinesLabel;

class StructureEditor : public QFrame {
    Q_OBJECT
public:
    using StructureCallback = std::function<void(const Structure&)>;

    // With onSave the editor is embedded on a page; without, it is the
    // dialog's content. onChanged hears the drawing at creation and after
    // every change.
    StructureEditor(StructurePtr initial, StructureCallback onSave = {},
                    StructureCallback onChanged = {}, std::shared_ptr<PhSets> ph = {},
                    QWidget* parent = nullptr);
    ~StructureEditor() override;

    // The dialog form closes through this: none for "Bekor qilish", the
    // empty drawing for "Olib tashlash", the centred drawing for "Qo'llash".
    void setOnClose(std::function<void(std::optional<Structure>)> onClose);

    EditorState& state() { return state_; }
    const EditorState& state() const { return state_; }
    EditorCanvas* canvas() const { return canvas_; }
    const std::shared_ptr<PhSets>& ph() const { return ph_; }
    bool embedded() const { return bool(onSave_); }
    QString hintText() const;
    QString statusText() const;
    // The window is less than 700 wide / less than 500 high.
    bool narrow() const { return narrow_; }
    bool isShort() const { return short_; }

    // Shows the state: tool buttons, option strip, hint, status and buttons.
    void refresh();
    void setTool(EditorTool tool);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFrame();
    void applyWindowFlags();

    EditorState state_;
    StructureCallback onSave_;
    StructureCallback onChanged_;
    std::shared_ptr<PhSets> ph_;
    bool hadAtoms_ = false;
    std::function<void(std::optional<Structure>)> onClose_;

    bool narrow_ = false;
    bool short_ = false;
    qint64 shownRevision_ = -1;

    QWidget* topBar_ = nullptr;
    QScrollArea* toolScroll_ = nullptr;
    QList<QAbstractButton*> toolButtons_;
    QScrollArea* stripScroll_ = nullptr;
    QWidget* strip_ = nullptr;
    EditorCanvas* canvas_ = nullptr;
    LinesLabel* hint_ = nullptr;
    QWidget* libraryDivider_ = nullptr;
    QWidget* library_ = nullptr;
    LinesLabel* status_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace zm
