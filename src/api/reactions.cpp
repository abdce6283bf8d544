/*
 * Builds the requests for reactions, read receipts and the moderation of those who reacted, and
 * turns the answers into plain values. TL carries no field names, so a request is the method's id
 * followed by its fields in a fixed order, with a flags word telling which optional ones are
 * there. Calls that change something end in `rpc_invoke_updates2` and give only a status. Calls
 * that fetch something check and decode the answer and give a value beside the status; the
 * reactions list also feeds the connection's cache of chats and users.
 */
#include "api/reactions.h"

#include "api/call.h"

namespace {

// Bounds the reaction in a decoded list row. It is not applied to an emoji that we send.
constexpr size_t reaction_size_max = 15;

TlWriter emoji_reaction(std::string_view emoji) {
    return TlWriter{tl_id::reaction_emoji}.string(emoji);
}

/// Caches the chats and users of a reactions list, and gives the offset that follows them.
std::string read_list_tail(MtpConnection& connection, TlReader reader, bool has_next_offset) {
    // Chats, users and offset follow one another in the answer, so both vectors have to be read to
    // reach the offset, even if nothing in them is new.
    for (const TlChat& chat : tl_decode_vector(reader, tl_decode_chat))
        tl_cache_put_chat(connection, chat);
    // A user that the connection already knows keeps its entry; chats are put into the cache every
    // time.
    for (const TlUser& user : tl_decode_vector(reader, tl_decode_user)) {
        if (!connection.users.find(user.id))
            tl_cache_put_user(connection, user);
    }
    // The string is in the answer only when its flag is set. Reading it regardless would take
    // bytes that are not there.
    const std::string_view offset = has_next_offset ? reader.string() : "";
    // An offset is of use only whole, so a long one is dropped, not cut: 63 bytes are kept, 64
    // give an empty string, which ends the paging.
    return std::string(offset.size() <= ReactionsPage::offset_size_max ? offset : "");
}

// Reporting and deleting one reaction take the same fields and differ only in `method`, the
// constructor id that opens the request.
ApiStatus moderate_reaction(MtpConnection& connection, uint32_t method, const RawInputPeer& peer, int32_t message_id,
                            const RawInputPeer& member) {
    TlWriter request{method};
    request.append(input_peer(peer)).i32(message_id).append(input_peer(member));
    return rpc_invoke_updates2(connection, request);
}

} // namespace

ApiStatus api_messages_send_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                     std::string_view emoji) {
    namespace bit = tl_flag::messages_send_reaction;
    TlWriter request{tl_id::messages_send_reaction};
    // Flags and fields must agree. With an emoji both bits are set and a vector of one reaction
    // follows the message id; without one the flags are zero and the request ends at the message
    // id.
    request.u32(tl_bit_if(!emoji.empty(), bit::reaction | bit::add_to_recent)).append(input_peer(peer)).i32(message_id);
    if (!emoji.empty())
        request.vector(1).append(emoji_reaction(emoji));
    return rpc_invoke_updates2(connection, request);
}

ApiValue<std::vector<std::string>> api_messages_get_available_reactions(MtpConnection& connection, size_t capacity) {
    // No earlier list is kept to compare with, so the request carries `no_hash`, and the full list
    // is the one constructor expected below.
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_get_available_reactions}.i32(no_hash));
    const Expected expected{.ctor = tl_id::messages_available_reactions, .error_form = ErrorForm::none};
    if (const ApiStatus status = check_answer(answer, expected); !status.ok())
        return status;
    TlReader reader = answer.fields();
    std::vector<std::string> emoji = tl_decode_available_reactions(reader, capacity);
    // What the decoder gave goes out even when the reader has failed, so a caller has to look at
    // the status before using the list.
    return {reader.ok() ? API_OK : API_ERR_MALFORMED, std::move(emoji)};
}

