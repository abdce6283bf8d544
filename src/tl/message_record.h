#pragma once

// The decoded form of a message. Texts are UTF-8, cut to the sizes given; what a message lacks is zero or empty.

#include "tl/peer.h"

struct TlEntity {
    int32_t offset = 0; ///< in UTF-16 code units of the whole text, like the length
    int32_t length = 0;
    EntityKind kind = EntityKind::none;
    /// The target of a text link, "tg://user?id=N" for a mention by name, "DATE:FLAGS" for a formatted date.
    std::string text{};

    bool operator==(const TlEntity&) const = default;
};

struct TlReactionCount {
    std::string text; ///< at most 15 bytes; empty for a custom emoji
    int32_t count = 0;
    bool chosen = false; ///< by the own account
};

/// The thread of replies or comments under a message.
struct RepliesInfo {
    bool present = false;
    bool comments = false;
    int32_t replies = 0;
    uint64_t channel_id = 0; ///< the discussion group
    int32_t max_id = 0;
    int32_t read_max_id = 0;
    std::vector<PeerEntry> recent_repliers; ///< at most 3
};

struct TlPollAnswer {
    std::string text; ///< at most 103 bytes
    Bytes option;     ///< at most 8 bytes
    bool chosen = false;
    bool correct = false;
    int32_t voters = 0;
    std::vector<PeerEntry> recent_voters; ///< at most 3
    PeerEntry added_by;                   ///< for an answer that a voter added
    int32_t added_date = 0;
};

struct TlPoll {
    static constexpr size_t max_answers = 10;

    bool decoded = false;     ///< the question and the answer texts are known, not only results
    bool has_results = false; ///< the answers have their voters
    bool min = false;         ///< the results do not say what the own account chose
    uint64_t poll_id = 0;
    uint64_t poll_hash = 0;
    /// Of tl_flag::poll: closed, public_voters, multiple_choice, quiz, open_answers, revoting_disabled and creator.
    uint32_t poll_flags = 0;
    int32_t total_voters = 0;             ///< -1 when the results do not give it
    std::vector<PeerEntry> recent_voters; ///< at most 3
    std::string question;                 ///< at most 255 bytes
    std::vector<TlPollAnswer> answers;
    /// A quiz's explanation, at most 800 bytes, which results carry once the own account has answered or the quiz is
    /// closed; empty otherwise.
    std::string solution;
};

enum class TlButtonKind : uint8_t {
    callback = 1,
    url = 2,
    url_auth = 3,
    web_view = 4,
    game = 5,
    buy = 6,
    switch_inline = 7,
    user_profile = 8, ///< the data is the user id, as 8 bytes in host order
    copy = 9,
    disabled = 10,
    text = 11,
    request_phone = 12,
    request_location = 13,
    request_poll = 14,
    request_peer = 15,
};

struct TlKeyboardButton {
    // Bits of `flags`.
    static constexpr uint8_t requires_password = 1;
    static constexpr uint8_t same_peer = 2;
    static constexpr uint8_t poll_kind_fixed = 4;
    static constexpr uint8_t poll_is_quiz = 8;

    TlButtonKind kind = TlButtonKind::text;
    uint8_t row = 0;
    uint8_t flags = 0;
    std::string text;
    std::string data; ///< callback bytes, an address, a query or a text to copy; may hold any byte
};

enum class TlActionKind : uint8_t {
    none = 0,
    chat_create = 1,
    channel_create = 2,
    edit_title = 3,
    edit_photo = 4,
    delete_photo = 5,
    add_user = 6,
    delete_user = 7,
    joined_by_link = 8,
    joined_by_request = 9,
    migrate = 10,
    pin_message = 11,
    history_clear = 12,
    screenshot_taken = 13,
    contact_sign_up = 14,
    custom = 15,
    game_score = 16,
    set_messages_ttl = 17,
    group_call = 18, ///< value1: the duration, or -1 while it lasts
    group_call_scheduled = 19,
    invite_to_group_call = 20,
    phone_call = 21, ///< value1: the duration; value2: a TlCallEnd; value3: 1 for video
    topic_create = 22,
    topic_edit = 23, ///< value1: a TlTopicChange
    boost_apply = 24,
    poll_append_answer = 25,
    poll_delete_answer = 26,
    bot_allowed = 27, ///< value1: a TlBotAllowedBy
    extended = 28,    ///< see TlActionSubKind
};

