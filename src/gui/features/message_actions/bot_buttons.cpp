// The buttons that a bot puts under a message.

#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/window.h"
#include "texts/message_actions.h"
#include "texts/program.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/bots.h"
#include "worker/protocol/records/opening.h"

#include <map>

namespace {

/// How long the notice that a press waits for the bot may stay: longer than the worker waits for an answer.
constexpr int32_t waiting_notice_ms = 120'000;

struct {
    int32_t pressed_message = 0; ///< Its buttons rest until the bot has answered.
    /// The labels of the buttons whose answers are on their way, by chat and message: a box about an answer is
    /// titled with what the user pressed.
    std::map<std::pair<DialogIndex, int32_t>, std::string> pressed_labels;
} state;

/// Shown in the view while a press waits, so that the press does not look lost.
void show_waiting() {
    gui_chatview_show_notice({.text = cat_text(Text::bot_button_waiting), .milliseconds = waiting_notice_ms});
}

/// The waiting notice goes with the answer, unless another notice has taken its place.
void end_waiting() {
    ChatView& view = *action_parts().chat_view;
    if (view.get(MUIA_ChatView_Notice) == cat_text(Text::bot_button_waiting))
        view.set(MUIA_ChatView_Notice(std::string_view()));
}

/// A bot's label does not tell where its link leads, so the user is shown, unless it opens here.
void offer_link(std::string_view link) {
    if (!link.empty() && !service_link_opener(link))
        gui_offer_link(gui_main_window(), link);
}

/// A second press while the first waits sends nothing, and says again that it waits.
void call_back(const ActionTarget& target, const KeyboardButtonItem& button, std::string_view data) {
    if (target.message.id == state.pressed_message)
        return show_waiting();
    if (session.send(PressBotButton{.chat = target.chat, .message = target.message.id, .data = std::string(data)})) {
        state.pressed_message = target.message.id;
        state.pressed_labels[{target.chat, target.message.id}] = button.label;
        show_waiting();
    }
}

void put_into_input(std::string_view text) {
    TextEdit& input = *action_parts().message_field;
    input.set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents(text));
    input.set(MUIA_String_BufferPos, static_cast<int32_t>(text.size()));
    gui_main_window()->set(MUIA_Window_ActiveObject, &input);
}

void press(const ActionTarget& target) {
    const std::optional<KeyboardBlock>& keyboard = target.message.keyboard;
    if (!keyboard || target.argument < 0 || target.argument >= std::ssize(keyboard->buttons))
        return;
    const KeyboardButtonItem& button = keyboard->buttons[target.argument];
    switch (button.kind) {
    case ButtonKind::callback:
        return call_back(target, button, button.data);
    case ButtonKind::game:
        return call_back(target, button, {});
    case ButtonKind::url:
    case ButtonKind::url_auth:
        return offer_link(button.data);
    case ButtonKind::user_profile:
        session.send(OpenUser{.mode = OpenUserMode::profile, .user = std::string(button.data)});
        return;
    case ButtonKind::copy:
        if (gui_copy_message_text(button.data))
            gui_chatview_notice(cat_text(Text::button_text_copied));
        return;
    case ButtonKind::disabled:
        return;
    case ButtonKind::switch_inline:
        if (button.flags.has(ButtonFlag::same_chat) && !button.data.empty())
            return put_into_input(button.data);
        [[fallthrough]];
    default:
        return gui_notice(gui_main_window(), cat_text(Text::bot_button_unsupported));
    }
}

void show_answer(BotAnswer& answer) {
    if (answer.message == state.pressed_message) {
        state.pressed_message = 0;
        end_waiting();
    }
    const auto label = state.pressed_labels.find({answer.chat, answer.message});
    const std::string pressed = label != state.pressed_labels.end() ? std::move(label->second) : std::string();
    if (label != state.pressed_labels.end())
        state.pressed_labels.erase(label);
    if (answer.failed) {
        const std::string_view title = pressed.empty() ? cat_text(Text::program_name) : std::string_view(pressed);
        return gui_tell_refusal(gui_main_window(), title, answer.failure, answer.text,
                                cat_text(Text::bot_button_failed), cat_text(Text::bot_button_unanswered));
    }
    if (answer.text.empty()) {
        if (answer.address)
            offer_link(*answer.address);
    } else if (answer.as_alert) {
        gui_notice(gui_main_window(), answer.text);
    } else {
        gui_chatview_notice(answer.text);
    }
}

} // namespace

void register_bot_buttons(Registry& app) {
    app.owns(state);
    on_message_action(ChatViewAction::keyboard_button, press);
    app.on<BotAnswer>(show_answer);
}
