#include "api/message_actions.h"

#include "api/call.h"

namespace {

constexpr int deletion_requests_max = 64;
constexpr int unpin_requests_max = 50;

} // namespace

ApiStatus api_messages_delete_messages(MtpConnection& connection, const RawInputPeer& peer,
                                       std::span<const int32_t> ids, bool revoke) {
    return peer.valid() ? rpc_delete_messages(connection, peer, ids, revoke) : API_ERR_BAD_ARG;
}

ApiStatus api_messages_delete_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                      bool revoke) {
    return api_messages_delete_messages(connection, peer, std::array{message_id}, revoke);
}

ApiStatus api_messages_delete_history(MtpConnection& connection, const RawInputPeer& peer, bool revoke,
                                      uint32_t min_date, uint32_t max_date) {
    namespace bit = tl_flag::messages_delete_history;
    const bool has_range = max_date != 0;
    TlWriter request{tl_id::messages_delete_history};
    request.u32(tl_bit_if(revoke, bit::revoke) | tl_bit_if(has_range, bit::just_clear | bit::min_date | bit::max_date));
    request.append(input_peer(peer)).i32(0); // max_id
    if (has_range)
        request.u32(min_date).u32(max_date);
    return repeat_until_done(connection, request, deletion_requests_max, AffectedPts::follow, API_ERR_MALFORMED);
}

ApiStatus api_messages_clear_history(MtpConnection& connection, const RawInputPeer& peer, bool revoke) {
    return api_messages_delete_history(connection, peer, revoke, 0, 0);
}

ApiStatus api_channels_delete_participant_history(MtpConnection& connection, const RawInputPeer& channel,
                                                  const RawInputPeer& member) {
    TlWriter request{tl_id::channels_delete_participant_history};
    request.append(input_channel(channel)).append(input_peer(member));
    return repeat_until_done(connection, request, deletion_requests_max, AffectedPts::ignore, API_ERR_UNEXPECTED);
}

ApiValue<DeletedCalls> api_messages_delete_phone_call_history(MtpConnection& connection, bool revoke, size_t capacity) {
    TlWriter request{tl_id::messages_delete_phone_call_history};
    request.u32(tl_bit_if(revoke, tl_flag::messages_delete_phone_call_history::revoke));
    return read_answer(rpc_invoke(connection, request), {tl_id::messages_affected_found_messages},
                       [&](TlObject& answer) {
                           follow_pts(connection, answer);
                           DeletedCalls deleted;
                           deleted.offset = answer.i32(TlField::offset);
                           deleted.ids = answer.list(
                               TlField::messages, [](TlReader& reader) { return reader.i32(); }, capacity);
                           return deleted;
                       });
}

ApiStatus api_messages_update_pinned_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                             PinOptions options) {
    namespace bit = tl_flag::messages_update_pinned_message;
    TlWriter request{tl_id::messages_update_pinned_message};
    request.u32(tl_bit_if(options.silent, bit::silent) | tl_bit_if(options.unpin, bit::unpin)
                | tl_bit_if(options.one_side, bit::pm_oneside));
    request.append(input_peer(peer)).i32(message_id);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_unpin_all_messages(MtpConnection& connection, const RawInputPeer& peer) {
    TlWriter request{tl_id::messages_unpin_all_messages};
    request.u32(no_flags).append(input_peer(peer));
    return repeat_until_done(connection, request, unpin_requests_max, AffectedPts::ignore, API_ERR_UNEXPECTED);
}

ApiStatus api_messages_send_scheduled_messages(MtpConnection& connection, const RawInputPeer& peer,
                                               std::span<const int32_t> ids, ScheduledFate fate) {
    if (ids.empty())
        return API_ERR_BAD_ARG;
    TlWriter request{fate == ScheduledFate::discard ? tl_id::messages_delete_scheduled_messages
                                                    : tl_id::messages_send_scheduled_messages};
    request.append(input_peer(peer)).i32_vector(ids);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_edit_message_schedule(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                             uint32_t date) {
    TlWriter request{tl_id::messages_edit_message};
    request.u32(tl_flag::messages_edit_message::schedule_date).append(input_peer(peer)).i32(message_id).u32(date);
    return rpc_invoke_updates2(connection, request);
}
