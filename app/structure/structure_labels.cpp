// Label tables, label parsing, implicit hydrogens and the gross formula of
// a structure.

#include "app/structure/structure_labels.h"

#include <algorithm>

#include "app/structure/structure.h"
#include "app/utils/formula_chars.h"

namespace zm {

namespace {


// One element token at pos: an upper-case letter, an optional lower-case
// letter and any run of subscript digits. Answers its end.
struct Token {
    qsizetype symbolEnd;
    qsizetype end;
};

// Matching is greedy, so "Cl" is one symbol while "CO" gives C first and O on the next call. A
// returned end is past pos, which lets callers loop on it without standing still. The end of the
// label and any character other than an upper-case letter give none.
std::optional<Token> tokenAt(const QString& label, qsizetype pos) {
    if (pos >= label.size() || !isAsciiUpper(label[pos])) return std::nullopt;
    qsizetype i = pos + 1;
    if (i < label.size() && isAsciiLower(label[i])) ++i;
    const qsizetype symbolEnd = i;
    while (i < label.size() && isSubscriptDigit(label[i])) ++i;
    return Token{symbolEnd, i};
}

ElementCounts countsOf(std::initializer_list<std::pair<const char*, qint64>> items) {
    ElementCounts counts;
    for (const auto& [symbol, n] : items) (void)counts.add(QString::fromUtf8(symbol), n);
    return counts;
}

// Hill order over the counts; with dropEmpty, symbols whose count is not
// above 0 are left out.
QString hillText(const ElementCounts& counts, bool dropEmpty) {
    QStringList symbols;
    for (const auto& [symbol, n] : counts)
        if (!dropEmpty || n > 0) symbols.append(symbol);
    // Hydrogen moves to the front only beside carbon. Without carbon it is sorted with the rest,
    // so one N and three H read "H₃N".
    const bool carbon = symbols.contains(QStringLiteral("C"));
    QStringList ordered;
    if (carbon) {
        ordered.append(QStringLiteral("C"));
        symbols.removeAll(QStringLiteral("C"));
        if (symbols.removeAll(QStringLiteral("H")) > 0) ordered.append(QStringLiteral("H"));
    }
    std::sort(symbols.begin(), symbols.end());  // code unit by code unit
    ordered.append(symbols);
    QString text;
    for (const auto& symbol : ordered) {
        text += symbol;
        const qint64 n = counts.value(symbol);
        // A count below 2 writes the bare symbol. Without dropEmpty, a symbol held with count 0
        // would therefore look the same as one with count 1.
        if (n >= 2) text += subscriptNumber(n);
    }
    return text;
}

}  // namespace

// This table also decides which symbols parseFormulaLabel accepts. Iron is not in it, so "FeCl₂"
// is no formula label and composition counts it under its own text.
const QList<std::pair<QString, int>>& kValence() {
    static const QList<std::pair<QString, int>> table{
        {"C", 4},  {"N", 3},  {"O", 2},  {"S", 2},  {"P", 3},  {"F", 1},
        {"Cl", 1}, {"Br", 1}, {"I", 1},  {"H", 1},  {"Li", 1}, {"Na", 1},
        {"K", 1},  {"Mg", 2}, {"Ca", 2}, {"Ba", 2}, {"Zn", 2}, {"Al", 3},
    };
    return table;
}

// The list is static, so pointers into it from groupOf stay valid. A group added here keeps its
// written label in the full style unless expandGroups also has a branch for it, as with "NO₂" now.
const QList<std::pair<QString, GroupDef>>& kGroups() {
    static const QList<std::pair<QString, GroupDef>> table{
        {"OH", {"HO", countsOf({{"O", 1}, {"H", 1}})}},
        {"NH₂", {"H₂N", countsOf({{"N", 1}, {"H", 2}})}},
        {"COOH", {"HOOC", countsOf({{"C", 1}, {"O", 2}, {"H", 1}})}},
        {"CHO", {"OHC", countsOf({{"C", 1}, {"H", 1}, {"O", 1}})}},
        {"NO₂", {"O₂N", countsOf({{"N", 1}, {"O", 2}})}},
        {"CH₃", {"H₃C", countsOf({{"C", 1}, {"H", 3}})}},
        {"C₂H₅", {"H₅C₂", countsOf({{"C", 2}, {"H", 5}})}},
        {"OCH₃", {"H₃CO", countsOf({{"O", 1}, {"C", 1}, {"H", 3}})}},
        {"SH", {"HS", countsOf({{"S", 1}, {"H", 1}})}},
        {"SO₃H", {"HO₃S", countsOf({{"S", 1}, {"O", 3}, {"H", 1}})}},
        {"CN", {"NC", countsOf({{"C", 1}, {"N", 1}})}},
        {"CF₃", {"F₃C", countsOf({{"C", 1}, {"F", 3}})}},
        {"CCl₃", {"Cl₃C", countsOf({{"C", 1}, {"Cl", 3}})}},
        {"C₆H₅", {"H₅C₆", countsOf({{"C", 6}, {"H", 5}})}},
        {"CH₂OH", {"HOH₂C", countsOf({{"C", 1}, {"H", 3}, {"O", 1}})}},
    };
    return table;
}

std::optional<int> valenceOf(const QString& symbol) {
    for (const auto& [s, v] : kValence())
        if (s == symbol) return v;
    return std::nullopt;
}

const GroupDef* groupOf(const QString& label) {
    // The loop must bind by reference, because the address of def is returned. A copy would leave
    // the caller with a dangling pointer.
    for (const auto& [l, def] : kGroups())
        if (l == label) return &def;
    return nullptr;
}

bool isGroup(const QString& label) {
    return groupOf(label) != nullptr;
}

bool isGroupLabel(const QString& label) {
    return isGroup(label) || parseFormulaLabel(label).has_value();
}

std::optional<ElementCounts> parseFormulaLabel(const QString& label) {
    // Without this check an empty label would skip the loop, reach the end with no tokens and be
    // answered as a formula with no counts.
    if (label.isEmpty()) return std::nullopt;
    ElementCounts counts;
    int tokens = 0;
    bool anyDigits = false;
    for (qsizetype pos = 0; pos < label.size();) {
        // Tokens must follow one another with nothing in between.
        const auto token = tokenAt(label, pos);
        if (!token) return std::nullopt;
        const QString symbol = label.mid(pos, token->symbolEnd - pos);
        if (!valenceOf(symbol)) return std::nullopt;
        // A symbol without digits counts once. With digits, n restarts at 0 and is built up in
        // base ten: "₁₂" goes 0, 1, 12.
        qint64 n = 1;
        if (token->end > token->symbolEnd) {
            anyDigits = true;
            n = 0;
            for (qsizetype i = token->symbolEnd; i < token->end; ++i) {
                // A digit run too long for 64 bits is no formula.
                if (__builtin_mul_overflow(n, 10, &n) ||
                    __builtin_add_overflow(n, label[i].unicode() - kSubscriptZero, &n))
                    return std::nullopt;
            }
        }
        if (!counts.add(symbol, n)) return std::nullopt;
        ++tokens;
        pos = token->end;
    }
    // A lone "Cl" is left to the element rules, which add implicit hydrogens. "O₂" passes because
    // of its digits, "CO" because it has two tokens.
    if (tokens == 1 && !anyDigits) return std::nullopt;
    return counts;
}

QString hillLabel(const ElementCounts& counts) {
    return hillText(counts, true);
}

QString reverseLabel(const QString& label) {
    QStringList tokens;
    for (qsizetype pos = 0; pos < label.size();) {
        // Whole tokens move, so symbols and their counts stay together: "CH₂Cl" becomes "ClH₂C". A
        // label without tokens gives an empty string.
        if (const auto token = tokenAt(label, pos)) {
            tokens.prepend(label.mid(pos, token->end - pos));
            pos = token->end;
        } else {
            ++pos;
        }
    }
    return tokens.join(QString());
}

int Structure::implicitH(const Atom& atom) const {
    // H is in the valence table with valence 1, so a lone H atom would otherwise gain a second
    // hydrogen. Group and formula labels already spell out their own hydrogens.
    if (atom.el == QLatin1String("H") || isGroupLabel(atom.el)) return 0;
    const auto valence = valenceOf(atom.el);
    if (!valence) return 0;
    // A carbon with bond orders adding up to 3 gets one hydrogen. A nitrogen with a sum of 4 would
    // give -1 and is held at 0.
    return std::max(0, *valence - orderSum(atom.id));
}

ElementCounts Structure::composition() const {
    ElementCounts counts;
    for (const auto& atom : atoms_) {
        // Named groups go first and bring fixed counts, with no implicit hydrogens added. For
        // C-C-OH the carbons add 3 and 2 hydrogens and the group one more, giving "C₂H₆O".
        if (const GroupDef* group = groupOf(atom.el)) {
            for (const auto& [symbol, n] : group->counts) counts.addSaturating(symbol, n);
            continue;
        }
        const auto parsed = valenceOf(atom.el) ? std::nullopt : parseFormulaLabel(atom.el);
        if (!parsed) {
            // Elements and unknown labels (a metal outside the table, a
            // placeholder) count under their own text.
            counts.addSaturating(atom.el, 1);
            const int h = implicitH(atom);
            if (h > 0) counts.addSaturating(QStringLiteral("H"), h);
        } else {
            for (const auto& [symbol, n] : *parsed) counts.addSaturating(symbol, n);
        }
    }
    return counts;
}

QString Structure::formula() const {
    const ElementCounts counts = composition();
    if (counts.isEmpty()) return QString();
    return hillText(counts, false);
}

}  // namespace zm
