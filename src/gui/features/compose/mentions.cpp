// What the input offers while it is typed into: members after "@", and a bot's commands after "/".

#include "base/format.h"
#include "base/latin1.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose_state.h"
#include "gui/kit/external.h"
#include "gui/kit/refusals.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/shell.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/records/bots.h"

namespace {

constexpr size_t longest_command_prefix = 33; ///< Where the cursor may stand in a "/" word.
constexpr size_t longest_mention_prefix = 32;
constexpr int32_t most_suggestions = 50;
constexpr size_t most_mentions = 16;
constexpr size_t longest_command = 97;
/// Past this many characters in the input the bot's "Menu" button shrinks to its icon.
constexpr size_t longest_text_beside_full_menu = 10;

struct {
    DialogIndex commands_chat = no_dialog; ///< Whose commands `commands` are.
    std::optional<BotCommandList> commands;
    DialogIndex requested = no_dialog; ///< The answer is on its way.
    /// Whose commands could not be had: asked for again when the user types "/" anew there, or opens the chat again.
    DialogIndex failed_chat = no_dialog;
    bool menu_left = false; ///< The input has left its "/" word since the failure.
    bool commands_for_group = false;
    // What the bot's "Menu" button shows.
    bool menu_shown = false;
    bool menu_compact = false;
    std::string menu_label;
} state;

/// The main window's parts, from when it is built.
struct {
    ChatList* suggestions = nullptr;
    ChatList* info_list = nullptr; ///< The open group's members, when the info panel has them.
    InputGroup* compose_bar = nullptr;
    GlyphButton* bot_menu_button = nullptr;
} parts;

/// In a private chat the bot is the other side; a group or channel may have bots among its members.
bool is_bot_chat(const ChatListRow& chat) {
    return chat.is_user() ? chat.has(RowFlag::bot) : !chat.has(RowFlag::broadcast);
}

bool latin1_prefix_compare(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (to_latin1_lower(text[i]) != to_latin1_lower(prefix[i]))
            return false;
    }
    return true;
}

bool name_matches(std::string_view name, std::string_view typed) {
    for (size_t word = 0; word != std::string_view::npos; word = name.find(' ', word)) {
        while (word < name.size() && name[word] == ' ')
            ++word;
        if (latin1_prefix_compare(name.substr(word), typed))
            return true;
    }
    return false;
}

ChatList& suggestion_list() {
    return *parts.suggestions;
}

void add_suggestion(ChatListRow row) {
    ChatList& list = suggestion_list();
    int32_t position = 0;
    while (list.call(MUIM_ChatList_GetByIndex, position))
        ++position;
    row.id = position;
    list.call(MUIM_ChatList_AddChats, std::make_unique<ChatListRow>(std::move(row)));
}

/// Rows for the loaded commands that begin with what was typed after "/".
int32_t gui_bot_command_rows(std::string_view typed) {
    suggestion_list().call(MUIM_ChatList_Clear);
    int32_t count = 0;
    for (const BotCommandRow& command : state.commands->rows) {
        if (count == most_suggestions)
            break;
        if (!latin1_prefix_compare(command.command.view(), typed))
            continue;
        ChatListRow row;
        row.kind = PeerKind::user;
        row.flags.set(RowFlag::command);
        row.peer_key = command.bot_key;
        row.title = command.bot_name.view();
        row.username = command.bot_username.view();
        row.preview = format_text("/%s", command.command);
        row.draft = command.description.view();
        add_suggestion(std::move(row));
        ++count;
    }
    return count;
}

void offer_commands(DialogIndex chat, const ChatListRow& row, std::string_view text, size_t cursor) {
    if (state.commands && state.commands_chat == chat) {
        state.commands_for_group = !row.is_user();
        const int32_t count = gui_bot_command_rows(text.substr(1, cursor - 1));
        return gui_show_suggestions({.mode = SuggestionMode::bot_command, .start = 0, .end = cursor, .count = count});
    }
    gui_close_chat_bar();
    // After a failure the commands are asked for once more as the "/" is typed anew, not at every key after it.
    if (state.requested == chat || (state.failed_chat == chat && !state.menu_left))
        return;
    if (session.send(BotCommandsWanted{.chat = chat}))
        state.requested = chat;
}

