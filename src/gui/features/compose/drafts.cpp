#include "worker/protocol/records/drafts.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/compose/compose_state.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/timer.h"
#include "worker/protocol/chat_row.h"

#include <unordered_map>
#include <unordered_set>

namespace {

/// Whole drafts with their marks; a chat's row has only the start of one. An empty entry is a draft that ended here:
/// a row that comes later with the older draft does not bring it back.
std::unordered_map<DialogIndex, std::string> draft_store;

/// Chats whose field began with only the start of a draft, until the whole one arrives. What is typed there stays
/// here: saved, the start would take the place of the service's whole draft.
std::unordered_set<DialogIndex> drafts_held_back;

/// How long typing must stop before what the composer holds is kept on disk: a kill loses no more than that, and a
/// pause costs one write, whatever was typed before it.
constexpr Duration typed_keep_delay = 3s;

/// The composer's text as the worker keeps it since the last pause, until the chat's draft is saved or sent.
struct {
    mui::Timer timer;
    DialogIndex chat = no_dialog;
    std::string text;
} typed;

void keep_typed_text() {
    const DialogIndex chat = gui_current_chat();
    if (!composing.draft_changed || chat == no_dialog || composing.edit || drafts_held_back.contains(chat)
        || !gui_has_worker())
        return;
    const std::string_view plain = input_line().text();
    std::string rich(plain.empty() ? plain : input_line().get(MUIA_TextEdit_RichText));
    if (typed.chat == chat && typed.text == rich)
        return;
    if (session.send(KeepTyped{.chat = chat, .text = rich})) {
        typed.chat = chat;
        typed.text = std::move(rich);
    }
}

bool has_draft(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    const auto stored = draft_store.find(chat);
    return (row && !row->draft.view().empty()) || (stored != draft_store.end() && !stored->second.empty());
}

void typed_in_composer() {
    if (composing.edit)
        return;
    // A composer emptied by hand ends the chat's draft at once, in its row as on disk and at the service: the row would
    // say "Draft:" until the chat was left or the window gave way to another.
    if (composing.draft_changed && input_line().text().empty() && has_draft(gui_current_chat()))
        return gui_save_draft();
    typed.timer.start_once(typed_keep_delay, keep_typed_text);
}

/// The chat's draft is being saved, which lets the kept text go.
void typed_text_saved() {
    typed.timer.stop();
    typed.chat = no_dialog;
    typed.text.clear();
}

void draftstore_set(DialogIndex chat, std::string_view text) {
    draft_store[chat] = text;
}

/// A topic's draft shows in the forum's list of topics as well.
void set_row_draft(DialogIndex chat, std::string_view draft, UnixTime date) {
    gui_row_set_draft(chat, draft, date);
    draft_changed(chat, draft, date);
}

} // namespace

void gui_save_draft() {
    const DialogIndex chat = gui_current_chat();
    typed.timer.stop();
    if (!composing.draft_changed || chat == no_dialog || !gui_has_worker() || composing.edit)
        return;
    typed_text_saved();
    composing.draft_changed = false;
    const std::string_view plain = input_line().text();
    const std::string_view rich = plain.empty() ? plain : input_line().get(MUIA_TextEdit_RichText);
    draftstore_set(chat, rich);
    set_row_draft(chat, plain, time_now());
    if (!drafts_held_back.contains(chat))
        session.send(SaveDraft{.chat = chat, .text = std::string(rich)});
}

void gui_draft_give_back(DialogIndex chat, std::string_view rich_text, std::vector<MentionRecord> mentions) {
    if (!gui_is_current_chat(chat)) {
        std::string& stored = draft_store[chat];
        if (stored.empty())
            stored = rich_text;
        return;
    }
    if (composing.edit || !input_line().text().empty())
        return;
    input_line().set(MUIA_TextEdit_RichText, rich_text);
    composing.mentions = std::move(mentions);
    composing.draft_changed = true;
}

namespace {

void gui_restore_draft(DialogIndex chat) {
    const auto stored = draft_store.find(chat);
    const ChatListRow* row = gui_chat_row(chat);
    if (stored == draft_store.end() && row && row->has(RowFlag2::draft_cut))
        drafts_held_back.insert(chat);
    input_line().set(MUIA_TextEdit_RichText, stored != draft_store.end() ? stored->second
                                             : row                       ? row->draft.view()
                                                                         : "");
    composing.draft_changed = false;
}

void draft_arrived(DraftArrived& draft) {
    // The whole draft takes the place of its start, even where that was changed meanwhile.
    const bool was_held_back = drafts_held_back.erase(draft.chat) != 0;
    draftstore_set(draft.chat, draft.text);
    set_row_draft(draft.chat, draft.text, draft.date);
    if (gui_is_current_chat(draft.chat) && (!composing.draft_changed || was_held_back) && !composing.edit)
        gui_restore_draft(draft.chat);
}

void leave_chat(DialogIndex, DialogIndex next) {
    gui_compose_reset_mode();
    gui_reply_park();
    if (composing.forward && composing.forward->target != next)
        gui_end_forward_mode();
    gui_save_draft();
    gui_close_chat_bar();
    composing.mentions.clear();
    gui_restore_draft(next);
    gui_reply_unpark(next);
}

/// What was typed before an edit began is still the draft.
void save_last_draft() {
    gui_compose_reset_mode();
    gui_save_draft();
}

} // namespace

void clear_input_line() {
    // The text has gone out: what was kept of it goes too, or the next start would make it the draft again.
    if (typed.chat == gui_current_chat())
        session.send(KeepTyped{.chat = typed.chat, .kept = false});
    typed_text_saved();
    drafts_held_back.erase(gui_current_chat());
    draftstore_set(gui_current_chat(), {});
    set_row_draft(gui_current_chat(), {}, 0);
    composing.mentions.clear();
    composing.draft_changed = false;
    input_line().set(MUIA_String_Contents, "");
}

void register_drafts(Registry& app) {
    app.owns(draft_store);
    app.owns(drafts_held_back);
    app.owns(typed);
    app.on(chat_leaving, leave_chat);
    app.on(chat_opened, [](DialogIndex) { focus_input_line(); });
    app.on(chat_closed, [] { leave_chat(no_dialog, no_dialog); });
    app.on(chat_removed, [](DialogIndex chat) {
        draft_store.erase(chat);
        drafts_held_back.erase(chat);
        composing.replies_elsewhere.erase(chat);
    });
    app.on(main_window_deactivated, gui_save_draft);
    app.on(compose_typed, typed_in_composer);
    app.on<DraftArrived>(draft_arrived);
    app.on_shutdown(Rank::save_draft, save_last_draft);
}
