#include "gui/app/worker_link.h"
#include "gui/features/compose/compose.h"
#include "gui/features/message_actions/parts.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"

namespace {

void on_poll_action(ChatViewAction action, void (*handler)(const ActionTarget&, const PollBlock&)) {
    on_message_action(action, [handler](const ActionTarget& target) {
        if (target.message.poll)
            handler(target, *target.message.poll);
    });
}

void vote(const ActionTarget& target, const PollBlock& poll) {
    uint32_t chosen = main_window().chat_view->get(MUIA_ChatView_PollChoice);
    std::string options;
    for (const PollAnswerEntry& answer : poll.answers) {
        if (chosen & 1)
            options += (options.empty() ? "" : " ") + to_hex(answer.option);
        chosen >>= 1;
    }
    if (!options.empty())
        gui_send_cmd(WCMD_VOTE, target.chat, target.message.id, options);
}

void retract_vote(const ActionTarget& target, const PollBlock&) {
    gui_send_cmd(WCMD_VOTE, target.chat, target.message.id);
}

void stop(const ActionTarget& target, const PollBlock& poll) {
    const int answer = Requester_Message(main_window().win_main, {}, cat_text(Text::stop_poll),
                                         cat_text(Text::stop_poll_buttons), "%s", cat_text(Text::stop_poll_question));
    if (answer == 1)
        gui_send_cmd_block(WCMD_CLOSE_POLL, target.chat, target.message.id, attach(poll));
}

void add_option(const ActionTarget& target, const PollBlock& poll) {
    gui_poll_option_start(target.chat, target.message.id, cat_text(Text::add_an_option), poll.question);
}

void remove_option(const ActionTarget& target, const PollBlock& poll) {
    if (target.argument >= 0 && target.argument < std::ssize(poll.answers))
        gui_send_cmd(WCMD_REMOVE_POLL_OPTION, target.chat, target.message.id,
                     to_hex(poll.answers[target.argument].option));
}

} // namespace

void register_poll_actions() {
    on_poll_action(ChatViewAction::vote, vote);
    on_poll_action(ChatViewAction::retract_vote, retract_vote);
    on_poll_action(ChatViewAction::stop_poll, stop);
    on_poll_action(ChatViewAction::add_poll_option, add_option);
    on_poll_action(ChatViewAction::remove_poll_option, remove_option);
}
