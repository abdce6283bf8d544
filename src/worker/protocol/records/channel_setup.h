#pragma once

// The steps that set up a new channel, and that "Group type" checks a public link with: whether a username is free,
// setting it, and the chat's invite link.

#include "worker/protocol/administration.h"
#include "worker/protocol/seam.h"

#include <string>

/// One step for a group or channel. -> ChannelSetupAnswer.
struct ChannelSetupWanted {
    static constexpr SeamBinding binding{WCMD_CHANNEL_SETUP};

    DialogIndex chat = no_dialog;
    ChannelSetupStep step = ChannelSetupStep::check_username;
    std::string username; ///< Of the checks and of setting one.

    static constexpr SeamFields fields{in_a(&ChannelSetupWanted::chat), in_b(&ChannelSetupWanted::step),
                                       in_text(&ChannelSetupWanted::username)};
};

struct ChannelSetupAnswer {
    static constexpr SeamBinding binding{WEVT_CHANNEL_SETUP};

    DialogIndex chat = no_dialog;
    ChannelSetupStep step = ChannelSetupStep::check_username;
    int32_t rc = 0;
    std::string text; ///< The invite link of the link steps; the service's error when it failed.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&ChannelSetupAnswer::chat), in_b(&ChannelSetupAnswer::step),
                                       in_rc(&ChannelSetupAnswer::rc), in_text(&ChannelSetupAnswer::text)};
};
