#pragma once

// Arguments and records of the commands about whole chats.

#include "worker/protocol/chat_row.h"

/// `asked_again`: the page got no answer, and is asked for again once the service answers; it is still to come.
enum class DialogPageFlag : int32_t { last_page = 0x1, archive = 0x2, asked_again = 0x4 };

enum class DeleteChatMode : int32_t {
    for_me = 0,   ///< Leaves a group or channel.
    for_both = 1, ///< A private chat goes for the other side too.
    for_everyone = 2,
};

enum class OpenUserMode : int32_t {
    chat = 0,
    profile = 1,
    names = 2, ///< The answer's text is the first name, a tab and the last name.
    own_profile = 3,
};

/// Why WEVT_OPEN_DIALOG opens nothing.
enum class OpenFailure : int32_t {
    unusable = 210, ///< Not connected, or no such dialog or peer.
    unknown_chat = 211,
    no_discussion = 212,
    username_refused = 213,
    join_by_invite = 214,
};

enum class BlockChange : int32_t { blocked = 0x1, by_own_action = 0x2 };
enum class OwnChatMark : int32_t { plain = 0, inaccessible = 1, supergroup = 2 };
enum class CallFlag : int32_t { incoming = 0x1, missed = 0x2, video = 0x10, group_call = 0x20 };

enum class ProfileAction : int32_t {
    block = 1,
    unblock = 2,
    delete_contact = 3,
    edit_contact = 4,
    share_contact = 5,
    add_members = 6,
    report = 7,
    remove_member = 8,
    promote_member = 9,
    restrict_member = 10,
    edit_chat = 11,
    join = 12,
    answer_join_request = 13,
    set_reactions = 14,
    set_default_rights = 15,
    report_spam = 16,
    set_member_switch = 17,
    report_false_positive = 18,
    set_rank = 19,
    convert_to_gigagroup = 20,
};

/// The people written to most.
struct TopPeers {
    bool disabled = false;
    std::vector<DialogIndex> dialogs;
};

enum class InviteFlag : uint32_t {
    broadcast = 0x1,
    needs_approval = 0x2,
    from_join_attempt = 0x4,
    paid_with_form = 0x8,
    paid_without_form = 0x10,
};

/// What an invite link leads to.
struct InviteInfo {
    static constexpr PeerKey no_photo = 0x494E5600;
    static constexpr size_t most_samples = 4;

    struct Member {
        PeerKey peer_key = 0;
        FixedText<64> name;
    };

    Flags<InviteFlag> flags;
    Badge badge = Badge::none;
    int32_t participants = 0;
    PeerKey photo_key = no_photo; ///< Fetched like an avatar.
    std::vector<Member> samples;
    FixedText<256> title;
    FixedText<1024> about;
    FixedText<64> hash;
};

struct ChatPickEntry {
    DialogIndex dialog = no_dialog;
    PeerKey peer_key = 0;
    FixedText<24> id_text;
    FixedText<96> title;
    FixedText<40> username;
    bool basic_group = false;
    bool broadcast = false;
};

/// Candidates for a channel's discussion group.
struct ChatPickList {
    static constexpr size_t most_entries = 64;

    std::vector<ChatPickEntry> entries;
    bool history_hidden = false; ///< These two describe the entry of an answer about one chat.
    bool forum = false;
};

struct InviteLinkRow {
    enum class Flag : uint32_t { revoked = 0x1, permanent = 0x20, needs_approval = 0x40 };

    FixedText<128> link; ///< Empty in a row that is not there.
    FixedText<100> title;
    UnixTime date = 0;
    UnixTime start_date = 0;
    UnixTime expiry_date = 0;
    int32_t usage_limit = 0;
    int32_t usage = 0;    ///< People who joined.
    int32_t requests = 0; ///< People who wait for approval.
    Flags<Flag> flags;
};
