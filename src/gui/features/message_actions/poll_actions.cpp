/*
 * Carries out what the user does with a poll: voting, taking the vote back, closing it and
 * changing its options. A wrapper drops the action when the message has no poll. Votes and closing
 * share one path, which marks the poll as waiting once the session has accepted the change, and
 * while that mark stands they send nothing more. Adding and removing an option neither look at the
 * mark nor set it.
 */
#include "gui/features/message_actions/parts.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "worker/protocol/records/polls.h"

namespace {

// The handler gets a reference into the target's own message, so it needs no check of its own for
// a missing poll.
void on_poll_action(ChatViewAction action, void (*handler)(const ActionTarget&, const PollBlock&)) {
    on_message_action(action, [handler](const ActionTarget& target) {
        if (target.message.poll)
            handler(target, *target.message.poll);
    });
}

} // namespace

void poll_change_waits(DialogIndex chat, int32_t message_id, bool waits) {
    const std::optional<FoundMessage> found = gui_msglist_find(chat, message_id);
    // A mark that already has the wanted value ends here too, which saves a needless new layout.
    if (!found || !found->record()->poll || found->record()->poll->flags.has(PollFlag::change_waiting) == waits)
        return;
    CVChatMsg& message = *found->record();
    message.poll->flags.set(PollFlag::change_waiting, waits);
    // The view shows the current chat alone; in another chat the changed record is enough.
    if (chat == gui_current_chat())
        action_parts().chat_view->call(MUIM_ChatView_RelayoutMessage, &message);
}

namespace {

/// Sends the change unless another of the poll waits: a second click meanwhile sends nothing.
template <typename Change>
void send_change(const ActionTarget& target, Change change) {
    if (session.send(std::move(change)))
        poll_change_waits(target.chat, target.message.id, true);
}

void vote(const ActionTarget& target, const PollBlock& poll) {
    if (poll.flags.has(PollFlag::change_waiting)) // what was ticked goes with nothing
        return action_parts().chat_view->call(MUIM_ChatView_ForgetPollChoice, target.message.id);
    // Bit n stands for answer n, counted from 0: with three answers, 5 (binary 101) picks the
    // first and the third.
    uint32_t chosen = action_parts().chat_view->get(MUIA_ChatView_PollChoice);
    std::vector<Bytes> options;
    for (const PollAnswerEntry& answer : poll.answers) {
        if (chosen & 1)
            options.push_back(answer.option);
        chosen >>= 1;
    }
    // A Vote without options is what retract_vote sends, so pressing the button with nothing
    // ticked must not get that far.
    if (!options.empty())
        send_change(target, Vote{.chat = target.chat, .message = target.message.id, .options = std::move(options)});
}

void retract_vote(const ActionTarget& target, const PollBlock& poll) {
    if (!poll.flags.has(PollFlag::change_waiting))
        send_change(target, Vote{.chat = target.chat, .message = target.message.id});
}

void stop(const ActionTarget& target, const PollBlock& poll) {
    if (poll.flags.has(PollFlag::change_waiting))
        return;
    const int answer = Requester_Message(gui_main_window(), {}, cat_text(Text::stop_poll),
                                         cat_text(Text::stop_poll_buttons), "%s", cat_text(Text::stop_poll_question));
    // The requester let the loop run: the poll may have a change on its way by now.
    const std::optional<FoundMessage> found = gui_msglist_find(target.chat, target.message.id);
    // The mark is read from the record as it is now, since the check at the top was made before
    // the question.
    const bool waits = found && found->record()->poll && found->record()->poll->flags.has(PollFlag::change_waiting);
    if (answer == 1 && !waits)
        send_change(target, ClosePoll{.chat = target.chat, .message = target.message.id, .poll = poll});
}

void add_option(const ActionTarget& target, const PollBlock& poll) {
    poll_option_wanted(target.chat, target.message.id, cat_text(Text::add_an_option), poll.question);
}

void remove_option(const ActionTarget& target, const PollBlock& poll) {
    // The argument is used as an index into the answers, so a negative one or one past the end
    // sends nothing.
    if (target.argument >= 0 && target.argument < std::ssize(poll.answers))
        session.send(RemovePollOption{
            .chat = target.chat, .message = target.message.id, .option = poll.answers[target.argument].option});
}

} // namespace

void register_poll_actions() {
    on_poll_action(ChatViewAction::vote, vote);
    on_poll_action(ChatViewAction::retract_vote, retract_vote);
    on_poll_action(ChatViewAction::stop_poll, stop);
    on_poll_action(ChatViewAction::add_poll_option, add_option);
    on_poll_action(ChatViewAction::remove_poll_option, remove_option);
}
