// Privacy rules and settings, websites, and the account's periods. They are kept and shown, but not enforced here.

#include "localdc/methods/call.h"

#include <algorithm>

namespace localdc {
namespace {

// In days, and reported until the account sets a period of its own.
constexpr int32_t default_account_ttl_days = 365;
constexpr int32_t shortest_account_ttl_days = 30;

/// An `InputPrivacyRule` as the `PrivacyRule` of the same name.
Json stored_rule(const Call& call, const Json& input) {
    // The prefix is cut and the shorter one put in its place: "inputPrivacyValueAllowUsers"
    // becomes "privacyValueAllowUsers". A name shorter than the prefix would make substr throw.
    constexpr std::string_view input_prefix = "inputPrivacy";
    Json rule = make("privacy" + std::string(name_of(input).substr(input_prefix.size())));
    // Users go through call.resolve, while chats are kept as they were sent.
    for (const Json& user : input.value("users", Json::array()))
        rule["users"].push_back(call.resolve(user));
    if (has(input, "chats"))
        rule["chats"] = input["chats"];
    return rule;
}

/// The rules of a key are among the account's settings, under the name of its `InputPrivacyKey`.
Json get_privacy(Call& call) {
    const std::string key{name_of(call["key"])};
    // Until rules are set, the phone number and the birthday are shown to contacts only, and
    // everything else to all.
    const bool is_guarded = key == "inputPrivacyKeyPhoneNumber" || key == "inputPrivacyKeyBirthday";
    const Json initial = make(is_guarded ? "privacyValueAllowContacts" : "privacyValueAllowAll");
    const Json rules = call.me().settings.value(key, Json::array({initial}));
    // Collects the chats of all the rules, each once, so that the answer can bring along the peers
    // its rules refer to.
    std::set<Id> chats;
    for (const Json& rule : rules)
        chats.merge(rule.value("chats", std::set<Id>()));
    return call.view().with_peers(make("account.privacyRules", {{"rules", rules}}), chats);
}

// The new list replaces the old one whole. An empty list is stored as such, and the initial rule
// does not come back. The answer is read from the settings, so the write must come first.
Json set_privacy(Call& call) {
    Json rules = Json::array();
    for (const Json& input : call["rules"])
        rules.push_back(stored_rule(call, input));
    call.me().settings[std::string(name_of(call["key"]))] = rules;
    return get_privacy(call);
}

Json get_global_privacy(Call& call) {
    return call.me().settings.value("global_privacy", make("globalPrivacySettings"));
}

Json set_global_privacy(Call& call) {
    Json settings = call["settings"];
    // A charge of 0 Stars is no charge. It is dropped before the Premium test, so turning the
    // charge off does not need Premium.
    if (settings.value("noncontact_peers_paid_stars", int64_t{0}) == 0)
        settings.erase("noncontact_peers_paid_stars");
    const bool needs_premium =
        has(settings, "new_noncontact_peers_require_premium") || has(settings, "noncontact_peers_paid_stars");
    // Comes before the assignment, so a refused change leaves the former settings in force.
    if (needs_premium && !has(call.me().profile, "premium"))
        refuse("PREMIUM_ACCOUNT_REQUIRED", 403);
    return call.me().settings["global_privacy"] = settings;
}

Json get_account_ttl(Call& call) {
    return make("accountDaysTTL", {{"days", call.me().settings.value("account_ttl_days", default_account_ttl_days)}});
}

Json set_account_ttl(Call& call) {
    // 30 days is accepted and 29 is not.
    if (call["ttl"]["days"] < shortest_account_ttl_days)
        refuse("TTL_DAYS_INVALID");
    call.me().settings["account_ttl_days"] = call["ttl"]["days"];
    return true;
}

Json get_default_history_ttl(Call& call) {
    // A period of 0 means that none has been set.
    return make("defaultHistoryTTL", {{"period", call.me().settings.value("history_ttl", 0)}});
}

Json set_default_history_ttl(Call& call) {
    call.me().settings["history_ttl"] = call["period"];
    return true;
}

Json get_web_authorizations(Call& call) {
    const Json sessions = call.me().settings.value("web_sessions", Json::array());
    return call.view().with_peers(make("account.webAuthorizations", {{"authorizations", sessions}}));
}

Json reset_web_authorization(Call& call) {
    // The session is removed from a copy that is then written back, so an unknown hash leaves the
    // stored list untouched.
    Json sessions = call.me().settings.value("web_sessions", Json::array());
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const Json& session) { return session["hash"] == call["hash"]; });
    if (found == sessions.end())
        refuse("HASH_INVALID");
    sessions.erase(found);
    call.me().settings["web_sessions"] = sessions;
    return true;
}

Json reset_web_authorizations(Call& call) {
    // A missing list reads as an empty one elsewhere, so removing the setting is enough, and doing
    // it twice does no harm.
    call.me().settings.erase("web_sessions");
    return true;
}

constexpr Method methods[] = {
    {"account.getPrivacy", get_privacy},
    {"account.setPrivacy", set_privacy},
    {"account.getGlobalPrivacySettings", get_global_privacy},
    {"account.setGlobalPrivacySettings", set_global_privacy},
    {"account.getAccountTTL", get_account_ttl},
    {"account.setAccountTTL", set_account_ttl},
    {"messages.getDefaultHistoryTTL", get_default_history_ttl},
    {"messages.setDefaultHistoryTTL", set_default_history_ttl},
    {"account.getWebAuthorizations", get_web_authorizations},
    {"account.resetWebAuthorization", reset_web_authorization},
    {"account.resetWebAuthorizations", reset_web_authorizations},
};

} // namespace

Methods privacy_methods() {
    return methods;
}

} // namespace localdc
