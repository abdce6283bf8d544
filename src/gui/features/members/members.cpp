#include "gui/features/members/members.h"

#include "gui/app/registry.h"
#include "gui/features/members/parts.h"
#include "gui/session/info_hooks.h"
#include "gui/session/shell/shell.h"

void register_members(Registry& app) {
    register_member_windows(app);
    register_rights_editor(app);
    register_member_tag(app);
    register_join_requests(app);
    app.on(open_spam_info, gui_open_spam_info);
    app.on(restriction_reply, gui_restriction_reply);
    app.on(open_restriction_editor, gui_restriction_editor_from_reply);
    // The member menu of the info panel does what the same choice does in the Members window.
    app.on(info_member_action, [](MemberAction action, const ChatListRow& chat, const ChatListRow& member) {
        gui_member_admin_action(gui_main_window(), action, chat, member);
    });
}
