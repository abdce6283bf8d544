#pragma once

// What the next requests write without being told in their arguments. Only its own setter resets an option.

#include "base/fixed_text.h"
#include "mtproto/input_peer.h"

/// A message entity to send. Offset and length count UTF-16 code units.
struct OutgoingEntity {
    static constexpr uint32_t mention_of_user = 0;

    int32_t offset = 0;
    int32_t length = 0;
    uint32_t type = mention_of_user; ///< Else the constructor id of the `MessageEntity`.
    uint64_t user_id = 0;
    uint64_t access_hash = 0;
    std::string url{}; ///< Of a `messageEntityTextUrl`.

    bool operator==(const OutgoingEntity&) const = default;
};

struct SendOptions {
    int32_t thread_id = 0;
    bool thread_suppressed = false; ///< A forum's general topic: read as a thread, written to as the chat itself.
    RawInputPeer saved_peer;        ///< The open saved sub-chat, when valid.
    int32_t quote_message_id = 0;
    FixedUtf8<4100> quote_text;
    int32_t quote_offset = 0;
    bool silent = false;
    uint32_t schedule_date = 0; ///< Zero sends now.
    bool invert_media = false;
    std::vector<OutgoingEntity> entities;

    /// The thread that messages, drafts and typing notices go to; zero for none.
    int32_t writing_thread() const { return thread_suppressed ? 0 : thread_id; }

    /// The message that a send replies to: the one named, else the thread's root; zero for none.
    int32_t reply_target(int32_t reply_to_id) const { return reply_to_id != 0 ? reply_to_id : writing_thread(); }
};

SendOptions& send_options();

/// Above zero a thread, zero none, below zero a forum's general topic. Clears the saved sub-chat.
void api_set_reply_to(int32_t id);

/// The thread, or -1 for the general topic.
int32_t api_get_reply_to();

void api_set_saved_peer(const RawInputPeer& peer);

/// An id of zero or an empty text means no quote.
void api_set_reply_quote(int32_t message_id, std::string_view text, int32_t offset);

void api_set_send_options(bool silent, uint32_t schedule_date);
void api_set_invert_media(bool invert);
void api_set_entities(std::span<const OutgoingEntity> entities);
