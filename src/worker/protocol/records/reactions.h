#pragma once

// The reactions to a message, the people who left them, and what a group's admin does about a sender.

#include "base/flags.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/reactions.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for a page of the people who reacted to a message. -> ReactorsPage.
struct ReactorsPageWanted {
    static constexpr SeamBinding binding{WCMD_REACTIONS_DETAIL};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string emoji;  ///< Empty for every reaction.
    std::string offset; ///< As the last page gave it; empty for the first page.

    void write(WorkerMsg& command) const;
};

/// A page of the people who reacted to a message.
struct ReactorsPage {
    static constexpr SeamBinding binding{WEVT_REACTIONS_LIST};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::unique_ptr<ReactionList> page; ///< Null when none came; it names the emoji and offset asked for.

    static constexpr SeamFields fields{in_a(&ReactorsPage::chat), in_b(&ReactorsPage::message),
                                       attached(&ReactorsPage::page)};
};

/// Asks how many messages a user has in a chat. -> MemberMessages.
struct MemberMessagesWanted {
    static constexpr SeamBinding binding{WCMD_USER_MESSAGES};

    DialogIndex chat = no_dialog;
    std::string user; ///< The user's id.

    static constexpr SeamFields fields{in_a(&MemberMessagesWanted::chat), in_text(&MemberMessagesWanted::user)};
};

/// How many messages a user has in a chat.
struct MemberMessages {
    static constexpr SeamBinding binding{WEVT_USER_MESSAGES};

    DialogIndex chat = no_dialog;
    std::string user;   ///< As it was asked for.
    int32_t count = -1; ///< -1 when it is not known.

    static constexpr SeamFields fields{in_a(&MemberMessages::chat), in_text(&MemberMessages::user),
                                       in_b(&MemberMessages::count)};
};

/// Reports a sender, or deletes their reactions or messages, about one of their messages. -> SenderActedOn.
struct ActOnSender {
    static constexpr SeamBinding binding{WCMD_PEER_ACTION};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string user; ///< The sender's id.
    Flags<PeerAction> actions;

    static constexpr SeamFields fields{in_a(&ActOnSender::chat), in_b(&ActOnSender::message),
                                       in_words(&ActOnSender::user, &ActOnSender::actions)};
};

/// What was done about a sender.
struct SenderActedOn {
    static constexpr SeamBinding binding{WEVT_PEER_ACTION_DONE};

    DialogIndex chat = no_dialog;
    Flags<PeerAction> done;
    int32_t rc = 0;    ///< Of the first that failed: API_ERR_TRANSPORT when it got no answer.
    std::string error; ///< The first that came; empty when all went well.

    static constexpr SeamFields fields{in_a(&SenderActedOn::chat), in_b(&SenderActedOn::done),
                                       in_rc(&SenderActedOn::rc), in_text(&SenderActedOn::error)};
};

/// Stops hiding the account's read times. -> ReadTimesShown.
struct ShowReadTimes {
    static constexpr SeamBinding binding{WCMD_ACCOUNT_QUERY};

    static constexpr SeamFields<ShowReadTimes> fields{};
};

/// The account's read times are shown, or why not.
struct ReadTimesShown {
    static constexpr SeamBinding binding{WEVT_ACCOUNT_QUERY};

    int32_t rc = 0;    ///< API_ERR_TRANSPORT when the service did not answer.
    std::string error; ///< Empty when they are.

    static constexpr SeamFields fields{in_rc(&ReadTimesShown::rc), in_text(&ReadTimesShown::error)};
};

/// Reacts to a message with an emoji, or takes the account's reaction back. -> ReactionFailed when it fails.
struct SendReaction {
    static constexpr SeamBinding binding{WCMD_SEND_REACTION};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string emoji; ///< In program text; empty takes the reaction back.

    static constexpr SeamFields fields{in_a(&SendReaction::chat), in_b(&SendReaction::message),
                                       in_text(&SendReaction::emoji)};
};

/// A reaction was refused, or got no answer.
struct ReactionFailed {
    static constexpr SeamBinding binding{WEVT_REACTION_FAILED};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    /// The result, `API_ERR_NOT_SENT` when the request never left; 0 from a sender that does not tell it.
    int32_t rc = 0;
    std::string error; ///< Empty when the service did not answer.

    static constexpr SeamFields fields{in_a(&ReactionFailed::chat), in_b(&ReactionFailed::message),
                                       in_rc(&ReactionFailed::rc), in_text(&ReactionFailed::error)};
};

/// Asks who read a message and who reacted to it, or only those who left one emoji. -> ReadDates.
struct ReadDatesWanted {
    static constexpr SeamBinding binding{WCMD_REACTIONS_LIST};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    Flags<ReadDatesQuery> query;
    std::string emoji; ///< With `ReadDatesQuery::filtered`.

    void write(WorkerMsg& command) const;
};

/// Who read a message and who reacted to it.
struct ReadDates {
    static constexpr SeamBinding binding{WEVT_READ_DATES};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::unique_ptr<ReadDateList> list; ///< Null when none came.

    static constexpr SeamFields fields{in_a(&ReadDates::chat), in_b(&ReadDates::message), attached(&ReadDates::list)};
};
