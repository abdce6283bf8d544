#pragma once

// What the members of a group may do by default.

#include "base/flags.h"
#include "core/service_kinds.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <optional>

/// Sets the rights that a group's members lack by default, and where it has them, its slow mode and the boosts that
/// lift its restrictions. A value left empty stays as the service has it. -> WEVT_PROFILE_ACTION_DONE.
struct SetDefaultRights {
    static constexpr SeamBinding binding{WCMD_PROFILE_ACTION, SeamSelector::b,
                                         static_cast<int32_t>(ProfileAction::set_default_rights)};

    DialogIndex chat = no_dialog;
    Flags<BannedRight> banned;
    std::optional<int32_t> slow_mode; ///< Seconds between two messages of a member; 0 for none.
    std::optional<int32_t> boosts;    ///< Boosts that free a booster from the restrictions; 0 for none.

    void write(WorkerMsg& command) const;
};
