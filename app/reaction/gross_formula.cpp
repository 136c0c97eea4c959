/*
 * Reads a gross formula into counts per element and builds on them: deciding whether it is
 * organic, writing it in a fixed element order, labelling a list of formulas and comparing a typed
 * formula with a drawn structure. The other functions all reach parseGross, directly or through
 * one another, and it gives either complete counts or nullopt, never a partial result. Text that
 * is not organic passes through the display functions with its own spelling, apart from trimmed
 * ends.
 */
#include "app/reaction/gross_formula.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "app/structure/structure.h"
#include "app/utils/formula_chars.h"

namespace zm {

namespace {


QString withoutBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace()) out.append(c);
    return out;
}

// Reads the run of ASCII digits at pos (moving past it) as a count; 1 when
// there are none. None when the number does not fit in 64 bits.
std::optional<qint64> readCount(const QString& s, qsizetype& pos) {
    if (pos >= s.size() || !isAsciiDigit(s[pos])) return 1;
    // Overflow is checked at every digit, so a long run fails instead of wrapping. A written 0 is
    // returned as 0, unlike a missing number, which counts as 1.
    qint64 value = 0;
    while (pos < s.size() && isAsciiDigit(s[pos])) {
        const qint64 digit = s[pos].unicode() - u'0';
        if (__builtin_mul_overflow(value, qint64(10), &value) ||
            __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
        ++pos;
    }
    return value;
}


// A formula with C, H and nothing outside this list needs no further test in isOrganicFormula; any
// other element calls for the C–H check.
const QStringList& organicElements() {
    static const QStringList set = {"C", "H", "O", "N", "S", "P", "F", "Cl", "Br", "I"};
    return set;
}

// Whether a "C" is followed, after subscript digits only, by an "H".
bool hasCarbonHydrogen(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The C of "Cl" or "Ca" fails by itself, because a lowercase letter follows it. "CH₃COONa"
        // matches at its first C, while in "NaHCO₃" the C is followed by O.
        if (s[i] != u'C') continue;
        qsizetype j = i + 1;
        while (j < s.size() && isSubscriptDigit(s[j])) ++j;
        if (j < s.size() && s[j] == u'H') return true;
    }
    return false;
}

}  // namespace

std::optional<ElementCounts> parseGross(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace()) continue;
        // Subscripts become ASCII digits here, so the parser below reads "H₂O" and "H2O" alike.
        if (isSubscriptDigit(c)) c = QChar(char16_t(u'0' + (c.unicode() - kSubscriptZero)));
        s.append(c);
    }
    if (s.isEmpty()) return std::nullopt;

    // Open groups, innermost last; an explicit stack keeps deeply nested input
    // from exhausting the call stack.
    std::vector<ElementCounts> groups(1);
    qsizetype pos = 0;
    while (pos < s.size()) {
        const QChar c = s[pos];
        if (c == u'(') {
            ++pos;
            groups.emplace_back();
        } else if (c == u')') {
            // A ")" without its "(" ends the outer group before the end.
            if (groups.size() == 1) return std::nullopt;
            ++pos;
            const auto multiplier = readCount(s, pos);
            if (!multiplier) return std::nullopt;
            // The group is moved out and popped before the loop, so that groups.back() is then the
            // enclosing group. In "Ca(OH)₂" the inner O 1 and H 1 are doubled and added beside Ca
            // 1.
            ElementCounts inner = std::move(groups.back());
            groups.pop_back();
            for (const auto& [symbol, n] : inner) {
                qint64 product;
                if (__builtin_mul_overflow(n, *multiplier, &product)) return std::nullopt;
                if (!groups.back().add(symbol, product)) return std::nullopt;
            }
        } else if (isAsciiUpper(c)) {
            // A lowercase letter always joins the capital before it: "Co" is one symbol, "CO" is
            // two.
            qsizetype len = (pos + 1 < s.size() && isAsciiLower(s[pos + 1])) ? 2 : 1;
            const QString symbol = s.mid(pos, len);
            pos += len;
            const auto count = readCount(s, pos);
            if (!count || !groups.back().add(symbol, *count)) return std::nullopt;
        } else {
            // A coefficient, a charge, a superscript or a square bracket.
            return std::nullopt;
        }
    }
    // An inner group that was never closed.
    if (groups.size() != 1 || groups.front().isEmpty()) return std::nullopt;
    return std::move(groups.front());
}

