#pragma once

// The account's privacy settings. The GUI edits a copy of one part of the snapshot, and sends that back to save it.

#include "base/fixed_text.h"
#include "base/flags.h"
#include "core/privacy_kinds.h"
#include "core/service_results.h"
#include "worker/protocol/keys.h"

#include <array>

/// The rule has more exceptions than the worker keeps, so saving it would lose some.
inline constexpr ApiResult API_ERR_TOO_MANY_EXCEPTIONS{211};

struct PrivacyException {
    PeerKind kind = PeerKind::user;
    PrivacyVerdict list = PrivacyVerdict::allowed;
    PeerKey peer_key = 0;
    uint64_t id = 0;
    uint64_t access_hash = 0; ///< May be left 0 for a user whom the worker knows.
    int32_t member_count = 1; ///< -1 for a chat whose size is not known.
    FixedText<48> name{};
};

struct PrivacyKeyBlock {
    static constexpr size_t most_exceptions = 64;

    bool loaded = false;
    /// Why it is not `loaded`: the result of its last load (`API_ERR_TRANSPORT` for no answer), 0 before any.
    int32_t load_rc = 0;
    PrivacyBaseRule rule = PrivacyBaseRule::everybody;
    Flags<PrivacyExtraRule> options{};
    std::vector<PrivacyException> exceptions{};

    // The people covered by the exceptions that are not listed here. A save keeps those.
    uint32_t further_always_count = 0;
    uint32_t further_never_count = 0;
};

/// All but `loaded` are the service's own bits.
enum class GlobalPrivacyFlag : uint32_t {
    archive_new_chats = 1 << 0,
    keep_archived_unmuted = 1 << 1,
    keep_archived_folders = 1 << 2,
    hide_read_times = 1 << 3,
    require_premium = 1 << 4,
    paid_messages = 1 << 5,
    show_gifts_button = 1 << 7,
    loaded = 1U << 31,
};

enum class DisallowedGift : uint32_t {
    limited = 1 << 0,
    unlimited = 1 << 1,
    unique = 1 << 2,
    from_channels = 1 << 3,
    premium = 1 << 4,
};

struct GlobalPrivacy {
    Flags<GlobalPrivacyFlag> flags{}; ///< A save takes `hide_read_times`, `require_premium` and `show_gifts_button`.
    int32_t message_price = 0;        ///< The stars that somebody who is no contact pays for a message.
    Flags<DisallowedGift> disallowed_gifts{};
    int32_t load_rc = 0; ///< Why they are not `loaded`, as `PrivacyKeyBlock::load_rc`.
};

/// What the service offers this account.
struct PrivacyOffers {
    bool paid_messages = false;
    bool require_premium_without_own_premium = false;
    bool auto_archive = false;
    int32_t message_price_max = 0;
    int32_t commission_permille = 0;
    int32_t usd_withdraw_rate_x1000 = 0;
};

struct PrivacySettings {
    std::array<PrivacyKeyBlock, privacy_key_count> keys;
    GlobalPrivacy global;
    PrivacyOffers offers;

    const PrivacyKeyBlock& operator[](PrivacyKey key) const { return keys[to_underlying(key)]; }
};
