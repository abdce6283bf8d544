#pragma once

#include "tl/message_record.h"

/// What `peer_setting_value` and `peer_setting_flags` of an update describe.
enum class TlPeerSetting : uint8_t {
    none = 0,
    topic_pinned = 1,  ///< the topic, and 1 when it is pinned
    topic_order = 2,   ///< neither
    topic_changed = 3, ///< the topic, and the TlUpdate::topic_* bits
    topic_muted = 4,   ///< the topic, and until when
};

struct TlFolderPeer {
    PeerEntry peer;
    int32_t folder_id = 0;
};

/// One decoded Update. Each group of fields is valid when its first flag is set.
struct TlUpdate {
    // Bits of `peer_setting_flags` for TlPeerSetting::topic_changed.
    static constexpr int32_t topic_state_given = 1;
    static constexpr int32_t topic_closed = 2;
    static constexpr int32_t topic_look_changed = 4;

    bool has_message = false;
    bool is_edit = false;
    TlMessage message;

    // `message` holds only the peer, the id and what changed.
    bool reactions_changed = false;
    bool poll_changed = false;
    bool views_changed = false;

    bool has_pts = false;
    PeerEntry pts_peer; ///< a channel, or none for the common sequence
    int32_t pts = 0;
    int32_t pts_count = 0;

    bool has_deleted = false;
    bool deleted_in_channel = false;
    uint64_t channel_id = 0;
    std::vector<int32_t> deleted_ids; ///< all of them, which may be more than one event holds

    bool has_read_outbox = false;
    PeerEntry read_outbox_peer;
    int32_t read_outbox_max_id = 0;

    bool has_read_inbox = false;
    PeerEntry read_inbox_peer;
    int32_t read_inbox_max_id = 0;
    int32_t read_inbox_unread = 0;

    bool has_read_contents = false;
    PeerEntry read_contents_peer;           ///< a channel, or none
    std::vector<int32_t> read_contents_ids; ///< at most 32

    bool chat_changed = false;
    PeerKind changed_peer_kind = PeerKind::none;
    uint64_t changed_peer_id = 0;

    bool user_changed = false;
    uint64_t changed_user_id = 0;

    bool typing_valid = false;
    PeerKind typing_kind = PeerKind::none; ///< with the id: the chat that is typed in
    uint64_t typing_chat_id = 0;
    PeerEntry typing_from; ///< in groups and channels
    ChatAction typing_action = ChatAction::none;

    bool has_user_status = false;
    uint64_t status_user_id = 0;
    UserStatusKind status_kind = UserStatusKind::none;
    uint32_t status_time = 0;

    bool has_pinned_dialogs = false;
    bool pinned_order = false; ///< the peers are the whole new order
    bool pinned = false;       ///< else: whether the one peer was pinned or unpinned
    int32_t pinned_folder_id = 0;
    std::vector<PeerEntry> pinned_peers; ///< at most 10

    std::vector<TlFolderPeer> folder_peers; ///< chats that moved to another folder; at most 10

    bool has_unread_flag = false;
    PeerEntry unread_flag_peer;
    bool unread_flag = false;

    bool has_forum_view = false;
    PeerEntry forum_view_peer;
    bool forum_view_as_messages = false;

    bool has_pinned_messages = false;
    PeerEntry pinned_messages_peer;

    bool draft_for_chat = false; ///< of the chat itself, not of a thread
    int32_t draft_topic = 0;     ///< the forum topic whose own draft this is, else 0
    PeerEntry draft_peer;
    int32_t draft_date = 0;
    std::string draft_text; ///< StyledText of at most 4,095 bytes

    bool has_notify = false;
    PeerEntry notify_peer;
    int32_t notify_mute_until = 0;

    bool scheduled_changed = false;
    PeerEntry scheduled_peer;

    bool welcome_changed = false;
    PeerEntry welcome_peer;

    bool has_blocked = false;
    PeerEntry blocked_peer;
    bool blocked = false;

    bool aux_present = false; ///< a discussion thread was read
    int32_t aux_variant = 0;  ///< 0 incoming, 1 outgoing messages
    uint64_t aux_id = 0;      ///< the discussion group
    int32_t aux_value1 = 0;   ///< the thread's top message
    int32_t aux_value2 = 0;   ///< read up to this message
    uint64_t aux_id2 = 0;     ///< the channel that is discussed, when given
    int32_t aux_value3 = 0;   ///< and its post

    bool has_peer_setting = false;
    TlPeerSetting peer_setting_kind = TlPeerSetting::none;
    PeerEntry peer_setting_peer;
    int32_t peer_setting_value = 0;
    int32_t peer_setting_flags = 0;

    bool has_stars_balance = false;
    bool stars_is_ton = false;
    int64_t stars_balance = 0;

    bool has_history_ttl = false;
    PeerEntry ttl_peer;
    int32_t ttl_period = 0;

    bool filters_changed = false;
    bool saved_pinned_changed = false;
};

/// An update of the schema that the client has no use for is read over and leaves the record empty.
TlUpdate tl_decode_update(TlReader& reader);
/// Whether the update changes anything besides pts.
bool tl_update_has_content(const TlUpdate& update);
