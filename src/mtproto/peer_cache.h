#pragma once

#include "mtproto/table_keys.h"

#include <vector>

/// At most `Capacity` records by key. Once it is full, new ones overwrite the slots in turn.
template <typename Record, typename Keys, size_t Capacity>
class RoundRobinCache {
public:
    RoundRobinCache() { m_slots.reserve(Capacity); }

    size_t size() const { return m_slots.size(); }
    auto begin() { return m_slots.begin(); }
    auto end() { return m_slots.end(); }
    auto begin() const { return m_slots.begin(); }
    auto end() const { return m_slots.end(); }

    Record* find(const typename Keys::Key& key) {
        for (Record& record : m_slots) {
            if (Keys::of(record) == key)
                return &record;
        }
        return nullptr;
    }

    const Record* find(const typename Keys::Key& key) const { return const_cast<RoundRobinCache*>(this)->find(key); }

    /// For a record whose key is not here yet.
    Record& append(const Record& record) {
        if (m_slots.size() < Capacity)
            return m_slots.emplace_back(record);
        return m_slots[m_overwritten++ % Capacity] = record;
    }

    /// Replaces the record with the same key, or appends.
    void put(const Record& record) {
        if (Record* stored = find(Keys::of(record)))
            *stored = record;
        else
            append(record);
    }

private:
    std::vector<Record> m_slots;
    size_t m_overwritten = 0;
};

/// The users and chats seen last, for the names and pictures of peers that the chat list did not bring.
struct PeerCache {
    RoundRobinCache<TlUser, KeyedById, 128> users;
    RoundRobinCache<TlChat, KeyedByPeer, 32> chats;
};
