#pragma once

// Arguments and records of the commands that create and administer groups and channels. Texts are program text, and
// the numbers in a command's text are decimal, with blanks between them.

#include "worker/protocol/dialogs.h"

#include <array>

// Creating

enum class NewChatKind : int32_t { basic_group = 0, channel = 1, supergroup = 2 };

/// WCMD_INVITE_TO_CHANNEL reads only the last two.
struct CreateChatRequest {
    static constexpr size_t most_members = 200;

    FixedText<256> title{};
    FixedText<256> photo_path{};
    int32_t ttl = 0;
    NewChatKind kind = NewChatKind::basic_group;
    FixedText<1024> description{};
    DialogIndex channel = no_dialog;
    std::vector<DialogIndex> members{};
};

/// Any other step checks the username too.
/// `probe_public` checks a name that nobody holds, which tells whether the account may make one more chat public.
enum class ChannelSetupStep : int32_t {
    check_username = 1,
    probe_public = 2,
    set_username = 3,
    new_link = 4,
    primary_link = 5,
    /// The checks of "Group type", told apart from the new channel's.
    check_group_username = 6,
    probe_group_public = 7,
};

/// The b of WEVT_INVITE_RESTRICTED.
enum class InviteRefusal : int32_t { premium_would_allow_invite = 0x1, premium_required_for_pm = 0x2 };

// Members

enum class MemberListMode : int32_t { recent = 0, admins = 1, restricted = 2, removed = 3 };
/// Added to the mode: the first page of administrators begins with the service's anti-spam account.
inline constexpr int32_t members_with_antispam = 0x100;

/// The a of WCMD_CHAT_ACTION_CALLS that asks for the running group calls alone.
inline constexpr int32_t group_calls_only = -1;

// Settings

/// The first field of `ProfileAction::edit_chat`: for each setting one bit to change it, and those of its new state.
/// The text is "flags<TAB>title<TAB>description<TAB>username", followed by any of the three marked parts below.
enum class ChatEdit : uint32_t {
    title = 0x1,
    about = 0x2,
    forum = 0x4,
    forum_on = 0x8,
    forum_tabs = 0x10,
    username = 0x20,
    protection = 0x40,
    protection_on = 0x80,
    join_to_send = 0x100,
    join_to_send_on = 0x200,
    join_request = 0x400,
    join_request_on = 0x800,
    join_request_for_links = 0x1000,
    username_order = 0x2000,
    history = 0x4000,
    history_hidden = 0x8000,
    signatures = 0x10000,
    signatures_on = 0x20000,
    signature_profiles = 0x40000,
    discussion = 0x80000,
    autotranslation = 0x100000,
    autotranslation_on = 0x200000,
    message_price = 0x400000,
};

inline constexpr char username_order_mark = '\1'; ///< The usernames, one a line.
inline constexpr char discussion_mark = '\2';     ///< The other chat's id or 0, and 1 to uncover the group's history.
inline constexpr char message_price_mark = '\3';  ///< Stars; negative switches paid messages off.

// Invite links

/// The text is "admin list-admins expiry usage-limit needs-approval title-only<TAB>link<TAB>title".
enum class InviteLinkOp : int32_t {
    list = 0,
    create = 1,
    edit = 2,
    revoke = 3, ///< With an expiry and no link, the permanent link is replaced.
    delete_revoked = 4,
    delete_all_revoked = 5,
    approve_request = 6, ///< These two have a user id in place of the title.
    decline_request = 7,
};

struct InviteLinkList {
    static constexpr size_t most_links = 100;
    static constexpr size_t most_joiners = 3;
    static constexpr size_t most_admins = 50;

    struct Admin {
        FixedText<24> id_text;
        PeerKey peer_key = 0;
        FixedText<96> name;
        int32_t link_count = 0;
        bool is_bot = false;
    };

    DialogIndex dialog = no_dialog;
    FixedText<24> admin_id_text; ///< Whose links these are; empty for the account's own.
    int32_t active_total = 0;
    int32_t revoked_total = 0;
    InviteLinkRow permanent;
    int32_t joined_total = 0; ///< Through the permanent link, like the recent joiners.
    std::vector<PeerKey> recent_joiners;
    std::vector<InviteLinkRow> links;
    std::vector<InviteLinkRow> revoked;
    InviteLinkRow created; ///< By this command.
    std::vector<Admin> admins;
};

