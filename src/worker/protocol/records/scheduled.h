#pragma once

// Messages that wait to be sent at a date.

#include "core/time.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

/// Forwards one message to a chat at a date, as a scheduled message there (a reminder). -> WEVT_FORWARDED.
struct ForwardLater {
    static constexpr SeamBinding binding{WCMD_SCHEDULED_FORWARD};

    DialogIndex source = no_dialog;
    int32_t message = 0;
    DialogIndex target = no_dialog; ///< no_dialog: Saved Messages.
    UnixTime date = 0;              ///< Nothing is forwarded without one.

    static constexpr SeamFields fields{in_a(&ForwardLater::source), in_b(&ForwardLater::message),
                                       in_words(&ForwardLater::target, &ForwardLater::date)};
};

/// A scheduled forward was made, or why not.
struct ForwardedLater {
    static constexpr SeamBinding binding{WEVT_FORWARDED};

    DialogIndex target = no_dialog;
    int32_t rc = 0;
    std::string error; ///< The service's error name, when it refused.

    static constexpr SeamFields fields{in_a(&ForwardedLater::target), in_rc(&ForwardedLater::rc),
                                       in_text(&ForwardedLater::error)};
};
