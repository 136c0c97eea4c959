#pragma once
// "Grafik formula": a page on which the teacher draws one structural formula
// with the structure editor and saves it as a PNG picture. The drawing stays
// in memory while the application runs (never on disk), so the page reopens
// on it.

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>
#include <functional>

#include "app/structure/structure.h"

namespace zm {

class StructureEditor;

class FormulaScreen : public QWidget {
    Q_OBJECT
public:
    explicit FormulaScreen(QWidget* parent = nullptr);

    // Makes the picture on a worker and saves it; ignored while one is saved
    // and for an empty drawing.
    QCoro::Task<> _save(Structure structure);
    bool busy() const { return busy_; }
    StructureEditor* editor() const { return editor_; }

    // The last drawing of this run.
    static StructurePtr& lastFormula();

    // Makes the picture's bytes (on a worker); throws with the reason when it
    // cannot. structureToPng; tests put a failing one here.
    using PictureMaker = std::function<QByteArray(const Structure&)>;
    static PictureMaker& pictureMaker();

private:
    StructureEditor* editor_ = nullptr;
    bool busy_ = false;
};

}  // namespace zm
