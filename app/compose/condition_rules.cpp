/*
 * Holds the pure text rules behind the condition pills, without widgets or state.
 * submitTemperature normalises and validates two inputs and joins a range with an en dash;
 * splitTemperature takes such a text apart again, so their formats must stay in step.
 */
#include "app/compose/condition_rules.h"

#include <QRegularExpression>
#include <algorithm>

namespace zm {

namespace {

const QRegularExpression& tempRe() {
    // Takes "-20" and "250.5", but not "12345" or "250.55".
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,4}([.]\\d)?$"));
    return re;
}

const QRegularExpression& tempRangeRe() {
    // Accepts a hyphen as well as the en dash; "-20--5" splits into -20 and -5.
    static const QRegularExpression re(
        QStringLiteral("^(-?\\d{1,4}(?:[.]\\d)?)[–-](-?\\d{1,4}(?:[.]\\d)?)$"));
    return re;
}

// Letters pass here; tempRe judges the form.
bool isAsciiNumber(const QString& text) {
    // \d would take other scripts' digits too; a temperature is written in ASCII.
    for (QChar ch : text)
        if (ch.isDigit() && (ch < QLatin1Char('0') || ch > QLatin1Char('9'))) return false;
    return true;
}

}  // namespace

std::pair<QString, QString> splitTemperature(const QString& stored) {
    const QString t = stored.trimmed();
    const auto m = tempRangeRe().match(t);
    if (m.hasMatch()) return {m.captured(1), m.captured(2)};
    return {stored, QString()};
}

TemperatureSubmit submitTemperature(const QString& first, const QString& second) {
    QString a = first.trimmed(), b = second.trimmed();
    // A decimal comma becomes a dot before validation: "36,6" is stored as "36.6".
    a.replace(QLatin1Char(','), QLatin1Char('.'));
    b.replace(QLatin1Char(','), QLatin1Char('.'));
    if (a.isEmpty()) return {std::nullopt, QStringLiteral("Haroratni raqam bilan yozing")};
    const auto valid = [](const QString& v) {
        return tempRe().match(v).hasMatch() && isAsciiNumber(v);
    };
    if (!valid(a) || (!b.isEmpty() && !valid(b)))
        return {std::nullopt, QStringLiteral("To'g'ri raqam yozing (masalan 250 yoki -20)")};
    if (b.isEmpty() || a == b) return {a, std::nullopt};
    const double x = a.toDouble(), y = b.toDouble();
    // Puts the lower value first: 400 and 200 give "200–400".
    const bool swap = y < x;
    return {(swap ? b : a) + QStringLiteral("–") + (swap ? a : b), std::nullopt};
}

int nextUnknownCount(int n) {
    // Values below 1 also lead to 1.
    return n < 4 ? std::max(1, n + 1) : 1;
}

QString unknownGlyph(int n) {
    if (n <= 1) return QStringLiteral("A");
    // Clamped at 4: 3 gives "A-C", 9 gives "A-D".
    return QStringLiteral("A-") + QChar(u'A' + std::min(n, 4) - 1);
}

QString marksLabel(const QStringList& marks) {
    if (marks.isEmpty()) return QStringLiteral("Belgi");
    QString label = QStringLiteral("Belgi: ") + marks.mid(0, 2).join(QStringLiteral(", "));
    // Five marks end in " +3".
    if (marks.size() > 2) label += QStringLiteral(" +") + QString::number(marks.size() - 2);
    return label;
}

}  // namespace zm
