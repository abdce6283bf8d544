#pragma once

// The account's privacy rules and its privacy settings beyond them.

#include "core/privacy_kinds.h"
#include "worker/protocol/privacy.h"
#include "worker/protocol/seam.h"

#include <memory>

/// Asks for every rule and the other settings. -> Privacy.
struct PrivacyWanted {
    static constexpr SeamBinding binding{WCMD_GET_PRIVACY};

    static constexpr SeamFields<PrivacyWanted> fields{};
};

/// The settings as the service has them now; it answers each of the commands here.
struct Privacy {
    static constexpr SeamBinding binding{WEVT_PRIVACY};

    bool after_save =
        false; ///< The answer to a save, which `rc` and `error` say the service refused or left unanswered.
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<PrivacySettings> settings; ///< Null when they could not be loaded.

    static constexpr SeamFields fields{in_b(&Privacy::after_save), in_rc(&Privacy::rc), in_text(&Privacy::error),
                                       attached(&Privacy::settings)};
};

/// Saves one rule. -> Privacy.
struct SetPrivacyRule {
    static constexpr SeamBinding binding{WCMD_SET_PRIVACY};

    PrivacyKey key{};
    PrivacyKeyBlock rule;

    static constexpr SeamFields fields{in_a(&SetPrivacyRule::key), attached(&SetPrivacyRule::rule)};
};

/// Saves the settings beyond the rules. -> Privacy.
struct SetGlobalPrivacy {
    static constexpr SeamBinding binding{WCMD_SET_GLOBAL_PRIVACY};

    GlobalPrivacy global;

    static constexpr SeamFields fields{attached(&SetGlobalPrivacy::global)};
};
