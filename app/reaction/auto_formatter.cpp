/*
 * Rewrites typed characters one for one, choosing superscript, subscript or plain form from two
 * switches and the text in front. formatEditUpdate() finds the stretch just typed from the growth
 * in length and the cursor, and formatInsertion() decides its characters one after another. The
 * switches are called anew for each insertion, so a mode can change between two edits.
 */
#include "app/reaction/auto_formatter.h"

#include <utility>

namespace zm {

namespace {

constexpr char16_t kSuperscriptDigits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
constexpr QChar kSuperPlus(u'⁺');
constexpr QChar kSuperMinus(u'⁻');

bool isPlainDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

// Whether the text ends with a numbered placeholder name: Hal¹, Me³ and so on.
// A digit typed right after one is an atom count of the placeholder element.
bool endsWithNumberedPlaceholder(QStringView text) {
    if (text.isEmpty()) return false;
    const QChar last = text.back();
    if (last != u'¹' && last != u'²' && last != u'³') return false;
    const QStringView name = text.left(text.size() - 1);
    return name.endsWith(u"Hal") || name.endsWith(u"Me");
}

}  // namespace

QChar subscriptDigit(int value) {
    return QChar(char16_t(0x2080 + value));
}
// The value must be 0 to 9, as it indexes the table directly. A table is needed because ¹, ² and ³
// lie apart from the other superscript digits in Unicode.
QChar superscriptDigit(int value) {
    return QChar(kSuperscriptDigits[value]);
}
bool isSuperscriptDigit(QChar ch) {
    for (int i = 0; i < 10; ++i)
        if (ch == QChar(kSuperscriptDigits[i])) return true;
    return false;
}

AutoFormatter::AutoFormatter(Switch superscript, Switch subscript)
    : superscript_(std::move(superscript)), subscript_(std::move(subscript)) {}

QString AutoFormatter::formatInsertion(QStringView before, QStringView inserted) const {
    const bool super = superscript_ && superscript_();
    const bool forcedSub = subscript_ && subscript_();
    const bool afterPlaceholder = endsWithNumberedPlaceholder(before);

    QString out;
    out.reserve(inserted.size());
    QChar prev = before.isEmpty() ? QChar() : before.back();
    bool hasPrev = !before.isEmpty();
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        const QChar ch = inserted[i];
        QChar result = ch;
        // Superscript mode goes before the forced subscript, and both go before the rule that
        // looks at the preceding character.
        if (super) {
            if (isPlainDigit(ch))
                result = superscriptDigit(ch.unicode() - u'0');
            else if (ch == u'+')
                result = kSuperPlus;
            else if (ch == u'-')
                result = kSuperMinus;
        } else if (isPlainDigit(ch) && forcedSub) {
            result = subscriptDigit(ch.unicode() - u'0');
        } else if (isPlainDigit(ch) && hasPrev &&
                   ((afterPlaceholder && i == 0) || prev.isLetter() || prev == u')' ||
                    prev == u']' || isSubscriptDigit(prev))) {
            result = subscriptDigit(ch.unicode() - u'0');
        }
        out.append(result);
        // The rewritten character is carried on, so a run of digits stays together: in "H12" the 1
        // becomes ₁ and the 2 then follows a subscript. In "2H2" the first 2 has nothing before it
        // and stays plain.
        prev = result;
        hasPrev = true;
    }
    return out;
}

TextEditingValue AutoFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                 const TextEditingValue& newValue) const {
    const qsizetype d = newValue.text.size() - oldValue.text.size();
    const qsizetype e = newValue.selectionEnd;
    // Deletions and edits that keep the length pass unchanged. From "H" to "H2" with the cursor at
    // 2, d is 1 and the stretch starts at 1.
    if (d < 1 || e < d || e > newValue.text.size()) return newValue;

    const QStringView text(newValue.text);
    const QString formatted = formatInsertion(text.left(e - d), text.mid(e - d, d));
    TextEditingValue result = newValue;
    result.text.replace(e - d, d, formatted);
    return result;
}

}  // namespace zm
