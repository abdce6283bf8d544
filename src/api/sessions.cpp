/*
 * Lists and ends the account's sessions, and reads and sets the periods after which sessions and
 * the account lapse. The two reading calls decode their answer through `read_answer`; the changing
 * ones send a single request and take a boolean back. The `hash` of a listed session is the key
 * for ending that one.
 */
#include "api/sessions.h"

#include "api/call.h"

namespace {

// Limits for the texts of a session, which come from the client that logged in and may be of any
// length.
constexpr size_t name_size_max = 63;
constexpr size_t platform_size_max = 31;
constexpr size_t detail_size_max = 47;

AuthorizationRecord decode_authorization(TlReader& reader) {
    namespace bit = tl_flag::authorization;
    TlObject session{reader, TlType::Authorization};
    // Just three bits are passed on, so callers do not see the rest of the flag word. The
    // initialisers run from top to bottom, so the fields are read in the order written here.
    return {.flags = session.flags() & (bit::current | bit::official_app | bit::password_pending),
            .hash = session.i64(TlField::hash),
            .device_model = session.text(TlField::device_model, name_size_max),
            .platform = session.text(TlField::platform, platform_size_max),
            .system_version = session.text(TlField::system_version, detail_size_max),
            .api_id = session.i32(TlField::api_id),
            .app_name = session.text(TlField::app_name, name_size_max),
            .app_version = session.text(TlField::app_version, detail_size_max),
            .date_created = session.i32(TlField::date_created),
            .date_active = session.i32(TlField::date_active),
            .ip = session.text(TlField::ip, detail_size_max),
            .country = session.text(TlField::country, detail_size_max),
            .region = session.text(TlField::region, detail_size_max)};
}

} // namespace

ApiValue<Authorizations> api_account_get_authorizations(MtpConnection& connection, size_t capacity) {
    const Expected expected{
        .ctor = tl_id::account_authorizations, .unreadable = API_ERR_UNEXPECTED, .refused = API_ERR_UNEXPECTED};
    const TlWriter request{tl_id::account_get_authorizations};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        // Braces evaluate from left to right, so the period is read before the list. At most
        // `capacity` sessions are returned.
        return Authorizations{answer.i32(TlField::authorization_ttl_days),
                              answer.list(TlField::authorizations, decode_authorization, capacity)};
    });
}

ApiStatus api_account_reset_authorization(MtpConnection& connection, int64_t hash) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_reset_authorization}.i64(hash));
}

ApiStatus api_auth_reset_authorizations(MtpConnection& connection) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::auth_reset_authorizations});
}

ApiStatus api_account_set_authorization_ttl(MtpConnection& connection, int32_t days) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_set_authorization_ttl}.i32(days));
}

ApiValue<int32_t> api_account_get_account_ttl(MtpConnection& connection) {
    return read_answer(rpc_invoke(connection, TlWriter{tl_id::account_get_account_ttl}),
                       {.ctor = tl_id::account_days_ttl, .unreadable = API_ERR_UNEXPECTED},
                       [](TlObject& answer) { return answer.i32(TlField::days); });
}

ApiStatus api_account_set_account_ttl(MtpConnection& connection, int32_t days) {
    // The account's period is an object of its own, so its constructor goes ahead of the days,
    // whereas the sessions' period above is a bare number.
    return rpc_invoke_bool_bytes(connection,
                                 TlWriter{tl_id::account_set_account_ttl}.u32(tl_id::account_days_ttl).i32(days));
}