ApiValue<ReactionsPage> api_messages_get_message_reactions_list(MtpConnection& connection, const RawInputPeer& peer,
                                                                int32_t message_id, std::string_view emoji,
                                                                std::string_view offset, int32_t limit) {
    namespace bit = tl_flag::messages_get_message_reactions_list;
    TlWriter request{tl_id::messages_get_message_reactions_list};
    // The two filters are independent, and each bit promises a field further down: the emoji
    // first, then the offset. For a first page of all reactions the flags are zero and the limit
    // comes straight after the message id.
    request.u32(tl_bit_if(!emoji.empty(), bit::reaction) | tl_bit_if(!offset.empty(), bit::offset));
    request.append(input_peer(peer)).i32(message_id);
    if (!emoji.empty())
        request.append(emoji_reaction(emoji));
    if (!offset.empty())
        request.string(offset);
    request.i32(limit);

    return read_answer(
        rpc_invoke(connection, request), {tl_id::messages_message_reactions_list}, [&](TlObject& answer) {
            const auto decode_row = [](TlReader& reader) {
                return tl_decode_message_peer_reaction(reader, reaction_size_max);
            };
            ReactionsPage page;
            page.total = answer.i32(TlField::count);
            // `limit` serves twice, as the page size asked for and as the number of rows to keep.
            page.rows = answer.list(TlField::reactions, decode_row, static_cast<size_t>(limit));
            // This has to come after the rows, because the tail starts where they end. Whether an
            // offset is there is known from the flags, though the string itself stands last.
            page.next_offset = read_list_tail(connection, answer.reader(), answer.has(TlField::next_offset));
            return page;
        });
}

ApiValue<std::vector<ReadReceipt>> api_messages_get_message_read_participants(MtpConnection& connection,
                                                                              const RawInputPeer& peer,
                                                                              int32_t message_id, size_t capacity) {
    const auto call = rpc_invoke_peer_int(connection, tl_id::messages_get_message_read_participants, peer, message_id);
    if (!call.ok())
        return ApiStatus{call};
    const auto decode_row = [](TlReader& reader) {
        TlObject row{reader, TlType::ReadParticipantDate};
        // Braces evaluate from left to right, so the user id is read before the date.
        return ReadReceipt{row.u64(TlField::user_id), row.i32(TlField::date)};
    };
    return read_vector_answer(call.value, {tl_id::vector}, decode_row, capacity);
}

ApiValue<int32_t> api_messages_get_outbox_read_date(MtpConnection& connection, const RawInputPeer& peer,
                                                    int32_t message_id) {
    const auto call = rpc_invoke_peer_int(connection, tl_id::messages_get_outbox_read_date, peer, message_id);
    if (!call.ok())
        return ApiStatus{call};
    const Expected expected{.ctor = tl_id::outbox_read_date, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(call.value, expected, [](TlObject& answer) { return answer.i32(TlField::date); });
}

ApiStatus api_messages_report_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       const RawInputPeer& member) {
    return moderate_reaction(connection, tl_id::messages_report_reaction, peer, message_id, member);
}

ApiStatus api_messages_delete_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       const RawInputPeer& member) {
    return moderate_reaction(connection, tl_id::messages_delete_participant_reaction, peer, message_id, member);
}

// No message id goes into this request: it covers the member's reactions in the whole chat, where
// `api_messages_delete_reaction` takes away the one on a given message.
ApiStatus api_messages_delete_peer_reactions(MtpConnection& connection, const RawInputPeer& peer,
                                             const RawInputPeer& member) {
    TlWriter request{tl_id::messages_delete_participant_reactions};
    request.append(input_peer(peer)).append(input_peer(member));
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_channels_report_spam(MtpConnection& connection, const RawInputPeer& channel, int32_t message_id,
                                   const RawInputPeer& member) {
    TlWriter request{tl_id::channels_report_spam};
    // The channel is written as an input channel, not as a peer like the member. The method takes
    // a list of messages, so the single id goes in as a vector of one.
    request.append(input_channel(channel)).append(input_peer(member)).vector(1).i32(message_id);
    return rpc_invoke_updates2(connection, request);
}
