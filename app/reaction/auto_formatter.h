#pragma once
// Rewrites text as it is typed into a formula field: a digit after an element
// symbol, a closing parenthesis or bracket becomes a subscript (H2SO4 reads
// H₂SO₄), a digit at the start or after a blank stays a coefficient, and a
// superscript mode turns digits and signs into charges and placeholder indices.
//
// The rule is a pure function over two editing values (before and after an
// edit); FormulaFieldFormatter in app/widgets attaches it to a line edit.

#include <QString>
#include <QStringView>
#include <functional>

#include "app/utils/formula_chars.h"

namespace zm {

// The text of a field with its selection and input-method composing range, as
// the field holds them after (or before) one edit. A collapsed selection is the
// cursor. A composing range of -1, -1 means nothing is being composed.
struct TextEditingValue {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    int composingStart = -1;
    int composingEnd = -1;

    friend bool operator==(const TextEditingValue&, const TextEditingValue&) = default;
};

class AutoFormatter {
public:
    using Switch = std::function<bool()>;

    // `superscript` tells whether the superscript mode is on at the moment of an
    // edit; `subscript`, when given, whether every digit is forced to a subscript.
    explicit AutoFormatter(Switch superscript, Switch subscript = {});

    // The value to show after the field changed from `oldValue` to `newValue`.
    // Only the characters just inserted before the cursor are rewritten, each to
    // exactly one character, so length, selection and composing range stay.
    TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                      const TextEditingValue& newValue) const;

    // The inserted text rewritten as it would read after `before`, the text in
    // front of it. Same length as `inserted`.
    QString formatInsertion(QStringView before, QStringView inserted) const;

private:
    Switch superscript_;
    Switch subscript_;
};

// The character sets the formatter writes.
QChar subscriptDigit(int value);    // ₀ … ₉
QChar superscriptDigit(int value);  // ⁰ … ⁹
bool isSuperscriptDigit(QChar ch);

}  // namespace zm
