#pragma once

// Polls: sending one, voting, and changing its answers.

#include "base/bytes.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/poll.h"
#include "worker/protocol/seam.h"

#include <string>
#include <vector>

/// Sends a poll, as a reply where `reply_to` names a message. -> PollSent once the service has it, PollFailed when it
/// fails.
struct SendPoll {
    static constexpr SeamBinding binding{WCMD_SEND_POLL};

    DialogIndex chat = no_dialog;
    int32_t reply_to = 0;
    /// Names the poll that the user means to send, the same again for each try of it: a try after one that got no
    /// answer goes as the same send, which the service takes once.
    int32_t attempt = 0;
    PollRequest poll;

    static constexpr SeamFields fields{in_a(&SendPoll::chat), in_b(&SendPoll::reply_to), in_rc(&SendPoll::attempt),
                                       attached(&SendPoll::poll)};
};

/// The service took a poll that was sent.
struct PollSent {
    static constexpr SeamBinding binding{WEVT_POLL_SENT};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&PollSent::chat)};
};

/// Sending a poll failed.
struct PollFailed {
    static constexpr SeamBinding binding{WEVT_POLL_FAILED};

    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_a(&PollFailed::chat), in_rc(&PollFailed::rc), in_text(&PollFailed::error)};
};

/// Votes for the answers that the options name; none takes the vote back. -> PollChangeFailed when it fails.
struct Vote {
    static constexpr SeamBinding binding{WCMD_VOTE};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::vector<Bytes> options;

    void write(WorkerMsg& command) const;
};

/// Closes a poll: nobody can vote any more. -> PollChangeFailed when it fails.
struct ClosePoll {
    static constexpr SeamBinding binding{WCMD_CLOSE_POLL};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    PollBlock poll; ///< As the message holds it.

    static constexpr SeamFields fields{in_a(&ClosePoll::chat), in_b(&ClosePoll::message), attached(&ClosePoll::poll)};
};

/// Adds an answer to a poll that takes them. -> PollOptionFailed when it fails.
struct AddPollOption {
    static constexpr SeamBinding binding{WCMD_ADD_POLL_OPTION};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string text;

    static constexpr SeamFields fields{in_a(&AddPollOption::chat), in_b(&AddPollOption::message),
                                       in_text(&AddPollOption::text)};
};

/// Takes the answer that the option names out of a poll. -> PollChangeFailed when it fails.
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

    static constexpr SeamFields fields{in_a(&PollOptionFailed::failure)};
};

/// A vote, its retraction, closing a poll or removing an answer was refused, or got no answer: the poll is as it was.
struct PollChangeFailed {
    static constexpr SeamBinding binding{WEVT_POLL_CHANGE_FAILED};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    /// The result, `API_ERR_NOT_SENT` when the request never left; 0 from a sender that does not tell it.
    int32_t rc = 0;
    PollChange change = PollChange::vote;
    std::string error; ///< Empty when the service did not answer.

    static constexpr SeamFields fields{in_a(&PollChangeFailed::chat), in_b(&PollChangeFailed::message),
                                       in_rc(&PollChangeFailed::rc),
                                       in_words(&PollChangeFailed::change, &PollChangeFailed::error)};
};
