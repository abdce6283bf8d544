/*
 * Sends the request for a chat's administrators and hands each row that arrives, and the end of
 * the list, to the callbacks given at registration, together with the tag that tells requests
 * apart.
 */
#include "gui/app/registry.h"
#include "gui/features/admin_log/parts.h"
#include "gui/session/group_hooks.h"
#include "gui/session/session.h"

void gui_adminlog_ask_admins(DialogIndex chat, int32_t tag) {
    session.send(MembersWanted{.chat = chat, .list = MemberListMode::admins, .tag = tag});
}

void register_member_rows(Registry& app, std::function<void(int32_t tag, const ChatListRow&)> take_row,
                          std::function<void(int32_t tag)> take_end) {
    app.on(member_row_arrived, [take_row](MemberRow& answer) {
        if (answer.row)
            take_row(answer.tag, *answer.row);
    });
    app.on(member_page_done, [take_end](const MembersPageEnd& end) { take_end(end.tag); });
}
