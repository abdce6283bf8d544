#include "api/users.h"

#include "api/call.h"

#include <algorithm>

namespace {

/// A user can have a record in each of the user table, the member table and the cache. They come in that order.
std::vector<TlUser*> records_of(MtpConnection& connection, uint64_t user_id) {
    const auto member = std::ranges::find(connection.members, user_id, &TlUser::id);
    std::vector<TlUser*> records{connection.users.find(user_id),
                                 member != connection.members.end() ? &*member : nullptr,
                                 connection.peer_cache.users.find(user_id)};
    std::erase(records, nullptr);
    return records;
}

uint64_t own_id_among(const auto& users) {
    const auto own = std::ranges::find_if(users, [](const TlUser& user) { return user.is_self && user.id != 0; });
    return own != users.end() ? own->id : 0;
}

TlWriter input_user_of(uint64_t id, uint64_t access_hash) {
    return input_user(RawInputPeer::user(id, access_hash));
}

ApiValue<TlUser> fetch_user(MtpConnection& connection, const TlWriter& user, uint64_t user_id) {
    TlWriter request{tl_id::users_get_users};
    request.vector(1).append(user);
    const Expected expected{.ctor = tl_id::vector, .unreadable = API_ERR_UNEXPECTED, .refused = API_ERR_UNEXPECTED};
    const auto users = read_vector_answer(rpc_invoke(connection, request), expected, tl_decode_user, 1);
    if (!users.ok())
        return ApiStatus{users};
    if (users.value.empty() || users.value.front().id != user_id)
        return API_ERR_UNEXPECTED;
    return users.value.front();
}

} // namespace

ApiValue<bool> api_users_get_users(MtpConnection& connection, uint64_t user_id) {
    const std::vector<TlUser*> known = records_of(connection, user_id);
    if (known.empty())
        return API_ERR_BAD_ARG;
    const TlUser old = *known.front();
    if (!old.is_self && (!old.has_access_hash || old.is_min))
        return API_ERR_BAD_ARG;

    const TlWriter argument = old.is_self ? TlWriter{tl_id::input_user_self} : input_user_of(user_id, old.access_hash);
    ApiValue<TlUser> fetched = fetch_user(connection, argument, user_id);
    TlUser& user = fetched.value;
    if (!fetched.ok() || user.is_min)
        return {fetched, false};
    if (user.status_kind == UserStatusKind::none) {
        user.status_kind = old.status_kind;
        user.status_time = old.status_time;
    }
    // Looked up again, since updates that arrived meanwhile may have changed the cache.
    for (TlUser* record : records_of(connection, user_id))
        *record = user;
    return user.has_photo != old.has_photo || user.photo_id != old.photo_id;
}

ApiValue<TlUser> api_users_get_users_batch(MtpConnection& connection, uint64_t user_id) {
    if (user_id == 0)
        return API_ERR_BAD_ARG;
    const ApiValue<TlUser> user = fetch_user(connection, input_user_of(user_id, 0), user_id);
    if (user.ok())
        rpc_put_user(connection, user.value);
    return user;
}

uint64_t own_user_id(const MtpConnection& connection) {
    if (const uint64_t id = own_id_among(connection.users))
        return id;
    if (const uint64_t id = own_id_among(connection.members))
        return id;
    return own_id_among(connection.peer_cache.users);
}
