#pragma once
// Gross (molecular) formulas as the teacher types them: reading "Ca(OH)₂" or
// "C2H5OH" into element counts, telling organic formulas apart, writing organic
// formulas in one canonical order, labelling lists of formulas and comparing a
// typed formula with a drawn structure.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zm {

// Element symbol -> number of atoms, in the order in which the symbols first
// appear in the formula.
class GrossCounts {
public:
    using Entry = std::pair<QString, qint64>;

    // Adds n atoms of the element; false when the sum does not fit in 64 bits.
    bool add(const QString& symbol, qint64 n);
    bool contains(const QString& symbol) const;
    // The count of the element, 0 when it is absent.
    qint64 value(const QString& symbol) const;

    bool isEmpty() const { return entries_.empty(); }
    int size() const { return int(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const GrossCounts&, const GrossCounts&) = default;

private:
    std::vector<Entry> entries_;
};

// The element counts of a gross formula (blanks ignored, subscript or plain
// digits, nested parentheses with multipliers), or none when the text is not a
// gross formula: a leading coefficient, charges, square brackets, unbalanced
// parentheses, no element at all, or a count beyond 64 bits.
std::optional<GrossCounts> parseGross(const QString& text);

// Whether the formula counts as organic: it holds carbon and hydrogen, is not
// carbonic acid written as "H₂CO₃", and any element outside C, H, O, N, S, P
// and the halogens comes with a "CH" written in it (salts such as CH₃COONa).
bool isOrganicFormula(const QString& text);

// The formula trimmed; an organic formula is rewritten as C, H and then the
// other elements in code-unit order, counts of 2 or more in subscript digits.
QString grossDisplay(const QString& text);

// Display labels for a list of formulas: the display form, except where two
// entries share a display form (isomers), which keep the text as written.
QStringList grossLabels(const QStringList& texts);

}  // namespace zm