void offer_members(std::string_view text, size_t cursor) {
    size_t start = cursor;
    while (start > 0 && text[start - 1] != '@' && text[start - 1] != ' ')
        --start;
    const bool is_mention = start > 0 && text[start - 1] == '@' && (start == 1 || text[start - 2] == ' ')
                            && cursor - start <= longest_mention_prefix;
    if (!is_mention)
        return gui_close_chat_bar();
    const std::string_view typed = text.substr(start, cursor - start);
    suggestion_list().call(MUIM_ChatList_Clear);
    int32_t count = 0;
    ChatList& members = *parts.info_list;
    for (int32_t index = 0; count < most_suggestions; ++index) {
        const ChatListRow* member = members.call(MUIM_ChatList_GetByIndex, index);
        if (!member)
            break;
        if (!member->is_user() || member->has(RowFlag::self) || member->title.empty())
            continue;
        if (!typed.empty() && !latin1_prefix_compare(member->username.view(), typed)
            && !name_matches(member->title.view(), typed))
            continue;
        add_suggestion(*member);
        ++count;
    }
    gui_show_suggestions({.mode = SuggestionMode::mention, .start = start - 1, .end = cursor, .count = count});
}

/// The commands of the open chat's bot, once they have arrived.
const BotCommandList* open_bots_commands() {
    const ChatListRow* row = gui_current_row();
    if (!row || !row->is_user() || !row->has(RowFlag::bot) || !state.commands
        || state.commands_chat != gui_current_chat())
        return nullptr;
    return &*state.commands;
}

/// A bot's private chat shows the "Menu" button once its commands are known to be there; they are asked for once.
void update_bot_menu_button() {
    GlyphButton* button = parts.bot_menu_button;
    if (!button)
        return;
    const ChatListRow* row = gui_current_row();
    const DialogIndex chat = gui_current_chat();
    if (state.failed_chat != chat)
        state.failed_chat = no_dialog; // Opened again, the chat asks again.
    if (row && row->is_user() && row->has(RowFlag::bot) && state.commands_chat != chat && state.requested != chat
        && state.failed_chat != chat && session.send(BotCommandsWanted{.chat = chat}))
        state.requested = chat;
    const BotCommandList* commands = open_bots_commands();
    const bool shown = commands && (!commands->rows.empty() || !commands->menu_url.empty());
    const bool compact = input_line().text().size() > longest_text_beside_full_menu;
    const std::string label(shown && !commands->menu_text.empty() ? commands->menu_text.view()
                                                                  : cat_text(Text::bot_menu));
    if (shown == state.menu_shown && (!shown || (compact == state.menu_compact && label == state.menu_label)))
        return;
    state.menu_shown = shown;
    state.menu_compact = compact;
    state.menu_label = label;
    const mui::GroupChange change(*parts.compose_bar);
    button->set(MUIA_GlyphButton_Text(label), MUIA_GlyphButton_State(compact), MUIA_ShowMe(shown));
}

/// Only secure addresses go to the browser.
bool is_https(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    return address.size() > scheme.size() && starts_with_ignoring_case(address, scheme);
}

/// A bot's mini app cannot run here: its address may open in the browser instead.
void offer_web_address(std::string_view address) {
    gui_close_chat_bar();
    const std::string shown = gui_shown_address(address);
    if (Requester_Message(gui_main_window(), {}, app_title(), cat_text(Text::bot_menu_open_buttons),
                          cat_text(Text::bot_menu_mini_app), shown)
        == 1)
        open_url(address);
}

/// The "Menu" button opens the bot's web address, or lists its commands or closes that list again. Its menu request
/// only opens the list.
void press_bot_menu(bool released) {
    const BotCommandList* commands = open_bots_commands();
    if (!commands)
        return;
    if (released && is_https(commands->menu_url.view()))
        return offer_web_address(commands->menu_url.view());
    if (commands->rows.empty())
        return;
    if (shown_suggestions() == SuggestionMode::bot_command) {
        if (released)
            gui_close_chat_bar();
        return;
    }
    state.commands_for_group = false;
    // The command goes before whatever the input holds.
    gui_show_suggestions(
        {.mode = SuggestionMode::bot_command, .start = 0, .end = 0, .count = gui_bot_command_rows("")});
    focus_input_line();
}

void connect_bot_menu(const MainWindow& window) {
    parts = {.suggestions = window.mention_list,
             .info_list = window.info_list,
             .compose_bar = window.compose_bar,
             .bot_menu_button = window.bot_menu_button};
    if (GlyphButton* button = parts.bot_menu_button) {
        button->on(MUIA_Pressed, false, raises(RID_BOT_MENU_PRESSED));
        button->on(MUIA_GlyphButton_RightClicks, raises(RID_BOT_MENU_CHOICE));
    }
}

} // namespace

