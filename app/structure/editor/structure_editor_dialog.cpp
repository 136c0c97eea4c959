#include "app/structure/editor/structure_editor_dialog.h"

#include <QPointer>

#include "app/structure/editor/structure_editor.h"
#include "app/ui/app_dialog.h"

namespace zm {

QCoro::Task<std::optional<Structure>> showStructureEditor(QWidget* context, StructurePtr initial,
                                                          std::shared_ptr<PhSets> ph) {
    AppDialogBuilder build = [initial, ph](AppDialog* dialog) -> QWidget* {
        // As large as the window allows, up to 1320 x 860, 16 from its edges.
        dialog->setWindowSized(QSize(1320, 860), 16);
        // The canvas repaints at every pointer move: keep that off the layer.
        dialog->setDirectWhenOpen(true);
        auto* editor = new StructureEditor(initial, {}, {}, ph);
        QPointer<AppDialog> guard(dialog);
        editor->setOnClose([guard](std::optional<Structure> result) {
            if (!guard) return;
            if (result)
                guard->close(QVariant::fromValue(*result));
            else
                guard->dismiss();
        });
        return editor;
    };
    // A press outside the editor, or Escape, must not throw a drawing away.
    // Built before the await: temporaries inside an await expression are not
    // safe with this compiler.
    QCoro::Task<std::optional<Structure>> dialog =
        showAppDialog<Structure>(std::move(build), context, false, DialogTransition::Fade);
    co_return co_await std::move(dialog);
}

}  // namespace zm
