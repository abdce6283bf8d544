#pragma once

#include "tl/message_record.h"

inline constexpr std::string_view tl_paid_reaction_text = "⭐";

struct TlPeerReaction {
    PeerEntry peer;
    int32_t date = 0;
    std::string text;
};

enum class ChatReactionsKind : uint8_t { none = 0, all = 1, some = 2 };

/// The reactions that a chat allows.
struct TlChatReactions {
    ChatReactionsKind reactions_kind = ChatReactionsKind::none;
    bool reactions_allow_custom = false;    ///< with ChatReactionsKind::all
    int32_t reactions_count = 0;            ///< how many the service listed
    std::string reactions_text;             ///< the emoji, separated by blanks; below 400 bytes
    std::vector<uint64_t> custom_emoji_ids; ///< at most 16
};

/// A Reaction as text: its emoji, a star for a paid one, and empty for a custom emoji or one longer than `max_size`.
/// Nothing for reactionEmpty.
std::optional<std::string> tl_reaction_text(TlReader& reader, size_t max_size);
void tl_decode_message_reactions(TlReader& reader, TlMessage& message);
TlPeerReaction tl_decode_message_peer_reaction(TlReader& reader, size_t max_text_size);
ChatReactionsKind tl_chat_reactions_kind(uint32_t id);
TlChatReactions tl_decode_chat_reactions(TlReader& reader);
/// The first active emoji, of 1 to 23 bytes each, of a messages.availableReactions whose id has been read.
std::vector<std::string> tl_decode_available_reactions(TlReader& reader, size_t capacity);
