#pragma once
// A small map that keeps its entries in insertion order, as the stored files
// list them: the first variant of a test is the first member of its "keys",
// and the order of its "titles" pairs pupils with Titul numbers. Lookups are
// linear, which suits the few dozen entries these maps hold.

#include <QList>
#include <utility>

namespace zm {

template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // Sets the value of key: in its place when the key is present, else at the end.
    void insert(const K& key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return;
        }
        entries_.append(Entry{key, std::move(value)});
    }
    // Appends a key known not to be present (the members of one JSON object).
    void append(K key, V value) { entries_.append(Entry{std::move(key), std::move(value)}); }

    const V* find(const K& key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    V* find(const K& key) {
        for (Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }
    // Removes the key; true when it was present.
    bool remove(const K& key) {
        return entries_.removeIf([&](const Entry& e) { return e.first == key; }) > 0;
    }
    void clear() { entries_.clear(); }
    void reserve(qsizetype n) { entries_.reserve(n); }

    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const Entry& first() const { return entries_.first(); }
    QList<K> keys() const {
        QList<K> out;
        out.reserve(entries_.size());
        for (const Entry& e : entries_) out.append(e.first);
        return out;
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        return a.entries_ == b.entries_;
    }

private:
    QList<Entry> entries_;
};

}  // namespace zm
