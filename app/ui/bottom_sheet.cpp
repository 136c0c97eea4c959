/*
 * Puts a caller's content under a small drawn handle in a framed column and shows the result
 * through showAppDialogValue. showBottomSheet builds no widget itself: it passes on a lambda that
 * makes the column once a dialog is there to hold it.
 */
#include "app/ui/bottom_sheet.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "app/theme/zm_theme.h"

namespace zm {

namespace {

// The small bar at the top of a sheet.
class SheetHandle : public QWidget {
public:
    explicit SheetHandle(QWidget* parent) : QWidget(parent) { setFixedHeight(22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZmContext::zm(this).inkFaint, 0.6));
        // The bar is 36 wide and centred: in a sheet 400 wide it runs from 182 to 218, with 9 free
        // above and below in the fixed height of 22.
        p.drawRoundedRect(QRectF(width() / 2.0 - 18, 9, 36, 4), 2, 2);
    }
};

}  // namespace

QCoro::Task<std::optional<QVariant>> showBottomSheet(AppDialogBuilder builder,
                                                     const QWidget* context, double fraction) {
    auto wrap = [builder = std::move(builder), fraction](AppDialog* dialog) -> QWidget* {
        dialog->setBottomSheet(fraction, 900);
        auto* sheet = new QFrame;
        sheet->setObjectName(QStringLiteral("bottom_sheet"));
        sheet->setProperty("zmRole", "sheet");
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(new SheetHandle(sheet));
        // With no builder, or one that returns null, the sheet holds the handle alone. The stretch
        // of 1 gives the content the height left under the handle.
        if (QWidget* content = builder ? builder(dialog) : nullptr) col->addWidget(content, 1);
        return sheet;
    };
    // Not a coroutine itself: the builder goes straight to the dialog.
    return showAppDialogValue(std::move(wrap), context, true, DialogTransition::Sheet);
}

}  // namespace zm
