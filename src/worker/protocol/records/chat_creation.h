#pragma once

// Making a new group or channel, and filling a channel with its first subscribers.

#include "worker/protocol/administration.h"
#include "worker/protocol/seam.h"

/// Creates a group or channel with its members (at most CreateChatRequest::most_members). -> WEVT_CHAT_CREATED.
struct CreateChat {
    static constexpr SeamBinding binding{WCMD_CREATE_CHAT};

    CreateChatRequest request;

    void write(WorkerMsg& command) const;
};

/// Adds people to a channel; of the request only the channel and the members count. -> WEVT_INVITED.
struct InviteToChannel {
    static constexpr SeamBinding binding{WCMD_INVITE_TO_CHANNEL};

    CreateChatRequest request;

    void write(WorkerMsg& command) const;
};
