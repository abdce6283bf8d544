#pragma once

// Who may see and do what: the rules of each privacy key, and the settings that hold for the whole account.

#include "mtproto/privacy_rules.h"
#include "mtproto/result.h"

struct MtpConnection;

/// Keeps no error text.
ApiValue<PrivacyRuleSet> api_account_get_privacy(MtpConnection& connection, PrivacyKey key);

/// Gives the rules as the service has stored them.
ApiValue<PrivacyRuleSet> api_account_set_privacy(MtpConnection& connection, PrivacyKey key,
                                                 const PrivacyRuleSet& rules);

struct GlobalPrivacySettings {
    uint32_t flags = 0;            ///< Of `tl_flag::global_privacy_settings`.
    uint64_t message_price = 0;    ///< In stars, for those who are no contacts.
    uint32_t disallowed_gifts = 0; ///< Of `tl_flag::disallowed_gifts_settings`.
};

/// Keeps no error text.
ApiValue<GlobalPrivacySettings> api_account_get_global_privacy_settings(MtpConnection& connection);
ApiStatus api_account_set_global_privacy_settings(MtpConnection& connection, const GlobalPrivacySettings& settings);

/// Stops hiding the account's read times, and leaves the other settings as they are.
ApiStatus api_account_update_global_privacy_settings(MtpConnection& connection);
