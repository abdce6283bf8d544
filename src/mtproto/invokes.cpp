/*
 * Wraps `rpc_invoke` in calls that send a request, check the constructor of the answer and turn it
 * into a status or a decoded value. On the way, updates go to the intake, chats and users to the
 * connection's caches, and a deletion may advance its `pts`. The file part calls share one request
 * builder and one check of the answer, whether the part is fetched in one step or sent for and
 * taken later. They return views rather than copies, backed by memory that the thread reuses.
 */
#include "mtproto/invokes.h"

#include "base/ascii.h"
#include "mtproto/answer_intake.h"
#include "mtproto/request_builders.h"
#include "mtproto/update_intake.h"
#include "tl/flag_bits.h"
#include "tl/object.h"

#include <cstring>

namespace {

constexpr uint32_t no_flags = 0;
constexpr int32_t search_page_size = 32;

/// True is a success, and false is `if_false`.
ApiStatus truth_of(const RpcAnswer& answer, ApiResult if_false) {
    return answer.expect(tl_id::bool_true, answer.ctor == tl_id::bool_false ? if_false : API_ERR_UNEXPECTED);
}

void rpc_update_cached_user(MtpConnection& connection, TlReader reader) {
    // The user is stored only if all of it could be read, so a broken answer cannot put half a
    // record in the table.
    if (const TlUser user = tl_decode_user(reader); reader.ok())
        rpc_put_user(connection, user);
}

bool is_selected(const TlChat& chat, ChatSelection selection) {
    // Communities are picked by form, whatever their kind, and need an access hash.
    if (selection == ChatSelection::communities)
        return chat.form == ChatForm::community && chat.has_access_hash;
    // A channel passes under both remaining selections, a basic group only under
    // `channels_and_groups`.
    return chat.kind == PeerKind::channel
           || (chat.kind == PeerKind::chat && selection == ChatSelection::channels_and_groups);
}

TlWriter search_request(std::string_view query, GlobalSearchKind kind, const GlobalSearchOffset& offset) {
    constexpr int32_t no_date_bound = 0;
    TlWriter request;
    if (kind == GlobalSearchKind::hashtag) {
        request.u32(tl_id::channels_search_posts).u32(tl_flag::channels_search_posts::hashtag).string(query);
    } else {
        request.u32(tl_id::messages_search_global).u32(no_flags).string(query);
        request.u32(tl_id::input_messages_filter_empty).i32(no_date_bound).i32(no_date_bound);
    }
    // Both methods end in these same fields. An invalid peer would add no bytes and shift the
    // fields behind it, which is why `rpc_search_global` refuses one first.
    request.i32(offset.rate).raw(offset.peer.bytes()).i32(offset.message_id).i32(search_page_size);
    return request;
}

RawInputPeer input_peer_among(const auto& records, const PeerEntry& peer) {
    for (const auto& record : records) {
        // A record without an access hash is passed over, since the input forms made from these
        // records need one.
        if (record.id == peer.id && record.has_access_hash)
            return RawInputPeer::of(peer, record.access_hash);
    }
    return {};
}

RawInputPeer input_peer_among(std::span<const TlChat> chats, std::span<const TlUser> users, const PeerEntry& peer) {
    // A basic group is addressed by id alone, so it needs no record in the answer.
    if (peer.kind == PeerKind::chat)
        return RawInputPeer::chat(peer.id);
    return peer.kind == PeerKind::user ? input_peer_among(users, peer) : input_peer_among(chats, peer);
}

} // namespace

ApiStatus rpc_invoke_bool(MtpConnection& connection, const TlWriter& request) {
    return rpc_invoke(connection, request).expect(tl_id::bool_true, API_ERR_MALFORMED);
}

ApiStatus rpc_invoke_bool_bytes(MtpConnection& connection, const TlWriter& request) {
    return rpc_invoke(connection, request).expect(tl_id::bool_true);
}

ApiStatus rpc_invoke_bool_ex(MtpConnection& connection, const TlWriter& request) {
    return truth_of(rpc_invoke(connection, request), API_ANSWERED_FALSE);
}

ApiStatus rpc_invoke_updates2(MtpConnection& connection, const TlWriter& request, ErrorForm form) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (rpc_is_updates_ctor(answer.ctor))
        rpc_handle_updates(connection, answer.bytes);
    return answer.status(form);
}

