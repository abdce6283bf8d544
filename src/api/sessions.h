#pragma once

// The account's sessions, and how long they and the account last unused. A call that the service answers with false
// gives `API_ERR_UNEXPECTED`.

#include "mtproto/result.h"

#include <vector>

struct MtpConnection;

struct AuthorizationRecord {
    uint32_t flags = 0; ///< `current`, `official_app` and `password_pending` of `tl_flag::authorization`.
    int64_t hash = 0;
    std::string device_model;
    std::string platform;
    std::string system_version;
    int32_t api_id = 0;
    std::string app_name;
    std::string app_version;
    int32_t date_created = 0;
    int32_t date_active = 0;
    std::string ip;
    std::string country;
    std::string region;
};

struct Authorizations {
    int32_t ttl_days = 0;
    std::vector<AuthorizationRecord> sessions;
};

/// A refusal is `API_ERR_UNEXPECTED` too.
ApiValue<Authorizations> api_account_get_authorizations(MtpConnection& connection, size_t capacity);

ApiStatus api_account_reset_authorization(MtpConnection& connection, int64_t hash);
/// Ends all sessions but this one.
ApiStatus api_auth_reset_authorizations(MtpConnection& connection);
ApiStatus api_account_set_authorization_ttl(MtpConnection& connection, int32_t days);

/// The days after which an unused account is deleted.
ApiValue<int32_t> api_account_get_account_ttl(MtpConnection& connection);
ApiStatus api_account_set_account_ttl(MtpConnection& connection, int32_t days);
