#pragma once

#include "worker/protocol/chat_message.h"

/// In a chat's row the rights are the account's; in a member's row the roles are that member's.
enum class RowFlag : uint32_t {
    last_outgoing = 0x1,
    last_has_media = 0x2,
    last_is_service = 0x4,
    bot = 0x8,
    broadcast = 0x10, ///< A channel, as opposed to a supergroup.
    pinned = 0x20,
    archived = 0x40,
    saved_messages = 0x80,     ///< The account's own chat.
    can_delete_others = 0x100, ///< May act on the messages of others.
    marked_unread = 0x200,
    can_pin = 0x400,
    self = 0x800, ///< The account itself, shown as a user.
    contact = 0x1000,
    blocked = 0x2000,
    creator = 0x4000,
    member_is_admin = 0x8000,
    can_invite = 0x10000,    ///< May add members.
    locked_choice = 0x20000, ///< Set by the GUI: a choice that cannot be changed.
    chosen = 0x40000,        ///< Set by the GUI in a list that picks.
    left = 0x80000,          ///< Not joined.
    admin = 0x100000,        ///< The account administers the chat, and so may manage it.
    can_ban = 0x200000,      ///< May restrict and remove members.
    can_add_admins = 0x400000,
    member_restricted = 0x800000,
    member_editable = 0x1000000, ///< An administrator whose rights the account may edit.
    can_post = 0x2000000,
    has_direct_messages = 0x4000000, ///< A channel with a linked direct-messages chat.
    direct_messages = 0x8000000,     ///< That chat, which shows its channel's title.
    can_send_polls = 0x10000000,
    command = 0x20000000,     ///< Made by the GUI: a bot command, whose text is in `preview`.
    thread_view = 0x40000000, ///< A comment thread, topic or saved sub-chat opened as a chat of its own.
    premium = 0x80000000,
};

enum class RowFlag2 : uint32_t {
    forum = 0x1,
    forum_as_messages = 0x2,
    can_manage_topics = 0x4,
    topic = 0x8,
    topic_closed = 0x10,
    topic_pinned = 0x20,
    topic_hidden = 0x40,
    topic_mine = 0x80, ///< Created by the account.
    topic_has_icon = 0x100,
    join_request = 0x200, ///< Joining needs approval.
    forum_tabs = 0x400,
    has_linked_chat = 0x800,    ///< A discussion group, or the channel of one.
    global_result = 0x1000,     ///< A public chat found by a search.
    premium_users_row = 0x2000, ///< Made by the GUI: stands for all Premium users.
    mini_apps_row = 0x4000,     ///< Made by the GUI: stands for all mini apps.
    plain_subtitle = 0x8000,    ///< Set by the GUI: the row has a second line of its own.
    can_change_info = 0x10000,  ///< For a user: can be written to free of charge.
    not_pickable = 0x20000,     ///< Set by the GUI: may not be chosen.
    auto_delete_row = 0x40000,  ///< Set by the GUI: shows the chat's auto-delete setting.
    gigagroup = 0x80000,        ///< A broadcast group.
    join_to_send = 0x100000,
    signatures = 0x200000,
    signature_profiles = 0x400000,
    in_community = 0x800000,
    saved_subchat = 0x1000000,
    my_notes = 0x2000000,      ///< The saved sub-chat of the account itself.
    author_hidden = 0x4000000, ///< The saved sub-chat of hidden authors.
    has_location = 0x8000000,
    deleted = 0x10000000,    ///< A deleted account.
    own_result = 0x20000000, ///< One of the account's own chats found by a search.
    draft_cut = 0x40000000,  ///< The draft is only the start of a longer one, which the service keeps.
    join_waits = 0x80000000, ///< Set by the GUI: a join asked for from the profile waits for its answer.
};

enum class Badge : uint8_t { none = 0, verified = 1, scam = 2, fake = 3 };

/// A warning outranks the verification.
constexpr Badge badge_for(bool verified, bool scam, bool fake) {
    if (scam)
        return Badge::scam;
    if (fake)
        return Badge::fake;
    return verified ? Badge::verified : Badge::none;
}

/// The kind of a bot, told by how its username ends.
enum class BotSuffix : uint8_t { none = 0, app = 1, agent = 2, ai = 3, game = 4, gay = 5 };

/// The first byte of each item in `ChatListRow::topic_previews`.
enum class TopicPreviewFlag : uint8_t { present = 0x1, unread = 0x2, general = 0x4 };
inline constexpr char topic_preview_separator = '\x1F';

inline constexpr int32_t general_topic_id = 1;

/// Added to the position of a row that is no dialog: a saved sub-chat's id, or the subject of WEVT_USER_STATUS.
inline constexpr int32_t saved_subchat_row_base = 0x40000000;
inline constexpr int32_t status_of_member = 0x40000000;

/// The largest message id and date: "everything is read", "muted for good".
inline constexpr int32_t all_messages_read = 0x7FFFFFFF;
inline constexpr UnixTime muted_forever = 0x7FFFFFFF;

