#pragma once

// The websites that the account has logged in to through bots.

#include "mtproto/result.h"

#include <vector>

struct MtpConnection;

struct WebAuthorizationRecord {
    int64_t hash = 0;
    uint64_t bot_id = 0;
    std::string domain;
    std::string browser;
    std::string platform;
    int32_t date_created = 0;
    int32_t date_active = 0;
    std::string ip;
    std::string region;
};

/// Their bots go into the user table.
ApiValue<std::vector<WebAuthorizationRecord>> api_account_get_web_authorizations(MtpConnection& connection,
                                                                                 size_t capacity);

ApiStatus api_account_reset_web_authorization(MtpConnection& connection, int64_t hash);
ApiStatus api_account_reset_web_authorizations(MtpConnection& connection);
