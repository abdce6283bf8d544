#pragma once

// How users of a chat are known to stand, as the recent actions' user menu learns it before it offers to lift a ban or
// to restrict: the members feature reads the service's answers into it (`restriction_reply` in group_hooks.h).

#include "worker/protocol/keys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The user whom that menu is about.
struct LogMenuUser {
    std::string id_text; ///< In decimal.
    std::string name;
    PeerKey peer_key = 0;
};

enum class LogUserState : uint8_t { unknown = 0, not_banned = 1, banned = 2 };

/// Whether users of the log's chat are known to be banned. Holds the last 32 users; the oldest entry makes room.
class LogUserStates {
public:
    static constexpr size_t capacity = 32;

    void set(std::string_view id_text, LogUserState state);
    LogUserState get(std::string_view id_text) const;
    void clear() { m_entries.clear(), m_next = 0; }

private:
    std::vector<std::pair<std::string, LogUserState>> m_entries;
    size_t m_next = 0;
};
