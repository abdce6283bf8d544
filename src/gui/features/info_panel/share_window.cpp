// "Share with..." and "Select a Group": one chat is picked, for a contact to be sent to or a bot to be added to.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/chats/chats.h"
#include "gui/features/info_panel/parts.h"
#include "gui/features/shell/main_window.h"
#include "gui/kit/window_kit.h"
#include "texts/people.h"

namespace {

enum class Purpose { share_contact, add_bot };

// One window serves both purposes: open_for() stores what the pick is for and take_choice() reads
// it back. The subject is a copy, so it does not depend on the caller's row while the window stays
// open.
struct {
    mui::Window* window = nullptr;
    TextEdit* search_field = nullptr;
    ChatList* list = nullptr;
    Purpose purpose = Purpose::share_contact;
    ChatListRow subject; ///< The contact or the bot.
} state;

void build_window() {
    state.window = add_dialog(
        {.title = Text::share_with, .id = "CVSH", .width = 25, .height = 60},
        search_group(search_field(state.search_field)),
        chat_list_row(state.list, ChatListMode::picker, mui::when(MUIA_ChatList_ActiveChat, raises(RID_SHARE_PICKED))),
        closing_button_row(Text::button_cancel));
    // What is typed goes straight into the list as its filter, so searching needs no handler here.
    state.search_field->forward(MUIA_String_Contents, *state.list, MUIA_ChatList_Filter);
}

/// A bot joins groups unless it refuses to, and channels only through their administrators.
bool may_take_bot(const ChatListRow& row) {
    // A broadcast channel needs the right to add admins; for another chat either that right or the
    // right to invite is enough.
    if (row.is_user() || row.has(RowFlag::thread_view))
        return false;
    if (row.has(RowFlag::broadcast))
        return row.has(RowFlag::can_add_admins);
    return row.flags.has_any({RowFlag::can_add_admins, RowFlag::can_invite});
}

void open_for(Purpose purpose, const ChatListRow& subject) {
    state.purpose = purpose;
    state.subject = subject;
    // The list is filled anew at each opening, because the chats on offer depend on the purpose
    // and the subject.
    state.list->call(MUIM_ChatList_Clear);
    // Unarchived chats first.
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->has(RowFlag::archived) != archived || row->id == subject.id)
                continue;
            // Contacts may go to any chat but a thread view; bots have the stricter test.
            if (purpose == Purpose::add_bot ? !may_take_bot(*row) : row->has(RowFlag::thread_view))
                continue;
            // The list takes ownership of what it is given, so it gets copies and the session's
            // own rows stay untouched.
            auto copy = std::make_unique<ChatListRow>(*row);
            copy->flags.set(RowFlag::chosen, false);
            state.list->call(MUIM_ChatList_AddChats, std::move(copy));
        }
    }
    state.window->set(MUIA_Window_Title,
                      cat_text(purpose == Purpose::add_bot ? Text::select_a_group : Text::share_with));
    // Last time's pick is taken back quietly, so that the reset does not raise RID_SHARE_PICKED as
    // a click would.
    state.list->set_quietly(MUIA_ChatList_ActiveChat, no_active_chat);
    state.search_field->set(MUIA_String_Contents, "");
    open_dialog(state.window, state.search_field);
}

void take_choice() {
    const int32_t target = state.list->get(MUIA_ChatList_ActiveChat);
    // A change of the active chat can also mean that nothing is active, or name a chat that the
    // list does not hold; neither is a pick.
    if (target == no_active_chat || !state.list->call(MUIM_ChatList_FindById, target))
        return;
    close_dialog(state.window);
    if (state.purpose == Purpose::share_contact)
        send_contact_to(state.subject, target);
    else
        send_bot_to(state.subject, target);
}

} // namespace

void register_share_window(Registry& app) {
    app.owns(state);
    // Built along with the other dialogs, which is why open_for() uses the window and its list
    // without a null check.
    app.on_build(Rank::dialog_window, build_window);
    app.on_id(RID_SHARE_PICKED, take_choice);
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.window); });
}

void gui_share_contact(const ChatListRow& profile) {
    open_for(Purpose::share_contact, profile);
}

void gui_share_bot(const ChatListRow& bot) {
    open_for(Purpose::add_bot, bot);
}
