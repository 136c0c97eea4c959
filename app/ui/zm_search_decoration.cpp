/*
 * Dresses a line edit as a search field: a role property for the style, a hint, a leading icon
 * that follows the palette and an optional trailing widget. A placer object filters the events of
 * both widgets and sets the trailing widget's position and the text margin together, so typed text
 * does not run under it.
 */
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
        trailing->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        // ShowToParent and HideToParent report the element's own visibility, even while the field
        // itself is not on screen.
        if ((o == edit_ && (t == QEvent::Resize || t == QEvent::Show)) ||
            (o == trailing_ && (t == QEvent::ShowToParent || t == QEvent::HideToParent)))
            place();
        return false;
    }

private:
    void place() {
        // A hidden trailing element leaves the whole field to the text and
        // its hint.
        QMargins m = edit_->textMargins();
        if (trailing_->isHidden()) {
            m.setRight(0);
            edit_->setTextMargins(m);
            return;
        }
        // In a field of 300 by 40, a 24 by 24 element becomes 24 by 32 at x 268, y 4, and the
        // right margin becomes 28.
        const QSize s = trailing_->sizeHint().expandedTo(QSize(0, 32));
        const int h = std::min(s.height(), edit_->height());
        trailing_->setGeometry(edit_->width() - s.width() - 8, (edit_->height() - h) / 2, s.width(),
                               h);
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
    // The icon is the context object, so the connection ends when the field deletes it.
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, icon, recolour);
    edit->addAction(icon, QLineEdit::LeadingPosition);
    if (trailing) {
        trailing->setParent(edit);
        // Owned by the field through its QObject parent.
        new TrailingPlacer(edit, trailing);
        // Moving to a new parent hides a widget; this show makes the placer position it.
        trailing->show();
    }
    // Makes the style look at the field again now that the role property is set.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

}  // namespace zm
