// After a gap too long to catch up message by message, the held histories are no longer what the service has: the
// open chat loads its history again at once, the others when they are next opened.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/shell/shell.h"

namespace {

void drop_stale_histories(WorkerMsg& event) {
    const DialogIndex only = event.a;
    for (const DialogIndex chat : gui_msglist_loaded_chats()) {
        if (only != no_dialog && chat != only)
            continue;
        if (gui_is_current_chat(chat))
            gui_history_reload(chat);
        else
            gui_msglist_empty(chat);
    }
    gui_log(only == no_dialog ? "Verlauf veraltet: alle Chats" : "Verlauf veraltet: ein Kanal");
}

} // namespace

void register_stale_histories(Registry& app) {
    app.on_event(WEVT_HISTORY_STALE, drop_stale_histories);
}
