/*
 * Finds placeholder tokens in texts with one shared pattern, converts between their superscript
 * digits and zero-based indices, and numbers bare atom labels.
 */
#include "app/structure/placeholder_marks.h"

#include <algorithm>

namespace zm {

namespace {

const QString kHal = QStringLiteral("Hal");
const QString kMe = QStringLiteral("Me");

}  // namespace

const QRegularExpression& kPlaceholder() {
    static const QRegularExpression pattern(QStringLiteral("(Hal|Me)([¹²³])?"));
    return pattern;
}

// A bare token leaves group 2 unmatched; its view is then empty and falls through to 0, like "¹".
int placeholderIndex(const QRegularExpressionMatch& token) {
    const QStringView digit = token.capturedView(2);
    if (digit == u"²") return 1;
    if (digit == u"³") return 2;
    return 0;
}

PlaceholderUse placeholdersIn(const QStringList& texts) {
    PlaceholderUse use{{kHal, {}}, {kMe, {}}};
    for (const QString& text : texts) {
        auto it = kPlaceholder().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch token = it.next();
            QList<int>& indices = token.capturedView(1) == kHal ? use[0].second : use[1].second;
            const int index = placeholderIndex(token);
            // Bare and "¹" share index 0, so "Me² Me Me¹" yields {1, 0} for Me.
            if (!indices.contains(index)) indices.append(index);
        }
    }
    return use;
}

QString placeholderText(const QString& kind, int index, bool numbered) {
    static const QString kDigits = QStringLiteral("¹²³");
    if (!numbered) return kind;
    // Clamping keeps the lookup inside the three digits: index 5 gives "³", -1 gives "¹".
    return kind + kDigits[std::clamp(index, 0, 2)];
}

Structure numberPlaceholder(const Structure& structure, const QString& name) {
    QList<Atom> atoms = structure.atoms();
    // With name "Hal", an atom "Hal¹" no longer matches, so repeating the call changes nothing.
    for (Atom& atom : atoms)
        if (atom.el == name) atom = atom.copyWith({.el = name + QStringLiteral("¹")});
    return structure.copyWith({.atoms = std::move(atoms)});
}

}  // namespace zm
