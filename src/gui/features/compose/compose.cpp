#include "texts/compose.h"
#include "base/ascii.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/compose/compose_state.h"
#include "gui/features/compose/rich_text.h"
#include "gui/session/compose_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "worker/protocol/chat_row.h"

ComposeState composing;

namespace {

constexpr size_t most_mentions = 16;
constexpr int link_size = 513;

// The other side shows "typing" for a little more than five seconds.
constexpr Duration typing_repeat = 5s;
constexpr Duration typing_shown = 6s;

struct {
    DialogIndex chat = no_dialog;
    Duration sent{};
} typing;

void report_typing() {
    const ChatListRow* row = gui_current_row();
    if (composing.edit || !row || row->flags.has_any({RowFlag::saved_messages, RowFlag::broadcast}))
        return;
    const Duration since = typing.chat == row->id ? GetUpTime() - typing.sent : Duration::max();
    const bool is_typing = !input_line().text().empty();
    if (is_typing ? since >= typing_repeat : since < typing_shown) {
        typing = {is_typing ? row->id : no_dialog, GetUpTime()};
        gui_send_cmd(WCMD_SET_TYPING, row->id, is_typing);
    }
}

void input_typed() {
    compose_typed();
    report_typing();
}

void connect_input() {
    TextEdit& input = input_line();
    // At once, not by the id: a send or another chat may be handled before that is.
    input.on(MUIA_TextEdit_Changed, [] { composing.draft_changed |= !composing.edit; });
    input.on(MUIA_TextEdit_Changed, raises(RID_INPUT_TYPED));
    input.on(MUIA_TextEdit_LinkRequest, raises(RID_INPUT_CREATE_LINK));
}

} // namespace

TextEdit& input_line() {
    return *main_window().message_field;
}

void focus_input_line() {
    main_window().win_main->set(MUIA_Window_ActiveObject, &input_line());
}

bool gui_compose_has_content() {
    const DialogIndex chat = gui_current_chat();
    const bool forwards_here = composing.forward && composing.forward->target == chat;
    return chat != no_dialog && (!input_line().text().empty() || gui_reply_target(chat) != 0 || forwards_here);
}

std::string gui_input_rich_text() {
    if (composing.edit || composing.forward)
        return {};
    input_line().set(MUIA_TextEdit_ApplyMarkers, true);
    return std::string(input_line().get(MUIA_TextEdit_RichText));
}

void gui_note_mention(std::string_view user_id, std::string_view name) {
    if (composing.mentions.size() < most_mentions && !user_id.empty() && !name.empty())
        composing.mentions.push_back({user_id, name});
}

void gui_insert_emoji_code(TextEdit& editor, EmojiNumber emoji) {
    const std::string code = format_text(":%s:", txt_emoji_name(emoji));
    std::string text(editor.text());
    if (txt_emoji_name(emoji).empty() || std::ssize(text) + std::ssize(code) >= editor.get(MUIA_String_MaxLen))
        return;
    const size_t cursor = std::min<size_t>(editor.get(MUIA_String_BufferPos), text.size());
    editor.set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents(text.insert(cursor, code)));
    editor.set(MUIA_String_BufferPos, static_cast<int32_t>(cursor + code.size()));
}

void gui_create_link_dialog(TextEdit& editor) {
    const std::string present(editor.get(MUIA_TextEdit_SetLink));
    const auto answer = Requester_TextInput(editor.window(), {.title = cat_text(Text::create_link),
                                                              .message = cat_text(Text::link_address_question),
                                                              .initial_text = present,
                                                              .size = link_size,
                                                              .confirm = cat_text(Text::button_ok),
                                                              .cancel = cat_text(Text::compose_cancel)});
    if (!answer)
        return;
    std::string address(trim(*answer));
    if (!address.empty() && !contains(address, "://") && !address.starts_with("mailto:") && !address.starts_with("tg:"))
        address.insert(0, "https://");
    editor.set(MUIA_TextEdit_SetLink, address);
    editor.window()->set(MUIA_Window_ActiveObject, &editor);
}

void register_compose(Registry& app) {
    app.owns(composing);
    app.owns(typing);
    app.on_build(Rank::main_window_parts, connect_input);
    app.on(insert_emoji_code, gui_insert_emoji_code);
    app.on(message_to_rich_text, gui_message_to_rich_text);
    app.on_id(RID_INPUT_TYPED, input_typed);
    app.on_id(RID_INPUT_CREATE_LINK, [] { gui_create_link_dialog(input_line()); });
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
