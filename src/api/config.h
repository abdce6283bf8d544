#pragma once

// The service's configuration. The `api_config_*` accessors send nothing: they give the defaults until it is fetched.

#include "mtproto/app_settings.h"
#include "mtproto/result.h"

struct MtpConnection;

/// What `initConnection` says of this machine from now on. An empty text restores the default.
void api_set_device_model(std::string_view model);

enum class ConfigResult { ok = 0, request_too_long = 47, encrypt_failed = 48, send_failed = 49, no_result = 50 };

/// Stage 5, a session's first request: introduces the client and keeps the size limits of groups. Any answer is a
/// success, an error too.
ConfigResult tg_get_config(MtpConnection& connection, int32_t api_id);

int32_t api_config_chat_size_max();
int32_t api_config_megagroup_size_max();

struct PurchaseSwitches {
    bool premium_purchase_blocked = true;
    bool stars_spend_topup_invoice_disabled = false;
};

/// Fetches the client configuration, unless that has succeeded before.
ApiValue<PurchaseSwitches> api_help_get_app_config(MtpConnection& connection);

struct PublicChannelLimits {
    int32_t ordinary = 0;
    int32_t premium = 0;
};

/// Fetches like `api_help_get_app_config`. The limits are valid whatever the result.
ApiValue<PublicChannelLimits> api_config_channels_public_limit(MtpConnection& connection);

struct PaidMessagesConfig {
    bool available = false;
    bool require_premium_without_own_premium = false;
    int32_t amount_max = 0; ///< In stars.
    int32_t commission_permille = 0;
    int32_t usd_withdraw_rate_x1000 = 0;
};

PaidMessagesConfig api_config_paid_messages();

/// By the number of a `BoostFeature`; zero for any other index.
int32_t api_config_boost_level_min(int32_t index);

int32_t api_config_boosts_per_sent_gift();
int32_t api_config_community_peers_limit();
int32_t api_config_conference_call_size_limit();
int32_t api_config_ephemeral_welcome_messages_max();
int32_t api_config_hidden_members_group_size_min();
int32_t api_config_reactions_uniq_max();
int32_t api_config_stars_paid_messages_channel_amount_default();
int32_t api_config_telegram_antispam_group_size_min();
uint64_t api_config_telegram_antispam_user_id();
bool api_config_autoarchive_setting_available();
