/*
 * Supplies the pieces that service calls share: arguments for requests, the check of an answer's
 * constructor, and the handling of the chats, users and `pts` that answers bring along. The
 * argument builders return small writers that a call appends to its request. After the invoke,
 * `check_answer` decides whether the answer may be read at all, and the other helpers work on the
 * opened object.
 */
#include "api/call.h"

#include "api/message_actions.h"
#include "mtproto/answer_intake.h"
#include "mtproto/trace.h"

TlWriter input_peer(const RawInputPeer& peer) {
    TlWriter argument;
    tl_write_input_peer(argument, peer);
    return argument;
}

TlWriter input_user(const RawInputPeer& peer) {
    TlWriter argument;
    tl_write_input_user(argument, peer);
    return argument;
}

TlWriter input_channel(const RawInputPeer& peer) {
    TlWriter argument;
    tl_write_input_channel(argument, peer);
    return argument;
}

TlWriter input_group(const RawInputPeer& peer) {
    // Any other peer is swapped for an empty one, which makes the request fail as a bad argument.
    return input_peer(peer.is_chat() || peer.is_channel() ? peer : RawInputPeer{});
}

TlWriter input_dialog_peer(const RawInputPeer& peer) {
    return TlWriter{tl_id::input_dialog_peer}.append(input_peer(peer));
}

TlWriter input_photo(uint64_t id, uint64_t access_hash, ByteView file_reference) {
    return TlWriter{tl_id::input_photo}.u64(id).u64(access_hash).bytes(file_reference);
}

TlWriter plain_text(std::string_view text) {
    return TlWriter{tl_id::text_with_entities}.string(text).vector(0);
}

ApiStatus check_answer(const RpcAnswer& answer, const Expected& expected) {
    if (answer.ctor == tl_id::rpc_error && expected.refused != API_ERR_RPC)
        return expected.refused;
    // A zero `or_ctor` means that there is no second form, so it must not match an answer whose
    // constructor is zero.
    const bool is_second_form = expected.or_ctor != 0 && answer.ctor == expected.or_ctor;
    return answer.expect(is_second_form ? expected.or_ctor : expected.ctor, expected.otherwise, expected.error_form);
}

void store_users(MtpConnection& connection, TlObject& answer) {
    for (const TlUser& user : answer.list(TlField::users, tl_decode_user))
        rpc_put_user(connection, user);
}

void store_chats_users(MtpConnection& connection, TlObject& answer) {
    for (const TlChat& chat : answer.list(TlField::chats, tl_decode_chat)) {
        if (chat.kind != PeerKind::none)
            rpc_put_chat(connection, chat);
    }
    store_users(connection, answer);
}

void cache_chats_users(MtpConnection& connection, TlObject& answer) {
    if (!answer.seek(TlField::chats))
        return;
    TlReader rest = answer.reader();
    rpc_cache_chats_users(connection, rest);
}

bool follow_pts(MtpConnection& connection, TlObject& affected) {
    const int32_t pts = affected.i32(TlField::pts);
    const int32_t pts_count = affected.i32(TlField::pts_count);
    // Added in 64 bits so that the sum cannot overflow. From `pts` 100 with a count of 3, only 103
    // is taken; 105 shows a gap, and the connection stays at 100.
    if (!affected || int64_t{connection.pts} + pts_count != pts)
        return false;
    connection.pts = pts;
    return true;
}

ApiStatus repeat_until_done(MtpConnection& connection, const TlWriter& request, int requests_max, AffectedPts pts,
                            ApiResult unreadable) {
    const Expected expected{.ctor = tl_id::messages_affected_history, .unreadable = unreadable};
    for (int requests = 0; requests < requests_max; ++requests) {
        const ApiValue<int32_t> offset =
            read_answer(rpc_invoke(connection, request), expected, [&](TlObject& affected) {
                // A gap does not end the loop, since the result of `follow_pts` is not used.
                if (pts == AffectedPts::follow)
                    follow_pts(connection, affected);
                return affected.i32(TlField::offset);
            });
        if (!offset.ok() || offset.value <= 0)
            return offset;
    }
    // The last permitted answer still had a positive offset. What the earlier requests did stays
    // done.
    return API_ERR_UNFINISHED;
}

std::string parse_error_text() {
    return format_text("Parse-Fehler, Ctor %08lx", tl_last_unknown_ctor());
}

void trace_rpc_error(std::string_view method, const RpcAnswer& answer) {
    if (const std::optional<RpcError> error = answer.error())
        mtp_log("   %s rpc_error %ld: %s\n", method, error->code, error->message);
}