void gui_compose_autocomplete() {
    const DialogIndex chat = gui_current_chat();
    const ChatListRow* row = gui_current_row();
    const std::string_view text = input_line().text();
    const auto cursor = static_cast<size_t>(std::max(0, input_line().get(MUIA_String_BufferPos)));
    if (!row || text.empty() || cursor == 0 || cursor > text.size()) {
        state.menu_left = true;
        return gui_close_chat_bar();
    }
    const std::string_view command_word = text.substr(1, cursor - 1);
    if (text.front() == '/' && cursor <= longest_command_prefix && !composing.edit && is_bot_chat(*row)
        && command_word.find_first_of(" \n") == std::string_view::npos)
        return offer_commands(chat, *row, text, cursor);
    state.menu_left = true;
    if (row->is_user())
        return gui_close_chat_bar();
    offer_members(text, cursor);
}

/// Puts the picked row into the input; a command picked by Enter goes at once.
void complete_mention(const Suggestions& suggestions, PickedBy by) {
    const ChatListRow* row = suggestion_list().call(MUIM_ChatList_FindById, suggestions.selected);
    const std::string text(input_line().text());
    if (!row || text.size() < suggestions.end)
        return;
    const std::string_view after = std::string_view(text).substr(suggestions.end);
    std::string line;
    size_t cursor = 0;
    const bool send_now = suggestions.mode == SuggestionMode::bot_command && by == PickedBy::enter;
    if (suggestions.mode == SuggestionMode::mention) {
        std::string inserted;
        if (!row->username.empty()) {
            inserted = format_text("@%s ", row->username);
        } else {
            inserted = format_text("%s ", row->title);
            if (composing.mentions.size() < most_mentions)
                composing.mentions.push_back({row->id_text.view(), row->title.view()});
        }
        line = format_text("%s%s%s", std::string_view(text).substr(0, suggestions.start), inserted, after);
        cursor = suggestions.start + inserted.size();
    } else {
        const bool named =
            state.commands_for_group && state.commands && state.commands->bots > 1 && !row->username.empty();
        std::string inserted = format_text("%s%s%s%s", row->preview, named ? "@" : "",
                                           named ? row->username.view() : "", send_now && after.empty() ? "" : " ");
        inserted.resize(std::min(inserted.size(), longest_command));
        line = inserted + std::string(after);
        cursor = inserted.size();
    }
    gui_close_chat_bar();
    input_line().set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents(line));
    input_line().set(MUIA_String_BufferPos, static_cast<int32_t>(cursor));
    focus_input_line();
    composing.draft_changed = true;
    if (send_now)
        app_return_id(RID_SEND_MESSAGE);
}

namespace {

/// The commands that were asked for. A failure is told when the user waits for them, with "/" typed in the chat;
/// the "Menu" button stays hidden.
void take_commands(BotCommands& answer) {
    if (answer.chat != state.requested)
        return;
    state.requested = no_dialog;
    if (!answer.ok() || !answer.commands) {
        state.failed_chat = answer.chat;
        const std::string_view text = gui_is_current_chat(answer.chat) ? input_line().text() : std::string_view();
        // The "/" that waits for them asks no more until it is typed anew; without one the next "/" asks.
        state.menu_left = !text.starts_with('/');
        if (!state.menu_left)
            gui_tell_refusal(gui_main_window(), cat_text(Text::bot_commands_title), answer.rc, answer.error,
                             cat_text(Text::bot_commands_not_loaded), cat_text(Text::bot_commands_unanswered));
        return;
    }
    state.failed_chat = no_dialog;
    state.commands = *answer.commands;
    state.commands_chat = answer.chat;
    if (gui_is_current_chat(answer.chat))
        gui_compose_autocomplete();
}

} // namespace

void register_mentions(Registry& app) {
    app.owns(state);
    app.owns(parts);
    app.on(compose_typed, gui_compose_autocomplete);
    app.on(suggestion_picked, complete_mention);
    on_main_window(app, connect_bot_menu);
    app.on_after_input(Rank::bot_keyboard, update_bot_menu_button);
    app.on_id(RID_BOT_MENU_PRESSED, [] { press_bot_menu(true); });
    app.on_id(RID_BOT_MENU_CHOICE, [] { press_bot_menu(false); });
    app.on<BotCommands>(take_commands);
}