/// A row of the chat list, or of a list of members, topics, sub-chats or search results. Texts are program text.
struct ChatListRow {
    int32_t id = 0; ///< The dialog index; in lists of members, the position.
    PeerKey peer_key = 0;
    PeerKind kind = PeerKind::none;
    Flags<RowFlag> flags;
    Flags<RowFlag2> flags2;
    Badge badge = Badge::none;

    FixedText<96> title;      ///< A chat's title or a user's display name.
    FixedText<48> short_name; ///< A user's first name, or a chat's title.
    FixedText<48> username;   ///< Without the "@"; empty for a private chat.
    FixedText<24> id_text;    ///< The peer's id in decimal.

    // The last message
    int32_t top_message_id = 0;
    UnixTime top_date = 0;
    HeaderMode header_mode = HeaderMode::plain; ///< Its origin sign.
    FixedText<48> sender;
    FixedText<128> preview; ///< Its text on one line.
    FixedText<48> media_summary;
    PictureKey thumbnail_key = 0;

    // The state of the dialog
    int32_t unread_count = 0; ///< For a forum with previews, the topics that have unread messages.
    int32_t unread_mentions = 0;
    int32_t read_outbox_max_id = 0; ///< The newest own message that the other side has read.
    UnixTime mute_until = 0;
    int32_t ttl = 0;      ///< The auto-delete period in seconds.
    FixedText<128> draft; ///< Only its start; WEVT_DRAFT brings a long one whole.
    UnixTime draft_date = 0;
    /// The newest message that waits in the outbox, newer than the last one; the GUI keeps it here.
    SendState waiting_state = SendState::sent;
    UnixTime waiting_date = 0;
    FixedText<128> waiting_preview;

    // Users
    UserStatusKind status_kind = UserStatusKind::none;
    UnixTime status_time = 0; ///< Online until, or last seen.
    FixedText<24> phone;      ///< Digits.
    BotSuffix bot_suffix = BotSuffix::none;
    uint32_t bot_users = 0; ///< Monthly active users.

    // Groups and channels
    int32_t member_count = -1;      ///< Members, subscribers, or a saved sub-chat's messages; -1 when unknown.
    Flags<AdminRight> admin_rights; ///< The account's (all for the creator), or an administrator's.
    Flags<BannedRight> default_banned_rights;
    Flags<BannedRight> own_banned_rights;
    uint16_t level = 0; ///< The boost level.
    bool autotranslation = false;
    bool no_forwards = false;   ///< Its content is protected.
    uint32_t message_price = 0; ///< Stars for one direct message to a channel.

    // Members
    FixedText<32> rank;                      ///< The member tag: a custom title.
    Flags<BannedRight> member_banned_rights; ///< Of a restricted member.
    UnixTime restricted_until = 0;
    FixedText<48> promoter; ///< Who promoted, restricted or invited the member.
    FixedText<24> promoter_id_text;
    UnixTime member_date = 0; ///< When that was, or when the member joined or asked to; the offset of paged lists.
    bool joined_via_folder = false;

    // Threads, topics and saved sub-chats
    DialogIndex parent_dialog = 0; ///< The chat that this one belongs to.
    int32_t thread_id = 0;         ///< A comment thread's root message, or an opened topic's id.
    int32_t channel_post_id = 0;   ///< The post that a comment thread belongs to.
    int32_t thread_value = 0;      ///< A comment thread's reply count; -1 when unknown.
    PeerKey subchat_peer_key = 0;
    DialogIndex subchat_dialog = 0; ///< The chat of a saved sub-chat's peer, or `no_dialog`.
    int32_t topic_id = 0;
    uint32_t topic_icon_color = 0; ///< 0xRRGGBB.
    PictureKey topic_icon_key = 0;
    uint8_t topic_state = 0;
    /// A forum's topic list. Each item is a byte of TopicPreviewFlag bits, the topic's id, perhaps "," and its icon's
    /// key in hexadecimal, then ":" and its title.
    FixedText<128> topic_previews;

    // Left to the GUI
    int32_t online_count = 0;
    int32_t common_chat_count = -1; ///< Groups in common with a user; -1 when unknown.
    FixedText<64> action_text;      ///< Who is typing.
    UnixTime action_expiry = 0;

    bool has(RowFlag flag) const { return flags.has(flag); }
    bool has(RowFlag2 flag) const { return flags2.has(flag); }
    bool is_user() const { return kind == PeerKind::user; }
    bool is_group() const { return kind == PeerKind::chat || (kind == PeerKind::channel && !has(RowFlag::broadcast)); }
    bool is_muted(UnixTime now) const { return static_cast<int32_t>(mute_until) > static_cast<int32_t>(now); }
};

inline std::unique_ptr<ChatListRow> worker_new_row() {
    return std::make_unique<ChatListRow>();
}

/// A page of search hits.
struct ChatRowList {
    static constexpr size_t most_rows = 32;

    std::vector<ChatListRow> rows;
    bool more = false; ///< A further page can be asked for.
    int32_t total = 0; ///< Of the whole search; on the first page only.
    std::string error; ///< The service's error, when it refused the search.
};

struct PeerSearchList {
    std::vector<ChatListRow> rows;
};
