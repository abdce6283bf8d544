#include "base/format.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/admin_log/admin_log.h"
#include "gui/features/admin_log/parts.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/message.h"

void register_member_rows(Registry& app) {
    app.on_event(WEVT_MEMBER_ROW, [](WorkerMsg& event) {
        if (const ChatListRow* row = event.data.get<ChatListRow>())
            member_row_arrived(event.a, event.b, *row);
    });
    app.on_event(WEVT_MEMBERS_DONE, [](WorkerMsg& event) { member_page_done(event.a, event.b, event.rc); });
}

void gui_adminlog_ask_admins(DialogIndex chat, int32_t tag) {
    gui_send_cmd(WCMD_MEMBERS, chat, static_cast<int32_t>(MemberListMode::admins), format_text("%ld 0", tag));
}
