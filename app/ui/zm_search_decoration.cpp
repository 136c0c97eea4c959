#include "app/ui/zm_search_decoration.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>

#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"

namespace zm {

namespace {
// Keeps the trailing element at the right end of the field.
class TrailingPlacer : public QObject {
public:
    TrailingPlacer(QLineEdit* edit, QWidget* trailing)
        : QObject(edit), edit_(edit), trailing_(trailing) {
        edit->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == edit_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) place();
        return false;
    }

private:
    void place() {
        const QSize s = trailing_->sizeHint().expandedTo(QSize(0, 32));
        const int h = std::min(s.height(), edit_->height());
        trailing_->setGeometry(edit_->width() - s.width() - 8, (edit_->height() - h) / 2, s.width(),
                               h);
        QMargins m = edit_->textMargins();
        m.setRight(s.width() + 4);
        edit_->setTextMargins(m);
    }
    QLineEdit* edit_;
    QWidget* trailing_;
};
}  // namespace

void zmSearchDecoration(QLineEdit* edit, const QString& hint, QWidget* trailing) {
    edit->setProperty("zmRole", "search");
    edit->setPlaceholderText(hint);
    auto* icon = new QAction(edit);
    auto recolour = [edit, icon] {
        icon->setIcon(
            zmIcon(QStringLiteral("search"), QColor::fromRgba(ZmContext::zm(edit).inkFaint), 20));
    };
    recolour();
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, icon, recolour);
    edit->addAction(icon, QLineEdit::LeadingPosition);
    if (trailing) {
        trailing->setParent(edit);
        new TrailingPlacer(edit, trailing);
        trailing->show();
    }
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

}  // namespace zm
