#include "api/web_sessions.h"

#include "api/call.h"

namespace {

constexpr size_t domain_size_max = 95;
constexpr size_t ip_size_max = 47;
constexpr size_t detail_size_max = 63;

WebAuthorizationRecord decode_web_authorization(TlReader& reader) {
    TlObject session{reader, TlType::WebAuthorization};
    return {.hash = session.i64(TlField::hash),
            .bot_id = session.u64(TlField::bot_id),
            .domain = session.text(TlField::domain, domain_size_max),
            .browser = session.text(TlField::browser, detail_size_max),
            .platform = session.text(TlField::platform, detail_size_max),
            .date_created = session.i32(TlField::date_created),
            .date_active = session.i32(TlField::date_active),
            .ip = session.text(TlField::ip, ip_size_max),
            .region = session.text(TlField::region, detail_size_max)};
}

} // namespace

ApiValue<std::vector<WebAuthorizationRecord>> api_account_get_web_authorizations(MtpConnection& connection,
                                                                                 size_t capacity) {
    const TlWriter request{tl_id::account_get_web_authorizations};
    const Expected expected{
        .ctor = tl_id::account_web_authorizations, .unreadable = API_ERR_UNEXPECTED, .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        auto sessions = answer.list(TlField::authorizations, decode_web_authorization, capacity);
        store_users(connection, answer);
        return sessions;
    });
}

ApiStatus api_account_reset_web_authorization(MtpConnection& connection, int64_t hash) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_reset_web_authorization}.i64(hash));
}

ApiStatus api_account_reset_web_authorizations(MtpConnection& connection) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_reset_web_authorizations});
}
