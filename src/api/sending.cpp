/*
 * Builds the requests that send, edit and forward messages, report typing and store drafts, and
 * feeds what the service answers into the update stream. A send leaves through `stage_invoke`; its
 * answer is either a full set of updates, passed on as it is, or a short confirmation, from which
 * the message is rebuilt out of the call's own arguments. The send options are shared state that
 * the builders read at the moment of the call, so they must be set before it and left alone until
 * it returns. Typing and draft requests are built apart from their sending, so that the waiting
 * and the posting calls put the same request on the wire.
 */
#include "api/sending.h"

#include "api/call.h"
#include "api/stage.h"
#include "api/users.h"
#include "crypto/library.h"
#include "mtproto/rpc.h"
#include "mtproto/update_intake.h"
#include "tl/entities.h"
#include "tl/long_text.h"
#include "tl/media.h"
#include "tl/reader.h"

namespace {

/// As much of a quote as a message read from the service holds.
constexpr size_t max_sent_quote_size = 159;

/// What we know of a message that the service confirms with little more than its id.
TlMessage message_as_sent(const MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                          int32_t reply_to_id) {
    TlMessage message;
    message.out = true;
    // The self form of a peer stands for the account itself, so the account's own user id is
    // filled in, and the event names a real chat.
    message.peer = peer.is_self() ? PeerEntry{PeerKind::user, own_user_id(connection)} : peer.peer();
    message.reply_to_id = reply_to_id;
    // The short answer leaves out the reply header, and with it the quote that went with the reply.
    const SendOptions& options = send_options();
    // The options may still hold a quote taken from another message. It is attached just when it
    // belongs to the message replied to: with `quote_message_id` 7, a reply to 9 gets no quote.
    if (reply_to_id != 0 && options.quote_message_id == reply_to_id)
        message.quote = std::string(tl_cut_text(options.quote_text.view(), max_sent_quote_size));
    tl_message_set_text(message, text);
    return message;
}

/// Takes the entities that the service names, or else the ones that we sent.
void read_sent_entities(TlObject& confirmation, TlMessage& message) {
    if (confirmation.seek(TlField::entities)) {
        tl_decode_entities(confirmation.reader(), message);
        return;
    }
    // Our entities lie in the send options in their outgoing form. Writing them as for a request
    // and decoding the result puts them into the message by the same path as entities from the
    // service. This reads the options a second time after the send, so they must not be cleared
    // before the answer is handled.
    TlWriter sent;
    tl_write_entities(sent);
    TlReader reader{sent.data()};
    tl_decode_entities(reader, message);
}

// Completes `message`, which already holds peer, text and reply, with the id, date, media and
// entities of the confirmation, then does what the full updates would have done: advance the pts
// and announce the message.
void take_short_confirmation(MtpConnection& connection, TlReader reader, TlMessage message) {
    TlObject confirmation{reader, TlType::Updates};
    message.id = confirmation.i32(TlField::id);
    const int32_t pts = confirmation.i32(TlField::pts);
    const int32_t pts_count = confirmation.i32(TlField::pts_count);
    message.date = confirmation.u32(TlField::date);
    // When the fixed fields cannot be read, neither the pts nor an event goes out, since both
    // would carry made-up numbers.
    if (!confirmation)
        return;
    message.has_media = confirmation.has(TlField::media);
    confirmation.read(TlField::media, tl_decode_media, message);
    read_sent_entities(confirmation, message);

    // The pts counts for a scheduled message as well, so it is applied ahead of the test that may
    // hold back the event.
    rpc_apply_pts(connection, pts, pts_count);
    // A scheduled message is not in the chat yet and must not show up as a new one. A peer or
    // message id of zero would give an event that points at nothing.
    if (message.peer.id != 0 && message.id != 0 && send_options().schedule_date == 0)
        rpc_push_message_event(connection, UpdateEventKind::new_message, message);
}

// Writes to the trace which ids the service gave; without a trace stream the updates are not even
// parsed. The line marked as a match is the one that ties our random id to the final message id.
void trace_sent_updates(TlReader reader, uint64_t random_id) {
    if (!mtp_trace_stream)
        return;
    TlObject{reader, TlType::Updates}.each(TlField::updates, [&](TlObject& update) {
        if (update.is(tl_id::update_message_id)) {
            const int32_t id = update.i32(TlField::id);
            mtp_log("   updateMessageID %ld%s\n", id, update.u64(TlField::random_id) == random_id ? " (match)" : "");
        } else if (update.is(tl_id::update_new_message) || update.is(tl_id::update_new_channel_message)) {
            mtp_log("   updateNewMessage %ld\n", update.object(TlField::message).i32(TlField::id));
        }
    });
}

/// For the calls that tell nothing but whether they worked.
ApiStatus invoke_notice(MtpConnection& connection, const TlWriter& request) {
    // `boolFalse`, a foreign constructor and a refusal by the service all come out as
    // `API_ERR_MALFORMED`, so a caller cannot tell them apart by the code alone.
    const Expected expected{.ctor = tl_id::bool_true, .otherwise = API_ERR_MALFORMED, .refused = API_ERR_MALFORMED};
    return check_answer(rpc_invoke(connection, request), expected);
}

} // namespace

