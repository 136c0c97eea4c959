/*
 * Hosts the structure editor and turns its drawing into a saved PNG. The editor gets two
 * callbacks: one starts _save, the other keeps the drawing in a static that outlives the page and
 * seeds the next editor. _save renders on a worker thread, then asks for a file and reports the
 * outcome in a snack bar, with busy_ held throughout.
 */
#include "app/compose/formula_screen.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <new>

#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/structure_png.h"
#include "app/ui/overlay_host.h"
#include "app/utils/user_error.h"

namespace zm {

StructurePtr& FormulaScreen::lastFormula() {
    // Null until an editor first reports a drawing.
    static StructurePtr last;
    return last;
}

FormulaScreen::PictureMaker& FormulaScreen::pictureMaker() {
    static PictureMaker maker = [](const Structure& s) { return structureToPng(s); };
    return maker;
}

FormulaScreen::FormulaScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("formula_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenAppBar(this, QStringLiteral("Grafik formula")));
    QPointer<FormulaScreen> self(this);
    editor_ = new StructureEditor(
        lastFormula(),
        [self](const Structure& s) {
            if (self) self->_save(s);
        },
        [](const Structure& s) { lastFormula() = std::make_shared<const Structure>(s); }, {}, this);
    column->addWidget(editor_, 1);
}

// Takes the drawing by value: the coroutine frame needs its own copy across the suspensions.
QCoro::Task<> FormulaScreen::_save(Structure structure) {
    if (busy_ || structure.isEmpty()) co_return;
    busy_ = true;
    QPointer<FormulaScreen> self(this);
    // The immutable drawing goes to a worker; the bytes, or why there are
    // none, come back.
    struct Made {
        QByteArray bytes;
        QString failure;
    };
    // Copied before the worker starts, so the worker never touches the replaceable static.
    const PictureMaker maker = pictureMaker();
    QFuture<Made> future = QtConcurrent::run([structure, maker]() -> Made {
        // Every exception becomes a text here, so awaiting the future yields a result instead of
        // throwing.
        try {
            return {maker(structure), {}};
        } catch (const UserError& e) {
            return {{}, e.message()};
        } catch (const std::bad_alloc&) {
            return {{}, QStringLiteral("rasm uchun xotira yetmadi")};
        } catch (const std::exception& e) {
            return {{}, QString::fromUtf8(e.what())};
        } catch (...) {
            return {{}, QStringLiteral("rasm yaratilmadi")};
        }
    });
    const Made made = co_await future;
    QString message;
    if (made.bytes.isEmpty()) {
        message = QStringLiteral("Xatolik: ") +
                  (made.failure.isEmpty() ? QStringLiteral("rasm yaratilmadi") : made.failure);
    } else {
        try {
            const std::optional<QString> path =
                co_await saveBytes(made.bytes, QStringLiteral("png"), formulaPngName(structure),
                                   QStringLiteral("Rasmni saqlash"));
            // No path and no exception leaves the message empty, and no snack bar appears.
            if (path) message = QStringLiteral("Saqlandi: ") + *path;
        } catch (const FileWriteError& e) {
            message = QStringLiteral("Xatolik: ") + e.message();
        } catch (const std::exception& e) {
            message = QStringLiteral("Xatolik: ") + QString::fromUtf8(e.what());
        }
    }
    // The page may have been destroyed during either wait, so members are touched only after this
    // test.
    if (!self) co_return;
    self->busy_ = false;
    if (!message.isEmpty()) showSnackBar(self, message);
}

}  // namespace zm
