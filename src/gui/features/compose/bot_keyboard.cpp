// The keyboard that a bot has put under the input, and the reply that it may force.

#include "core/emoji.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/compose/compose_state.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/window_kit.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/button_grid.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/compose.h"
#include "texts/program.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/sending.h"

#include <algorithm>
#include <map>

namespace {

// The keyboard now in force, with its own copy of the markup, so that an edit of the message can
// be noticed by comparison. A `message_id` of 0 stands for no keyboard.
struct BotKeyboardState {
    DialogIndex chat = no_dialog;
    int32_t message_id = 0;
    bool is_private_chat = false;
    std::optional<KeyboardBlock> markup;
    bool shown = false;
    int32_t forced_reply = 0; ///< The message to which the keyboard has started a reply.

    bool is(KeyboardKind kind) const { return markup && markup->kind == kind; }
};

// In `hidden`, 0 means that no keyboard of the chat is put away. `placeholder` is the last one a
// keyboard asked for, not necessarily what the input shows.
struct {
    BotKeyboardState keyboard;
    std::map<DialogIndex, int32_t> hidden; ///< The keyboard that the user put away, by chat.
    std::string placeholder;
} state;

BotKeyboardState& keyboard = state.keyboard;

/// The main window's parts, from when it is built.
struct {
    ButtonGrid* buttons = nullptr;
    GlyphButton* show = nullptr;
    GlyphButton* hide = nullptr;
    GlyphButton* emoji_button = nullptr;
} parts;

// Buttons inside a message are not for the input, and a selective keyboard counts only if it
// mentions the user.
bool is_for_us(const CVChatMsg& message) {
    const std::optional<KeyboardBlock>& markup = message.keyboard;
    return markup && markup->kind != KeyboardKind::inline_buttons && !message.is_outgoing()
           && (!markup->flags.has(KeyboardFlag::selective) || markup->flags.has(KeyboardFlag::mentions_me));
}

/// The newest keyboard of the open chat, unless its bot has taken it back since.
const CVChatMsg* find_keyboard_message() {
    const ChatMsgList* messages = gui_msglist_get(gui_current_chat());
    // An edit counts as having no keyboard, so the buttons go away for as long as it lasts.
    if (!messages || composing.edit)
        return nullptr;
    std::vector<PeerKey> withdrawn;
    // Walks from the newest message back and remembers the senders who have withdrawn theirs; the
    // first real keyboard settles it. If bot A withdraws in message 12 and B's keyboard is in 10,
    // B's is found. If 10 is A's, there is none, even with an older one of B's in 8. A reply
    // keyboard without buttons is passed over.
    for (auto record = messages->records.rbegin(); record != messages->records.rend(); ++record) {
        const CVChatMsg& message = **record;
        if (!is_for_us(message))
            continue;
        if (message.keyboard->kind == KeyboardKind::hide)
            withdrawn.push_back(message.sender);
        else if (message.keyboard->kind != KeyboardKind::reply || !message.keyboard->buttons.empty())
            return std::ranges::count(withdrawn, message.sender) == 0 ? &message : nullptr;
    }
    return nullptr;
}

// The ids are compared because the user may have chosen to reply to another message since.
bool is_forcing_the_reply() {
    return keyboard.forced_reply != 0 && composing.reply && composing.reply->message_id == keyboard.forced_reply;
}

// Remembers the choice by chat, so a keyboard put away stays so when the chat is opened again.
void set_shown(bool shown) {
    keyboard.shown = shown;
    state.hidden[keyboard.chat] = shown ? 0 : keyboard.message_id;
}

void change_keyboard(const CVChatMsg* message) {
    const DialogIndex chat = gui_current_chat();
    // Only a newer keyboard takes over the shown state; an older one that comes back, as when the newer one is
    // deleted, is shown as if the chat had been opened.
    const bool stays_shown = chat == keyboard.chat && keyboard.shown && message && message->id > keyboard.message_id;
    // This and `stays_shown` depend on the old keyboard, so both come before it is overwritten. A
    // reply that the old one forced ends with it.
    if (is_forcing_the_reply())
        gui_reply_clear();
    const ChatListRow* row = gui_current_row();
    keyboard = {.chat = chat, .message_id = message ? message->id : 0, .is_private_chat = row && row->is_user()};
    // If 10 is shown and 12 arrives, 12 is shown even over half-written text. If 12 is then
    // deleted, 10 returns only with an empty input and if it was not put away.
    keyboard.shown = message && (stays_shown || (input_line().text().empty() && state.hidden[chat] != message->id));
}

void follow_messages() {
    const CVChatMsg* message = find_keyboard_message();
    const bool is_another = keyboard.chat != gui_current_chat() || keyboard.message_id != (message ? message->id : 0);
    if (is_another)
        change_keyboard(message);
    // The same message may carry a changed keyboard after an edit. Then only the markup and
    // buttons are renewed, and whether it is shown stays as it was.
    if (is_another || (message && message->keyboard != keyboard.markup)) {
        keyboard.markup = message ? message->keyboard : std::nullopt;
        // The grid gets a pointer into the stored markup, so the new markup has to be in place
        // first.
        parts.buttons->set(MUIA_ButtonGrid_Buttons, keyboard.is(KeyboardKind::reply) ? &*keyboard.markup : nullptr);
    }
}

void update_placeholder() {
    const std::string_view wanted = keyboard.markup ? keyboard.markup->placeholder : std::string_view{};
    // Compares with the last request rather than with the input, so the input is touched only when
    // a keyboard asks for something new.
    if (wanted == state.placeholder)
        return;
    state.placeholder = wanted;
    // An option being added to a poll keeps its own placeholder.
    if (composing.edit && composing.edit->kind == ComposeState::Edit::Kind::poll_option)
        return;
    input_line().set(MUIA_TextEdit_Placeholder, wanted.empty() ? cat_text(Text::write_a_message) : wanted);
}

void update_controls() {
    const bool has_buttons = keyboard.is(KeyboardKind::reply);
    const bool panel = has_buttons && keyboard.shown;
    // A persistent keyboard in a private chat cannot be put away. Reading the markup is fine here,
    // since `panel` implies that there is one.
    const bool can_hide = panel && !(keyboard.is_private_chat && keyboard.markup->flags.has(KeyboardFlag::persistent));
    show_object(parts.buttons, panel);
    show_object(parts.show, has_buttons && !panel);
    show_object(parts.hide, can_hide);
    // The emoji button gives way to the hide button, so at most one of the two is seen.
    show_object(parts.emoji_button, !can_hide && app_handles(RID_EMOJI_BUTTON) && txt_emoji_count() > 0);
}

// Starts or ends the reply that goes with the keyboard. A forced reply applies in any chat, other
// keyboards only outside private chats, where a reply tells the bot that it is meant.
void update_forced_reply() {
    const bool forces = keyboard.is(KeyboardKind::force_reply);
    const bool applies = keyboard.markup && keyboard.shown && (forces || !keyboard.is_private_chat);
    if (is_forcing_the_reply()) {
        if (applies)
            return;
        gui_reply_clear();
    } else if (keyboard.forced_reply != 0 && forces && !composing.reply) {
        set_shown(false); // it has been answered
    }
    keyboard.forced_reply = 0;

    // `shown` is tested again because set_shown(false) above may have changed it after `applies`
    // was worked out. A reply, edit or forward of the user's own is not pushed aside.
    if (!applies || !keyboard.shown || composing.reply || composing.edit || composing.forward)
        return;
    if (const CVChatMsg* message = gui_msglist_lookup(keyboard.chat, keyboard.message_id)) {
        start_reply_quietly(keyboard.chat, *message);
        keyboard.forced_reply = keyboard.message_id;
    }
}

// follow_messages() must come first, as the other steps read the keyboard it settles on. This runs
// after input, so each step has to leave things alone when nothing has changed.
void gui_bot_keyboard_update() {
    follow_messages();
    update_placeholder();
    update_controls();
    update_forced_reply();
}

void gui_bot_keyboard_toggle(bool show) {
    if (!keyboard.markup)
        return;
    set_shown(show);
    gui_bot_keyboard_update();
    focus_input_line();
}

/// True when something was sent.
bool press(const KeyboardButtonItem& button, int32_t reply) {
    mui::Window* window = gui_main_window();
    if (button.kind == ButtonKind::text)
        return session.send(SendText{.chat = keyboard.chat, .reply_to = reply, .text = std::string(button.label)});
    if (button.kind == ButtonKind::request_phone) {
        // Only the requester's first button, which returns 1, shares the number.
        return Requester_Message(window, {}, cat_text(Text::program_name), cat_text(Text::share_phone_buttons), "%s",
                                 cat_text(Text::share_phone_question))
                   == 1
               && session.send(SharePhone{.chat = keyboard.chat, .reply_to = reply});
    }
    if (button.kind == ButtonKind::request_location && bot_wants_location)
        bot_wants_location(keyboard.chat, keyboard.message_id);
    else if (button.kind == ButtonKind::request_poll && bot_wants_poll)
        bot_wants_poll(keyboard.chat);
    else
        gui_notice(window, cat_text(Text::bot_button_unsupported));
    // A location or poll has only been asked for at this point, so the caller keeps the reply and
    // a single-use keyboard in place.
    return false;
}

void press_keyboard_button() {
    const int32_t index = parts.buttons->get(MUIA_ButtonGrid_Pressed);
    gui_send_options_flush();
    // The keyboard may have changed or gone by the time the click is handled, so the index is
    // checked against the present buttons.
    if (!keyboard.markup || index < 0 || index >= std::ssize(keyboard.markup->buttons))
        return;
    // In a group only a reply tells the bot that it is meant, unless the keyboard was meant for us by name: then the
    // reply that the user has chosen in that chat stands.
    const bool as_chosen = keyboard.is_private_chat || keyboard.markup->flags.has(KeyboardFlag::selective);
    // For an unselective keyboard in group message 40, the answer replies to 40 even if the user
    // has chosen to reply to 35.
    const int32_t reply = as_chosen ? gui_reply_target(keyboard.chat) : keyboard.message_id;
    if (!press(keyboard.markup->buttons[index], reply))
        return;
    // Only a reply that was used up is cleared; in the case of 40 and 35, the one to 35 stays for
    // the next message.
    if (reply == gui_reply_target(keyboard.chat))
        gui_reply_clear();
    if (keyboard.markup->flags.has(KeyboardFlag::single_use))
        set_shown(false);
}

void connect_keyboard(const MainWindow& window) {
    parts = {.buttons = window.bot_keyboard,
             .show = window.bot_keyboard_show,
             .hide = window.bot_keyboard_hide,
             .emoji_button = window.emoji_button};
    parts.show->on(MUIA_Pressed, false, raises(RID_BOT_KEYBOARD_SHOW));
    parts.hide->on(MUIA_Pressed, false, raises(RID_BOT_KEYBOARD_HIDE));
    parts.buttons->on(MUIA_ButtonGrid_Clicked, raises(RID_BOT_KEYBOARD_BUTTON));
}

/// `bot_keyboard_answered` of gui/session/composing.h.
void keyboard_answered(DialogIndex chat, int32_t keyboard_message) {
    const CVChatMsg* message = gui_msglist_lookup(chat, keyboard_message);
    // Only single-use keyboards are put away by an answer. There is one entry in `hidden` per
    // chat, so where a newer keyboard there is itself put away, its entry is kept rather than
    // overwritten.
    if (!message || !message->keyboard || !message->keyboard->flags.has(KeyboardFlag::single_use))
        return;
    // Used up whether or not a newer keyboard has come meanwhile: should that one go, this one stays put away.
    if (keyboard.chat == chat && keyboard.message_id == keyboard_message)
        set_shown(false);
    else if (keyboard.chat != chat || state.hidden[chat] != keyboard.message_id)
        state.hidden[chat] = keyboard_message;
    gui_bot_keyboard_update();
}

} // namespace

void dismiss_reply() {
    // Has to be asked while the reply still exists. Putting the keyboard away keeps the next
    // update from starting the same reply again.
    if (is_forcing_the_reply())
        gui_bot_keyboard_toggle(false);
    gui_reply_clear();
}

void register_bot_keyboard(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, connect_keyboard);
    // New, edited and deleted messages reach the keyboard through this call, which searches the
    // open chat's list afresh.
    app.on_after_input(Rank::bot_keyboard, gui_bot_keyboard_update);
    app.on(bot_keyboard_answered, keyboard_answered);
    app.on_id(RID_BOT_KEYBOARD_SHOW, [] { gui_bot_keyboard_toggle(true); });
    app.on_id(RID_BOT_KEYBOARD_HIDE, [] { gui_bot_keyboard_toggle(false); });
    app.on_id(RID_BOT_KEYBOARD_BUTTON, press_keyboard_button);
}
