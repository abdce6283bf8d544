#pragma once

// Opening chats, users, topics and discussions that the GUI does not have in its list yet.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/topics.h"

#include <string>

/// Opens a user's private chat or profile, found by the user's id. -> WEVT_OPEN_DIALOG.
struct OpenUser {
    static constexpr SeamBinding binding{WCMD_OPEN_USER};

    OpenUserMode mode = OpenUserMode::chat;
    std::string user; ///< The id; "0" for the account.

    void write(WorkerMsg& command) const;
};

/// Opens the chat of a username, without "@". -> WEVT_OPEN_DIALOG.
struct ResolveUsername {
    static constexpr SeamBinding binding{WCMD_RESOLVE_USERNAME};

    std::string username;

    void write(WorkerMsg& command) const;
};

/// Looks at an invite link's hash before joining. -> WEVT_INVITE_INFO or WEVT_OPEN_DIALOG.
struct CheckInvite {
    static constexpr SeamBinding binding{WCMD_CHECK_INVITE};

    std::string hash;

    void write(WorkerMsg& command) const;
};

/// Opens the chat behind a saved sub-chat. -> WEVT_OPEN_DIALOG.
struct OpenLinked {
    static constexpr SeamBinding binding{WCMD_OPEN_LINKED};

    DialogIndex subchat = no_dialog;

    void write(WorkerMsg& command) const;
};

/// Opens a channel's direct-messages chat. -> WEVT_OPEN_DIALOG.
struct OpenDirect {
    static constexpr SeamBinding binding{WCMD_OPEN_DIRECT};

    DialogIndex channel = no_dialog;

    void write(WorkerMsg& command) const;
};

/// Opens a topic of a forum as a thread of its own.
struct OpenTopic {
    static constexpr SeamBinding binding{WCMD_OPEN_TOPIC};

    DialogIndex forum = no_dialog;
    int32_t topic = 0;
    int32_t message = 0;     ///< A message to show in it; 0 for none.
    bool find_topic = false; ///< The topic is the one that holds `message`, which the worker looks up.

    void write(WorkerMsg& command) const;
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

    void write(WorkerMsg& command) const;
};
