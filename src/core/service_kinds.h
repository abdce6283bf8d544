#pragma once

// The service's vocabulary that the decoders, the worker and the GUI all speak.

#include <cstdint>

enum class PeerKind : uint8_t {
    none = 0,
    user = 1,
    chat = 2,    ///< A basic group.
    channel = 3, ///< A broadcast channel or a supergroup.
};

enum class UserStatusKind : uint8_t {
    none = 0,    ///< Unknown, or "a long time ago".
    online = 1,  ///< The status time says until when.
    offline = 2, ///< The status time says since when.
    recently = 3,
    last_week = 4,
    last_month = 5,
    long_ago = 6,
};

/// What somebody is doing in a chat right now.
enum class ChatAction : uint8_t {
    none = 0,
    typing = 1,
    voice = 2,
    photo = 3,
    video = 4,
    file = 5,
    sticker = 6,
};

/// The style or meaning of a span of message text.
enum class EntityKind : uint8_t {
    none = 0,
    bold = 1,
    italic = 2,
    underline = 3,
    strike = 4,
    code = 5,
    pre = 6,
    spoiler = 7,
    url = 8,
    text_url = 9,
    email = 10,
    mention = 11,
    hashtag = 12,
    bot_command = 13,
    cashtag = 14,
    phone = 15,
    blockquote = 16,
    date = 17,
    custom_emoji = 18,
};

enum class TlMediaKind : uint8_t {
    none = 0,
    photo = 1,
    video = 2,
    gif = 3,
    voice = 4,
    round_video = 5,
    music = 6,
    file = 7,
    sticker = 8,
    location = 9,
    live_location = 10,
    contact = 11,
    dice = 12,
    web_page = 13,
    poll = 14,
    game = 15,
    invoice = 16,
    story = 17,
    giveaway = 18,
    giveaway_results = 19,
    paid_media = 20,
    todo_list = 21,
    video_stream = 22,
    other = 23,
    unsupported = 24,
};

enum class KeyboardKind : uint8_t {
    inline_buttons = 0, ///< Buttons under the message.
    reply = 1,          ///< Buttons in place of the input's keyboard.
    hide = 2,
    force_reply = 3,
};

/// The bits of an administrator's rights word.
enum class AdminRight : uint32_t {
    change_info = 1 << 0,
    post_messages = 1 << 1,
    edit_messages = 1 << 2,
    delete_messages = 1 << 3,
    ban_users = 1 << 4,
    invite_users = 1 << 5,
    pin_messages = 1 << 7,
    add_admins = 1 << 9,
    anonymous = 1 << 10,
    manage_call = 1 << 11,
    other = 1 << 12,
    manage_topics = 1 << 13,
    post_stories = 1 << 14,
    edit_stories = 1 << 15,
    delete_stories = 1 << 16,
    manage_direct_messages = 1 << 17,
    manage_ranks = 1 << 18,
    manage_community = 1 << 19,
    manage_welcome = 1 << 20,
};

/// The bits of a banned-rights word: a set bit forbids.
enum class BannedRight : uint32_t {
    view_messages = 1 << 0,
    send_messages = 1 << 1,
    send_media = 1 << 2,
    send_stickers = 1 << 3,
    send_gifs = 1 << 4,
    send_games = 1 << 5,
    send_inline = 1 << 6,
    embed_links = 1 << 7,
    send_polls = 1 << 8,
    change_info = 1 << 10,
    invite_users = 1 << 15,
    pin_messages = 1 << 17,
    manage_topics = 1 << 18,
    send_photos = 1 << 19,
    send_videos = 1 << 20,
    send_round_videos = 1 << 21,
    send_audios = 1 << 22,
    send_voices = 1 << 23,
    send_documents = 1 << 24,
    send_plain = 1 << 25,
    edit_rank = 1 << 26, ///< Setting one's own member tag.
    send_reactions = 1 << 27,
};

/// What a channel or group unlocks by being boosted.
enum class BoostFeature : uint8_t {
    channel_background_icon,
    channel_profile_icon,
    channel_emoji_status,
    channel_wallpaper,
    channel_custom_wallpaper,
    channel_no_sponsored,
    channel_autotranslation,
    group_transcription,
    group_emoji_stickers,
    group_profile_icon,
    group_emoji_status,
    group_wallpaper,
    group_custom_wallpaper,
};
