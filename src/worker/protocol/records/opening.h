#pragma once

// Opening a chat: one that the list knows, a user's chat or profile by the user's id, a group or channel by its id,
// a username, an invite, and the chats, topics and discussions that hang off a chat.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/topics.h"

#include <string>

/// Finds the user and opens what `mode` asks for: the private chat or the profile. -> WEVT_OPEN_DIALOG.
struct OpenUser {
    static constexpr SeamBinding binding{WCMD_OPEN_USER};

    OpenUserMode mode = OpenUserMode::chat;
    std::string user; ///< The id; "0" for the account.

    static constexpr SeamFields fields{in_a(&OpenUser::mode), in_text(&OpenUser::user)};
};

/// Opens the chat of a username, without "@". -> WEVT_OPEN_DIALOG.
struct ResolveUsername {
    static constexpr SeamBinding binding{WCMD_RESOLVE_USERNAME};

    std::string username;

    static constexpr SeamFields fields{in_text(&ResolveUsername::username)};
};

/// Looks at an invite link's hash before joining. -> WEVT_INVITE_INFO or WEVT_OPEN_DIALOG.
struct CheckInvite {
    static constexpr SeamBinding binding{WCMD_CHECK_INVITE};

    std::string hash;

    static constexpr SeamFields fields{in_text(&CheckInvite::hash)};
};

/// Opens the chat behind a saved sub-chat. -> WEVT_OPEN_DIALOG.
struct OpenLinked {
    static constexpr SeamBinding binding{WCMD_OPEN_LINKED};

    DialogIndex subchat = no_dialog;

    static constexpr SeamFields fields{in_a(&OpenLinked::subchat)};
};

/// Opens a channel post's discussion, or the original of a forwarded post. -> WEVT_OPEN_THREAD.
struct ShowDiscussion {
    static constexpr SeamBinding binding{WCMD_DISCUSSION_MESSAGE};

    DialogIndex chat = no_dialog;
    int32_t post = 0;
    DiscussionMode mode = DiscussionMode::post_comments;
    int32_t comment = 0; ///< With `DiscussionMode::comment`: the comment to show.

    void write(WorkerMsg& command) const;
};

/// Finds and reads the first unread mention of a chat. -> WEVT_UNREAD_MENTIONS.
struct FindUnreadMention {
    static constexpr SeamBinding binding{WCMD_UNREAD_MENTIONS};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&FindUnreadMention::chat)};
};

/// Finds a group or channel by its id and opens its chat. -> WEVT_OPEN_DIALOG.
struct OpenChatById {
    static constexpr SeamBinding binding{WCMD_OPEN_CHAT_BY_ID};

    std::string chat_id; ///< In decimal.

    static constexpr SeamFields fields{in_long_text(&OpenChatById::chat_id)};
};

/// Opens a chat that the list knows. -> WEVT_OPEN_DIALOG.
struct OpenChat {
    static constexpr SeamBinding binding{WCMD_OPEN_CHAT};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&OpenChat::chat)};
};

/// Opens a channel's direct-messages chat. -> WEVT_OPEN_DIALOG.
struct OpenDirectMessages {
    static constexpr SeamBinding binding{WCMD_OPEN_DIRECT};

    DialogIndex channel = no_dialog;

    static constexpr SeamFields fields{in_a(&OpenDirectMessages::channel)};
};

/// Opens a channel's discussion group. -> WEVT_OPEN_DIALOG.
struct OpenDiscussion {
    static constexpr SeamBinding binding{WCMD_OPEN_DISCUSSION};

    DialogIndex channel = no_dialog;

    static constexpr SeamFields fields{in_a(&OpenDiscussion::channel)};
};
