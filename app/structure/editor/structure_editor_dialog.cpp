#include "app/structure/editor/structure_editor_dialog.h"

namespace zm {

QCoro::Task<std::optional<Structure>> showStructureEditor(QWidget*, StructurePtr, std::shared_ptr<PhSets>) {
    co_return std::nullopt;
}

}  // namespace zm
