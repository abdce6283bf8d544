// The worker's answers to actions on messages and to bots: failures become a message box, successes a notice.

#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/external.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "texts/program.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/poll.h"
#include "worker/protocol/records/bots.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/pinned.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/scheduled.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/stickers.h"

namespace {

struct {
    DialogIndex app_request = no_dialog; ///< The chat whose bot's main app was asked for.
    std::optional<BotInfo> bot_info;
    DialogIndex bot_info_chat = no_dialog;
} state;

void show_failure(std::string_view title, std::string_view button, std::string_view text) {
    Requester_Message(gui_main_window(), {}, title, button, "%s", text);
}

void option_failed(PollOptionFailed& answer) {
    TextId text = Text::option_failed_other;
    switch (answer.failure) {
    case PollOptionFailure::too_many:
        text = Text::option_failed_full;
        break;
    case PollOptionFailure::duplicate:
        text = Text::option_failed_exists;
        break;
    case PollOptionFailure::closed:
        text = Text::option_failed_closed;
        break;
    case PollOptionFailure::other:
        break;
    }
    show_failure(cat_text(Text::option_failed_title), cat_text(Text::ok_default_button), cat_text(text));
}

void reaction_failed(ReactionFailed& answer) {
    std::string text;
    if (answer.error.empty())
        text = cat_text(Text::reaction_unanswered);
    else if (answer.error == "REACTION_INVALID")
        text = cat_text(Text::reaction_not_allowed);
    else if (answer.error == "PREMIUM_ACCOUNT_REQUIRED")
        text = cat_text(Text::reaction_needs_premium);
    else
        text = cat_format(Text::reaction_failed_other, answer.error);
    show_failure(cat_text(Text::reaction_failed_title), cat_text(Text::ok_default_button), text);
}

void sticker_failed(StickerFailed& answer) {
    show_failure(cat_text(answer.is_gif ? Text::gifs_title : Text::stickers_title), cat_text(Text::button_ok),
                 cat_format(answer.is_gif ? Text::gif_send_failed : Text::sticker_failed, answer.error));
}

void gif_saved(GifSaved& answer) {
    if (answer.rc != 0)
        show_failure(cat_text(Text::gifs_title), cat_text(Text::button_ok),
                     cat_format(Text::gif_save_failed, answer.error));
}

/// A failure that the service names in the record's `error`.
template <typename Failure>
void on_failure(Registry& app, TextId title, TextId text, TextId button) {
    app.on<Failure>(
        [=](Failure& failure) { show_failure(cat_text(title), cat_text(button), cat_format(text, failure.error)); });
}

/// A refusal names the service's reason; without an answer, whether the change was made is not known.
void change_failed(std::string_view error, TextId title, TextId refused, TextId unanswered) {
    show_failure(cat_text(title), cat_text(Text::ok_default_button),
                 error.empty() ? std::string(cat_text(unanswered)) : cat_format(refused, error));
}

void pin_failed(PinFailed& failure) {
    show_failure(cat_text(Text::pin_message_title), cat_text(Text::ok_default_button),
                 failure.error.empty() ? std::string(cat_text(Text::pin_unanswered))
                                       : cat_format(Text::pin_failed, failure.error));
}

struct PollChangeTexts {
    TextId title;
    TextId refused;
    TextId unanswered;
};

PollChangeTexts poll_change_texts(PollChange change) {
    switch (change) {
    case PollChange::vote:
        return {Text::vote_button, Text::vote_failed, Text::vote_unanswered};
    case PollChange::retract_vote:
        return {Text::retract_vote, Text::retract_vote_failed, Text::poll_change_unanswered};
    case PollChange::close:
        return {Text::stop_poll, Text::stop_poll_failed, Text::poll_change_unanswered};
    case PollChange::remove_option:
        break;
    }
    return {Text::delete_item, Text::remove_option_failed, Text::poll_change_unanswered};
}

/// The poll shows what the service last said of it: a vote that failed leaves no option ticked, and can be cast again.
void poll_change_failed(PollChangeFailed& failure) {
    if (failure.chat == gui_current_chat())
        action_parts().chat_view->call(MUIM_ChatView_ForgetPollChoice, failure.message);
    const auto [title, refused, unanswered] = poll_change_texts(failure.change);
    change_failed(failure.error, title, refused, unanswered);
}

void edit_failed(EditFailed& failure) {
    change_failed(failure.error, Text::edit_message, Text::edit_failed, Text::edit_unanswered);
}

void delete_failed(DeleteFailed& failure) {
    change_failed(failure.error, Text::delete_message_title, Text::delete_failed, Text::delete_unanswered);
}

void forwarded_later(ForwardedLater& answer) {
    if (answer.rc != 0)
        return;
    const std::string saved = format_text("\x01%s\x01", cat_text(Text::side_menu_saved_messages));
    gui_chatview_notice(cat_format(Text::reminder_scheduled, saved));
}

/// The full address is opened; only what is shown is cut.
void take_bot_app(BotApp& answer) {
    if (answer.chat != state.app_request)
        return;
    state.app_request = no_dialog;
    const std::string& address = answer.address;
    mui::Window* window = gui_main_window();
    if (answer.rc != 0 || address.empty()) {
        Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                          cat_format(Text::action_failed, answer.error));
        return;
    }
    const std::string shown = gui_shown_address(address);
    if (Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::web_app_buttons), "%s",
                          cat_format(Text::web_app_question, shown))
        == 1)
        open_url(address);
}

void take_bot_info(BotInfoArrived& answer) {
    if (!answer.info)
        return;
    state.bot_info = std::move(*answer.info);
    state.bot_info_chat = answer.chat;
    bot_info_arrived(answer.chat, *state.bot_info);
}

} // namespace

void gui_bot_app_request(DialogIndex chat) {
    if (session.send(BotMainAppWanted{.chat = chat}))
        state.app_request = chat;
}

const BotInfo* gui_bot_info(DialogIndex chat) {
    return state.bot_info && state.bot_info_chat == chat ? &*state.bot_info : nullptr;
}

void register_message_events(Registry& app) {
    app.owns(state);
    app.on<PollOptionFailed>(option_failed);
    app.on<ReactionFailed>(reaction_failed);
    app.on<PinFailed>(pin_failed);
    app.on<PollChangeFailed>(poll_change_failed);
    on_failure<PollFailed>(app, Text::poll_failed_title, Text::poll_failed, Text::button_ok);
    on_failure<LocationFailed>(app, Text::location_failed_title, Text::location_failed, Text::button_ok);
    app.on<StickerFailed>(sticker_failed);
    app.on<EditFailed>(edit_failed);
    app.on<DeleteFailed>(delete_failed);
    app.on<GifSaved>(gif_saved);
    app.on<ForwardedLater>(forwarded_later);
    app.on<BotApp>(take_bot_app);
    app.on<BotInfoArrived>(take_bot_info);
    app.on<ChatInfoLoaded>([](ChatInfoLoaded& loaded) {
        translation_state_arrived(loaded.chat, loaded.translations_disabled, loaded.rc);
    });
}
