// The service's configuration and its fixed lists.

#include "localdc/accounts.h"
#include "localdc/methods/call.h"

namespace localdc {
namespace {

constexpr int32_t list_hash = 1; // these lists never change

constexpr std::pair<std::string_view, int32_t> config_limits[] = {
    {"chat_size_max", 200},
    {"megagroup_size_max", 200000},
    {"forwarded_count_max", 100},
    {"online_update_period_ms", 210000},
    {"offline_idle_timeout_ms", 30000},
    {"edit_time_limit", 172800},
    {"revoke_time_limit", INT32_MAX},
    {"revoke_pm_time_limit", INT32_MAX},
    {"stickers_recent_limit", 200},
    {"caption_length_max", 1024},
    {"message_length_max", 4096},
    {"webfile_dc_id", 4},
};

constexpr std::pair<std::string_view, double> app_limits[] = {
    {"reactions_uniq_max", 11},
    {"channels_public_limit_default", 10},
    {"channels_public_limit_premium", 20},
    {"hidden_members_group_size_min", 100},
    {"dialog_filters_limit_default", 10},
    {"chat_read_mark_size_threshold", 100},
    {"boosts_per_sent_gift", 3},
};

struct Country {
    std::string_view iso2;
    std::string_view name;
    std::string_view code;
    std::string_view patterns; ///< separated by "|"
};

/// Our own accounts' numbers have seven digits after the 1, hence the second layout there.
constexpr Country countries[] = {
    {"AT", "Austria", "43", "XXX XXXXXXX"},
    {"AU", "Australia", "61", "XXX XXX XXX"},
    {"BR", "Brazil", "55", "XX XXXXX XXXX"},
    {"CH", "Switzerland", "41", "XX XXX XXXX"},
    {"DE", "Germany", "49", "XXX XXXXXXXX"},
    {"ES", "Spain", "34", "XXX XXX XXX"},
    {"FR", "France", "33", "X XX XX XX XX"},
    {"GB", "United Kingdom", "44", "XXXX XXXXXX"},
    {"IN", "India", "91", "XXXXX XXXXX"},
    {"IT", "Italy", "39", "XXX XXX XXXX"},
    {"JP", "Japan", "81", "XX XXXX XXXX"},
    {"NG", "Nigeria", "234", "XX XXXX XXXX"},
    {"PL", "Poland", "48", "XXX XXX XXX"},
    {"SE", "Sweden", "46", "XX XXX XXXX"},
    {"US", "United States", "1", "XXX XXX XXXX|XXX XXXX"},
};

/// The gradients of the profile colours. The first seven name colours are the client's own.
constexpr std::pair<int32_t, int32_t> profile_colors[] = {
    {0xd9645a, 0xb8483f}, {0xe08a3c, 0xc06d22}, {0x9470d8, 0x7652bd}, {0x55a85b, 0x3b8a44},
    {0x3fa8b8, 0x2a8a9c}, {0x4f92d6, 0x3573b8}, {0xd2649a, 0xb2487e}, {0x8591a0, 0x687484},
};
constexpr int plain_name_colors = 7;

Json get_config(Call& call) {
    Json config = make("config", {{"date", call.world.now()},
                                  {"expires", call.world.now() + 3600},
                                  {"this_dc", call.request.dc},
                                  {"me_url_prefix", "https://t.me/"},
                                  {"gif_search_username", "gif"}});
    for (const auto& [name, limit] : config_limits)
        config[name] = limit;
    for (int dc = 1; dc <= dc_count; ++dc)
        config["dc_options"].push_back(
            make("dcOption", {{"id", dc}, {"ip_address", "127.0.0.1"}, {"port", call.ports[dc - 1]}}));
    return config;
}

Json get_nearest_dc(Call& call) {
    return make("nearestDc", {{"country", "US"}, {"this_dc", call.request.dc}, {"nearest_dc", default_dc}});
}

Json get_app_config(Call& call) {
    if (call.number("hash") == list_hash)
        return make("help.appConfigNotModified");
    Json values = Json::array();
    for (const auto& [key, limit] : app_limits)
        values.push_back(make("jsonObjectValue", {{"key", key}, {"value", make("jsonNumber", {{"value", limit}})}}));
    // Premium and Stars may be bought here, which a client takes as forbidden unless it is told.
    values.push_back(make("jsonObjectValue",
                          {{"key", "premium_purchase_blocked"}, {"value", make("jsonBool", {{"value", false}})}}));
    values.push_back(
        make("jsonObjectValue", {{"key", "telegram_antispam_user_id"},
                                 {"value", make("jsonString", {{"value", std::to_string(antispam_account_id)}})}}));
    return make("help.appConfig", {{"hash", list_hash}, {"config", make("jsonObject", {{"value", values}})}});
}

Json get_countries(Call& call) {
    if (call.number("hash") == list_hash)
        return make("help.countriesListNotModified");
    Json list = Json::array();
    for (const auto& [iso2, name, code, patterns] : countries) {
        Json each = Json::array();
        for (std::string_view rest = patterns;;) {
            const size_t bar = rest.find('|');
            each.push_back(rest.substr(0, bar));
            if (bar == std::string_view::npos)
                break;
            rest.remove_prefix(bar + 1);
        }
        const Json codes = Json::array({make("help.countryCode", {{"country_code", code}, {"patterns", each}})});
        list.push_back(make("help.country", {{"iso2", iso2}, {"default_name", name}, {"country_codes", codes}}));
    }
    return make("help.countriesList", {{"countries", list}, {"hash", list_hash}});
}

Json get_name_colors(Call& call) {
    if (call.number("hash") == list_hash)
        return make("help.peerColorsNotModified");
    Json options = Json::array();
    for (int id = 0; id < 2 * plain_name_colors; ++id) {
        Json option = make("help.peerColorOption", {{"color_id", id}});
        if (id >= plain_name_colors)
            option["colors"] = make("help.peerColorSet", {{"colors", profile_colors[id - plain_name_colors]}});
        options.push_back(std::move(option));
    }
    return make("help.peerColors", {{"hash", list_hash}, {"colors", options}});
}

Json get_profile_colors(Call& call) {
    if (call.number("hash") == list_hash)
        return make("help.peerColorsNotModified");
    Json options = Json::array();
    for (const auto& pair : profile_colors) {
        const Json colors =
            make("help.peerColorProfileSet", {{"palette_colors", pair}, {"bg_colors", pair}, {"story_colors", pair}});
        options.push_back(make("help.peerColorOption", {{"color_id", options.size()}, {"colors", colors}}));
    }
    return make("help.peerColors", {{"hash", list_hash}, {"colors", options}});
}

constexpr Method methods[] = {
    {"help.getConfig", get_config, Access::anyone},
    {"help.getNearestDc", get_nearest_dc, Access::anyone},
    {"help.getAppConfig", get_app_config, Access::anyone},
    {"help.getCountriesList", get_countries, Access::anyone},
    {"help.getPeerColors", get_name_colors},
    {"help.getPeerProfileColors", get_profile_colors},
};

} // namespace

Methods help_methods() {
    return methods;
}

} // namespace localdc
