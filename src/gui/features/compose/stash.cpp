// A second compose state per chat, swapped with the one being typed; and the hint that offers it.

#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/compose/compose_state.h"
#include "gui/session/chats/chats.h"
#include "gui/session/compose_hooks.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "integration/shortcuts/shortcuts.h"
#include "texts/compose.h"

#include <map>

namespace {

constexpr std::string_view hint_preference = "stashhint";
constexpr int32_t hint_shown_enough = 2;
constexpr int32_t shortest_hinted_text = 20; ///< In UTF-16 units.
constexpr int64_t retype_seconds = 120;
constexpr int32_t hint_milliseconds = 5000;
constexpr int64_t hint_seconds = 5;

struct DraftStash {
    std::string text; ///< With its marks.
    std::vector<MentionRecord> mentions;
    int32_t reply_id = 0;
    ReplyQuote quote;
    std::optional<ComposeState::Forward> forward;
    PanelKind bar_kind = PanelKind::reply;
    std::string bar_text;
    std::string bar_line;
    /// Files that were about to be sent with the text as their caption; they go back to "Send a file".
    std::vector<std::string> attachments;
    bool as_file = false;
};

struct DraftBaseline {
    int32_t longest = 0;
    uint32_t longest_hash = 0;
    int32_t remembered = -1;
    uint32_t remembered_hash = 0;
    int64_t remembered_at = 0;
};

struct {
    std::map<DialogIndex, DraftStash> stashes;
    DraftBaseline baseline;
    bool hint_shown = false;
    std::string hint_text; ///< As the view shows it.
    int64_t hint_time = 0;
    /// What was typed while the stash went out; it comes back once the send has run.
    std::optional<DraftStash> kept_while_sending;
    int32_t passes_to_wait = 0;
} state;

/// The main window's parts, from when it is built.
struct {
    TextEdit* message_field = nullptr;
    mui::Group* compose_pages = nullptr;
    PanelButton* edit_bar = nullptr;
    ChatView* chat_view = nullptr;
} parts;

/// The send handler empties the input; a send that it refused leaves it, and the kept text waits no longer.
constexpr int32_t passes_for_the_send = 3;

uint32_t fnv1a(std::string_view bytes) {
    uint32_t hash = 0x811C9DC5U;
    for (const char c : bytes)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
    return hash;
}

/// Neither is possible while an edit runs or the input gives way to the action bar.
bool is_refused(DialogIndex chat) {
    return chat == no_dialog || !parts.message_field || composing.edit || main_window_page() != RootPage::chats
           || parts.compose_pages->get(MUIA_Group_ActivePage) != 0;
}

void refresh_view_state() {
    parts.chat_view->set(MUIA_ChatView_Button2Shown, state.stashes.contains(gui_current_chat()));
}

std::optional<DraftStash> draftstash_capture(DialogIndex chat);
void draftstash_restore(DialogIndex chat, DraftStash stash);

/// Lets a stash go; with `delete_temporaries`, the program's own pictures among its files are deleted too.
void gui_attachment_free(DraftStash& stash, bool delete_temporaries) {
    if (delete_temporaries)
        attachments_let_go(stash.attachments);
    stash = {};
}

/// Stores the chat's stash, or none; the one it replaces lets its temporary pictures go.
void gui_attachment_set(DialogIndex chat, std::optional<DraftStash> stash) {
    const auto old = state.stashes.find(chat);
    if (old != state.stashes.end()) {
        gui_attachment_free(old->second, true);
        state.stashes.erase(old);
    }
    if (!stash)
        return;
    if (chat == no_dialog)
        return gui_attachment_free(*stash, true);
    state.stashes.emplace(chat, std::move(*stash));
}

/// Takes the chat's stash out of the table, files and all.
std::optional<DraftStash> detach_stash(DialogIndex chat) {
    const auto stashed = state.stashes.find(chat);
    if (stashed == state.stashes.end())
        return std::nullopt;
    DraftStash stash = std::move(stashed->second);
    state.stashes.erase(stashed);
    return stash;
}

/// The reply pending in this chat, or else the forward into it, with the bar that shows it.
void draftstash_take_reply(DialogIndex chat, DraftStash& stash) {
    const bool has_reply = composing.reply && composing.reply->chat == chat;
    const bool has_forward = composing.forward && composing.forward->target == chat;
    if (has_reply) {
        stash.reply_id = composing.reply->message_id;
        stash.quote = composing.reply->quote;
    } else if (has_forward) {
        stash.forward = composing.forward;
    }
    if (has_reply || has_forward) {
        const PanelButton& bar = *parts.edit_bar;
        stash.bar_kind = bar.get(MUIA_PanelButton_Kind);
        stash.bar_text = bar.get(MUIA_PanelButton_Text);
        stash.bar_line = bar.get(MUIA_PanelButton_SubText);
    }
}

} // namespace