ApiStatus rpc_invoke_updates(MtpConnection& connection, const TlWriter& request) {
    const ApiStatus status = rpc_invoke_updates2(connection, request);
    // This searches the error's text, so it depends on the default `ErrorForm::name` of the call
    // above; a form without the name would let the refusal through as an error.
    return contains(status.error, "CHAT_NOT_MODIFIED") ? ApiStatus(API_OK) : status;
}

ApiStatus rpc_invoke_user(MtpConnection& connection, const TlWriter& request, UserAnswer expected) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (expected == UserAnswer::boolean)
        return truth_of(answer, API_ERR_MALFORMED);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    // Success rests on the status alone: if no user can be read, the table stays as it is and the
    // result is still `API_OK`.
    rpc_update_cached_user(connection, answer.reader());
    return API_OK;
}

ApiValue<std::vector<TlChat>> rpc_invoke_chats(MtpConnection& connection, const TlWriter& request,
                                               ChatSelection selection, size_t capacity) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(ErrorForm::none); !status.ok())
        return status;
    TlReader reader = answer.reader();
    TlObject list(reader, TlType::MessagesChats);
    // `seek` leaves the reader at the chats, where the decoding below starts; the peek checks that
    // a vector is there without consuming it.
    if (!list.seek(TlField::chats) || reader.peek() != tl_id::vector)
        return API_ERR_UNEXPECTED;

    std::vector<TlChat> kept;
    for (TlChat& chat : tl_decode_vector(reader, tl_decode_chat)) {
        // `capacity` counts selected chats only: with 2, under `channels`, a channel, a group and
        // a channel give both channels. Chats skipped here, also those beyond the capacity, do not
        // reach the cache.
        if (kept.size() == capacity || !is_selected(chat, selection))
            continue;
        // A min record holds only part of a chat, so it is returned but kept out of the cache.
        // Caching comes before the move below, which empties `chat`.
        if (selection != ChatSelection::communities && !chat.is_min)
            tl_cache_put_chat(connection, chat);
        kept.push_back(std::move(chat));
    }
    return kept;
}

ApiStatus rpc_invoke_dialog_flag(MtpConnection& connection, uint32_t method, const RawInputPeer& peer, bool flag) {
    // An invalid peer has no bytes, so the request would go out with its peer missing.
    if (!peer.valid())
        return API_ERR_BAD_ARG;
    return rpc_invoke_bool_bytes(connection,
                                 TlWriter(method).u32(flag ? 1 : 0).u32(tl_id::input_dialog_peer).raw(peer.bytes()));
}

ApiValue<RpcAnswer> rpc_invoke_peer_int(MtpConnection& connection, uint32_t method, const RawInputPeer& peer,
                                        int32_t value) {
    if (!peer.valid())
        return API_ERR_BAD_ARG;
    RpcAnswer answer = rpc_invoke(connection, TlWriter(method).raw(peer.bytes()).i32(value));
    // Taken before the answer is moved into the result, as a moved-from answer could no longer
    // tell it.
    const ApiStatus status = answer.status();
    return {status, std::move(answer)};
}

ApiValue<std::vector<uint64_t>> rpc_get_emoji_list(MtpConnection& connection, uint32_t method, uint64_t& hash,
                                                   size_t capacity) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter(method).u64(hash));
    // Asked before `expect`, which would report this constructor as an unexpected answer.
    if (answer.ctor == tl_id::emoji_list_not_modified)
        return API_NOT_MODIFIED;
    if (const ApiStatus status = answer.expect(tl_id::emoji_list); !status.ok())
        return status;

    TlReader reader = answer.fields();
    const uint64_t new_hash = reader.u64();
    std::vector<uint64_t> document_ids = reader.u64_vector();
    if (!reader.ok())
        return API_ERR_UNEXPECTED;
    // The caller's hash changes only once the whole list has been read. After a failure it still
    // names the old list, so the next call does not get "not modified" for ids that never arrived.
    hash = new_hash;
    // Cuts and never pads: of 5 ids with a capacity of 3 the first 3 stay, and 2 ids stay 2.
    document_ids.resize(std::min(document_ids.size(), capacity));
    return document_ids;
}

