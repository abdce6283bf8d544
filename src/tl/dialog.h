#pragma once

// The rows of the chat list and of a forum's topic list, and chat folders.

#include "tl/peer.h"

struct TlDialog {
    /// The `folder_id` of a dialog that names no folder.
    static constexpr int32_t main_list = -1;

    PeerEntry peer; ///< PeerKind::none for the row of a folder or a community, which holds nothing else either
    int32_t top_message = 0;
    int32_t read_inbox_max_id = 0;
    int32_t read_outbox_max_id = 0;
    int32_t unread_count = 0;
    int32_t unread_mentions_count = 0;
    int32_t unread_reactions_count = 0;
    int32_t folder_id = main_list;
    int32_t mute_until = 0;
    int32_t draft_date = 0;
    std::string draft_text; ///< StyledText of at most 127 bytes
    int32_t ttl_period = 0;
    int32_t channel_pts = 0; ///< 0 or less when unknown
    bool is_pinned = false;
    bool unread_mark = false;
    bool view_forum_as_messages = false;
};

enum class TlDialogStep : int32_t {
    complete = 0,
    constructor = 1,
    peer = 2,
    counters = 3,
    notify_settings = 4,
    draft = 6,
    folder_and_period = 7,
    folder_form = 10,
};

/// Where the last tl_decode_dialog() of this thread stopped.
struct TlDialogProgress {
    TlDialogStep step = TlDialogStep::complete;
    uint32_t constructor = 0;
    uint32_t flags = 0;
};

struct FolderRecord {
    bool is_default = false;  ///< "all chats"; nothing else is set
    bool is_chatlist = false; ///< a shared list
    bool is_cut = false;      ///< a list or a text did not fit, so saving this record would lose some of the folder
    int32_t id = 0;
    uint32_t include_flags = 0; ///< the kinds of chats taken in and left out (tl_flag::dialog_filter)
    uint32_t extra_flags = 0;   ///< has_my_invites and title_noanimate, to be sent back unchanged
    bool has_color = false;
    int32_t color = 0;
    std::string title;                  ///< at most 63 bytes
    std::string emoticon;               ///< at most 15 bytes
    std::vector<InputPeerEntry> pinned; ///< at most 100, like the next two
    std::vector<InputPeerEntry> include;
    std::vector<InputPeerEntry> exclude;
};

struct ForumTopicRecord {
    // Bits of `flags`.
    static constexpr uint32_t is_mine = 1;
    static constexpr uint32_t is_closed = 2;
    static constexpr uint32_t is_pinned = 4;
    static constexpr uint32_t is_short = 8;
    static constexpr uint32_t is_hidden = 16;
    static constexpr uint32_t is_deleted = 32;

    int32_t id = 0;
    int32_t date = 0;
    uint32_t flags = 0;
    std::string title; ///< at most 127 bytes
    int32_t icon_color = 0;
    uint64_t icon_emoji_id = 0;
    int32_t top_message = 0;
    int32_t read_inbox_max_id = 0;
    int32_t read_outbox_max_id = 0;
    int32_t unread_count = 0;
    int32_t unread_mentions_count = 0;
    int32_t unread_reactions_count = 0;
    PeerEntry from_id; ///< its creator
    int32_t mute_until = 0;
    int32_t draft_date = 0;
    std::string draft_text; ///< StyledText of at most 127 bytes
};

TlDialog tl_decode_dialog(TlReader& reader);
TlDialogProgress tl_dialog_decode_progress();
FolderRecord tl_decode_dialog_filter(TlReader& reader);
ForumTopicRecord tl_decode_forum_topic(TlReader& reader);
