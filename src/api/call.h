#pragma once

// What service calls are made of. A call writes its request, invokes it, and reads what it keeps by field name:
//
//     ApiValue<int32_t> api_messages_get_onlines(MtpConnection& connection, const RawInputPeer& peer) {
//         TlWriter request{tl_id::messages_get_onlines};
//         request.append(input_peer(peer));
//         return read_answer(rpc_invoke(connection, request), {tl_id::chat_onlines},
//                            [](TlObject& answer) { return answer.i32(TlField::onlines); });
//     }
//
// Answers of the common types (Bool, Updates) have their invokes in "mtproto/invokes.h". All texts are UTF-8. Calls
// run on the worker, one at a time, and none of them retries: a flood wait or a migration is the caller's business.

#include "mtproto/connection.h"
#include "mtproto/invokes.h"
#include "mtproto/request_builders.h"
#include "tl/flag_bits.h"
#include "tl/object.h"
#include "tl/writer.h"

#include <type_traits>

// Arguments, to be appended to a request. A peer that is invalid or of the wrong kind fails the request, and the call
// ends with `API_ERR_BAD_ARG` before anything is sent.

TlWriter input_peer(const RawInputPeer& peer);
TlWriter input_user(const RawInputPeer& peer);
TlWriter input_channel(const RawInputPeer& peer);
/// The `InputPeer` of a basic group or a channel.
TlWriter input_group(const RawInputPeer& peer);
TlWriter input_dialog_peer(const RawInputPeer& peer);
TlWriter input_photo(uint64_t id, uint64_t access_hash, ByteView file_reference);
/// A `textWithEntities` without entities.
TlWriter plain_text(std::string_view text);

/// For the arguments of a request that we leave unset.
inline constexpr uint32_t no_flags = 0;
inline constexpr int32_t no_hash = 0;

/// The answer that a call expects, and what it reports for the others.
struct Expected {
    uint32_t ctor = 0;
    uint32_t or_ctor = 0; ///< A second form, such as the slice of a list.
    ApiResult otherwise = API_ERR_UNEXPECTED;
    ApiResult unreadable = API_ERR_MALFORMED;
    ApiResult refused = API_ERR_RPC; ///< For an `rpc_error`. Only `API_ERR_RPC` comes with a text.
    ErrorForm error_form = ErrorForm::name;
};

ApiStatus check_answer(const RpcAnswer& answer, const Expected& expected);

/// Checks the answer, and has `read(TlObject&)` take its value. What `read` does not reach cannot fail the call.
/// When the answer breaks off before that, the value is as far as `read` got.
template <typename Read>
auto read_answer(const RpcAnswer& answer, const Expected& expected, Read&& read)
    -> ApiValue<std::invoke_result_t<Read, TlObject&>> {
    if (const ApiStatus status = check_answer(answer, expected); !status.ok())
        return status;
    TlReader reader = answer.reader();
    TlObject object{reader, TlType::Any};
    auto value = read(object);
    const ApiResult result = reader.ok() ? API_OK : expected.unreadable;
    reader.fail(); // Spares the object reading over its rest.
    return {result, std::move(value)};
}

/// The same for an answer that is a bare vector: keeps the first `capacity` results of `decode(TlReader&)`.
template <typename Decode>
auto read_vector_answer(const RpcAnswer& answer, const Expected& expected, Decode&& decode, size_t capacity = SIZE_MAX)
    -> ApiValue<std::vector<std::invoke_result_t<Decode, TlReader&>>> {
    if (const ApiStatus status = check_answer(answer, expected); !status.ok())
        return status;
    TlReader reader = answer.reader();
    auto rows = tl_decode_vector(reader, decode, capacity);
    return {reader.ok() ? API_OK : expected.unreadable, std::move(rows)};
}

// The users and chats that an answer ends with.

/// Puts `users` into the user table.
void store_users(MtpConnection& connection, TlObject& answer);
/// Puts `chats` and `users` into their tables.
void store_chats_users(MtpConnection& connection, TlObject& answer);
/// Puts `chats` and `users` into the peer caches as far as they decode, which cannot fail the call. Nothing can be
/// read from the answer afterwards.
void cache_chats_users(MtpConnection& connection, TlObject& answer);

/// Takes over the `pts` of a change that we made ourselves, and says so, if it is the next one by its `pts_count`.
/// A gap is left to the catch-up.
bool follow_pts(MtpConnection& connection, TlObject& affected);

/// Whether the pts of a `messages.affectedHistory` is to be followed. If not, the catch-up brings the change back.
enum class AffectedPts { follow, ignore };

/// Repeats a request for as long as its `messages.affectedHistory` says that more is left.
ApiStatus repeat_until_done(MtpConnection& connection, const TlWriter& request, int requests_max, AffectedPts pts,
                            ApiResult unreadable);

/// The error text for an answer that a decoder could not read.
std::string parse_error_text();

/// Writes the service's error, if the answer is one, to the protocol trace.
void trace_rpc_error(std::string_view method, const RpcAnswer& answer);

/// `limit` when it is 1 to `most`, else `most`.
constexpr int32_t limit_or_max(int32_t limit, int32_t most) {
    return limit >= 1 && limit <= most ? limit : most;
}

/// At most the first `count` elements.
template <typename T>
std::span<const T> first_of(std::span<const T> elements, size_t count) {
    return elements.first(std::min(elements.size(), count));
}