ApiValue<LoginToken> rpc_invoke_login_token(MtpConnection& connection, const TlWriter& request, size_t token_size_max) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    // Acceptance carries no token, only an authorisation, whose constructor must come next.
    if (answer.ctor == tl_id::auth_login_token_success)
        return answer.fields().u32() == tl_id::auth_authorization ? API_LOGIN_TOKEN_ACCEPTED : API_ERR_PARSE;

    TlReader reader = answer.reader();
    TlObject object(reader, TlType::AuthLoginToken);
    LoginToken token;
    token.expires = object.u32(TlField::expires);
    token.dc = object.i32(TlField::dc_id);
    // Copied, because the answer that holds these bytes ends with this function.
    token.token = to_bytes(object.bytes(TlField::token));
    // A token over the limit is refused rather than cut, as part of a token is of no use.
    if (!object.finish() || token.token.size() > token_size_max)
        return API_ERR_UNEXPECTED;
    // A token to be imported elsewhere comes with a status other than `API_OK` and still has its
    // value, so callers must look at both.
    return {object.is(tl_id::auth_login_token) ? API_OK : API_LOGIN_TOKEN_MIGRATE, std::move(token)};
}

ApiStatus rpc_delete_messages(MtpConnection& connection, const RawInputPeer& peer, std::span<const int32_t> ids,
                              bool revoke) {
    if (ids.empty() || ids.size() > delete_messages_max)
        return API_ERR_BAD_ARG;
    TlWriter request;
    // The channel method names the channel and has no revoke flag, so `revoke` has no effect
    // there. The other method sends the flag and the ids but not the peer.
    if (peer.is_channel())
        tl_write_input_channel(request.u32(tl_id::channels_delete_messages), peer);
    else
        request.u32(tl_id::messages_delete_messages).u32(tl_bit_if(revoke, tl_flag::messages_delete_messages::revoke));

    const RpcAnswer answer = rpc_invoke(connection, request.i32_vector(ids));
    if (const ApiStatus status = answer.expect(tl_id::messages_affected_messages); !status.ok())
        return status;
    TlReader reader = answer.fields();
    const int32_t pts = reader.i32();
    const int32_t pts_count = reader.i32();
    if (!reader.ok())
        return API_ERR_MALFORMED;
    // Channels count their own `pts`, so only other peers move the connection's. It moves only
    // without a gap: from 100, a count of 3 with `pts` 103 is taken, while 105 leaves 100 in place
    // so that what was missed still shows. The sum is made in 64 bits so that it cannot overflow.
    if (!peer.is_channel() && int64_t{connection.pts} + pts_count == pts)
        connection.pts = pts;
    return API_OK;
}

namespace {

std::optional<ByteView> file_bytes_of(ByteView result) {
    TlReader reader(result);
    if (reader.peek() != tl_id::upload_file && reader.peek() != tl_id::upload_web_file)
        return std::nullopt;
    const ByteView part = TlObject(reader, TlType::Any).bytes(TlField::bytes);
    // The part is a view into `result` and lives no longer than it does. Nothing is returned for
    // other constructors or for a file that cannot be read to its bytes.
    return reader.ok() ? std::optional(part) : std::nullopt;
}

/// What a file part is viewed in when it cannot stay where it was received.
thread_local Bytes kept_part;

} // namespace

namespace {

TlWriter file_part_request(ByteView location, uint64_t offset, uint32_t limit) {
    TlWriter request;
    // The constructor at the head of the location picks the method. The web form takes a 32-bit
    // offset and the file form a flags word and a 64-bit one.
    if (TlReader(location).peek() == tl_id::input_web_file_geo_point_location)
        request.u32(tl_id::upload_get_web_file).raw(location).u32(static_cast<uint32_t>(offset));
    else
        request.u32(tl_id::upload_get_file).u32(no_flags).raw(location).u64(offset);
    request.u32(limit);
    return request;
}

// The part is decrypted where it was received, and is not copied on its way to the caller.
constexpr RpcOptions file_part_options{.timeout = 30s, .part_of = file_bytes_of};

ApiValue<ByteView> file_part_of(RpcAnswer answer, uint32_t limit) {
    if (const ApiStatus status = answer.status(ErrorForm::code_and_name); !status.ok())
        return status;
    if (answer.ctor != tl_id::upload_file && answer.ctor != tl_id::upload_web_file)
        return API_ERR_UNEXPECTED;
    // `answer` ends with this function, so its bytes move to the thread's storage first. That
    // replaces the previous part, and views of it end here.
    kept_part = std::move(answer.bytes);
    if (!answer.is_part) {
        // A packed answer, unpacked whole.
        const std::optional<ByteView> part = file_bytes_of(kept_part);
        // Fewer bytes than `limit` are fine, as at the end of a file, but more are refused: with a
        // limit of 4096, a part of 4097 is malformed.
        if (!part || part->size() > limit)
            return API_ERR_MALFORMED;
        return *part;
    }
    if (answer.part.size() > limit)
        return API_ERR_MALFORMED;
    return answer.part;
}

} // namespace

