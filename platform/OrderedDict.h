#pragma once
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

// A dictionary that keeps its keys in the order they were first added. Setting a present key
// replaces its value in place; Key(0) is the oldest key still held. Meant for small maps.
template <typename K, typename V>
class OrderedDict {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    bool HasKey(const K& key) const { return find(key) != entries_.end(); }

    // 0-based; throws std::out_of_range past the end.
    const K& Key(int i) const
    {
        if (i < 0 || i >= Count()) throw std::out_of_range("dictionary index out of range");
        return entries_[static_cast<size_t>(i)].first;
    }
    // Throws std::out_of_range for a missing key.
    const V& Value(const K& key) const
    {
        auto it = find(key);
        if (it == entries_.end()) throw std::out_of_range("key not found in dictionary");
        return it->second;
    }
    void set(const K& key, V value)
    {
        auto it = find(key);
        if (it != entries_.end()) it->second = std::move(value);
        else entries_.emplace_back(key, std::move(value));
    }
    // False when the key was not there.
    bool Remove(const K& key)
    {
        auto it = find(key);
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }

private:
    auto find(const K& key) const
    {
        auto it = entries_.begin();
        while (it != entries_.end() && !(it->first == key)) ++it;
        return it;
    }
    auto find(const K& key)
    {
        auto it = entries_.begin();
        while (it != entries_.end() && !(it->first == key)) ++it;
        return it;
    }

    std::vector<std::pair<K, V>> entries_;
};

}
