#pragma once

#include "tl/dialog.h"

/// One row of the dialog table: what the service says of a chat, and what the worker adds. A sub-row (a forum topic,
/// a comment thread, a saved sub-chat) shares the peer of its main row.
struct DialogEntry : TlDialog {
    DialogEntry() = default;
    DialogEntry(const TlDialog& dialog) : TlDialog(dialog) {}

    bool is_main_row() const { return thread_id == 0; }

    bool hidden = false;          ///< Added by the worker, or found gone: the service's chat list does not confirm it.
    bool locally_changed = false; ///< Appended or moved between folders by the worker.
    bool channel_gap = false;     ///< The channel's updates are to be fetched again from `channel_pts`.

    // Where the row stood in the service's list when its page was loaded. The next page starts behind that.
    int32_t listed_top_message = 0;
    uint32_t listed_date = 0;

    int32_t thread_id = 0;       ///< Zero for a main row.
    int32_t topic_id = 0;        ///< Of a forum topic's row; 1 is the general topic.
    int32_t parent_index = 0;    ///< The main row that a sub-row was opened from.
    int32_t channel_post_id = 0; ///< The post that a comment thread belongs to.
    int32_t thread_value = 0;    ///< The replies of a comment thread or the messages of a saved sub-chat; else -1.
    PeerEntry saved_peer{};      ///< Of a saved sub-chat's row.
    bool not_a_member = false;   ///< The account is not in the comment thread's group, so the thread is polled.

    bool has_access_hash = false; ///< Rows added for discussion groups remember the group's hash.
    uint64_t access_hash = 0;
};
