#include "base/format.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/admin_log/parts.h"
#include "gui/features/members/members.h"
#include "worker/protocol/message.h"

void gui_adminlog_ask_admins(DialogIndex chat, int32_t tag) {
    gui_send_cmd(WCMD_MEMBERS, chat, static_cast<int32_t>(MemberListMode::admins), format_text("%ld 0", tag));
}

int32_t gui_adminlog_new_tag() {
    return gui_next_member_tag();
}

void register_member_rows(Registry& app, std::function<void(DialogIndex, int32_t, const ChatListRow&)> take_row,
                          std::function<void(DialogIndex, int32_t)> take_end) {
    app.on(member_row_arrived, [take_row](WorkerMsg& event) {
        if (const ChatListRow* row = event.data.get<ChatListRow>())
            take_row(event.a, event.b, *row);
    });
    app.on(member_page_done, [take_end](const WorkerMsg& event) { take_end(event.a, event.b); });
}