void gui_stash_hint_hide() {
    if (!std::exchange(state.hint_shown, false))
        return;
    // Another notice may have taken its place meanwhile.
    ChatView& view = *parts.chat_view;
    if (time_now() - state.hint_time <= hint_seconds && view.get(MUIA_ChatView_Notice) == state.hint_text)
        view.set(MUIA_ChatView_Notice, std::string_view{});
}

void gui_stash_hint_dismiss() {
    gui_stash_hint_hide();
    if (gui_prefs_int(hint_preference, 0) < hint_shown_enough)
        gui_prefs_store(hint_preference, std::to_string(hint_shown_enough));
}

void gui_stash_hint_show() {
    const int32_t shown = gui_prefs_int(hint_preference, 0);
    if (shown >= hint_shown_enough)
        return;
    const std::optional<Hotkey> key = hotkey_key_for_action(HotkeyAction::stash_message);
    const std::string key_text = key ? hotkey_key_text(*key) : "Ctrl+S";
    gui_chatview_show_notice({.text = cat_format(Text::stash_hint, format_text("\x01%s\x01", key_text)),
                              .action_label = cat_text(Text::stash_hint_button),
                              .action = gui_stash_hint_dismiss,
                              .milliseconds = hint_milliseconds});
    state.hint_shown = true;
    state.hint_text = parts.chat_view->get(MUIA_ChatView_Notice);
    state.hint_time = time_now();
    gui_prefs_store(hint_preference, std::to_string(shown + 1));
}

/// Offers the stash when a long text that was cleared comes back the same, within two minutes.
void track_draft(bool typing) {
    DraftBaseline& baseline = state.baseline;
    const int64_t now = time_now();
    if (baseline.remembered >= 0 && now - baseline.remembered_at > retype_seconds)
        baseline.remembered = -1;
    const std::string utf8 = txt_to_utf8(input_line().text());
    const auto length = static_cast<int32_t>(utf16_length_of_utf8(utf8));
    const uint32_t hash = fnv1a(utf8);
    if (!typing) {
        baseline.longest = length;
        if (length > 0)
            baseline.longest_hash = hash;
        return;
    }
    if (length > 0) {
        if (length > baseline.longest) {
            baseline.longest = length;
            baseline.longest_hash = hash;
        }
        gui_stash_hint_hide();
        if (baseline.remembered == length && baseline.remembered_hash == hash && !is_refused(gui_current_chat())) {
            baseline.remembered = -1;
            gui_stash_hint_show();
        }
        return;
    }
    if (baseline.longest >= shortest_hinted_text) {
        baseline.remembered = baseline.longest;
        baseline.remembered_hash = baseline.longest_hash;
        baseline.remembered_at = now;
    }
    baseline.longest = 0;
}

namespace {

std::optional<DraftStash> draftstash_capture(DialogIndex chat) {
    if (!gui_compose_has_content())
        return std::nullopt;
    DraftStash stash;
    if (!input_line().text().empty()) {
        stash.text = input_line().get(MUIA_TextEdit_RichText);
        stash.mentions = composing.mentions;
    }
    draftstash_take_reply(chat, stash);
    composing.mentions.clear();
    gui_close_chat_bar();
    input_line().set(MUIA_String_Contents, std::string_view{});
    gui_reply_clear();
    gui_end_forward_mode();
    track_draft(false);
    gui_stash_hint_dismiss();
    return stash;
}

void draftstash_restore(DialogIndex chat, DraftStash stash) {
    gui_compose_reset_mode();
    gui_reply_clear();
    gui_end_forward_mode();
    input_line().set(MUIA_TextEdit_RichText, stash.text);
    input_line().set(MUIA_String_BufferPos, static_cast<int32_t>(input_line().text().size()));
    composing.mentions = stash.mentions;
    if (stash.reply_id != 0) {
        const bool quotes = !stash.quote.text.empty()
                            && session.send(QuoteReply{.chat = chat, .message = stash.reply_id, .quote = stash.quote});
        composing.replies_elsewhere.erase(chat);
        composing.reply = {chat,           stash.reply_id, quotes,        quotes ? stash.quote : ReplyQuote(),
                           stash.bar_kind, stash.bar_text, stash.bar_line};
        show_compose_bar(stash.bar_kind, stash.bar_text, stash.bar_line);
    } else if (stash.forward) {
        composing.forward = stash.forward;
        composing.forward->target = chat;
        show_compose_bar(stash.bar_kind, stash.bar_text, stash.bar_line);
    }
    track_draft(false);
    gui_stash_hint_dismiss();
    focus_input_line();
    // The files are the window's from now on.
    if (!stash.attachments.empty())
        open_send_files(std::exchange(stash.attachments, {}), chat, rich_input_text(),
                        stash.as_file ? SendAs::documents : SendAs::media, SendFor::chat);
}

void after_change() {
    composing.draft_changed = true;
    gui_save_draft();
    refresh_view_state();
}

} // namespace

