#pragma once

// Forwards and shared contacts that wait in the outbox. A forward keeps, beside the ids that it names, how each message
// will look once forwarded: the original's text and media under the original's author, taken from what the chats
// have shown. So it shows in the target chat at once, also after a restart, while the service is away.

#include "base/bytes.h"
#include "tl/message_record.h"
#include "worker/protocol/keys.h"

#include <span>
#include <string>
#include <vector>

struct CVChatMsg;
struct OutboxEntry;

/// A forwarded message as it will look: the parts of the original that the chat view draws, and its origin.
struct ForwardLook {
    // The origin, which the "Forwarded from" header names.
    PeerEntry author;
    std::string author_name{}; ///< UTF-8; where only the name is known
    uint32_t original_date = 0;
    bool hidden_author = false;
    bool imported = false;

    std::string text{}; ///< UTF-8, all of it
    std::vector<TlEntity> entities{};
    uint64_t grouped_id = 0;

    TlMediaKind media_kind = TlMediaKind::none;
    bool has_media = false;
    std::string media_title{};

    bool has_picture = false;
    bool has_thumb = false;
    bool picture_is_document = false;
    bool is_sticker = false;
    uint64_t file_id = 0;
    uint64_t access_hash = 0;
    int32_t dc_id = 0;
    Bytes file_ref{};
    int32_t width = 0;
    int32_t height = 0;
    std::string size_type{};
    std::string thumb_type{};
    std::string large_thumb_type{};
    std::string sticker_emoji{};
    int32_t media_width = 0;
    int32_t media_height = 0;

    bool has_document = false;
    uint64_t doc_id = 0;
    uint64_t doc_access_hash = 0;
    int32_t doc_dc_id = 0;
    Bytes doc_file_ref{};
    std::string doc_file_name{};
    int64_t file_size = 0;
    int32_t duration = 0;
    Bytes waveform{};

    bool has_web_page = false;
    bool web_large_media = false;
    std::string web_site{};
    std::string web_title{};
    std::string web_description{};

    bool has_geo = false;
    double geo_lat = 0;
    double geo_long = 0;
    std::string venue_title{};
    std::string venue_address{};

    uint64_t contact_user_id = 0;
    std::string contact_phone{};
    std::string contact_first_name{};
    std::string contact_last_name{};
    int32_t dice_value = 0;

    bool operator==(const ForwardLook&) const = default;
};

/// Messages of another chat that wait to be forwarded, each as one message of the target chat with its own random id.
struct OutboxForward {
    PeerEntry source;
    Bytes source_input{}; ///< The source chat's peer as it goes to the service, which names it also where a start
                          ///< does not know the chat yet.
    std::vector<int32_t> ids{};
    std::vector<uint64_t> random_ids{}; ///< One for each id, the same on every try.
    std::vector<ForwardLook> looks{};   ///< One for each id.

    bool operator==(const OutboxForward&) const = default;
};

/// A user's contact card that waits to be sent.
struct OutboxContact {
    uint64_t user_id = 0;
    std::string phone{}; ///< UTF-8, like the names
    std::string first_name{};
    std::string last_name{};

    bool operator==(const OutboxContact&) const = default;
};

/// Notes a message that a chat shows, so that a forward of it made while the service is away shows as it will look.
/// The last 512 are kept, the newest copy of each.
void wk_outbox_note_shown(const TlMessage& message);

/// Each account numbers its messages for itself.
void wk_outbox_forget_shown();

/// The message as it will look once forwarded, from what the chat showed of it; where it was not shown, a forwarded
/// message without content.
ForwardLook wk_outbox_forward_look(const PeerEntry& source, int32_t message_id);

/// The messages that show a waiting forward in `dialog`, under the ids from the entry's own down.
std::vector<CVChatMsg> wk_outbox_forward_records(const OutboxEntry& entry, DialogIndex dialog);

/// A waiting contact card as the sent message will show it.
void wk_outbox_show_contact(const OutboxContact& contact, TlMessage& message);

// The file form of the two, which the outbox's file holds from version 7 on.

void wk_outbox_append_forward(Bytes& to, const OutboxForward& forward);
std::optional<OutboxForward> wk_outbox_read_forward(ByteReader& reader);
void wk_outbox_append_contact(Bytes& to, const OutboxContact& contact);
std::optional<OutboxContact> wk_outbox_read_contact(ByteReader& reader);
