// "Group type": public or private, the public link with its check, who may send, join approval and content
// protection. Its Save hands the choices to Edit group, whose own Save sends them. With no public link left to the
// account, "Too Many Public Links" offers to revoke one of the others. "Invite link" is filled the same way for a
// chat whose type is not to be changed, such as the group that "Add members" fills: it shows only the primary link.

#include "gui/app/registry.h"
#include "gui/features/group_settings/group_type/parts.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/share_hooks.h"

namespace grouptype_parts {

GroupTypeState state;

bool is_channel() {
    return state.chat.kind == PeerKind::channel && state.chat.has(RowFlag::broadcast);
}

TypeWindow& current() {
    return *state.current;
}

} // namespace grouptype_parts

using namespace grouptype_parts;

void register_group_type_page(Registry& app) {
    app.owns(state);
    app.on_id(RID_GROUPTYPE_LIST, [] { click(state.type_rows, current().types); });
    app.on_id(RID_GROUPTYPE_LIST2, [] { click(state.setting_rows, current().settings); });
    app.on_id(RID_GROUPTYPE_LINK_CHANGED, gui_grouptype_link_check);
    app.on_id(RID_GROUPTYPE_REORDER, reorder);
    app.on_id(RID_GROUPTYPE_LINK_ENTER, [] {
        if (!state.checking)
            gui_grouptype_save();
    });
    app.on_id(RID_GROUPTYPE_BUTTONS, press_button);
    app.on_id(RID_PUBLICLINKS_ENTRY, revoke_clicked);
    app.on_id(RID_PUBLICLINKS_CLOSE, [] {
        if (!state.revoking)
            close_dialog(state.links_window);
    });
    app.on<UsernamesAnswer>(take_usernames);
    app.on(channel_setup_answered, take_check);
    app.on(open_public_links_choice, [](DialogIndex chat) {
        if (chat >= 0)
            open_public_links(chat);
    });
    app.on(invite_links_arrived, take_links);
    app.on(invite_link_requested, gui_grouptype_invite_link_open);
    // Neither the type nor the link of a group that was deleted, or that the user was removed from, can be changed.
    close_with_chat(app, state.links_window, [] { return state.links_chat; });
    for (mui::Window* const* window : {&state.links_window, &state.group_type.window, &state.invite_link.window})
        close_with_chat(app, *window, [] { return state.chat.id; });
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::type, gui_grouptype_window_open); });
}
