/*
 * Remembers ban states in a small ring: lookups scan it, and once it is full `set` overwrites its
 * slots in turn.
 */
#include "gui/session/member_standing.h"

#include <algorithm>

void LogUserStates::set(std::string_view id_text, LogUserState state) {
    const auto known = std::ranges::find(m_entries, id_text, [](const auto& entry) { return entry.first; });
    if (known != m_entries.end()) {
        known->second = state;
        return;
    }
    if (m_entries.size() < capacity) {
        m_entries.emplace_back(id_text, state);
        return;
    }
    // The 33rd user replaces slot 0, the 34th slot 1. Updating a known user does not renew its
    // place.
    m_entries[m_next] = {std::string(id_text), state};
    m_next = (m_next + 1) % capacity;
}

LogUserState LogUserStates::get(std::string_view id_text) const {
    const auto known = std::ranges::find(m_entries, id_text, [](const auto& entry) { return entry.first; });
    return known == m_entries.end() ? LogUserState::unknown : known->second;
}
