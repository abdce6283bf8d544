// What the panel knows of a chat's bot: its latest information, for the rows that follow what it offers, and the
// address of its main app, which the panel's action asks for and offers for the browser.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/records/bots.h"

#include <optional>
#include <utility>

namespace {

struct {
    DialogIndex app_request = no_dialog; ///< The chat whose bot's main app was asked for.
    std::string app_bot_name;            ///< Its bot's name, the title of the boxes that answer.
    std::optional<BotInfo> bot_info;
    DialogIndex bot_info_chat = no_dialog;
} state;

/// The full address is opened; only what is shown is cut.
void take_bot_app(BotApp& answer) {
    if (answer.chat != state.app_request)
        return;
    state.app_request = no_dialog;
    const std::string title = std::exchange(state.app_bot_name, {});
    const std::string& address = answer.address;
    mui::Window* window = gui_main_window();
    if (answer.rc != 0 || address.empty())
        return gui_tell_refusal(window, title, answer.rc, answer.error, cat_text(Text::action_failed),
                                cat_text(Text::bot_app_unanswered));
    const std::string shown = gui_shown_address(address);
    if (Requester_Message(window, {}, title, cat_text(Text::web_app_buttons), "%s",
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

void gui_bot_app_request(const ChatListRow& bot) {
    if (!session.send(BotMainAppWanted{.chat = bot.id}))
        return;
    state.app_request = bot.id;
    state.app_bot_name = txt_to_plain(bot.title);
    if (state.app_bot_name.empty())
        state.app_bot_name = cat_text(Text::open_mini_app);
}

const BotInfo* gui_bot_info(DialogIndex chat) {
    return state.bot_info && state.bot_info_chat == chat ? &*state.bot_info : nullptr;
}

void register_info_bots(Registry& app) {
    app.owns(state);
    app.on<BotApp>(take_bot_app);
    app.on<BotInfoArrived>(take_bot_info);
}
