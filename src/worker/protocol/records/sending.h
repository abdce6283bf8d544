#pragma once

// Sending into a chat: a text, a file, and forwarding messages to several chats at once.

#include "base/flags.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/sending.h"

#include <string>
#include <vector>

/// A text with its markup, as the compose bar writes it. It goes through the outbox (WEVT_OUTBOX_MESSAGE).
struct SendText {
    static constexpr SeamBinding binding{WCMD_SEND_MESSAGE};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0; ///< 0 for none.
    std::string text;

    void write(WorkerMsg& command) const;
};

/// A file from disk, through the outbox. Its upload is told by WEVT_PROGRESS.
struct SendFile {
    static constexpr SeamBinding binding{WCMD_SEND_FILE};

    DialogIndex chat = no_dialog;
    Flags<SendFileFlag> flags;
    int32_t reply_to = 0;
    std::string path;
    std::string caption; ///< Empty for none.

    void write(WorkerMsg& command) const;
};

/// Forwards messages of one chat to several. -> ForwardDone.
struct ForwardMessages {
    static constexpr SeamBinding binding{WCMD_FORWARD_BLOCK};

    ForwardRequest request;

    void write(WorkerMsg& command) const;
};

struct ForwardDone {
    static constexpr SeamBinding binding{WEVT_FORWARD_DONE};

    int32_t failed = 0; ///< The number of chats that got nothing.

    static ForwardDone read(WorkerMsg& event);
};
