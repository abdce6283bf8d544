#include "api/api_test.h"
#include "api/cloud_password.h"
#include "api/config.h"
#include "api/countries.h"
#include "api/login.h"
#include "base/format.h"

namespace {

using Config = ApiTest;
using Login = ApiTest;
using CloudPassword = ApiTest;

constexpr std::string_view srp_algorithm =
    "passwordKdfAlgoSHA256SHA256PBKDF2HMACSHA512iter100000SHA256ModPow{salt1: 'one', salt2: 'two', g: 3, p: 'prime'}";

Bytes bytes(std::string_view text) {
    return to_bytes(bytes_of(text));
}

TEST_F(Config, FirstRequestIntroducesTheClientAndKeepsPlausibleLimits) {
    api_set_device_model("Desk");
    expect("help.getConfig",
           "config{dc_options: [dcOption{secret: 's'}], chat_size_max: 99999, megagroup_size_max: 5000}");
    expect("help.getConfig", "config{chat_size_max: 100000, megagroup_size_max: 0}");
    refuse("help.getConfig", "ANYTHING");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(tg_get_config(connection, localdc::api_id), ConfigResult::ok);
        EXPECT_EQ(api_config_chat_size_max(), 99'999);
        EXPECT_EQ(api_config_megagroup_size_max(), 5000);
    }
    const localdc::Request first = server.requests("help.getConfig").front();
    EXPECT_EQ(first.layer, 233);
    EXPECT_EQ(first.connection["device_model"], "Desk");
}

TEST_F(Config, ClientConfigurationIsFetchedUntilItSucceeds) {
    refuse("help.getAppConfig", "BUSY");
    const auto defaults = api_config_channels_public_limit(connection);
    EXPECT_TRUE(fails(defaults, API_ERR_RPC));
    EXPECT_EQ(defaults.value.premium, 20);

    expect("help.getAppConfig{hash: 0}",
           "help.appConfig{hash: 5, config: jsonObject{value: ["
           "jsonObjectValue{key: 'premium_purchase_blocked', value: jsonBool{value: false}},"
           "jsonObjectValue{key: 'channels_public_limit_premium', value: jsonNumber{value: 33.0}},"
           "jsonObjectValue{key: 'group_wallpaper_level_min', value: jsonNumber{value: 7.0}}]}}");
    EXPECT_FALSE(api_help_get_app_config(connection).value.premium_purchase_blocked);
    EXPECT_EQ(api_config_channels_public_limit(connection).value.premium, 33);
    EXPECT_EQ(api_config_boost_level_min(11), 7);
    EXPECT_EQ(api_config_boost_level_min(13), 0);
    EXPECT_EQ(api_config_boost_level_min(-1), 0);
}

TEST_F(Config, Countries) {
    const std::string list =
        format_text("help.countriesList{countries: ["
                    "help.country{iso2: 'DE', default_name: 'Germany', name: 'Deutschland', country_codes: ["
                    "  help.countryCode{country_code: '49', prefixes: ['15', '16'], patterns: ['XXX XX', '+1X']}]},"
                    "help.country{hidden: true, iso2: 'XX', country_codes: [help.countryCode{country_code: '0'}]},"
                    "help.country{iso2: 'LONG', country_codes: [help.countryCode{country_code: '1'}]},"
                    "help.country{iso2: 'AA', default_name: '%sää', name: ''}]}",
                    std::string(58, 'a'));

    expect("help.getCountriesList{lang_code: 'de', hash: 0}", list);
    const std::vector<CountryName> rows = api_help_get_countries_list(connection, "de", 10).value;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, "Deutschland");
    EXPECT_EQ(rows[1].name, std::string(58, 'a'));

    expect("help.getCountriesList{lang_code: '', hash: 0}", list);
    EXPECT_EQ(api_help_get_countries_list_text(connection).value, "DE\t49\t15,16\tXXX XX|1X\nLON\t1\t\t\n");

    expect("help.getCountriesList{...}",
           format_text("help.countriesList{countries: [help.country{country_codes: [%s]}]}",
                       repeated("help.countryCode{country_code: '0000000000000000#'}", 1, 2500)));
    EXPECT_TRUE(fails(api_help_get_countries_list_text(connection), API_ERR_MALFORMED));
}