enum class TlCallEnd : int32_t { ended = 0, missed = 1, busy = 2 };
enum class TlTopicChange : int32_t { other = 0, closed = 1, reopened = 2, hidden = 3, unhidden = 4 };
enum class TlBotAllowedBy : int32_t { domain = 0, app = 1, attach_menu = 2, request = 3 };

enum class TlActionSubKind : uint8_t {
    none = 0,
    payment_sent_me = 1,
    payment_sent = 2,
    secure_values_sent_me = 3,
    secure_values_sent = 4,
    geo_proximity_reached = 5,
    set_chat_theme = 6,
    web_view_data_sent_me = 7,
    web_view_data_sent = 8,
    gift_premium = 9,
    suggest_profile_photo = 10,
    requested_peer = 11,
    set_chat_wallpaper = 12,
    gift_code = 13,
    giveaway_launch = 14,
    giveaway_results = 15,
    requested_peer_sent_me = 16,
    payment_refunded = 17,
    gift_stars = 18,
    prize_stars = 19,
    star_gift = 20,
    star_gift_unique = 21,
    paid_messages_refunded = 22,
    paid_messages_price = 23,
    conference_call = 24,
    todo_completions = 25,
    todo_append_tasks = 26,
    suggested_post_approval = 27,
    suggested_post_success = 28,
    suggested_post_refund = 29,
    gift_ton = 30,
    suggest_birthday = 31,
    gift_purchase_offer = 32,
    gift_purchase_offer_declined = 33,
    new_creator_pending = 34,
    change_creator = 35,
    no_forwards_toggle = 36,
    no_forwards_request = 37,
    managed_bot_created = 38,
    change_community = 39,
    joined_via_community = 40,
    wallet_transfer = 41,
    wallet_request = 42,
    reserved = 43,
    story_mention = 44,
};

struct TlMessage {
    static constexpr size_t max_text_size = 4095;
    static constexpr size_t max_title_size = 63;
    static constexpr size_t max_currency_size = 11;
    static constexpr size_t max_file_ref_size = 64;
    static constexpr size_t max_entities = 100;
    static constexpr size_t max_action_peers = 4;

    /// In `action_flags`: the price is in TON and stands in `amount1`.
    static constexpr uint32_t price_is_ton = 1u << 31;
    // The `action_flags` of a change to the protection against forwarding.
    static constexpr uint32_t was_protected = 1 << 0;
    static constexpr uint32_t is_protected = 1 << 1;
    static constexpr uint32_t request_expired = 1 << 8;
    /// In the `amount3` of a story.
    static constexpr int64_t story_is_deleted = 2;
    /// The `amount3` of paid media is the number of photos plus this for each video.
    static constexpr int64_t paid_video_unit = 65536;

    // Bits of `keyboard_flags`.
    static constexpr uint8_t keyboard_resize = 1;
    static constexpr uint8_t keyboard_single_use = 2;
    static constexpr uint8_t keyboard_selective = 4;
    static constexpr uint8_t keyboard_persistent = 8;

    int32_t id = 0;
    uint32_t date = 0;
    uint32_t flags = 0; ///< the first flags word as sent (tl_flag::message)
    bool out = false;
    bool post = false;
    bool noforwards = false;
    bool video_processing = false;
    bool has_from = false;
    PeerEntry from;
    PeerEntry peer;
    PeerEntry saved_peer; ///< the sub-chat within saved messages
    uint64_t via_bot_id = 0;
    uint64_t grouped_id = 0; ///< the album
    int64_t paid_stars = 0;
    std::string post_author; ///< at most 63 bytes
    bool edit_shown = false;
    uint32_t edit_date = 0; ///< only when shown
    bool has_views = false;
    bool has_forwards = false;
    int32_t views = 0;
    int32_t forwards = 0;

    // The text.
    std::string text;          ///< at most max_text_size bytes; tl_message_text() gives all of it
    uint32_t long_text_id = 0; ///< where the whole text is kept; 0 when `text` is all of it
    std::vector<TlEntity> entities;

