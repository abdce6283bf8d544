#include "gui/features/message_actions/parts.h"
#include "gui/session/composing.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "worker/protocol/records/polls.h"

namespace {

void on_poll_action(ChatViewAction action, void (*handler)(const ActionTarget&, const PollBlock&)) {
    on_message_action(action, [handler](const ActionTarget& target) {
        if (target.message.poll)
            handler(target, *target.message.poll);
    });
}

void vote(const ActionTarget& target, const PollBlock& poll) {
    uint32_t chosen = action_parts().chat_view->get(MUIA_ChatView_PollChoice);
    std::vector<Bytes> options;
    for (const PollAnswerEntry& answer : poll.answers) {
        if (chosen & 1)
            options.push_back(answer.option);
        chosen >>= 1;
    }
    if (!options.empty())
        session.send(Vote{.chat = target.chat, .message = target.message.id, .options = std::move(options)});
}

void retract_vote(const ActionTarget& target, const PollBlock&) {
    session.send(Vote{.chat = target.chat, .message = target.message.id});
}

void stop(const ActionTarget& target, const PollBlock& poll) {
    const int answer = Requester_Message(gui_main_window(), {}, cat_text(Text::stop_poll),
                                         cat_text(Text::stop_poll_buttons), "%s", cat_text(Text::stop_poll_question));
    if (answer == 1)
        session.send(ClosePoll{.chat = target.chat, .message = target.message.id, .poll = poll});
}

void add_option(const ActionTarget& target, const PollBlock& poll) {
    poll_option_wanted(target.chat, target.message.id, cat_text(Text::add_an_option), poll.question);
}

void remove_option(const ActionTarget& target, const PollBlock& poll) {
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