TEST_F(Login, CodeAndSignUp) {
    std::string hash;
    expect("auth.sendCode{phone_number: '123', api_id: 4, api_hash: 'secret', settings: codeSettings{allow_app_hash: "
           "true}}",
           "auth.sentCode{type: auth.sentCodeTypeApp{length: 5}, phone_code_hash: 'first', next_type: "
           "auth.codeTypeSms, timeout: 30}");
    EXPECT_EQ(stage_send_code(connection, "123", 4, "secret", hash), SendCodeResult::ok);
    EXPECT_EQ(api_sent_code_next_type().timeout, 30);

    refuse("auth.resendCode", "FLOOD_WAIT_9", 420);
    EXPECT_EQ(api_auth_resend_code(connection, "123", hash), SendCodeResult::rpc_error);
    EXPECT_EQ(api_login_error_text(), "FLOOD_WAIT_9");
    expect("auth.resendCode{phone_number: '123', phone_code_hash: 'first'}",
           "auth.sentCode{type: auth.sentCodeTypeSms{length: 6}, phone_code_hash: 'second'}");
    EXPECT_EQ(api_auth_resend_code(connection, "123", hash), SendCodeResult::ok);
    EXPECT_EQ(api_sent_code_type().type, CodeDelivery::sms);
    EXPECT_EQ(api_login_error_text(), "");

    expect("auth.signIn{phone_number: '123', phone_code_hash: 'second', phone_code: '42'}",
           "auth.authorizationSignUpRequired{terms_of_service: help.termsOfService{popup: true, text: 'Be kind',"
           "entities: [messageEntityBold{length: 2}], min_age_confirm: 16}}");
    EXPECT_EQ(stage_sign_in(connection, "123", hash, "42"), SignInResult::sign_up_required);
    EXPECT_THAT(api_terms_of_service(), testing::FieldsAre("Be kind", true, 16));
    expect("auth.signIn{...}", "auth.authorizationSignUpRequired");
    EXPECT_EQ(stage_sign_in(connection, "123", hash, "42"), SignInResult::sign_up_required);
    EXPECT_THAT(api_terms_of_service(), testing::FieldsAre("", false, 0));

    expect("auth.signUp{phone_number: '123', phone_code_hash: 'second', first_name: 'A', last_name: 'B'}",
           "auth.authorization");
    EXPECT_TRUE(succeeds(api_auth_sign_up(connection, "123", hash, "A", "B")));
}

TEST_F(Login, TokensEmailAndLeaving) {
    expect("auth.exportLoginToken{api_id: 4, api_hash: 'secret', except_ids: []}",
           "auth.loginTokenMigrateTo{dc_id: 4, token: 'tok'}");
    const ApiValue<LoginToken> token = api_auth_export_login_token(connection, 4, "secret");
    EXPECT_EQ(token.rc, API_LOGIN_TOKEN_MIGRATE);
    expect("auth.importLoginToken{token: 'tok'}", "auth.loginTokenSuccess{authorization: auth.authorization}");
    EXPECT_EQ(api_auth_import_login_token(connection, token.value.token).rc, API_LOGIN_TOKEN_ACCEPTED);

    expect("account.sendVerifyEmailCode{purpose: emailVerifyPurposeLoginChange, email: 'a@b.c'}",
           "account.sentEmailCode{email_pattern: 'a@_', length: 6}");
    EXPECT_THAT(api_account_send_verify_email_code(connection, "a@b.c").value, testing::FieldsAre("a@_", 6));
    expect(
        "account.verifyEmail{purpose: emailVerifyPurposeLoginChange, verification: emailVerificationCode{code: '6'}}",
        "account.emailVerified");
    EXPECT_TRUE(succeeds(api_account_verify_email(connection, "6")));

    expect("account.deleteAccount{reason: 'Bye'}", "false");
    EXPECT_TRUE(fails(api_account_delete_account(connection, "Bye"), API_ERR_UNEXPECTED));
    expect("auth.logOut", "auth.loggedOut");
    EXPECT_TRUE(succeeds(api_auth_log_out(connection)));
}

TEST_F(CloudPassword, Parameters) {
    expect(
        "account.getPassword",
        format_text(
            "account.password{has_recovery: true, has_password: true, current_algo: %s, srp_B: 'B', srp_id: -5,"
            "hint: '%s', email_unconfirmed_pattern: 'u', new_algo: %s, pending_reset_date: 77,"
            "new_secure_algo: securePasswordKdfAlgoPBKDF2HMACSHA512iter100000{salt: 'four'}, login_email_pattern: 'l'}",
            srp_algorithm, std::string(200, 'h'), srp_algorithm));
    const ApiValue<CloudPasswordInfo> call = api_account_get_password(connection);
    const CloudPasswordInfo& info = call.value;
    EXPECT_TRUE(succeeds(call));
    EXPECT_THAT(info.current_algo, testing::FieldsAre(bytes("one"), bytes("two"), 3, bytes("prime")));
    EXPECT_TRUE(info.has_recovery && info.new_algo_ready && info.new_secure_salt_ready);
    EXPECT_EQ(info.srp_id, -5);
    EXPECT_EQ(info.hint.size(), 127);
    EXPECT_EQ(info.new_algo.salt1.size(), 3 + 32);
    EXPECT_EQ(info.new_secure_salt.size(), 4 + 32);
    EXPECT_EQ(info.email_unconfirmed_pattern + info.login_email_pattern, "ul");
    EXPECT_EQ(info.pending_reset_date, 77);

    const std::pair<std::string, ApiResult> cases[] = {
        {"account.password{new_algo: passwordKdfAlgoUnknown}", API_OK},
        {"account.password{has_password: true, current_algo: passwordKdfAlgoUnknown}", API_ERR_PARSE},
        {format_text("account.password{has_password: true, srp_B: '%s'}", std::string(257, 'B')), API_ERR_UNEXPECTED},
        {"rpc_error{error_code: 400, error_message: 'NO'}", API_ERR_UNEXPECTED},
    };
    for (const auto& [answer, rc] : cases) {
        expect("account.getPassword", answer);
        EXPECT_TRUE(fails(api_account_get_password(connection), rc)) << answer;
    }
}

