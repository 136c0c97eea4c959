#pragma once
// The structure editor: a teacher draws one structural formula atom by atom.
// As a dialog (showStructureEditor) it ends with "Bekor qilish", "Olib
// tashlash" or "Qo'llash"; embedded on a page (onSave given) it has the one
// button "Rasm qilib saqlash". Around the canvas stand the top bar, the tool
// column, the option strip of the active tool, the hint line and the status
// line.

#include <QCoroTask>
#include <QFrame>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

#include "app/structure/editor/editor_state.h"
#include "app/structure/placeholder_marks.h"
#include "app/structure/structure.h"

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zm {

class CompoundLibraryPanel;
class EditorCanvas;
class EditorOptionStrip;
class EditorTopBar;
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

    // The bond tool places this placeholder label from now on.
    void useMark(const QString& label);
    // Asks for the elements of a new (none) or an existing option set of
    // "Hal" or "Me" and stores them in the shared sets.
    QCoro::Task<> editPlaceholderSet(QString kind, std::optional<int> edit);
    // Opens the AI helper and inserts what the teacher accepts.
    QCoro::Task<> openAiHelper();
    // Shows or hides the library beside the canvas; on windows up to 1000
    // wide opens it in a sheet instead.
    void toggleLibrary();
    // The window is 1000 wide or narrower: the library opens in a sheet.
    bool libraryInSheet() const { return !wide_; }
    // Inserts a ready structure beside the drawing (one undo step) and fits.
    void insert(const Structure& s);
    CompoundLibraryPanel* libraryPanel() const { return libraryPanel_; }
    EditorTopBar* topBar() const { return topBar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFrame();
    QCoro::Task<> openLibrarySheet();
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

    EditorTopBar* topBar_ = nullptr;
    QScrollArea* toolScroll_ = nullptr;
    QList<QAbstractButton*> toolButtons_;
    QScrollArea* stripScroll_ = nullptr;
    EditorOptionStrip* strip_ = nullptr;
    EditorCanvas* canvas_ = nullptr;
    LinesLabel* hint_ = nullptr;
    QWidget* libraryDivider_ = nullptr;
    QWidget* library_ = nullptr;
    CompoundLibraryPanel* libraryPanel_ = nullptr;
    std::shared_ptr<QMap<QString, bool>> libraryOpen_;
    bool wide_ = true;  // the window is wider than 1000
    LinesLabel* status_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace zm
