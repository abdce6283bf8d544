#pragma once

// The boosts of a channel or group: its boost status, and boosting it from the account's slots.

#include "worker/protocol/administration.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>
#include <vector>

/// Asks for a chat's boost status. -> BoostStatus with `purpose`.
struct BoostStatusWanted {
    static constexpr SeamBinding binding{WCMD_CHANNEL_COLOR_SET};
    DialogIndex chat = no_dialog;
    BoostPurpose purpose = BoostPurpose::applied;
    static constexpr SeamFields fields{in_a(&BoostStatusWanted::chat), in_b(&BoostStatusWanted::purpose)};
};

struct BoostStatus {
    static constexpr SeamBinding binding{WEVT_CHANNEL_COLOR};
    DialogIndex chat = no_dialog; ///< Of a failure; `info` names its own.
    BoostPurpose purpose = BoostPurpose::applied;
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<ChannelBoostInfo> info; ///< Null when it failed.
    static constexpr SeamFields fields{in_a(&BoostStatus::chat), in_b(&BoostStatus::purpose), in_rc(&BoostStatus::rc),
                                       in_text(&BoostStatus::error), attached(&BoostStatus::info)};
};

/// Boosts a chat from these slots, or with none given from a free slot, else lists the account's slots. -> BoostSlots
/// with that list, or the chat's BoostStatus of `applied`.
struct BoostChat {
    static constexpr SeamBinding binding{WCMD_CHANNEL_LEVEL_ACTION};
    DialogIndex chat = no_dialog;
    std::vector<int32_t> slots;
    void write(WorkerMsg& command) const;
};

struct BoostSlots {
    static constexpr SeamBinding binding{WEVT_BOOSTS};
    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<BoostSlotList> slots; ///< Null when it failed.
    static constexpr SeamFields fields{in_a(&BoostSlots::chat), in_rc(&BoostSlots::rc), in_text(&BoostSlots::error),
                                       attached(&BoostSlots::slots)};
};
