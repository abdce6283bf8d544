// The worker's answers to actions on messages and to bots: failures become a message box, successes a notice.

#include "base/text_cut.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/external.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "texts/program.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/poll.h"

namespace {

constexpr size_t longest_shown_address = 160;

struct {
    DialogIndex app_request = no_dialog; ///< The chat whose bot's main app was asked for.
    std::optional<BotInfo> bot_info;
    DialogIndex bot_info_chat = no_dialog;
} state;

void show_failure(std::string_view title, std::string_view button, std::string_view text) {
    Requester_Message(main_window().win_main, {}, title, button, "%s", text);
}

void option_failed(WorkerMsg& event) {
    TextId text = Text::option_failed_other;
    switch (static_cast<PollOptionFailure>(event.a)) {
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

void reaction_failed(WorkerMsg& event) {
    std::string text;
    if (event.text == "REACTION_INVALID")
        text = cat_text(Text::reaction_not_allowed);
    else if (event.text == "PREMIUM_ACCOUNT_REQUIRED")
        text = cat_text(Text::reaction_needs_premium);
    else
        text = cat_format(Text::reaction_failed_other, event.text);
    show_failure(cat_text(Text::reaction_failed_title), cat_text(Text::ok_default_button), text);
}

void sticker_failed(WorkerMsg& event) {
    const bool is_gif = event.b != 0;
    show_failure(cat_text(is_gif ? Text::gifs_title : Text::stickers_title), cat_text(Text::button_ok),
                 cat_format(is_gif ? Text::gif_send_failed : Text::sticker_failed, event.text));
}

void gif_saved(WorkerMsg& event) {
    if (event.rc != 0)
        show_failure(cat_text(Text::gifs_title), cat_text(Text::button_ok),
                     cat_format(Text::gif_save_failed, event.text));
}

void on_failure(Registry& app, WorkerCode code, TextId title, TextId text, TextId button) {
    app.on_event(
        code, [=](WorkerMsg& event) { show_failure(cat_text(title), cat_text(button), cat_format(text, event.text)); });
}

void forwarded_later(WorkerMsg& event) {
    if (event.rc != 0)
        return;
    const std::string saved = format_text("\x01%s\x01", cat_text(Text::side_menu_saved_messages));
    gui_chatview_notice(cat_format(Text::reminder_scheduled, saved));
}

/// The full address is opened; only what is shown is cut.
void take_bot_app(WorkerMsg& event) {
    if (event.a != state.app_request)
        return;
    state.app_request = no_dialog;
    const auto* address = event.data.get<std::string>();
    mui::Window* window = main_window().win_main;
    if (event.rc != 0 || !address || address->empty()) {
        Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                          cat_format(Text::action_failed, event.text));
        return;
    }
    const std::string shown = format_text("%s%s", cut_text(*address, longest_shown_address),
                                          address->size() > longest_shown_address ? "..." : "");
    if (Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::web_app_buttons), "%s",
                          cat_format(Text::web_app_question, shown))
        == 1)
        open_url(*address);
}

void take_bot_info(WorkerMsg& event) {
    const auto* info = event.data.get<BotInfo>();
    if (!info)
        return;
    state.bot_info = *info;
    state.bot_info_chat = event.a;
    bot_info_arrived(event.a, *state.bot_info);
}

} // namespace

void gui_bot_app_request(DialogIndex chat) {
    if (gui_send_cmd(WCMD_BOT_MAIN_APP, chat))
        state.app_request = chat;
}

const BotInfo* gui_bot_info(DialogIndex chat) {
    return state.bot_info && state.bot_info_chat == chat ? &*state.bot_info : nullptr;
}

void register_message_events(Registry& app) {
    app.owns(state);
    app.on_event(WEVT_POLL_OPTION_FAILED, option_failed);
    app.on_event(WEVT_REACTION_FAILED, reaction_failed);
    on_failure(app, WEVT_PIN_FAILED, Text::pin_message_title, Text::pin_failed, Text::ok_default_button);
    on_failure(app, WEVT_POLL_FAILED, Text::poll_failed_title, Text::poll_failed, Text::button_ok);
    on_failure(app, WEVT_LOCATION_FAILED, Text::location_failed_title, Text::location_failed, Text::button_ok);
    app.on_event(WEVT_STICKER_FAILED, sticker_failed);
    app.on_event(WEVT_GIF_SAVED, gif_saved);
    app.on_event(WEVT_FORWARDED, forwarded_later);
    app.on_event(WEVT_BOT_APP, take_bot_app);
    app.on_event(WEVT_BOT_INFO, take_bot_info);
    app.on_event(WEVT_BOT_INFO_DONE,
                 [](WorkerMsg& event) { translation_state_arrived(event.a, event.b != 0, event.rc); });
}
