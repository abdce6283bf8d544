// Opening either window for a chat, and the chat's links that it shows.

#include "gui/features/group_settings/group_type/parts.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/session/chats/chats.h"
#include "texts/group_settings.h"

#include <algorithm>

namespace grouptype_parts {

void take_links(DialogIndex chat) {
    if (chat != state.chat.id)
        return;
    state.links_pending = false;
    // The exchange reads and clears the pending save in one step, so a second arrival of links
    // cannot confirm the same save again.
    if (const std::optional<std::string> link = std::exchange(state.saving, std::nullopt)) {
        state.group_type.window->set(MUIA_Window_Sleep, false);
        return gui_grouptype_confirm_links(*link);
    }
    // The refill is needed only where the links matter to the page: in the invite window or for a
    // private chat.
    if (is_open(current().window) && (state.read_only || !state.is_public))
        gui_grouptype_page_fill();
}

// Starts from the values held by Edit group, including changes not yet saved there, and resets
// what an earlier chat left in the shared state.
void gui_grouptype_window_open() {
    const EditState& edit = edit_state();
    if (!state.group_type.window)
        build_window();
    gui_grouptype_switch(false);
    if (std::exchange(state.read_only, false))
        gui_grouptype_buttons();
    state.chat = edit.row;
    // The copied row is given the index that Edit group uses, because answers are matched against
    // this id.
    state.chat.id = edit.chat;
    state.is_public = !edit.username.now.empty();
    state.join_to_send = edit.join_to_send.now;
    state.join_request = edit.join_request.now;
    state.no_forwards = edit.no_forwards.now;
    // Assumed until the worker refuses; take_check then sets it to false.
    state.may_go_public = true;
    state.saving.reset();
    mui::Window* window = state.group_type.window;
    window->set(MUIA_Window_Sleep, false);
    // take_check ignores answers while the window is closed, so an old name could remain here and
    // block each new check.
    state.checking.reset();
    // The current link counts as verified from the start, until an edit makes the check clear it.
    state.verified = edit.username.now;
    state.link_field->set_quietly(MUIA_String_Contents, edit.username.now);
    gui_set_link_check_status({}, false);
    window->set(MUIA_Window_Title, cat_text(is_channel() ? Text::channel_type : Text::group_type));
    gui_grouptype_page_fill();
    state.group_type.types->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(window, state.is_public ? state.link_field : nullptr);
    // A private chat has no link to check, so a probe finds out early whether the account may have
    // one more public link.
    if (!state.is_public)
        gui_check_public_link(std::string(probe_username));
    state.usernames.clear();
    state.order_changed = false;
    state.username_op = false;
    if (edit.row.kind == PeerKind::channel)
        session.send(UsernamesWanted{.chat = edit.chat});
    gui_grouptype_sync_settings();
}

/// "Invite link" for a group whose members are being chosen: its primary link, to copy or share.
void gui_grouptype_invite_link_open(DialogIndex group) {
    // An unknown group returns here, before any shared state has changed.
    const ChatListRow* row = gui_chat_row(group);
    if (!row)
        return;
    if (!state.invite_link.window)
        build_invite_window();
    gui_grouptype_switch(true);
    state.chat = *row;
    // Lets take_links refill this window whether or not the group is public.
    state.read_only = true;
    state.saving.reset();
    state.checking.reset();
    state.verified.clear();
    // The link field belongs to the other window and may not exist yet when this one is opened
    // first.
    if (state.link_group)
        gui_set_link_check_status({}, false);
    TypeWindow& shown = state.invite_link;
    shown.window->set(MUIA_Window_Sleep, false);
    shown.window->set(MUIA_Window_Title, cat_text(Text::grouptype_invite_link));
    gui_grouptype_buttons();
    gui_grouptype_page_fill();
    shown.types->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(shown.window, shown.types);
    gui_grouptype_sync_settings();
}

} // namespace grouptype_parts
