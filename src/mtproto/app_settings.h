#pragma once

#include "base/fixed_text.h"
#include "core/service_kinds.h"
#include "core/service_results.h"
#include "core/system_info.h"

#include <array>
#include <chrono>

class TlReader;

inline constexpr size_t boost_feature_count = 13;

/// The settings of the service layer. The defaults hold until the service says otherwise; nothing is saved.
struct AppSettings {
    FixedUtf8<64> device_model = sys_device_model();
    std::chrono::microseconds receive_timeout = std::chrono::seconds(10);

    // From `help.getConfig`.
    int32_t chat_size_max = 200;
    int32_t megagroup_size_max = 200'000;
    /// The bot that GIF searches go through; none until the service names one.
    FixedUtf8<33> gif_search_username;

    // From `help.getAppConfig`, under the service's own keys.
    bool app_config_fetched = false;
    int32_t conference_call_size_limit = 100;
    int32_t reactions_uniq_max = 11;
    int32_t ephemeral_welcome_messages_max = 5;
    int32_t channels_public_limit_default = 10;
    int32_t channels_public_limit_premium = 20;
    int32_t community_peers_limit = 100;
    int32_t hidden_members_group_size_min = 100;
    int32_t telegram_antispam_group_size_min = 100;
    int32_t stars_paid_message_amount_max = 10'000;
    int32_t stars_paid_message_commission_permille = 850;
    int32_t stars_usd_withdraw_rate_x1000 = 1300;
    int32_t stars_paid_messages_channel_amount_default = 10;
    int32_t boosts_per_sent_gift = 0;
    uint64_t telegram_antispam_user_id = 0;
    bool premium_purchase_blocked = true;
    bool stars_spend_topup_invoice_disabled = false;
    bool stars_paid_messages_available = false;
    bool autoarchive_setting_available = false;
    bool new_noncontact_peers_require_premium_without_ownpremium = false;
    std::array<int32_t, boost_feature_count> boost_levels{4, 7, 8, 9, 10, 20, 3, 6, 4, 5, 8, 9, 10};

    int32_t boost_level(BoostFeature feature) const { return boost_levels[static_cast<size_t>(feature)]; }
};

AppSettings& app_settings();

/// Reads the client configuration, a JSON value in TL form, into `app_settings()`. What was stored before an
/// `API_ERR_MALFORMED` stays.
ApiResult rpc_read_app_config(TlReader& reader);
