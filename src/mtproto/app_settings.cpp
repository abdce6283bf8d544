#include "mtproto/app_settings.h"

#include "tl/reader.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int depth_max = 16;

struct Switch {
    std::string_view key;
    bool AppSettings::*field;
};

constexpr Switch switches[] = {
    {"premium_purchase_blocked", &AppSettings::premium_purchase_blocked},
    {"stars_spend_topup_invoice_disabled", &AppSettings::stars_spend_topup_invoice_disabled},
    {"stars_paid_messages_available", &AppSettings::stars_paid_messages_available},
    {"autoarchive_setting_available", &AppSettings::autoarchive_setting_available},
    {"new_noncontact_peers_require_premium_without_ownpremium",
     &AppSettings::new_noncontact_peers_require_premium_without_ownpremium},
};

struct Number {
    std::string_view key;
    int32_t AppSettings::*field;
    int32_t least = 0; ///< A smaller value leaves the setting as it is.
};

constexpr Number numbers[] = {
    {"conference_call_size_limit", &AppSettings::conference_call_size_limit, 1},
    {"reactions_uniq_max", &AppSettings::reactions_uniq_max, 1},
    {"ephemeral_welcome_messages_max", &AppSettings::ephemeral_welcome_messages_max, 1},
    {"channels_public_limit_default", &AppSettings::channels_public_limit_default, 1},
    {"channels_public_limit_premium", &AppSettings::channels_public_limit_premium, 1},
    {"community_peers_limit", &AppSettings::community_peers_limit, 1},
    {"boosts_per_sent_gift", &AppSettings::boosts_per_sent_gift},
    {"hidden_members_group_size_min", &AppSettings::hidden_members_group_size_min},
    {"telegram_antispam_group_size_min", &AppSettings::telegram_antispam_group_size_min},
    {"stars_paid_message_amount_max", &AppSettings::stars_paid_message_amount_max},
    {"stars_paid_message_commission_permille", &AppSettings::stars_paid_message_commission_permille},
    {"stars_usd_withdraw_rate_x1000", &AppSettings::stars_usd_withdraw_rate_x1000},
    {"stars_paid_messages_channel_amount_default", &AppSettings::stars_paid_messages_channel_amount_default},
};

/// In the order of `BoostFeature`.
constexpr std::array<std::string_view, boost_feature_count> boost_level_keys{
    "channel_bg_icon_level_min",         "channel_profile_bg_icon_level_min",  "channel_emoji_status_level_min",
    "channel_wallpaper_level_min",       "channel_custom_wallpaper_level_min", "channel_restrict_sponsored_level_min",
    "channel_autotranslation_level_min", "group_transcribe_level_min",         "group_emoji_stickers_level_min",
    "group_profile_bg_icon_level_min",   "group_emoji_status_level_min",       "group_wallpaper_level_min",
    "group_custom_wallpaper_level_min",
};

void store_switch(std::string_view key, bool value) {
    for (const Switch& setting : switches) {
        if (setting.key == key)
            app_settings().*setting.field = value;
    }
}

void store_number(std::string_view key, double number) {
    const bool is_usable = number == 0 || (number >= 1 && number < double{INT32_MAX} + 1);
    if (!is_usable)
        return;
    const auto value = static_cast<int32_t>(number);
    for (const Number& setting : numbers) {
        if (setting.key == key && value >= setting.least)
            app_settings().*setting.field = value;
    }
    if (const auto found = std::find(boost_level_keys.begin(), boost_level_keys.end(), key);
        found != boost_level_keys.end())
        app_settings().boost_levels[found - boost_level_keys.begin()] = value;
}

void store_text(std::string_view key, std::string_view text) {
    if (key != "telegram_antispam_user_id")
        return;
    uint64_t id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    app_settings().telegram_antispam_user_id = id;
}

/// Only the members of the root object are settings; every other value has an empty `key`.
void read_value(TlReader& reader, int depth, std::string_view key) {
    if (depth > depth_max)
        return reader.fail();
    const auto store = [&](auto store_value, auto value) {
        if (reader.ok())
            store_value(key, value);
    };

    switch (reader.u32()) {
    case tl_id::json_null:
        return;
    case tl_id::json_bool:
        return store(store_switch, reader.u32() == tl_id::bool_true);
    case tl_id::json_number:
        return store(store_number, reader.f64());
    case tl_id::json_string:
        return store(store_text, reader.string());
    case tl_id::json_array:
        reader.each([&] { read_value(reader, depth + 1, {}); });
        return;
    case tl_id::json_object:
        reader.each([&] {
            reader.expect(tl_id::json_object_value);
            const std::string_view name = reader.string();
            read_value(reader, depth + 1, depth == 0 ? name : std::string_view());
        });
        return;
    default:
        return reader.fail();
    }
}

} // namespace

AppSettings& app_settings() {
    static AppSettings settings;
    return settings;
}

ApiResult rpc_read_app_config(TlReader& reader) {
    read_value(reader, 0, {});
    return reader.ok() ? API_OK : API_ERR_MALFORMED;
}