// Usernames and discussion groups

enum class UsernameOp : int32_t {
    list = 0,
    toggle = 1, ///< "active<TAB>username<TAB>all usernames in their order, one a line". Answered as `list`.
    public_channels = 2,
    revoke = 3, ///< The text is the id of one of those channels.
};

struct UsernameList {
    static constexpr size_t most_usernames = 16;
    static constexpr size_t most_channels = 32;

    struct Username {
        FixedText<40> name;
        bool editable = false;
        bool active = false;
    };

    struct Channel {
        FixedText<24> id_text;
        PeerKey peer_key = 0;
        FixedText<96> title;
        FixedText<40> username;
        bool supergroup = false;
    };

    DialogIndex dialog = no_dialog;
    std::vector<Username> usernames;
    int32_t public_limit = 0;
    int32_t premium_public_limit = 0;
    std::vector<Channel> channels;
};

enum class DiscussionOp : int32_t { candidates = 0, describe = 1, convert = 2 };

// Communities

enum class CommunityOp : int32_t {
    list = 0,
    add = 1, ///< "community-id visible"
    remove = 2,
    create = 3, ///< "hidden<TAB>picture file<TAB>title"
};

struct CommunityList {
    static constexpr size_t most_entries = 32;

    struct Entry {
        PeerKey peer_key = 0;
        bool can_manage = false;
        FixedText<24> id_text;
        FixedText<96> title;
    };

    std::vector<Entry> entries;
};

// Looks and boosts

/// The b of WEVT_CHANNEL_LOOK_DONE.
enum class LookOutcome : int32_t {
    finished = 0,
    stopped = 1,
    partial = 2, ///< An error in the text; or rc 1 when the profile colour was accepted.
};

/// In place of a colour in WCMD_CHANNEL_APPEARANCE.
inline constexpr int32_t no_channel_color = 255;

/// The rc of WEVT_STICKERS_SET when the group's level is too low.
inline constexpr int32_t boost_level_too_low = -1;

/// Why the worker posts a ChannelBoostInfo unasked. Other values are the b of WCMD_CHANNEL_COLOR_SET.
/// Why a channel's boost status is asked for; the answer brings it back. `autotranslation` asks for the level that
/// automatic translation takes.
enum class BoostPurpose : int32_t { autotranslation = 1, color = 2, emoji_status = 4, applied = 5, emoji_stickers = 6 };

struct ChannelBoostInfo {
    static constexpr size_t feature_count = 13;

    DialogIndex dialog = no_dialog;
    BoostPurpose purpose{};
    int32_t needed = 0; ///< The level that it takes, or the number of slots applied.
    int32_t level = 0;
    int32_t level_start = 0; ///< In boosts, like the next two.
    int32_t boosts = 0;
    int32_t next_level = 0;
    int32_t chat_themes = -1;                          ///< How many the service offers; -1 when unknown.
    std::array<uint8_t, feature_count> level_minima{}; ///< By BoostFeature.
    FixedText<96> boost_link{};
    int32_t slots = 0; ///< Of the account, spent on this chat.
    int32_t boosts_per_gift = 0;
    int32_t free_slots = -1; ///< Of the account, boosting nothing; only when boosting, else -1.
};

/// The account's slots that do not boost this chat yet, none of which is ready to be used.
struct BoostSlotList {
    static constexpr size_t most_slots = 64;

    enum class State : int32_t { all_here = 1, no_slots = 2, listed = 3 };

    struct Slot {
        int32_t number = 0;
        UnixTime expires = 0;
        UnixTime cooldown_end = 0;
        bool occupied = false; ///< By the chat that the rest describes.
        bool is_group = false;
        PeerKey peer_key = 0;
        FixedText<64> name;
    };

    DialogIndex dialog = no_dialog;
    State state = State::no_slots;
    int32_t boosts_per_gift = 0;
    std::vector<Slot> slots;
};
