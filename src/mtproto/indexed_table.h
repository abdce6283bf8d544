#pragma once

#include "base/verify.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <unordered_map>

/// Rows in the order in which they were appended, found by key in constant time. A reference to a row stays valid
/// until `clear`.
///
/// `Keys::of(row)` gives a row's key, or nothing for a row that is not to be found by one. It is asked when the row
/// is appended, so the fields behind it are set before and not changed after. Of rows with one key the first is found.
template <typename Row, typename Keys>
class IndexedTable {
public:
    using Key = typename Keys::Key;

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }

    /// For an index that comes from outside.
    bool has_index(int64_t index) const { return index >= 0 && static_cast<size_t>(index) < size(); }

    Row& operator[](size_t index) { return m_rows[checked(index)]; }
    const Row& operator[](size_t index) const { return m_rows[checked(index)]; }

    auto begin() { return m_rows.begin(); }
    auto end() { return m_rows.end(); }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

    std::optional<size_t> index_of(const Key& key) const {
        const auto found = m_index.find(key);
        return found == m_index.end() ? std::nullopt : std::optional(found->second);
    }

    Row* find(const Key& key) {
        const auto index = index_of(key);
        return index ? &m_rows[*index] : nullptr;
    }

    const Row* find(const Key& key) const {
        const auto index = index_of(key);
        return index ? &m_rows[*index] : nullptr;
    }

    Row& append(const Row& row) {
        if (const std::optional<Key> key = Keys::of(row))
            m_index.try_emplace(*key, size());
        return m_rows.emplace_back(row);
    }

    void clear() {
        m_rows.clear();
        m_index.clear();
    }

private:
    size_t checked(size_t index) const {
        VERIFY(index < size(), "The table has no such row");
        return index;
    }

    std::deque<Row> m_rows;
    std::unordered_map<Key, size_t, typename Keys::Hash> m_index;
};
