#pragma once
// Numbers of atoms per element symbol, kept in the order in which the
// symbols were first added.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <limits>
#include <utility>

namespace zm {

class ElementCounts {
public:
    using Entry = std::pair<QString, qint64>;

    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    bool contains(const QString& symbol) const { return find(symbol) >= 0; }
    // The count of the symbol, 0 when absent.
    qint64 value(const QString& symbol) const {
        const qsizetype i = find(symbol);
        return i < 0 ? 0 : entries_[i].second;
    }
    // Adds n to the symbol's count; a new symbol goes to the end. Answers
    // false, changing nothing, when the sum would leave the 64-bit range.
    [[nodiscard]] bool add(const QString& symbol, qint64 n) {
        const qsizetype i = find(symbol);
        if (i < 0) {
            entries_.append({symbol, n});
            return true;
        }
        qint64 sum = 0;
        if (__builtin_add_overflow(entries_[i].second, n, &sum)) return false;
        entries_[i].second = sum;
        return true;
    }
    // Adds n, holding the count at the 64-bit limit instead of overflowing.
    void addSaturating(const QString& symbol, qint64 n) {
        if (add(symbol, n)) return;
        const qsizetype i = find(symbol);
        entries_[i].second =
            n > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    QStringList symbols() const {
        QStringList out;
        for (const auto& e : entries_) out.append(e.first);
        return out;
    }
    const QList<Entry>& entries() const { return entries_; }
    QList<Entry>::const_iterator begin() const { return entries_.begin(); }
    QList<Entry>::const_iterator end() const { return entries_.end(); }

    // Same symbols with the same counts, in any order.
    bool operator==(const ElementCounts& other) const {
        if (size() != other.size()) return false;
        for (const auto& [symbol, n] : entries_)
            if (!other.contains(symbol) || other.value(symbol) != n) return false;
        return true;
    }

private:
    qsizetype find(const QString& symbol) const {
        for (qsizetype i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == symbol) return i;
        return -1;
    }

    QList<Entry> entries_;
};

}  // namespace zm
