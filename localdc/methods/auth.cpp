// Login by code and by QR token, sign-up, and authorisations for other data centres.

#include "localdc/methods/login.h"
#include "localdc/mtproto/crypto.h"

namespace localdc {
namespace {

constexpr int32_t resend_timeout = 60;
constexpr int32_t token_lifetime = 30;
constexpr size_t token_size = 32;
// Both bounds are inclusive and count digits only: 7 and 15 digits pass, 6 and 16 are refused.
constexpr size_t min_phone_digits = 7;
constexpr size_t max_phone_digits = 15;
// In seconds, like the world's clock: 604800.
constexpr int32_t recreation_period = 7 * 24 * 3600;
constexpr int most_recreations = 3; ///< accounts of one number deleted within that period

void check_application(const Call& call) {
    if (call.number("api_id") == 0 || call.text("api_hash").empty())
        refuse("API_ID_INVALID");
}

/// The code that was sent to the number and hash in the arguments.
Json& sent_code(Call& call) {
    // Refers to the pending entry itself, so callers can confirm, advance or cancel the code
    // through it. It is null when no code was sent or the last one was cancelled.
    Json& code = call.login().pending["code"];
    // The number is compared by its digits, so a different way of writing it still matches; the
    // hash must be equal as it stands.
    if (code.is_null() || code["phone"] != digits_of(call.text("phone_number"))
        || code["hash"] != call["phone_code_hash"])
        refuse("PHONE_CODE_EXPIRED");
    return code;
}

Json describe_code(const Json& code, std::string_view type, std::string_view next_type) {
    Json sent = make("auth.sentCode",
                     {{"type", make(type, {{"length", login_code.size()}})}, {"phone_code_hash", code.at("hash")}});
    // An empty next type means that there is no further way to send the code, so no waiting time
    // is given either.
    if (!next_type.empty()) {
        sent["next_type"] = make(next_type);
        sent["timeout"] = resend_timeout;
    }
    return sent;
}

Json authorize_or_ask_password(Call& call, Id user) {
    if (call.world.users.at(user).password.algorithm.is_null())
        return authorize(call, user);
    // Has to be set before the refusal, which ends the call. The login still has no user at this
    // point; it only remembers whose password it is waiting for.
    call.login().awaiting_password = user;
    refuse("SESSION_PASSWORD_NEEDED", 401);
}

Json send_code(Call& call) {
    check_application(call);
    const std::string phone = digits_of(call.text("phone_number"));
    if (phone.size() < min_phone_digits || phone.size() > max_phone_digits)
        refuse("PHONE_NUMBER_INVALID");
    const User* user = call.world.find_user_by_phone(phone);
    if (user && user->settings.value("banned", false))
        refuse("PHONE_NUMBER_BANNED");
    // The client must repeat the request at the account's home data centre: an account of data
    // centre 2 asked for at 4 gets "PHONE_MIGRATE_2" with code 303. No code is stored here in that
    // case.
    if (user && user->home_dc != call.request.dc)
        refuse("PHONE_MIGRATE_" + std::to_string(user->home_dc), 303);
    // A new request replaces the earlier entry, hash included, so the former hash no longer
    // matches. A number without an account starts at SMS, and one with an account starts in the
    // app.
    Json& code =
        call.login().pending["code"] = {{"phone", phone}, {"hash", to_hex(random_bytes(9))}, {"by_sms", !user}};
    return user ? describe_code(code, "auth.sentCodeTypeApp", "auth.codeTypeSms")
                : describe_code(code, "auth.sentCodeTypeSms", "auth.codeTypeCall");
}

// Moves one step along app, SMS, call. With an account, the first resend goes by SMS and sets
// "by_sms", and the second is a call. Without one, the flag is set from the start, so the first
// resend is already a call. The hash stays the same throughout.
Json resend_code(Call& call) {
    Json& code = sent_code(call);
    if (has(code, "by_sms"))
        return describe_code(code, "auth.sentCodeTypeCall", "");
    code["by_sms"] = true;
    return describe_code(code, "auth.sentCodeTypeSms", "auth.codeTypeCall");
}

Json cancel_code(Call& call) {
    // The null entry makes `sent_code` refuse this hash from now on.
    sent_code(call) = nullptr;
    return true;
}

Json sign_in(Call& call) {
    Json& code = sent_code(call);
    if (call.text("phone_code").empty())
        refuse("PHONE_CODE_EMPTY");
    if (call.text("phone_code") != login_code)
        refuse("PHONE_CODE_INVALID");
    if (const User* user = call.world.find_user_by_phone(call.text("phone_number")))
        return authorize_or_ask_password(call, user->id);
    // There is no account for this number yet. The mark lets `sign_up` go on with the same number
    // and hash without asking for the code again.
    code["confirmed"] = true;
    const Json terms =
        make("help.termsOfService",
             {{"id", make("dataJSON", {{"data", "{}"}})},
              {"text", "This is a local service for development. Nothing you write leaves this computer."}});
    return make("auth.authorizationSignUpRequired", {{"terms_of_service", terms}});
}

/// A number whose accounts were deleted too often lately must wait before it signs up again.
void check_recreations(const Call& call, const std::string& phone) {
    const auto recent = [&](const auto& entry) {
        const Json& settings = entry.second.settings;
        // Deleted accounts stay among the users, with their former number in the settings. A
        // deletion exactly 604800 seconds ago no longer counts, and the third recent one is enough
        // for a refusal.
        return settings.value("deleted_phone", "") == phone
               && settings.value("deleted_at", 0) > call.world.now() - recreation_period;
    };
    if (std::ranges::count_if(call.world.users, recent) >= most_recreations)
        refuse("PHONE_NUMBER_FLOOD");
}

Json sign_up(Call& call) {
    // Signing up works only after `sign_in` has accepted the code in this same login.
    if (!has(sent_code(call), "confirmed"))
        refuse("PHONE_CODE_INVALID");
    // Checked again because an account may have taken the number since the code was confirmed.
    if (call.world.find_user_by_phone(call.text("phone_number")))
        refuse("PHONE_NUMBER_OCCUPIED");
    check_recreations(call, digits_of(call.text("phone_number")));
    if (call.text("first_name").empty())
        refuse("FIRSTNAME_INVALID");
    User& user = call.world.add_user({{"first_name", call["first_name"]}, {"phone", call["phone_number"]}});
    if (!call.text("last_name").empty())
        user.profile["last_name"] = call["last_name"];
    // The account belongs to the data centre where it signs up; `send_code` and the QR login
    // direct it back there.
    user.home_dc = call.request.dc;
    return authorize(call, user.id);
}

Json log_out(Call& call) {
    call.login().user = 0;
    return make("auth.loggedOut");
}

/// The login that is showing the QR token in the arguments.
std::pair<const uint64_t, Login>& token_owner(Call& call) {
    // The token may belong to a login other than the caller's, so all logins are searched. The key
    // comes back along with the login, since `accept_login_token` needs it to send a notice.
    for (auto& entry : call.world.logins) {
        const Json& token = entry.second.pending["token"];
        if (token.is_null() || token["bytes"] != call["token"])
            continue;
        // A token is still valid in the very second in which it expires.
        if (token["expires"] < call.world.now())
            refuse("AUTH_TOKEN_EXPIRED");
        return entry;
    }
    refuse("AUTH_TOKEN_INVALID");
}

Json redeem_token(Call& call, Json& token) {
    // Copied out now, because the token is cleared before the user is authorised.
    const Id user = token["accepted_by"];
    const int home_dc = call.world.users.at(user).home_dc;
    // The token is kept here, so that the client can redeem it at the account's own data centre
    // through `import_login_token`.
    if (home_dc != call.request.dc)
        return make("auth.loginTokenMigrateTo", {{"dc_id", home_dc}, {"token", token["bytes"]}});
    // Cleared first: `authorize` replaces all pending data, which can hold this very token, and a
    // request for the password leaves the function early. Either way the token works only once.
    token = nullptr;
    return make("auth.loginTokenSuccess", {{"authorization", authorize_or_ask_password(call, user)}});
}

Json export_login_token(Call& call) {
    check_application(call);
    Json& token = call.login().pending["token"];
    // The client calls this again after the other side has accepted. Until then each call replaces
    // the token with a new one: made at time 1000, it expires at 1030.
    if (has(token, "accepted_by"))
        return redeem_token(call, token);
    token = {{"bytes", random_bytes(token_size)}, {"expires", call.world.now() + token_lifetime}};
    return make("auth.loginToken", {{"expires", token["expires"]}, {"token", token["bytes"]}});
}

Json import_login_token(Call& call) {
    Json& token = token_owner(call).second.pending["token"];
    // Knowing the token is not enough; a logged-in user must have accepted it first.
    if (!has(token, "accepted_by"))
        refuse("AUTH_TOKEN_INVALID");
    return redeem_token(call, token);
}

Json accept_login_token(Call& call) {
    auto& [key_id, login] = token_owner(call);
    if (has(login.pending["token"], "accepted_by"))
        refuse("AUTH_TOKEN_ALREADY_ACCEPTED");
    // `call.user` is the account that approves, while `login` is the one showing the code. The
    // notice below prompts that login to ask for its token again.
    login.pending["token"]["accepted_by"] = call.user;
    call.world.notify_key(key_id, make("updateLoginToken"));
    return make("authorization", {{"hash", key_id}, {"date_created", call.world.now()}});
}

Json export_authorization(Call& call) {
    const int dc = call.number("dc_id");
    // With `dc_count` at 5, for example, a call at data centre 2 may name 1, 3, 4 or 5.
    if (dc < 1 || dc > dc_count || dc == call.request.dc)
        refuse("DC_ID_INVALID");
    const std::string bytes = random_bytes(128);
    // Kept under the number of the target data centre; a second export to the same one replaces
    // the first.
    call.me().settings["exported"][std::to_string(dc)] = bytes;
    return make("auth.exportedAuthorization", {{"id", call.user}, {"bytes", bytes}});
}

Json import_authorization(Call& call) {
    const auto user = call.world.users.find(call["id"]);
    if (user == call.world.users.end())
        refuse("USER_ID_INVALID");
    // Looked up by the data centre that handles this call, so the bytes work only where they were
    // meant for. If none were exported, the entry is null and does not match.
    Json& exported = user->second.settings["exported"][std::to_string(call.request.dc)];
    if (exported != call["bytes"])
        refuse("AUTH_BYTES_INVALID");
    // The bytes are used up by the first import.
    exported = nullptr;
    return authorize(call, user->first);
}

// `accept_login_token` keeps the default access because it acts for the account that is logged in.
constexpr Method methods[] = {
    {"auth.sendCode", send_code, Access::anyone},
    {"auth.resendCode", resend_code, Access::anyone},
    {"auth.cancelCode", cancel_code, Access::anyone},
    {"auth.signIn", sign_in, Access::anyone},
    {"auth.signUp", sign_up, Access::anyone},
    {"auth.logOut", log_out, Access::any_dc},
    {"auth.exportLoginToken", export_login_token, Access::anyone},
    {"auth.importLoginToken", import_login_token, Access::anyone},
    {"auth.acceptLoginToken", accept_login_token},
    {"auth.exportAuthorization", export_authorization, Access::any_dc},
    {"auth.importAuthorization", import_authorization, Access::anyone},
};

} // namespace

Json authorize(Call& call, Id user) {
    Login& login = call.login();
    login.user = user;
    login.awaiting_password = 0;
    login.date = call.world.now();
    // Drops the code and the token of this login, so a reference into `pending` must not be used
    // after this call.
    login.pending = Json::object();
    return make("auth.authorization", {{"user", View(call.world, user).user(user)}});
}

void end_logins(World& world, const std::function<bool(uint64_t, const Login&)>& ends) {
    for (auto& [key_id, login] : world.logins) {
        // The entry stays in the map without a user. Clearing both fields also ends a login that
        // was still waiting for its password.
        if (ends(key_id, login))
            login.user = login.awaiting_password = 0;
    }
}

Methods auth_methods() {
    return methods;
}

} // namespace localdc
