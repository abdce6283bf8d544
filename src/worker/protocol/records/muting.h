#pragma once

// Muting a chat's notifications.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

/// Mutes a chat for ever, or unmutes it. -> WEVT_MUTE_CHANGED.
struct MuteChat {
    static constexpr SeamBinding binding{WCMD_MUTE_DIALOG};

    DialogIndex chat = no_dialog;
    bool muted = false;

    void write(WorkerMsg& command) const;
};
