#include "app/compose/formula_controller.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "app/reaction/auto_formatter.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/widgets/auto_formatter_attachment.h"

namespace zm {

FormulaController::FormulaController(std::function<bool()> superscript, QWidget* parent)
    : QLineEdit(parent) {
    AutoFormatterAttachment::attach(this, AutoFormatter(std::move(superscript)));
    connect(this, &QLineEdit::textChanged, this, [this] { restyle(); });
}

void FormulaController::inputMethodEvent(QInputMethodEvent* event) {
    if (!applying_) composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    if (!applying_) restyle();
}

void FormulaController::restyle() {
    std::vector<std::pair<int, int>> bold;
    if (!composing_) {
        auto it = kPlaceholder().globalMatch(text());
        while (it.hasNext()) {
            const auto m = it.next();
            bold.emplace_back(int(m.capturedStart()), int(m.capturedLength()));
        }
    }
    // The line edit may drop its formats with any change of text: set them
    // again whenever there are or were tokens.
    if (bold.empty() && bold_.empty()) return;
    bold_ = std::move(bold);
    // A line edit takes per-range formats only from an input-method event;
    // one without text changes nothing but the formats. Its ranges count
    // from the cursor.
    QList<QInputMethodEvent::Attribute> attributes;
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Black);
    const int cursor = cursorPosition();
    for (const auto& [start, length] : bold_)
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                       start - cursor, length, heavy));
    QInputMethodEvent event(QString(), attributes);
    applying_ = true;
    QLineEdit::inputMethodEvent(&event);
    applying_ = false;
}

}  // namespace zm
