#pragma once
// Character classes of formula text: ASCII letters and digits, and the
// subscript digits ₀–₉ that formulas are written with.

#include <QChar>
#include <QString>

namespace zm {

inline constexpr char16_t kSubscriptZero = u'\u2080';

inline bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
inline bool isAsciiUpper(QChar c) {
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}
inline bool isAsciiLower(QChar c) {
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
inline bool isSubscriptDigit(QChar c) {
    return c.unicode() >= kSubscriptZero && c.unicode() <= kSubscriptZero + 9;
}

// The ASCII digits of a text turned into subscript digits; the rest is kept.
inline QString subscriptDigits(QString text) {
    for (QChar& c : text)
        if (isAsciiDigit(c)) c = QChar(char16_t(kSubscriptZero + (c.unicode() - u'0')));
    return text;
}

// The text without its leading run of ASCII digits (a coefficient, or the
// number in front of a letter).
inline QString withoutLeadingDigits(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    return text.mid(i);
}

// The decimal digits of n as subscript digits.
inline QString subscriptNumber(qint64 n) {
    return subscriptDigits(QString::number(n));
}

}  // namespace zm
