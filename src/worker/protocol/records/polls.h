#pragma once

// Polls: sending one, voting, and changing its answers.

#include "base/bytes.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/poll.h"
#include "worker/protocol/seam.h"

#include <string>
#include <vector>

/// Sends a poll, as a reply where `reply_to` names a message. -> PollFailed when it fails.
struct SendPoll {
    static constexpr SeamBinding binding{WCMD_SEND_POLL};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0;
    PollRequest poll;

    void write(WorkerMsg& command) const;
};

/// Sending a poll failed.
struct PollFailed {
    static constexpr SeamBinding binding{WEVT_POLL_FAILED};

    DialogIndex chat = no_dialog;
    std::string error;

    static PollFailed read(WorkerMsg& event);
};

/// Votes for the answers that the options name; none takes the vote back.
struct Vote {
    static constexpr SeamBinding binding{WCMD_VOTE};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::vector<Bytes> options;

    void write(WorkerMsg& command) const;
};

/// Closes a poll: nobody can vote any more.
struct ClosePoll {
    static constexpr SeamBinding binding{WCMD_CLOSE_POLL};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    PollBlock poll; ///< As the message holds it.

    void write(WorkerMsg& command) const;
};

/// Adds an answer to a poll that takes them. -> PollOptionFailed when it fails.
struct AddPollOption {
    static constexpr SeamBinding binding{WCMD_ADD_POLL_OPTION};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string text;

    void write(WorkerMsg& command) const;
};

/// Takes the answer that the option names out of a poll.
struct RemovePollOption {
    static constexpr SeamBinding binding{WCMD_REMOVE_POLL_OPTION};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    Bytes option;

    void write(WorkerMsg& command) const;
};

/// Why an answer could not be added.
struct PollOptionFailed {
    static constexpr SeamBinding binding{WEVT_POLL_OPTION_FAILED};

    PollOptionFailure failure = PollOptionFailure::other;

    static PollOptionFailed read(WorkerMsg& event);
};
