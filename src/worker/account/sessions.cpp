// Listing and ending sessions, and the periods after which unused sessions and the unused account end.

#include "api/sessions.h"

#include "api/web_sessions.h"
#include "worker/account/account.h"
#include "worker/protocol/account.h"
#include "worker/request.h"

namespace {

constexpr int32_t no_session = -1;

int64_t hash_of(const WorkerMsg& command) {
    return int64_t{command.a} << 32 | static_cast<uint32_t>(command.b);
}

SessionRow session_row(const AuthorizationRecord& session) {
    return {.hash = session.hash,
            .flags = Flags<SessionFlag>::from_bits(session.flags),
            .api_id = session.api_id,
            .created = static_cast<UnixTime>(session.date_created),
            .last_active = static_cast<UnixTime>(session.date_active),
            .device_model = txt_from_utf8(session.device_model),
            .platform = txt_from_utf8(session.platform),
            .system_version = txt_from_utf8(session.system_version),
            .app_name = txt_from_utf8(session.app_name),
            .app_version = txt_from_utf8(session.app_version),
            .ip = txt_from_utf8(session.ip),
            .country = txt_from_utf8(session.country)};
}

void wk_acct_get_authorizations() {
    if (!worker_connected())
        return worker_post_event(WEVT_SESSIONS, {.rc = no_session});
    const auto answer = api_account_get_authorizations(main_connection(), SessionList::most_rows);
    if (!answer.ok()) {
        worker_report("getAuthorizations rc=%d", answer.rc);
        return worker_post_event(WEVT_SESSIONS, {.rc = answer.rc});
    }
    SessionList list;
    list.ttl_days = answer.value.ttl_days;
    for (const AuthorizationRecord& session : answer.value.sessions)
        list.rows.push_back(session_row(session));
    worker_post_event(WEVT_SESSIONS, {.data = attach(std::move(list))});
}

void post_session_result(std::string_view method, const ApiStatus& status) {
    worker_report_result(method, status);
    worker_post_event(WEVT_SESSION_RESET, {.rc = status.rc, .text = status.error});
}

void reset_session(WorkerMsg& command) {
    const int64_t hash = hash_of(command);
    const bool all_others = hash == 0;
    ApiStatus status = API_ERR_TRANSPORT;
    if (worker_connected()) {
        status = all_others ? api_auth_reset_authorizations(main_connection())
                            : api_account_reset_authorization(main_connection(), hash);
    }
    post_session_result(all_others ? "resetAuthorizations" : "resetAuthorization", status);
    wk_acct_get_authorizations();
}

void set_session_ttl(WorkerMsg& command) {
    const ApiStatus status =
        worker_connected() ? api_account_set_authorization_ttl(main_connection(), command.a) : API_ERR_TRANSPORT;
    post_session_result("setAuthorizationTTL", status);
}

void reset_web_session(WorkerMsg& command) {
    const bool all = command.text.view().starts_with('*');
    ApiStatus status = API_ERR_TRANSPORT;
    if (worker_connected()) {
        status = all ? api_account_reset_web_authorizations(main_connection())
                     : api_account_reset_web_authorization(main_connection(), hash_of(command));
    }
    worker_report_result(all ? "resetWebAuthorizations" : "resetWebAuthorization", status);
    std::string text = all ? "*" : "";
    if (!status.ok())
        text += status.error;
    worker_post_event(WEVT_WEB_SESSION_RESET, {.a = command.a, .b = command.b, .rc = status.rc, .text = text});
}

void post_account_ttl(const WorkerMsg& command, std::string_view verb, const ApiStatus& status, int32_t days) {
    const std::string line = format_text("%sAccountTTL rc=%d %s", verb, status.rc, status.error);
    worker_report_line(line);
    worker_post_event(WEVT_ACCOUNT_TTL, {.a = days, .b = command.b, .rc = status.rc, .text = status.error});
}

void get_account_ttl(WorkerMsg& command) {
    const auto days = worker_connected() ? api_account_get_account_ttl(main_connection()) : API_ERR_TRANSPORT;
    post_account_ttl(command, "get", days, days.value);
}

void set_account_ttl(WorkerMsg& command) {
    const ApiStatus status =
        worker_connected() ? api_account_set_account_ttl(main_connection(), command.a) : API_ERR_TRANSPORT;
    post_account_ttl(command, "set", status, command.a);
}

} // namespace

void register_account_sessions(WorkerRegistry& registry) {
    registry.on_command(WCMD_GET_SESSIONS, wk_acct_get_authorizations);
    registry.on_command(WCMD_RESET_SESSION, reset_session);
    registry.on_command(WCMD_SET_SESSION_TTL, set_session_ttl);
    registry.on_command(WCMD_RESET_WEB_SESSION, reset_web_session);
    registry.on_command(WCMD_GET_ACCOUNT_TTL, get_account_ttl);
    registry.on_command(WCMD_SET_ACCOUNT_TTL, set_account_ttl);
}
