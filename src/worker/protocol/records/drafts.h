#pragma once

// Drafts: what is typed into a chat and not sent yet, kept at the service.

#include "core/time.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>

/// Keeps a chat's draft with its markup at the service; an empty one deletes it.
struct SaveDraft {
    static constexpr SeamBinding binding{WCMD_SAVE_DRAFT};

    DialogIndex chat = no_dialog;
    std::string text;

    static constexpr SeamFields fields{in_a(&SaveDraft::chat), in_long_text(&SaveDraft::text)};
};

/// What the composer holds for a chat, kept on disk alone a moment after typing stopped: the next start makes it the
/// chat's draft should the program end without saving that. Nothing goes to the service.
struct KeepTyped {
    static constexpr SeamBinding binding{WCMD_KEEP_TYPED};

    DialogIndex chat = no_dialog;
    bool kept = true; ///< False once the chat's text has been sent: what was kept goes.
    std::string text;

    static constexpr SeamFields fields{in_a(&KeepTyped::chat), in_b(&KeepTyped::kept), in_long_text(&KeepTyped::text)};
};

/// A chat's draft as the service has it now, from this or another device.
struct DraftArrived {
    static constexpr SeamBinding binding{WEVT_DRAFT};

    DialogIndex chat = no_dialog;
    UnixTime date = 0;
    std::string text; ///< With its markup; empty when it was deleted.

    static constexpr SeamFields fields{in_a(&DraftArrived::chat), in_b(&DraftArrived::date),
                                       in_long_text(&DraftArrived::text)};
};
