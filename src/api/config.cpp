#include "api/config.h"

#include "api/call.h"
#include "api/stage.h"
#include "mtproto/codecs.h"

namespace {

constexpr size_t first_request_size_max = 512;
constexpr int32_t plausible_chat_size_max = 99'999;
constexpr int32_t plausible_megagroup_size_max = 99'999'999;

void keep_if_plausible(int32_t& limit, int32_t value, int32_t largest) {
    if (value >= 1 && value <= largest)
        limit = value;
}

constexpr size_t username_size_max = 32;

void read_config(const RpcAnswer& answer) {
    TlReader reader = answer.reader();
    TlObject config{reader, TlType::Config};
    AppSettings& settings = app_settings();
    keep_if_plausible(settings.chat_size_max, config.i32(TlField::chat_size_max), plausible_chat_size_max);
    keep_if_plausible(settings.megagroup_size_max, config.i32(TlField::megagroup_size_max),
                      plausible_megagroup_size_max);
    settings.gif_search_username = config.text(TlField::gif_search_username, username_size_max);
}

ConfigResult fetch_config(MtpConnection& connection, int32_t api_id) {
    TlWriter query;
    tl_enc_help_get_config(query);
    TlWriter request;
    rpc_write_init_connection(request, query, api_id);
    if (request.size() > first_request_size_max)
        return ConfigResult::request_too_long;

    const RpcAnswer answer = stage_invoke(connection, "help.getConfig", request, login_stage_options);
    if (answer.failure == RpcFailure::encrypt)
        return ConfigResult::encrypt_failed;
    if (answer.failure == RpcFailure::send)
        return ConfigResult::send_failed;
    if (answer.failed())
        return ConfigResult::no_result;
    if (answer.ctor == tl_id::config)
        read_config(answer);
    return ConfigResult::ok;
}

ApiStatus fetch_app_config(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::help_get_app_config}.i32(no_hash));
    if (const ApiStatus status = answer.expect(tl_id::help_app_config, API_ERR_MALFORMED, ErrorForm::none);
        !status.ok())
        return status;
    TlReader reader = answer.fields();
    reader.i32(); // hash
    return rpc_read_app_config(reader);
}

} // namespace

void api_set_device_model(std::string_view model) {
    app_settings().device_model = model.empty() ? std::string_view(sys_device_model()) : model;
}

ConfigResult tg_get_config(MtpConnection& connection, int32_t api_id) {
    mtp_log("\n=== Stage 5: help.getConfig (erster authed RPC) ===\n");
    return stage_ended(5, fetch_config(connection, api_id), "Konfiguration erhalten");
}

ApiValue<PurchaseSwitches> api_help_get_app_config(MtpConnection& connection) {
    AppSettings& settings = app_settings();
    if (!settings.app_config_fetched) {
        if (const ApiStatus status = fetch_app_config(connection); !status.ok())
            return status;
        settings.app_config_fetched = true;
    }
    return PurchaseSwitches{settings.premium_purchase_blocked, settings.stars_spend_topup_invoice_disabled};
}

ApiValue<PublicChannelLimits> api_config_channels_public_limit(MtpConnection& connection) {
    const ApiStatus status = api_help_get_app_config(connection);
    return {status, {app_settings().channels_public_limit_default, app_settings().channels_public_limit_premium}};
}

PaidMessagesConfig api_config_paid_messages() {
    const AppSettings& settings = app_settings();
    return {
        .available = settings.stars_paid_messages_available,
        .require_premium_without_own_premium = settings.new_noncontact_peers_require_premium_without_ownpremium,
        .amount_max = settings.stars_paid_message_amount_max,
        .commission_permille = settings.stars_paid_message_commission_permille,
        .usd_withdraw_rate_x1000 = settings.stars_usd_withdraw_rate_x1000,
    };
}

int32_t api_config_boost_level_min(int32_t index) {
    const auto& levels = app_settings().boost_levels;
    return index >= 0 && index < std::ssize(levels) ? levels[static_cast<size_t>(index)] : 0;
}

int32_t api_config_chat_size_max() {
    return app_settings().chat_size_max;
}

int32_t api_config_megagroup_size_max() {
    return app_settings().megagroup_size_max;
}

int32_t api_config_boosts_per_sent_gift() {
    return app_settings().boosts_per_sent_gift;
}

int32_t api_config_community_peers_limit() {
    return app_settings().community_peers_limit;
}

int32_t api_config_conference_call_size_limit() {
    return app_settings().conference_call_size_limit;
}

int32_t api_config_ephemeral_welcome_messages_max() {
    return app_settings().ephemeral_welcome_messages_max;
}

int32_t api_config_hidden_members_group_size_min() {
    return app_settings().hidden_members_group_size_min;
}

int32_t api_config_reactions_uniq_max() {
    return app_settings().reactions_uniq_max;
}

int32_t api_config_stars_paid_messages_channel_amount_default() {
    return app_settings().stars_paid_messages_channel_amount_default;
}

int32_t api_config_telegram_antispam_group_size_min() {
    return app_settings().telegram_antispam_group_size_min;
}

uint64_t api_config_telegram_antispam_user_id() {
    return app_settings().telegram_antispam_user_id;
}

bool api_config_autoarchive_setting_available() {
    return app_settings().autoarchive_setting_available;
}
