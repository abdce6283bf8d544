#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

/// A cache of a few dozen values that drops the one used least recently. Keys need only `==`.
template <typename Key, typename Value>
class LruCache {
public:
    explicit LruCache(size_t capacity) : m_capacity(capacity) {}

    /// Counts as a use. The result is valid until the next `insert` or `clear`.
    Value* find(const Key& key) {
        for (Entry& entry : m_entries) {
            if (entry.key == key) {
                entry.last_use = ++m_clock;
                return &entry.value;
            }
        }
        return nullptr;
    }

    /// Adds a key that is not in the cache.
    Value& insert(Key key, Value value) {
        Entry entry{std::move(key), std::move(value), ++m_clock};
        if (m_entries.size() < m_capacity)
            return m_entries.emplace_back(std::move(entry)).value;
        const auto by_last_use = [](const Entry& a, const Entry& b) { return a.last_use < b.last_use; };
        Entry& oldest = *std::min_element(m_entries.begin(), m_entries.end(), by_last_use);
        oldest = std::move(entry);
        return oldest.value;
    }

    /// The key's value, made by `make()` when it is not in the cache.
    template <typename Make>
    Value& get(const Key& key, Make make) {
        Value* found = find(key);
        return found ? *found : insert(key, make());
    }

    void clear() { m_entries.clear(); }

    /// The least recently used first.
    std::vector<Key> keys() const {
        std::vector<const Entry*> by_use;
        for (const Entry& entry : m_entries)
            by_use.push_back(&entry);
        std::sort(by_use.begin(), by_use.end(),
                  [](const Entry* a, const Entry* b) { return a->last_use < b->last_use; });
        std::vector<Key> keys;
        for (const Entry* entry : by_use)
            keys.push_back(entry->key);
        return keys;
    }

private:
    struct Entry {
        Key key;
        Value value;
        uint64_t last_use;
    };

    size_t m_capacity;
    uint64_t m_clock = 0;
    std::vector<Entry> m_entries;
};
