#pragma once

#include "base/boxed.h"
#include "worker/protocol/keyboard.h"
#include "worker/protocol/poll.h"

#include <memory>
#include <optional>

enum class MessageFlag : uint16_t {
    outgoing = 0x1,  ///< Shown as the account's own.
    has_media = 0x2, ///< Any media; one that nothing else draws becomes a file row.
    service = 0x4,
    edited = 0x8,
    has_picture = 0x10, ///< A photo, a map, or the still of a video.
    sticker = 0x20,
    link_preview = 0x40,  ///< `link`, `title` and `description` describe a web page.
    large_preview = 0x80, ///< That page's photo is shown large.
    voice = 0x100,
    poll = 0x200,
    pinned = 0x400,
    unread_mention = 0x800,
    playable = 0x1000, ///< A video, a GIF or a round video.
    gif = 0x2000,
    round_video = 0x4000,
    can_list_reactions = 0x8000, ///< Who reacted can be asked.
};

/// The shared-media lists that a message belongs to; bit i is MediaTab i.
enum class SharedMediaFlag : uint8_t {
    photo = 0x1,
    video = 0x2,
    file = 0x4,
    music = 0x8,
    link = 0x10,
    voice = 0x20,
    gif = 0x40,
    poll = 0x80,
};

/// How a message and its media are presented.
enum class ExtraFlag : uint8_t {
    imported = 0x1,         ///< Forwarded from another app.
    hidden_forward = 0x2,   ///< Forwarded from a hidden account, of which only the name is known.
    video_processing = 0x4, ///< Its publishing date is an estimate.
    has_language = 0x8,     ///< The text has letters and can be translated; see `language`.
    no_forwards = 0x10,
    centred = 0x20,       ///< Set by the GUI: in the middle of the view, without a meta line.
    caption_above = 0x40, ///< Inverted media: the text comes first.
    music = 0x80,         ///< Playable inside the view.
};

/// What a post offers beyond its content.
enum class ThreadFlag : uint8_t {
    has_comments = 0x1,    ///< A channel post with a comments bar.
    leads_to_thread = 0x2, ///< In the service's replies chat: leads to its place in the discussion group.
    thread_root = 0x4,     ///< One of the messages that start the thread being shown.
    thread_header = 0x8,   ///< The service line between those and the comments.
    go_to_original = 0x10, ///< The first kind of side button: opens the forwarded post.
    share = 0x20,          ///< The second kind of side button.
};

/// Media with a look of its own.
enum class SpecialKind : uint8_t {
    none = 0,
    place = 1, ///< A map picture that stands for `link`.
    live_location = 2,
    contact = 3,
    dice = 4,
};

enum class ContactFlag : uint8_t { can_message = 0x1, can_add = 0x2 };
enum class DownloadState : uint8_t { none = 0, downloading = 1, complete = 2 };
enum class PlaybackState : uint8_t { stopped = 0, playing = 1, paused = 2 };
/// Of an outgoing message that the outbox still holds: shown with a clock, or as failed with Retry and Delete.
enum class SendState : uint8_t { sent = 0, sending = 1, failed = 2 };

/// The sign before a preview that says where a message came from.
enum class HeaderMode : uint8_t { plain = 0, forwarded = 1, story_reply = 2 };

/// How a sender tag is drawn: as plain text or as a coloured pill.
enum class SenderTagKind : uint8_t { plain = 0, admin = 1, owner = 2 };

/// The role of an admin-log entry in a run of deletions that can be folded (its service kind).
enum class AdminLogKind : uint8_t {
    plain = 0,
    deletion = 1,        ///< The administrator's line.
    deleted_message = 2, ///< The copy of what was deleted.
    summary = 3,         ///< Made by the GUI; carries the "tg://altoggle" link.
};

/// What WEVT_MSG_COUNTERS changes.
enum class CounterChange : int32_t {
    replies = 0x1,
    read_id = 0x2,
    max_id = 0x4,
    repliers = 0x8,
    add_replies = 0x10, ///< `replies` is added to the count instead of replacing it.
};

/// A styled or linked span of a message's text, in bytes.
struct ChatMsgEntity {
    uint16_t offset = 0;
    uint16_t length = 0;
    EntityKind kind = EntityKind::none;
    /// The entity's string: a text link's address, "tg://user?id=N" for a mention by name, "time:flags" for a date, a
    /// custom emoji's PictureKey in hexadecimal. Empty for the other kinds.
    std::string target = {};
    /// The second string: the present name of a user mentioned by name, when it differs from the covered text.
    std::string display_name = {};

    size_t end() const { return size_t{offset} + length; }
    bool operator==(const ChatMsgEntity&) const = default;
};

struct ReactionEntry {
    FixedText<12> emoji;
    int32_t count = 0;
    bool chosen = false; ///< By the account.

    bool operator==(const ReactionEntry&) const = default;
};

/// One message as the GUI shows it. All texts are program text. It is a plain value that can be copied.
struct CVChatMsg {
    static constexpr size_t longest_text = 65520;
    static constexpr size_t most_entities = 255;
    static constexpr size_t most_reactions = 8;
    static constexpr size_t most_wave_samples = 100;
    static constexpr uint8_t loudest_wave_sample = 31;