SendResult stage_send_message(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                              int32_t reply_to_id) {
    // Each call draws a new id, so calling this again after a lost answer makes a second message
    // in the service's eyes. A caller that wants to repeat a send has to keep its id and use
    // `stage_send_message_as`.
    const std::optional<uint64_t> random_id = cv_random_id();
    if (!random_id) {
        mtp_log("cv_random failed\n");
        return SendResult::no_random_id;
    }
    return stage_send_message_as(connection, peer, text, reply_to_id, *random_id).result;
}

SentText stage_send_message_as(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                               int32_t reply_to_id, uint64_t random_id) {
    TlWriter request;
    tl_write_send_message(request, peer, text, reply_to_id, random_id);
    const RpcAnswer answer = stage_invoke(connection, "sendMessage", request);
    // The order of the checks matters: first an exchange without an answer, then an error that the
    // service sent, then an answer of a type that is not updates. Just the second fills in
    // `error_code` and `error`.
    if (answer.failed())
        return {stage_failure<SendResult>(answer)};
    trace_rpc_error("sendMessage", answer);
    if (const std::optional<RpcError> error = answer.error())
        return {SendResult::rpc_error, error->code, std::string(error->message)};
    if (!rpc_is_updates_ctor(answer.ctor))
        return {SendResult::unexpected};

    // The short form names neither the chat nor the text, hence the message made from the
    // arguments. The full form brings the message itself, so no event is pushed here for it.
    if (answer.ctor == tl_id::update_short_sent_message) {
        take_short_confirmation(connection, answer.reader(), message_as_sent(connection, peer, text, reply_to_id));
    } else {
        rpc_handle_updates(connection, answer.bytes);
        trace_sent_updates(answer.reader(), random_id);
    }
    return {SendResult::ok};
}

SendResult stage_send_message_entities(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                                       int32_t reply_to_id, std::span<const OutgoingEntity> entities) {
    // The entities travel through the shared send options, as `stage_send_message` has no
    // parameter for them. They are cleared after the answer is handled, and on failure too, or the
    // next text would go out with them. Entities that were set before this call are not restored.
    api_set_entities(entities);
    const SendResult result = stage_send_message(connection, peer, text, reply_to_id);
    api_set_entities({});
    return result;
}

