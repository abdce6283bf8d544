#include "api/privacy.h"

#include "api/call.h"

namespace {

namespace global_bit = tl_flag::global_privacy_settings;

constexpr uint32_t known_gift_bits = 0x1F;

/// In the order of `PrivacyKey`.
constexpr uint32_t key_ctors[privacy_key_count] = {
    tl_id::input_privacy_key_phone_number,  tl_id::input_privacy_key_status_timestamp,
    tl_id::input_privacy_key_profile_photo, tl_id::input_privacy_key_forwards,
    tl_id::input_privacy_key_phone_call,    tl_id::input_privacy_key_voice_messages,
    tl_id::input_privacy_key_birthday,      tl_id::input_privacy_key_star_gifts_auto_save,
    tl_id::input_privacy_key_about,         tl_id::input_privacy_key_saved_music,
    tl_id::input_privacy_key_chat_invite,   tl_id::input_privacy_key_added_by_phone,
    tl_id::input_privacy_key_phone_p2p,     tl_id::input_privacy_key_no_paid_messages,
};

TlWriter key_request(uint32_t method, PrivacyKey key) {
    TlWriter request{method};
    if (to_underlying(key) < privacy_key_count)
        request.u32(key_ctors[to_underlying(key)]);
    else
        request.fail();
    return request;
}

uint32_t base_rule_ctor(PrivacyBaseRule rule) {
    switch (rule) {
    case PrivacyBaseRule::everybody:
        return tl_id::input_privacy_value_allow_all;
    case PrivacyBaseRule::contacts:
        return tl_id::input_privacy_value_allow_contacts;
    case PrivacyBaseRule::close_friends:
        return tl_id::input_privacy_value_allow_close_friends;
    default:
        return tl_id::input_privacy_value_disallow_all;
    }
}

/// The first rule that matches decides, so the base rule comes last. Extra rules that only repeat it are left out.
TlWriter rule_vector(const PrivacyRuleSet& rules) {
    TlWriter elements;
    size_t count = 0;
    const auto add_rule = [&](uint32_t ctor) {
        elements.u32(ctor);
        ++count;
    };
    const auto add_exceptions = [&](PrivacyVerdict verdict) {
        count += tl_write_privacy_users(elements, rules, verdict);
        count += tl_write_privacy_chats(elements, rules, verdict);
    };

    add_exceptions(PrivacyVerdict::allowed);
    if (rules.base_rule != PrivacyBaseRule::everybody) {
        if (rules.extra_rules.has(PrivacyExtraRule::allow_premium))
            add_rule(tl_id::input_privacy_value_allow_premium);
        if (rules.extra_rules.has(PrivacyExtraRule::allow_bots))
            add_rule(tl_id::input_privacy_value_allow_bots);
    }
    add_exceptions(PrivacyVerdict::disallowed);
    if (rules.base_rule != PrivacyBaseRule::nobody && rules.extra_rules.has(PrivacyExtraRule::disallow_bots))
        add_rule(tl_id::input_privacy_value_disallow_bots);
    add_rule(base_rule_ctor(rules.base_rule));
    return TlWriter{}.vector(count).append(elements);
}

ApiValue<PrivacyRuleSet> invoke_for_rules(MtpConnection& connection, const TlWriter& request, ErrorForm form) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.expect(tl_id::account_privacy_rules, API_ERR_UNEXPECTED, form); !status.ok())
        return status;
    PrivacyRuleSet rules;
    const ApiResult result = tl_read_privacy_rules(answer.bytes, rules);
    return {result, std::move(rules)};
}

ApiValue<GlobalPrivacySettings> read_global_settings(const RpcAnswer& answer, ErrorForm form) {
    const Expected expected{
        .ctor = tl_id::global_privacy_settings, .unreadable = API_ERR_UNEXPECTED, .error_form = form};
    return read_answer(answer, expected, [](TlObject& settings) {
        return GlobalPrivacySettings{settings.flags(), settings.u64(TlField::noncontact_peers_paid_stars),
                                     settings.object(TlField::disallowed_gifts).flags()};
    });
}

} // namespace

ApiValue<PrivacyRuleSet> api_account_get_privacy(MtpConnection& connection, PrivacyKey key) {
    return invoke_for_rules(connection, key_request(tl_id::account_get_privacy, key), ErrorForm::none);
}

ApiValue<PrivacyRuleSet> api_account_set_privacy(MtpConnection& connection, PrivacyKey key,
                                                 const PrivacyRuleSet& rules) {
    TlWriter request = key_request(tl_id::account_set_privacy, key);
    return invoke_for_rules(connection, request.append(rule_vector(rules)), ErrorForm::name);
}

ApiValue<GlobalPrivacySettings> api_account_get_global_privacy_settings(MtpConnection& connection) {
    const TlWriter request{tl_id::account_get_global_privacy_settings};
    return read_global_settings(rpc_invoke(connection, request), ErrorForm::none);
}

ApiStatus api_account_set_global_privacy_settings(MtpConnection& connection, const GlobalPrivacySettings& settings) {
    TlWriter request{tl_id::account_set_global_privacy_settings};
    request.u32(tl_id::global_privacy_settings);
    request.u32(settings.flags | global_bit::noncontact_peers_paid_stars | global_bit::disallowed_gifts);
    request.u64(settings.message_price);
    request.u32(tl_id::disallowed_gifts_settings).u32(settings.disallowed_gifts & known_gift_bits);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_account_update_global_privacy_settings(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::account_get_global_privacy_settings});
    const auto settings = read_global_settings(answer, ErrorForm::name);
    if (!settings.ok() || !(settings.value.flags & global_bit::hide_read_marks))
        return settings;

    constexpr size_t ctor_and_flags_size = 8;
    TlWriter request{tl_id::account_set_global_privacy_settings};
    request.u32(answer.ctor).u32(settings.value.flags & ~global_bit::hide_read_marks);
    request.raw(ByteView(answer.bytes).subspan(ctor_and_flags_size));
    return rpc_invoke_updates2(connection, request);
}
