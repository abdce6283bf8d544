#pragma once

// The rules of one privacy key, as the service sends them and as we send them back.

#include "base/fixed_text.h"
#include "base/flags.h"
#include "core/privacy_kinds.h"
#include "core/service_kinds.h"
#include "core/service_results.h"
#include "tl/writer.h"

#include <vector>

/// A user, or all members of a chat, to whom the base rule does not apply.
struct PrivacyRuleException {
    PeerKind kind = PeerKind::user;
    uint64_t id = 0;
    uint64_t access_hash = 0;
    int32_t people = 1; ///< -1 for a chat whose member count is not known.
    PrivacyVerdict verdict = PrivacyVerdict::allowed;
    FixedUtf8<64> name{};
};

struct PrivacyRuleSet {
    static constexpr size_t named_max = 64; ///< Only the first exceptions get a name.
    static constexpr size_t exceptions_max = 512;

    PrivacyBaseRule base_rule = PrivacyBaseRule::nobody;
    Flags<PrivacyExtraRule> extra_rules;
    std::vector<PrivacyRuleException> exceptions;
    bool overflow = false; ///< The service named more exceptions than we keep.
};

/// Reads an `account.privacyRules` from its constructor on. `API_ERR_PARSE` is for a rule that we do not know.
ApiResult tl_read_privacy_rules(ByteView answer, PrivacyRuleSet& rules);

// Each writes one rule for the exceptions with that verdict, or nothing when there are none, and says whether it wrote.

bool tl_write_privacy_users(TlWriter& writer, const PrivacyRuleSet& rules, PrivacyVerdict verdict);
bool tl_write_privacy_chats(TlWriter& writer, const PrivacyRuleSet& rules, PrivacyVerdict verdict);