bool gui_draft_stash_swap() {
    const DialogIndex chat = gui_current_chat();
    // Files that "Send a file" shows for the chat would give way to the stash's.
    if (is_refused(chat) || files_window_for(chat))
        return false;
    if (std::optional<DraftStash> old = detach_stash(chat)) {
        gui_attachment_set(chat, draftstash_capture(chat));
        draftstash_restore(chat, std::move(*old));
    } else {
        std::optional<DraftStash> current = draftstash_capture(chat);
        if (!current)
            return false;
        gui_attachment_set(chat, std::move(current));
    }
    after_change();
    return true;
}

void gui_draft_stash_send() {
    const DialogIndex chat = gui_current_chat();
    if (is_refused(chat) || files_window_for(chat) || !state.stashes.contains(chat))
        return;
    state.kept_while_sending = draftstash_capture(chat);
    DraftStash stash = *detach_stash(chat);
    const bool has_files = !stash.attachments.empty();
    draftstash_restore(chat, std::move(stash));
    app_return_id(has_files ? RID_SENDFILE_SEND : RID_SEND_MESSAGE);
    state.passes_to_wait = passes_for_the_send;
    after_change();
}

void gui_draft_stash_drop() {
    gui_attachment_set(gui_current_chat(), std::nullopt);
    refresh_view_state();
}

bool gui_has_stash(DialogIndex chat) {
    return state.stashes.contains(chat);
}

namespace {

/// The stash key in "Send a file": its files and caption, with the chat's reply, become the stash, and the stash that
/// was there comes back.
void stash_send_file_window() {
    const DialogIndex chat = gui_current_chat();
    if (is_refused(chat) || !files_window_for(chat))
        return;
    // The stash that would come back has nowhere to go while the input holds a text of its own.
    if (!send_files_caption_from_input() && state.stashes.contains(chat) && !input_line().text().empty())
        return;
    std::optional<PendingAttachments> taken = take_send_files(chat);
    if (!taken)
        return;
    DraftStash stash{
        .text = std::move(taken->caption), .attachments = std::move(taken->paths), .as_file = taken->as_file};
    if (taken->caption_from_input) {
        input_line().set(MUIA_String_Contents, std::string_view{});
        composing.mentions.clear();
    }
    draftstash_take_reply(chat, stash);
    if (stash.reply_id != 0)
        gui_reply_clear();
    else if (stash.forward)
        gui_end_forward_mode();
    std::optional<DraftStash> old = detach_stash(chat);
    gui_attachment_set(chat, std::move(stash));
    if (old)
        draftstash_restore(chat, std::move(*old));
    track_draft(false);
    after_change();
}

void restore_kept() {
    if (state.passes_to_wait == 0)
        return;
    const DialogIndex chat = gui_current_chat();
    const bool sent = input_line().text().empty() && gui_reply_target(chat) == 0
                      && !(composing.forward && composing.forward->target == chat);
    if (!sent && --state.passes_to_wait > 0)
        return;
    state.passes_to_wait = 0;
    track_draft(false);
    std::optional<DraftStash> kept = std::exchange(state.kept_while_sending, std::nullopt);
    if (!kept || chat == no_dialog)
        return;
    if (std::optional<DraftStash> left = draftstash_capture(chat))
        gui_attachment_set(chat, std::move(left));
    draftstash_restore(chat, std::move(*kept));
    after_change();
}

} // namespace

void register_draft_stash(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, [](const MainWindow& window) {
        parts = {.message_field = window.message_field,
                 .compose_pages = window.compose_pages,
                 .edit_bar = window.edit_bar,
                 .chat_view = window.chat_view};
    });
    app.on_id(RID_SENDFILE_STASH, stash_send_file_window);
    app.on(stash_send_wanted, gui_draft_stash_send);
    app.on(stash_swap_wanted, gui_draft_stash_swap);
    app.on(stash_drop_wanted, gui_draft_stash_drop);
    app.on(stash_held, gui_has_stash);
    app.on(chat_removed, [](DialogIndex chat) { gui_attachment_set(chat, std::nullopt); });
    app.on_after_input(Rank::bot_keyboard, restore_kept);
    app.on(compose_typed, [] { track_draft(true); });
    app.on(chat_opened, [](DialogIndex) {
        track_draft(false);
        refresh_view_state();
    });
}
