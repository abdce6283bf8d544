// Sending the poll: what the fields and settings hold becomes a request for the worker.

#include "base/ascii.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/features/poll/parts.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/messages/messages.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/poll.h"
#include "worker/protocol/records/polls.h"

namespace pollwin_parts {

namespace {

std::string trimmed(std::string_view text, size_t size) {
    text = trim(text);
    return std::string(text.substr(0, size - 1));
}

void refuse(TextId message) {
    Requester_Message(poll.window, {}, cat_text(Text::poll_title), cat_text(Text::button_ok), "%s", cat_text(message));
}

} // namespace

bool pollwin_send() {
    if (!poll.window || poll.chat == no_dialog || poll.sending)
        return false;
    auto request = std::make_unique<PollRequest>();
    request->question = trim(trimmed(text_of(question_field), 260));
    uint32_t mask = 0;
    for (int option = 0; option < poll.visible_options; ++option) {
        if (!option_filled(option) || request->answers.size() >= PollRequest::most_answers)
            continue;
        if (poll.quiz && ((poll.correct_mask >> option) & 1))
            mask |= uint32_t{1} << request->answers.size();
        request->answers.emplace_back(trim(trimmed(text_of(first_option_field + option), 104)));
    }
    if (request->question.view().empty()) {
        refuse(Text::poll_no_question);
        focus_field(question_field);
        return false;
    }
    if (request->answers.size() < 2) {
        refuse(Text::poll_two_options);
        for (int option = 0; option < poll.visible_options; ++option) {
            if (!option_filled(option)) {
                focus_field(first_option_field + option);
                break;
            }
        }
        return false;
    }
    if (poll.quiz && mask == 0) {
        refuse(Text::poll_no_correct);
        return false;
    }
    const UnixTime now = time_now();
    if (poll.limit_duration && poll.deadline != 0 && int64_t{poll.deadline} <= int64_t{now}) {
        refuse(Text::poll_deadline_passed);
        pollwin_open_deadline();
        return false;
    }
    if (poll.is_channel && poll.limit_by_country && poll.country_count == 0) {
        refuse(Text::poll_no_country);
        pollwin_open_countries();
        return false;
    }
    Flags<NewPollFlag> flags;
    const auto flag_if = [&](bool wanted, NewPollFlag flag) {
        if (wanted)
            flags.set(flag);
    };
    flag_if(poll.public_voters && !poll.is_channel, NewPollFlag::public_voters);
    flag_if(poll.multiple_answers, NewPollFlag::multiple_choice);
    flag_if(poll.quiz, NewPollFlag::quiz);
    flag_if(poll.allow_adding && !poll.is_channel && !poll.quiz, NewPollFlag::open_answers);
    flag_if(poll.quiz || !poll.allow_revoting, NewPollFlag::revoting_disabled);
    flag_if(poll.shuffle, NewPollFlag::shuffle_answers);
    if (poll.is_channel) {
        flag_if(poll.subscribers_only, NewPollFlag::subscribers_only);
        if (poll.limit_by_country) {
            for (size_t index = 0; index < poll.country_count; ++index)
                request->countries.emplace_back(poll.countries[index]);
        }
    }
    if (poll.limit_duration) {
        flag_if(poll.hide_results, NewPollFlag::hide_results);
        if (poll.deadline != 0) {
            request->close_date = poll.deadline;
            request->close_period = static_cast<int32_t>(int64_t{poll.deadline} - int64_t{now});
        } else {
            request->close_period = poll.duration;
            request->close_date = static_cast<UnixTime>(int64_t{now} + poll.duration);
        }
    }
    request->flags = flags;
    request->correct_answers = mask;
    if (poll.quiz)
        request->explanation = trim(trimmed(text_of(explanation_field), 208));
    request->text = trim(trimmed(text_of(description_field), 1024));
    const DialogIndex chat = poll.chat;
    const int32_t reply_to = gui_reply_target(chat);
    const auto chose = [](const SendOptions& options) { return options.silent || options.schedule_date != 0; };
    SendOptions chosen = gui_send_options_flush();
    if (!chose(chosen) && chose(poll.chosen_options)) {
        gui_set_send_options(poll.chosen_options);
        chosen = gui_send_options_flush();
    }
    poll.chosen_options = chosen;
    decltype(poll.last_try) last_try{
        .unanswered = false, .question = std::string(request->question.view()), .answers = {}};
    for (const auto& answer : request->answers)
        last_try.answers.emplace_back(answer.view());
    if (!session.send(
            SendPoll{.chat = chat, .reply_to = reply_to, .attempt = poll.attempt, .poll = std::move(*request)}))
        return false;
    poll.sending = true;
    poll.reply_to = reply_to;
    poll.last_try = std::move(last_try);
    gui_show_pending(poll.window, cat_text(Text::poll_title), true);
    return true;
}

namespace {

/// Ends the wait for the send; false when no poll of this window was on its way to `chat`.
bool sending_answered(DialogIndex chat) {
    if (!poll.sending || chat != poll.chat)
        return false;
    poll.sending = false;
    gui_show_pending(poll.window, cat_text(Text::poll_title), false);
    return true;
}

/// The poll is in the chat: the reply that it answered ends, and the window goes.
void poll_went(DialogIndex chat) {
    poll.last_try.unanswered = false;
    if (poll.reply_to != 0 && gui_reply_target(chat) == poll.reply_to)
        gui_reply_clear();
    pollwin_close();
}

void poll_sent(PollSent& sent) {
    if (sending_answered(sent.chat))
        poll_went(sent.chat);
}

/// The window keeps the poll, so that nothing typed is lost; without an answer the poll may be in the chat already.
void poll_failed(PollFailed& failure) {
    const bool ours = sending_answered(failure.chat);
    if (ours)
        poll.last_try.unanswered = failure.rc == API_ERR_TRANSPORT;
    mui::Window* over = ours && is_open(poll.window) ? poll.window : gui_main_window();
    gui_tell_refusal(over, cat_text(Text::poll_failed_title), failure.rc, failure.error, cat_text(Text::poll_failed),
                     cat_text(Text::poll_send_unanswered));
}

/// Whether a poll of the chat is the one whose last try got no answer: an own poll with its question and options.
bool is_last_try(const CVChatMsg& message) {
    if (!message.is_outgoing() || !message.poll || message.poll->question.view() != poll.last_try.question
        || message.poll->answers.size() != poll.last_try.answers.size())
        return false;
    for (size_t index = 0; index < poll.last_try.answers.size(); ++index) {
        if (message.poll->answers[index].text.view() != poll.last_try.answers[index])
            return false;
    }
    return true;
}

/// The service had the poll whose try got no answer, and shows it in the chat now: the window goes as after a send.
/// A try that waits meanwhile is answered by its own event.
void follow_arrival(const CVChatMsg& message) {
    if (!poll.last_try.unanswered || poll.sending || !is_open(poll.window) || poll.chat != gui_current_chat()
        || !is_last_try(message))
        return;
    poll_went(poll.chat);
}

} // namespace

void register_poll_sending(Registry& app) {
    app.on<PollSent>(poll_sent);
    app.on<PollFailed>(poll_failed);
    app.on(open_chat_message_added, follow_arrival);
}

} // namespace pollwin_parts
