#pragma once

#include "tl/message_record.h"

/// What the chat list keeps of a dialog's top message. The fields are those of `TlMessage`.
struct MessageSummary {
    static constexpr size_t text_start_size = 127;
    static constexpr size_t fwd_name_size = 31;

    PeerEntry peer;
    PeerEntry from;
    int32_t id = 0;
    uint32_t date = 0;
    bool has_from = false;
    bool out = false;
    std::string text_start;
    int32_t reply_to_id = 0;
    int32_t topic_id = 0;

    bool has_media = false;
    TlMediaKind media_kind = TlMediaKind::none;
    std::string media_title;
    bool is_sticker = false;
    std::string sticker_emoji;

    bool has_thumb = false;
    bool picture_is_document = false;
    std::string thumb_type;
    int32_t dc_id = 0;
    uint64_t file_id = 0;
    uint64_t access_hash = 0;
    Bytes file_ref;

    bool is_service = false;
    TlActionKind action_kind = TlActionKind::none;
    TlActionSubKind action_subkind = TlActionSubKind::none;
    uint32_t action_flags = 0;
    int32_t action_peer_count = 0; ///< May exceed the ids that are kept.
    std::array<uint64_t, TlMessage::max_action_peers> action_ids{};
    std::array<PeerKind, TlMessage::max_action_peers> action_peer_kinds{};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int64_t amount1 = 0;
    int64_t amount2 = 0;
    int64_t amount3 = 0;
    std::string currency1;
    std::string currency2;

    bool has_fwd = false;
    bool fwd_imported = false;
    bool fwd_has_saved_from = false;
    PeerEntry fwd_from;
    std::string fwd_from_name;

    bool has_story_peer = false;
    bool is_story_reply = false;
    PeerEntry story_peer;
};

MessageSummary rpc_message_summary(const TlMessage& message);
/// As much of the message as the summary has kept.
TlMessage rpc_message_from_summary(const MessageSummary& summary);
