#pragma once

// Compact lists of a chat's messages for side panels and pickers. Their texts are on one line.

#include "worker/protocol/chat_message.h"

enum class MediaTab : int32_t { photos, videos, files, music, links, voice, gifs, polls };
inline constexpr size_t media_tab_count = 8;

struct MediaListItem {
    int32_t id = 0;
    UnixTime date = 0;
    PictureKey thumbnail_key = 0; ///< Of a document.
    PictureKey photo_key = 0;
    int32_t size = 0;      ///< Bytes; -1 when it is too large to say.
    uint32_t duration = 0; ///< Seconds.
    TlMediaKind kind = TlMediaKind::none;
    FixedText<96> title; ///< A question, page title or file name; for voice and round videos, the sender.
    FixedText<96> text;  ///< A page's description, else the message's text.
    FixedText<96> link;  ///< The message's first link.
};

/// A page of shared media, newest first.
struct MediaList {
    static constexpr size_t most_items = 30;

    std::vector<MediaListItem> items;
    int32_t total = 0;
    int32_t last_id = 0; ///< The offset of the next page.
};

/// One photo or video for each day of a month that has any.
struct MediaCalendar {
    static constexpr size_t most_days = 31;

    struct Day {
        UnixTime date = 0;
        PictureKey thumbnail_key = 0;
    };

    std::vector<Day> days;
};

struct MessageDigest {
    int32_t id = 0;
    UnixTime date = 0;
    PictureKey thumbnail_key = 0;
    FixedText<96> text; ///< The text, else the poll's question, else a summary of the media.
};

struct PinnedMessage : MessageDigest {
    PeerKey sender = 0;
    FixedText<40> name;
};

/// A page of pinned messages, newest first.
struct SearchResultList {
    static constexpr size_t most_messages = 20;

    std::vector<PinnedMessage> messages;
    int32_t total = 0;
    int32_t last_id = 0; ///< The offset of the next page.
};

/// Narrows a search in one chat to the messages of one member.
struct DialogSearchSender {
    uint64_t user_id = 0;
};

/// A page of the hits of a search in one chat, newest first.
struct DialogSearchResult {
    static constexpr size_t most_ids = 50;

    std::vector<int32_t> ids;
    int32_t total = 0;
    std::string error; ///< The service's, when the search failed.
};

/// The schedule date that means "when the recipient comes online".
inline constexpr UnixTime send_when_online = 0x7FFFFFFE;

struct ScheduledList {
    static constexpr size_t most_messages = 100;

    /// By date, then id. One whose id is below 0 was written here and waits for the service to have it: the outbox's.
    std::vector<MessageDigest> messages;
    PeerKey own_key = 0;
    FixedText<40> own_name;
    /// Only the waiting ones, all of them: those that the service has stay as they were shown.
    bool waiting_only = false;
};

struct QuickReply : MessageDigest {
    bool plain = false;                 ///< Neither a sticker nor a poll.
    std::unique_ptr<CVChatMsg> message; ///< The whole text with its entities.
};

/// The messages of a chat's welcome template.
struct QuickReplyList {
    static constexpr size_t most_messages = 20;

    std::vector<QuickReply> messages; ///< By date, then id.
    uint16_t max = 0;                 ///< How many the service allows.
    PeerKey own_key = 0;
    FixedText<40> own_name;
};
