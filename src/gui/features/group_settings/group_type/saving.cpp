// Save and Cancel: the choices checked, confirmed where links would be lost, and handed to Edit group.

#include "gui/features/group_settings/group_type/parts.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/session/group_hooks.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"

#include <algorithm>

namespace grouptype_parts {

namespace {

bool gui_grouptype_join_request() {
    const ChatListRow& row = state.chat;
    if (row.kind != PeerKind::channel)
        return false;
    if (row.has(RowFlag::broadcast))
        return !state.is_public && state.join_request;
    if (row.has(RowFlag2::has_linked_chat))
        return state.join_to_send && state.join_request;
    return state.join_request;
}

} // namespace

/// A changed join approval may hold for the chat's existing links too: asks when there are any.
void gui_grouptype_confirm_links(const std::string& link) {
    const int32_t total = invite_links_total(state.chat.id).value_or(0);
    if (total <= 0)
        return gui_grouptype_apply(link, -1);
    const bool group = !is_channel();
    const bool one = total == 1;
    TextId question;
    if (gui_grouptype_join_request())
        question = group ? (one ? Text::apply_approval_group_one : Text::apply_approval_group)
                         : (one ? Text::apply_approval_channel_one : Text::apply_approval_channel);
    else
        question = group ? (one ? Text::drop_approval_group_one : Text::drop_approval_group)
                         : (one ? Text::drop_approval_channel_one : Text::drop_approval_channel);
    const std::string buttons = format_text("%s|%s", cat_text(Text::apply), cat_text(Text::dont_apply));
    const int answer = Requester_Message(state.group_type.window, {}, cat_text(Text::apply_to_links_title), buttons,
                                         cat_text(question), total);
    gui_grouptype_apply(link, answer == 1 ? 1 : 0);
}

void gui_grouptype_save() {
    if (state.saving)
        return;
    const std::string link = typed_link();
    if (state.is_public && (link.empty() || link != state.verified)) {
        state.link_group->set(MUIA_InputGroup_ErrorFrame, true);
        state.group_type.window->set(MUIA_Window_ActiveObject, state.link_field);
        return;
    }
    const EditState& edit = edit_state();
    if (edit.row.kind != PeerKind::channel || gui_grouptype_join_request() == edit.join_request.loaded)
        return gui_grouptype_apply(link, -1);
    if (!state.links_pending && invite_links_total(edit.chat))
        return gui_grouptype_confirm_links(link);
    // The question waits for the links.
    state.saving = link;
    state.group_type.window->set(MUIA_Window_Sleep, true);
    if (!state.links_pending)
        gui_grouptype_sync_settings();
}

/// Hands the choices to Edit group, which sends them with its own Save.
void gui_grouptype_apply(const std::string& link, int32_t apply_to_links) {
    EditState& edit = edit_state();
    if (apply_to_links != -1)
        edit.apply_to_links = apply_to_links;
    edit.username.now = state.is_public ? link : "";
    edit.join_to_send.now = state.join_to_send;
    edit.join_request.now = gui_grouptype_join_request();
    edit.no_forwards.now = state.no_forwards;
    if (state.order_changed)
        edit.username_order = gui_usernames_active_text();
    close_dialog(state.group_type.window);
    gui_chat_settings_fill();
}

void press_button() {
    TypeWindow& shown = current();
    if (state.read_only)
        return close_dialog(shown.window);
    // A press during a running check is ignored, as Return is: the window stays open with what was typed.
    if (shown.buttons->get(MUIA_PanelButton_Value) == 0) {
        if (!state.checking)
            gui_grouptype_save();
        return;
    }
    if (!state.saving)
        close_dialog(shown.window);
}

/// The chat's own links, whose primary one the private type shows.
void gui_grouptype_sync_settings() {
    state.links_pending = load_invite_links(state.chat, state.read_only || !state.is_public);
}

} // namespace grouptype_parts