ApiValue<ByteView> rpc_get_file_part(MtpConnection& connection, ByteView location, uint64_t offset, uint32_t limit) {
    return file_part_of(rpc_invoke(connection, file_part_request(location, offset, limit), file_part_options), limit);
}

std::optional<uint64_t> rpc_send_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                           uint32_t limit) {
    return rpc_send_ahead(connection, file_part_request(location, offset, limit));
}

ApiValue<ByteView> rpc_take_file_part(MtpConnection& connection, ByteView location, uint64_t offset, uint32_t limit,
                                      uint64_t msg_id) {
    // Built again from the arguments, since a request that was turned down goes again when it is
    // taken. They must equal those given to `rpc_send_file_part`, or another part would be asked
    // for.
    const TlWriter request = file_part_request(location, offset, limit);
    return file_part_of(rpc_take_ahead(connection, request, msg_id, file_part_options), limit);
}

ApiValue<GlobalSearchPage> rpc_search_global(MtpConnection& connection, std::string_view query, GlobalSearchKind kind,
                                             const GlobalSearchOffset& offset) {
    if (!offset.peer.valid())
        return API_ERR_BAD_ARG;
    const RpcAnswer answer = rpc_invoke(connection, search_request(query, kind, offset));
    // The error's name goes with a refusal, for the chat list to say why.
    if (const ApiStatus status = answer.status(ErrorForm::name); !status.ok())
        return status;
    TlReader reader = answer.fields();
    const auto header = tl_read_messages_header(reader, answer.ctor);
    if (!header || reader.peek() != tl_id::vector)
        return API_ERR_UNEXPECTED;

    // From here on, what cannot be read only shortens the page.
    GlobalSearchPage page;
    // Without a count in the header, the length of the message vector serves: 20 messages give a
    // total of 20. It is read through a copy of the reader, so the vector is still there for the
    // next line.
    page.total = header->count != 0 ? header->count : static_cast<int32_t>(TlReader(reader).vector());
    page.messages = tl_decode_vector(reader, tl_decode_message, search_page_size);
    // Topics are not used, but they lie between the messages and the chats and must be passed to
    // reach those.
    reader.skip_vector(TlType::ForumTopic);
    const auto chats = tl_decode_vector(reader, tl_decode_chat);
    const auto users = tl_decode_vector(reader, tl_decode_user);
    rpc_cache_chats_users(connection, chats, users);

    // A next page needs a rate, a last message and an input peer for that message's chat. With
    // rate 7 and last id 50 it starts at {7, 50, peer}; if one is missing, `next` stays empty and
    // the search ends here.
    if (header->next_rate && !page.messages.empty()) {
        const TlMessage& last = page.messages.back();
        if (const RawInputPeer peer = input_peer_among(chats, users, last.peer); peer.valid())
            page.next = {*header->next_rate, last.id, peer};
    }
    return page;
}

ApiValue<InviteAnswer> rpc_take_invite_answer(MtpConnection& connection, const RpcAnswer& answer) {
    const bool is_replaced = answer.ctor == tl_id::messages_exported_chat_invite_replaced;
    const bool is_wrapped = is_replaced || answer.ctor == tl_id::messages_exported_chat_invite;
    // In the wrapped forms the invite starts behind the outer constructor; a bare invite is read
    // from its own.
    TlReader reader = is_wrapped ? answer.fields() : answer.reader();

    InviteAnswer invites;
    invites.invite = tl_decode_chat_invite_exported(reader);
    // The replacement follows the first invite directly, so the two are decoded in this order.
    if (is_replaced)
        invites.replacement = tl_decode_chat_invite_exported(reader);
    if (!reader.ok())
        return API_ERR_UNEXPECTED;
    // Only the wrapped forms have users, and the reader now stands at them. They come after the
    // check above, so a bad user list does not cost the caller the invite.
    if (is_wrapped)
        rpc_cache_users(connection, reader);
    return invites;
}