    int32_t id = 0;
    UnixTime date = 0;
    PeerKey sender = 0; ///< For a sender known only by name, a hash of it; 0 without one.
    std::string name;   ///< The sender's.
    Flags<MessageFlag> flags;
    Flags<ExtraFlag> extra_flags;
    Flags<ThreadFlag> thread_flags;
    Flags<SharedMediaFlag> media_flags;

    std::string text;
    std::vector<ChatMsgEntity> entities; ///< They may overlap.
    uint8_t language = 0;                ///< The detected language's number; 0 when unknown.

    // The picture: a photo, a video's still, a sticker, a map, or the large photo of a link preview
    PictureKey pic_key = 0;
    uint16_t pic_w = 0;
    uint16_t pic_h = 0;
    PictureKey doc_thumb_key = 0; ///< The small picture of a file or of a link preview.
    FixedText<8> sticker_emoji;
    uint32_t album_key = 0; ///< The group id that the messages of an album share; 0 outside one.

    // The file
    FixedText<48> media_text; ///< The file name, or a word for the media such as "Photo".
    uint32_t media_size = 0;  ///< Bytes; the largest value stands for 4 GB and more.
    DocumentKey doc_key = 0;  ///< The file id.
    DownloadState doc_state = DownloadState::none;
    uint8_t doc_progress = 0;  ///< Percent, while downloading.
    uint16_t duration = 0;     ///< Seconds.
    std::vector<uint8_t> wave; ///< The waveform of a voice message.

    // The reply header
    int32_t reply_id = 0; ///< 0 when none is shown.
    PeerKey reply_sender = 0;
    FixedText<40> reply_name;
    FixedText<100> reply_text;
    bool reply_placeholder = false; ///< `reply_text` describes media or a deleted message instead of quoting.

    // A link preview, a place or a contact
    SpecialKind special_kind = SpecialKind::none;
    std::string link;        ///< The site's name, the map's address, or the contact's "tg://user?id=N".
    std::string title;       ///< The page's title, or the contact's name.
    std::string description; ///< The page's description, or the contact's phone number.
    uint8_t dice_value = 0;  ///< 1 to 6 for a thrown die.
    Flags<ContactFlag> contact_state;
    PeerKey contact_key = 0;

    std::vector<ReactionEntry> reactions;
    Boxed<PollBlock> poll; ///< On the heap, as few messages have one.
    std::optional<KeyboardBlock> keyboard;

    // Where it came from
    FixedText<40> fwd_name; ///< The original author; empty when no forward header is shown.
    HeaderMode fwd_mode = HeaderMode::plain;
    FixedText<48> author_label; ///< The sender prefix for the chat list's preview.
    FixedText<40> post_author;  ///< The signature of a channel post.

    // The meta line; a date is 0 when there is none
    UnixTime edit_date = 0;
    UnixTime fwd_date = 0; ///< Of the original of a forward.
    UnixTime fwd_saved_date = 0;
    UnixTime orig_date = 0; ///< The alternative date, shown instead of `date` in Saved Messages.
    int32_t views = -1;     ///< -1 when unknown.
    int32_t forwards = -1;  ///< The share count; -1 when unknown.
    uint32_t paid_stars = 0;

    // Comments
    int32_t replies = -1; ///< -1 without a counter.
    int32_t replies_max_id = 0;
    int32_t replies_read_id = 0;
    std::vector<PeerNameItem> repliers; ///< The recent commenters.

    // Entries of the admin log only
    uint32_t alog_seq = 0; ///< The event key, which the entries of one event share.
    int64_t alog_event_id = 0;
    PeerKey alog_actor = 0; ///< The user whom a service line names.
    AdminLogKind alog_flag = AdminLogKind::plain;
    bool alog_antispam = false; ///< The actor is the service's anti-spam account.
    FixedText<26> alog_user_id; ///< In decimal: a line's actor, or a message's sender.
    int32_t alog_msg_id = 0;

    // Left to the GUI
    PlaybackState playback_state = PlaybackState::stopped;
    uint32_t playback_position = 0; ///< Milliseconds.
    FixedText<40> sender_tag;       ///< Shown at the end of the name line.
    SenderTagKind sender_tag_kind = SenderTagKind::plain;
    bool skeleton = false;                  ///< The content is not loaded: bars stand in for the text.
    SendState send_state = SendState::sent; ///< Not `sent` only for the outbox's records, whose ids are below 0.
    bool unsaved = false;    ///< An outbox record that the disk could not take: it is lost if the program ends now.
    bool doc_waits = false;  ///< While downloading: the part it waits for is late, so it waits for the service.
    bool edit_waits = false; ///< Its text is that of an edit that the service has not answered yet.

    bool is_outgoing() const { return flags.has(MessageFlag::outgoing); }
    bool is_service() const { return flags.has(MessageFlag::service); }
};

/// A message with these values and nothing else. An over-long text is cut and entities are clipped to it; more than
/// `most_entities` are all dropped.
std::unique_ptr<CVChatMsg> wk_hist_chatmsg_new(int32_t id, UnixTime date, PeerKey sender, Flags<MessageFlag> flags,
                                               std::string_view name, std::string_view text,
                                               std::vector<ChatMsgEntity> entities);

std::unique_ptr<CVChatMsg> wk_hist_chatmsg_new_text(int32_t id, UnixTime date, PeerKey sender, Flags<MessageFlag> flags,
                                                    std::string_view name, std::string_view text);
