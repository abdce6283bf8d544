/*
 * Wires the main window's message field to the compose feature and defines the state its parts
 * share. A change in the field marks the draft as changed at once, then raises an id; its handler
 * runs the compose_typed hooks, which serve drafts and suggestions, and then reports typing
 * through the session. The field is connected when the main window is built, and the input's
 * accessors rely on that.
 */
#include "texts/compose.h"
#include "base/ascii.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/compose/compose_state.h"
#include "gui/features/compose/rich_text.h"
#include "gui/session/compose_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/sending.h"

ComposeState composing;

namespace {

// Suggestions picked from the list fill the same vector under a constant of their own in
// mentions.cpp, so the two limits must change together.
constexpr size_t most_mentions = 16;

// The other side shows "typing" for a little more than five seconds.
constexpr Duration typing_repeat = 5s;
constexpr Duration typing_shown = 6s;

struct {
    DialogIndex chat = no_dialog;
    Duration sent{};
} typing;

/// The main window's parts, from when it is built.
struct {
    mui::Window* window = nullptr;
    TextEdit* message_field = nullptr;
} parts;

void report_typing() {
    const ChatListRow* row = gui_current_row();
    if (composing.edit || !row || row->flags.has_any({RowFlag::saved_messages, RowFlag::broadcast}))
        return;
    // Another chat counts as infinitely long ago: text there is reported at once, an empty input
    // not at all. In the same chat, with a report at 0 s, a key at 3 s sends nothing and one at 5
    // s repeats it; emptying the input 2 s after that sends a stop.
    const Duration since = typing.chat == row->id ? GetUpTime() - typing.sent : Duration::max();
    const bool is_typing = !input_line().text().empty();
    if (is_typing ? since >= typing_repeat : since < typing_shown) {
        // A stop stores no_dialog, so it is not sent twice and the next character is reported
        // without waiting.
        typing = {is_typing ? row->id : no_dialog, GetUpTime()};
        session.send(SetTyping{.chat = row->id, .typing = is_typing});
    }
}

void input_typed() {
    compose_typed();
    report_typing();
}

void connect_input(const MainWindow& window) {
    parts = {.window = window.win_main, .message_field = window.message_field};
    TextEdit& input = input_line();
    // At once, not by the id: a send or another chat may be handled before that is.
    input.on(MUIA_TextEdit_Changed, [] { composing.draft_changed |= !composing.edit; });
    input.on(MUIA_TextEdit_Changed, raises(RID_INPUT_TYPED));
    input.on(MUIA_TextEdit_LinkRequest, raises(RID_INPUT_CREATE_LINK));
}

} // namespace

// Needs connect_input to have run, as the pointer is null until then.
TextEdit& input_line() {
    return *parts.message_field;
}

void focus_input_line() {
    parts.window->set(MUIA_Window_ActiveObject, &input_line());
}

// A reply or forward counts even with no text, but a forward aimed at another chat does not.
bool gui_compose_has_content() {
    const DialogIndex chat = gui_current_chat();
    const bool forwards_here = composing.forward && composing.forward->target == chat;
    return chat != no_dialog && (!input_line().text().empty() || gui_reply_target(chat) != 0 || forwards_here);
}

std::string rich_input_text() {
    if (composing.edit || composing.forward)
        return {};
    // Must come before the read below, so that the rich text includes the result.
    input_line().set(MUIA_TextEdit_ApplyMarkers, true);
    return std::string(input_line().get(MUIA_TextEdit_RichText));
}

void gui_note_mention(std::string_view user_id, std::string_view name) {
    if (composing.mentions.size() < most_mentions && !user_id.empty() && !name.empty())
        composing.mentions.push_back({user_id, name});
}

void register_compose(Registry& app) {
    app.owns(composing);
    app.owns(typing);
    app.owns(parts);
    on_main_window(app, connect_input);
    app.on(insert_emoji_code, gui_insert_emoji_code);
    app.on(message_to_rich_text, gui_message_to_rich_text);
    app.on_id(RID_INPUT_TYPED, input_typed);
    app.on_id(RID_INPUT_CREATE_LINK, [] { gui_create_link_dialog(input_line()); });
    app.on(input_rich_text, rich_input_text);
    app.on(forward_in_compose, gui_forward_start);

    register_sending(app);
    register_drafts(app);
    register_compose_bars(app);
    register_action_bar(app);
    register_suggestions(app);
    register_bot_keyboard(app);
    register_draft_stash(app);
    register_mentions(app);
    register_auto_delete_button(app);
}