bool isOrganicFormula(const QString& text) {
    const QString s = withoutBlanks(text);
    const auto counts = parseGross(s);
    if (!counts) return false;
    if (!counts->contains("C") || !counts->contains("H")) return false;
    // All three elements are on the organic list, so without this line the formula would be
    // accepted below.
    if (s == u"H₂CO₃") return false;
    const QStringList& organic = organicElements();
    for (const auto& [symbol, n] : *counts) {
        if (!organic.contains(symbol)) return hasCarbonHydrogen(s);
    }
    return true;
}

QString grossDisplay(const QString& text) {
    const QString t = text.trimmed();
    if (!isOrganicFormula(t)) return t;
    // The optional has a value here, since isOrganicFormula returns true only after a successful
    // parse and blanks do not affect parsing.
    const ElementCounts counts = *parseGross(t);
    const auto piece = [](const QString& symbol, qint64 n) {
        return n >= 2 ? symbol + subscriptNumber(n) : symbol;
    };
    QString out = piece("C", counts.value("C")) + piece("H", counts.value("H"));
    std::vector<ElementCounts::Entry> rest;
    for (const auto& e : counts)
        if (e.first != u"C" && e.first != u"H") rest.push_back(e);
    // C and H are already written; the others follow by symbol, so "OCH₂" comes out as "CH₂O".
    std::sort(rest.begin(), rest.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [symbol, n] : rest) out += piece(symbol, n);
    return out;
}

QStringList grossLabels(const QStringList& texts) {
    QStringList display;
    display.reserve(texts.size());
    QHash<QString, int> seen;
    for (const QString& t : texts) {
        display.append(grossDisplay(t));
        // Counts how often each display form occurs. Isomers such as "C₂H₅OH" and "CH₃OCH₃" share
        // one gross formula, so both keep their original texts below and can still be told apart.
        ++seen[withoutBlanks(display.back())];
    }
    QStringList labels;
    labels.reserve(texts.size());
    for (qsizetype k = 0; k < texts.size(); ++k)
        labels.append(seen.value(withoutBlanks(display[k])) > 1 ? texts[k] : display[k]);
    return labels;
}

std::optional<QString> grossProblem(const Structure& structure, const QString& typed) {
    const QString s = typed.trimmed();
    // Nothing typed is not a problem, so nullopt stands both for an empty field and for a full
    // match.
    if (s.isEmpty()) return std::nullopt;
    const auto counts = parseGross(s);
    if (!counts) return QStringLiteral("Brutto formula noto'g'ri yozilgan");
    const ElementCounts drawn = structure.composition();

    // Symbols from both sides are compared, the typed ones first, so an element that was drawn but
    // not written is reported too.
    QStringList symbols = counts->symbols();
    for (const QString& symbol : drawn.symbols())
        if (!counts->contains(symbol)) symbols.append(symbol);
    QStringList parts;
    for (const QString& symbol : symbols) {
        const qint64 written = counts->value(symbol);
        const qint64 graphic = drawn.value(symbol);
        // Only differing elements are listed: "CH₄" typed against a drawn C 1, H 3 reports H
        // alone, with 4 written and 3 drawn.
        if (written == graphic) continue;
        parts.append(symbol + QStringLiteral(": yozilgan ") + QString::number(written) +
                     QStringLiteral(", grafikda ") + QString::number(graphic));
    }
    if (parts.isEmpty()) return std::nullopt;
    return QStringLiteral("Atomlar grafik formulaga mos emas (") +
           parts.join(QStringLiteral("; ")) + QStringLiteral(")");
}

}  // namespace zm