TEST_F(CloudPassword, Settings) {
    const SrpCheck check{.srp_id = 5};
    expect("account.getPasswordSettings{password: inputCheckPasswordSRP{srp_id: 5, A: *, M1: *}}",
           "account.passwordSettings{email: 'a@b.c', secure_settings: secureSecretSettings{"
           "secure_algo: securePasswordKdfAlgoSHA512{salt: 's'}, secure_secret: 'x', secure_secret_id: 6}}");
    const PasswordSettings settings = api_account_get_password_settings(connection, check).value;
    EXPECT_EQ(settings.email, "a@b.c");

    const NewPassword password{{bytes("one"), bytes("two"), 3, bytes("prime")}};
    const std::pair<PasswordChange, std::string> cases[] = {
        {{.password = password, .hint = "h", .secure = settings.secure},
         format_text("new_algo: %s, new_password_hash: *, hint: 'h', new_secure_settings: secureSecretSettings{"
                     "secure_algo: securePasswordKdfAlgoSHA512{salt: 's'}, secure_secret: 'x', secure_secret_id: 6}",
                     srp_algorithm)},
        {{.remove = true}, "new_algo: passwordKdfAlgoUnknown, new_password_hash: '', hint: ''"},
        {{.email = "e"}, "email: 'e'"},
    };
    for (const auto& [change, fields] : cases) {
        expect(format_text("account.updatePasswordSettings{password: inputCheckPasswordEmpty,"
                           "new_settings: account.passwordInputSettings{%s}}",
                           fields),
               "true");
        EXPECT_TRUE(succeeds(api_account_update_password_settings(connection, {}, change)));
    }

    expect(format_text("auth.recoverPassword{code: '1', new_settings: account.passwordInputSettings{"
                       "new_algo: %s, new_password_hash: *, hint: 'h'}}",
                       srp_algorithm),
           "auth.authorization");
    EXPECT_TRUE(succeeds(api_auth_recover_password(connection, "1", password, "h")));
    expect("auth.recoverPassword{code: '1'}", "auth.authorization");
    EXPECT_TRUE(succeeds(api_auth_recover_password(connection, "1", std::nullopt, "h")));
}

TEST_F(CloudPassword, RecoveryAndReset) {
    expect("auth.requestPasswordRecovery", "auth.passwordRecovery{email_pattern: 'a@_'}");
    EXPECT_EQ(api_auth_request_password_recovery(connection).value, "a@_");
    expect("auth.checkRecoveryPassword{code: '1'}", "false");
    EXPECT_TRUE(fails(api_auth_check_recovery_password(connection, "1"), API_ERR_UNEXPECTED));
    expect("account.confirmPasswordEmail{code: '2'}", "true");
    EXPECT_TRUE(succeeds(api_account_confirm_password_email(connection, "2")));
    expect("account.resendPasswordEmail", "true");
    EXPECT_TRUE(succeeds(api_account_resend_password_email(connection)));
    expect("account.cancelPasswordEmail", "true");
    EXPECT_TRUE(succeeds(api_account_cancel_password_email(connection)));
    expect("account.declinePasswordReset", "true");
    EXPECT_TRUE(succeeds(api_account_decline_password_reset(connection)));

    const std::pair<std::string_view, PasswordReset> cases[] = {
        {"account.resetPasswordOk", {PasswordReset::Kind::done, 0}},
        {"account.resetPasswordRequestedWait{until_date: 5}", {PasswordReset::Kind::wait_until, 5}},
        {"account.resetPasswordFailedWait{retry_date: 6}", {PasswordReset::Kind::retry_after, 6}},
    };
    for (const auto& [answer, reset] : cases) {
        expect("account.resetPassword", answer);
        EXPECT_THAT(api_account_reset_password(connection).value, testing::FieldsAre(reset.kind, reset.date));
    }
}

} // namespace