    // Replies.
    int32_t reply_to_id = 0;
    int32_t reply_top_id = 0;
    int32_t topic_id = 0;
    bool reply_other_chat = false;
    bool is_story_reply = false;
    std::string quote; ///< at most 159 bytes
    RepliesInfo replies;

    // The origin of a forwarded message.
    bool has_fwd = false;
    bool fwd_imported = false;
    bool fwd_name_only = false;
    PeerEntry fwd_from;
    std::string fwd_from_name; ///< at most 63 bytes
    uint32_t fwd_date = 0;

    // The origin of a copy in saved messages.
    PeerEntry fwd_saved_peer;
    int32_t fwd_saved_msg_id = 0;
    uint32_t fwd_saved_date = 0;
    bool fwd_saved_out = false;
    bool fwd_has_saved_from = false;
    PeerEntry fwd_saved_from;
    std::string fwd_saved_from_name; ///< at most 63 bytes

    // A service action. What the numbered values mean depends on the kind (see action.cpp).
    bool is_service = false;
    TlActionKind action_kind = TlActionKind::none;
    TlActionSubKind action_subkind = TlActionSubKind::none;
    uint32_t action_flags = 0;
    int32_t action_peer_count = 0; ///< may exceed the ids that are kept
    std::array<uint64_t, max_action_peers> action_ids{};
    std::array<PeerKind, max_action_peers> action_peer_kinds{}; ///< PeerKind::none stands for a user
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int64_t amount1 = 0;
    int64_t amount2 = 0;
    int64_t amount3 = 0; ///< also the total of an invoice and the counts of paid media, giveaways and to-do lists
    std::string currency1;
    std::string currency2;

    // Media.
    bool has_media = false;
    TlMediaKind media_kind = TlMediaKind::none;
    std::string media_title; ///< one line: a file name, a song, a question, a dice emoji

    // The picture to show, and its small thumbnail. Size types have 1 to 3 characters.
    bool has_picture = false;
    bool has_thumb = false;
    bool picture_is_document = false;
    bool is_sticker = false;
    uint64_t file_id = 0;
    uint64_t access_hash = 0;
    int32_t dc_id = 0;
    Bytes file_ref;
    int32_t width = 0;
    int32_t height = 0;
    std::string size_type;
    std::string thumb_type;
    std::string sticker_emoji; ///< at most 15 bytes

    // The preview of a video or an animation.
    std::string large_thumb_type;
    int32_t media_width = 0;
    int32_t media_height = 0;

    // The file to download.
    bool has_document = false;
    uint64_t doc_id = 0;
    uint64_t doc_access_hash = 0;
    int32_t doc_dc_id = 0;
    Bytes doc_file_ref;
    std::string doc_file_name; ///< at most 63 bytes
    int64_t file_size = 0;
    int32_t duration = 0; ///< in seconds
    Bytes waveform;       ///< at most 100 samples of 0 to 31

    // The preview of a web page.
    bool has_web_page = false;
    bool web_large_media = false;
    std::string web_site;        ///< at most 39 bytes
    std::string web_title;       ///< at most 127 bytes
    std::string web_description; ///< at most 319 bytes

    // A location.
    bool has_geo = false;
    double geo_lat = 0;
    double geo_long = 0;
    uint64_t geo_access_hash = 0;
    int32_t live_period = 0;   ///< in seconds
    std::string venue_title;   ///< at most 63 bytes
    std::string venue_address; ///< at most 95 bytes

    // A contact.
    uint64_t contact_user_id = 0;
    std::string contact_phone;      ///< at most 23 bytes
    std::string contact_first_name; ///< at most 63 bytes, like the last name
    std::string contact_last_name;

    bool has_story_peer = false;
    PeerEntry story_peer; ///< the owner of a shared story
    int32_t dice_value = 0;
    bool has_poll = false;
    TlPoll poll;

    std::vector<TlReactionCount> reactions; ///< at most 8
    bool reactions_listable = false;        ///< the list of who reacted may be fetched

    // A bot's keyboard: at most 48 buttons, whose texts and data and the placeholder take at most 1,536 bytes.
    KeyboardKind keyboard_kind = KeyboardKind::inline_buttons;
    uint8_t keyboard_flags = 0;
    uint8_t keyboard_row = 0; ///< the number of rows
    std::vector<TlKeyboardButton> keyboard_buttons;
    std::string keyboard_placeholder;
};