ApiStatus api_messages_edit_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                    std::string_view text) {
    namespace bit = tl_flag::messages_edit_message;
    TlWriter request{tl_id::messages_edit_message};
    // The entities bit is set even if the options hold none, unlike in `save_draft_request`, so
    // `tl_write_entities` has to follow without a condition.
    request.u32(bit::message | bit::entities).append(input_peer(peer)).i32(message_id).string(text);
    tl_write_entities(request);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_forward_messages(MtpConnection& connection, const RawInputPeer& from,
                                        std::span<const int32_t> ids, const RawInputPeer& to,
                                        std::span<const uint64_t> given_ids) {
    // Accepts 1 to 100 ids, and given random ids either not at all or one for each message. Three
    // ids with two random ids end here, before anything is sent.
    if (ids.empty() || ids.size() > forward_messages_max || (!given_ids.empty() && given_ids.size() != ids.size()))
        return API_ERR_BAD_ARG;
    // Eight bytes for each message, so three ids take 24. Either the whole buffer is filled with
    // random bytes, or the loop below writes the given ids at offsets 0, 8 and 16; with no given
    // ids that loop does not run and the random bytes stay.
    Bytes random_ids(ids.size() * sizeof(uint64_t));
    if (given_ids.empty() && !cv_random(random_ids))
        return API_ERR_RANDOM;
    for (size_t index = 0; index < given_ids.size(); ++index)
        store_le(ByteSpan(random_ids), index * sizeof(uint64_t), given_ids[index]);

    namespace bit = tl_flag::messages_forward_messages;
    const SendOptions& options = send_options();
    const int32_t topic = options.writing_thread();
    TlWriter request{tl_id::messages_forward_messages};
    request.u32(tl_bit_if(options.silent, bit::silent) | tl_bit_if(topic != 0, bit::top_msg_id)
                | tl_bit_if(options.schedule_date != 0, bit::schedule_date));
    // The buffer already has the wire form of 64-bit numbers, little-endian and back to back, so
    // it follows the vector's count as raw bytes. The topic and the date come after the target
    // peer, in this order, and each must be written exactly when its bit is set above; otherwise
    // the service misreads the rest.
    request.append(input_peer(from)).i32_vector(ids).vector(ids.size()).raw(random_ids).append(input_peer(to));
    if (topic != 0)
        request.i32(topic);
    if (options.schedule_date != 0)
        request.u32(options.schedule_date);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_forward_messages_simple(MtpConnection& connection, const RawInputPeer& from, int32_t message_id,
                                               const RawInputPeer& to) {
    return api_messages_forward_messages(connection, from, std::array{message_id}, to);
}

namespace {

TlWriter set_typing_request(const RawInputPeer& peer, bool typing) {
    // The thread is read once, so that the flag and the field below cannot disagree.
    const int32_t thread = send_options().writing_thread();
    TlWriter request{tl_id::messages_set_typing};
    request.u32(tl_bit_if(thread != 0, tl_flag::messages_set_typing::top_msg_id)).append(input_peer(peer));
    if (thread != 0)
        request.i32(thread);
    request.u32(typing ? tl_id::send_message_typing_action : tl_id::send_message_cancel_action);
    return request;
}

TlWriter save_draft_request(const RawInputPeer& peer, std::string_view text) {
    namespace bit = tl_flag::messages_save_draft;
    const int32_t thread = send_options().writing_thread();
    const bool has_entities = !send_options().entities.empty();
    TlWriter request{tl_id::messages_save_draft};
    request.u32(tl_bit_if(thread != 0, bit::reply_to) | tl_bit_if(has_entities, bit::entities));
    // The reply header stands before the peer and the entities after the text. Both conditions
    // repeat those of the flag word and must change together with it.
    if (thread != 0)
        tl_write_reply_to(request, thread);
    request.append(input_peer(peer)).string(text);
    if (has_entities)
        tl_write_entities(request);
    return request;
}

} // namespace

ApiStatus api_messages_set_typing(MtpConnection& connection, const RawInputPeer& peer, bool typing) {
    return invoke_notice(connection, set_typing_request(peer, typing));
}

ApiStatus api_messages_save_draft(MtpConnection& connection, const RawInputPeer& peer, std::string_view text) {
    return invoke_notice(connection, save_draft_request(peer, text));
}

ApiStatus api_messages_post_typing(MtpConnection& connection, const RawInputPeer& peer, bool typing) {
    return rpc_post(connection, set_typing_request(peer, typing));
}

ApiStatus api_messages_post_draft(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                                  uint64_t& msg_id) {
    return rpc_post(connection, save_draft_request(peer, text), msg_id);
}

ApiStatus api_messages_get_all_drafts(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_get_all_drafts});
    // A refusal by the service is an answer too, so it gives `API_ERR_UNEXPECTED`;
    // `API_ERR_TRANSPORT` is left for an exchange that brought none.
    if (!rpc_is_updates_ctor(answer.ctor))
        return answer.failed() ? API_ERR_TRANSPORT : API_ERR_UNEXPECTED;
    rpc_handle_updates(connection, answer.bytes);
    return API_OK;
}
