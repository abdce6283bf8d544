#pragma once

#include "mtproto/dialog_entry.h"
#include "mtproto/message_summary.h"
#include "tl/chat.h"
#include "tl/user.h"

#include <functional>

struct KeyedById {
    using Key = uint64_t;
    using Hash = std::hash<uint64_t>;

    static Key of(const TlUser& user) { return user.id; }
};

/// A basic group and a channel may have the same id, so the kind is part of the key.
struct KeyedByPeer {
    using Key = PeerEntry;

    struct Hash {
        size_t operator()(const PeerEntry& peer) const { return peer.id; }
    };

    static Key of(const TlChat& chat) { return {chat.kind, chat.id}; }
    static Key of(const MessageSummary& summary) { return summary.peer; }

    /// Only main rows are found by their peer.
    static std::optional<Key> of(const DialogEntry& dialog) {
        return dialog.is_main_row() ? std::optional(dialog.peer) : std::nullopt;
    }
};
