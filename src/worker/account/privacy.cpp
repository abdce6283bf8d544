// The privacy settings as last loaded or saved. Every command ends with a snapshot of them. A load that got no answer
// is made again for what it left unknown once the service has spoken since.

#include "api/privacy.h"

#include "api/call.h"
#include "api/config.h"
#include "base/ascii.h"
#include "base/scope_exit.h"
#include "mtproto/connection.h"
#include "worker/account/account.h"
#include "worker/protocol/privacy.h"
#include "worker/request.h"
#include "worker/session/heard_again.h"

#include <algorithm>

namespace {

namespace gift_bit = tl_flag::disallowed_gifts_settings;

using GlobalFlags = Flags<GlobalPrivacyFlag>;
using Exceptions = std::span<const PrivacyRuleException>;

/// Kept as the service has them; "Archive and Mute" is the one archive setting that the GUI edits.
constexpr GlobalFlags archive_flags{GlobalPrivacyFlag::keep_archived_unmuted, GlobalPrivacyFlag::keep_archived_folders};
constexpr GlobalFlags edited_flags{GlobalPrivacyFlag::archive_new_chats, GlobalPrivacyFlag::hide_read_times,
                                   GlobalPrivacyFlag::require_premium, GlobalPrivacyFlag::show_gifts_button};

constexpr std::pair<DisallowedGift, uint32_t> gift_bits[] = {
    {DisallowedGift::limited, gift_bit::disallow_limited_stargifts},
    {DisallowedGift::unlimited, gift_bit::disallow_unlimited_stargifts},
    {DisallowedGift::unique, gift_bit::disallow_unique_stargifts},
    {DisallowedGift::from_channels, gift_bit::disallow_stargifts_from_channels},
    {DisallowedGift::premium, gift_bit::disallow_premium_gifts},
};

struct PrivacyState {
    std::array<std::optional<PrivacyRuleSet>, privacy_key_count> rules;
    /// Why a rule that is not known is not: the result of its last load, 0 before any.
    std::array<ApiResult, privacy_key_count> load_rc{};
    GlobalPrivacy global;
    /// A load left something unknown for want of an answer: it is asked again once the service has spoken since,
    /// a few times since the GUI last asked.
    AskedAgainOnceHeard unanswered;
    bool loading = false;
};

thread_local PrivacyState state;

Exceptions shown_exceptions(const PrivacyRuleSet& rules) {
    return first_of(Exceptions(rules.exceptions), PrivacyKeyBlock::most_exceptions);
}

Exceptions further_exceptions(const PrivacyRuleSet& rules) {
    return Exceptions(rules.exceptions).subspan(shown_exceptions(rules).size());
}

PrivacyKeyBlock key_block(const PrivacyRuleSet& rules) {
    PrivacyKeyBlock block{.loaded = true, .rule = rules.base_rule, .options = rules.extra_rules};
    for (const PrivacyRuleException& exception : shown_exceptions(rules)) {
        block.exceptions.push_back({.kind = exception.kind,
                                    .list = exception.verdict,
                                    .peer_key = worker_note_peer({exception.kind, exception.id}),
                                    .id = exception.id,
                                    .access_hash = exception.access_hash,
                                    .member_count = exception.people,
                                    .name = txt_from_utf8(exception.name)});
    }
    for (const PrivacyRuleException& exception : further_exceptions(rules)) {
        const bool is_allowed = exception.verdict == PrivacyVerdict::allowed;
        uint32_t& count = is_allowed ? block.further_always_count : block.further_never_count;
        count += static_cast<uint32_t>(std::max(exception.people, 0));
    }
    return block;
}

PrivacyOffers privacy_offers() {
    api_help_get_app_config(main_connection());
    const PaidMessagesConfig paid = api_config_paid_messages();
    return {.paid_messages = paid.available,
            .require_premium_without_own_premium = paid.require_premium_without_own_premium,
            .auto_archive = api_config_autoarchive_setting_available(),
            .message_price_max = paid.amount_max,
            .commission_permille = paid.commission_permille,
            .usd_withdraw_rate_x1000 = paid.usd_withdraw_rate_x1000};
}

/// The offers need the service's configuration, which is asked for once; not while the service says nothing.
PrivacySettings worker_privacy_snapshot() {
    const bool heard = worker_connected() && !state.unanswered.is_silent();
    PrivacySettings snapshot{.keys = {}, .global = state.global, .offers = heard ? privacy_offers() : PrivacyOffers{}};
    for (size_t key = 0; key < privacy_key_count; ++key) {
        if (state.rules[key])
            snapshot.keys[key] = key_block(*state.rules[key]);
        else
            snapshot.keys[key].load_rc = state.load_rc[key];
    }
    return snapshot;
}

void post_snapshot(ApiResult result) {
    worker_post_event(WEVT_PRIVACY, {.rc = result, .data = attach(worker_privacy_snapshot())});
}

/// The settings as they stand after a save, which are the old ones when it failed.
void post_save_answer(std::string_view what, const ApiStatus& status) {
    worker_report_failure(what, status);
    worker_post_event(WEVT_PRIVACY,
                      {.b = true, .rc = status.rc, .text = status.error, .data = attach(worker_privacy_snapshot())});
}

ApiResult load_rules(size_t key) {
    auto rules = api_account_get_privacy(main_connection(), static_cast<PrivacyKey>(key));
    state.load_rc[key] = rules.rc;
    if (rules.ok()) {
        state.rules[key] = std::move(rules.value);
        return API_OK;
    }
    worker_report("getPrivacy %d rc=%d", key, rules.rc);
    state.rules[key].reset();
    return rules.rc;
}

ApiStatus load_global() {
    const auto settings = api_account_get_global_privacy_settings(main_connection());
    if (!settings.ok()) {
        state.global.load_rc = settings.rc;
        return settings;
    }
    state.global = {.flags = GlobalFlags::from_bits(settings.value.flags) | GlobalPrivacyFlag::loaded,
                    .message_price = static_cast<int32_t>(settings.value.message_price)};
    for (const auto& [gift, bit] : gift_bits)
        state.global.disallowed_gifts.set(gift, settings.value.disallowed_gifts & bit);
    return API_OK;
}

/// Loads the rules and the settings beyond them: all of them, or only those that are not known. Once a call has got no
/// answer the rest are not asked: they would wait as long in vain, one after another, and hold up every command behind
/// them. They are asked once the service has spoken since.
void load(bool all) {
    const ScopedValue loading(state.loading, true);
    bool silent = !worker_connected();
    for (size_t key = 0; key < privacy_key_count; ++key) {
        if (!all && state.rules[key])
            continue;
        if (silent) {
            state.rules[key].reset();
            state.load_rc[key] = API_ERR_TRANSPORT;
        } else {
            silent = load_rules(key) == API_ERR_TRANSPORT;
        }
    }
    if (all || !state.global.flags.has(GlobalPrivacyFlag::loaded)) {
        if (silent) {
            state.global = {.load_rc = API_ERR_TRANSPORT};
        } else {
            silent = load_global().rc == API_ERR_TRANSPORT;
        }
    }
    state.unanswered.note(silent);
}

void wk_acct_get_privacy() {
    state.unanswered.restart();
    load(true);
    post_snapshot(API_OK);
}

/// What a load left unknown for want of an answer is asked again once the service has spoken since, on this
/// connection or the next.
void load_what_went_unanswered() {
    if (state.loading || !state.unanswered.take_try())
        return;
    worker_report("getPrivacy: erneut, der Dienst spricht wieder");
    load(false);
    post_snapshot(API_OK);
}

uint64_t access_hash_of(const PrivacyException& exception) {
    const bool is_missing = exception.kind == PeerKind::user && exception.access_hash == 0;
    const TlUser* user = is_missing ? wk_peer_find_user(exception.id) : nullptr;
    return user ? user->access_hash : exception.access_hash;
}

PrivacyRuleSet rules_of(const PrivacyKeyBlock& block) {
    PrivacyRuleSet rules;
    rules.base_rule = block.rule;
    rules.extra_rules = block.options;
    for (const PrivacyException& exception : first_of(std::span(block.exceptions), PrivacyKeyBlock::most_exceptions)) {
        rules.exceptions.push_back({.kind = exception.kind,
                                    .id = exception.id,
                                    .access_hash = access_hash_of(exception),
                                    .verdict = exception.list});
    }
    return rules;
}

/// The GUI never saw these, so their absence from its block is no removal.
void keep_further_exceptions(PrivacyRuleSet& rules, const PrivacyRuleSet& stored) {
    for (const PrivacyRuleException& further : further_exceptions(stored)) {
        const auto is_same = [&](const PrivacyRuleException& other) {
            return other.id == further.id && (other.kind == PeerKind::user) == (further.kind == PeerKind::user);
        };
        if (std::none_of(rules.exceptions.begin(), rules.exceptions.end(), is_same))
            rules.exceptions.push_back(further);
    }
}

ApiStatus save_rules(PrivacyKey key, PrivacyRuleSet rules) {
    std::optional<PrivacyRuleSet>& stored = state.rules[to_underlying(key)];
    if (stored && stored->overflow)
        return {API_ERR_TOO_MANY_EXCEPTIONS, format_text("more than %d exceptions", PrivacyRuleSet::exceptions_max)};
    if (stored)
        keep_further_exceptions(rules, *stored);
    const auto saved = api_account_set_privacy(main_connection(), key, rules);
    if (saved.ok())
        stored = saved.value;
    return saved;
}

void wk_acct_set_privacy(WorkerMsg& command) {
    const auto key = static_cast<PrivacyKey>(command.a);
    const auto* block = command.data.get<PrivacyKeyBlock>();
    if (!block || to_underlying(key) >= privacy_key_count)
        return;
    const ApiStatus status = worker_connected() ? save_rules(key, rules_of(*block)) : API_ERR_TRANSPORT;
    post_save_answer(format_text("setPrivacy %d", command.a), status);
}

ApiStatus store_global(const GlobalPrivacy& wanted) {
    GlobalPrivacySettings settings{wanted.flags.bits(), static_cast<uint64_t>(wanted.message_price)};
    for (const auto& [gift, bit] : gift_bits)
        settings.disallowed_gifts |= tl_bit_if(wanted.disallowed_gifts.has(gift), bit);
    const ApiStatus status = api_account_set_global_privacy_settings(main_connection(), settings);
    if (status.ok()) {
        state.global = wanted;
        state.global.flags.set(GlobalPrivacyFlag::loaded);
        state.global.flags.set(GlobalPrivacyFlag::paid_messages, wanted.message_price != 0);
    }
    return status;
}

ApiStatus save_global(GlobalPrivacy wanted) {
    // The request replaces the archive settings too, so they have to be known.
    if (!state.global.flags.has(GlobalPrivacyFlag::loaded)) {
        if (const ApiStatus status = load_global(); !status.ok())
            return status;
    }
    wanted.flags = (state.global.flags & archive_flags) | (wanted.flags & edited_flags);
    const ApiStatus status = store_global(wanted);
    if (status.rc == API_ERR_RPC && contains(status.error, "PREMIUM_ACCOUNT_REQUIRED"))
        return store_global({.flags = wanted.flags.without(GlobalPrivacyFlag::require_premium)});
    return status;
}

void wk_acct_set_global_privacy(WorkerMsg& command) {
    const auto* wanted = command.data.get<GlobalPrivacy>();
    if (!wanted)
        return;
    const ApiStatus status = worker_connected() ? save_global(*wanted) : API_ERR_TRANSPORT;
    post_save_answer("setGlobalPrivacy", status);
}

void show_read_times() {
    const ApiStatus status =
        worker_connected() ? api_account_update_global_privacy_settings(main_connection()) : API_ERR_TRANSPORT;
    if (status.ok())
        state.global.flags.clear(GlobalPrivacyFlag::hide_read_times);
    worker_post_event(WEVT_ACCOUNT_QUERY, {.rc = status.rc, .text = error_or_code(status)});
}

} // namespace

void register_privacy(WorkerRegistry& registry) {
    registry.on_command(WCMD_GET_PRIVACY, wk_acct_get_privacy);
    registry.on_command(WCMD_SET_PRIVACY, wk_acct_set_privacy);
    registry.on_command(WCMD_SET_GLOBAL_PRIVACY, wk_acct_set_global_privacy);
    registry.on_command(WCMD_ACCOUNT_QUERY, show_read_times);
    registry.on_after_command.add(load_what_went_unanswered);
    registry.on_logged_out.add([] { state = {}; });
}
