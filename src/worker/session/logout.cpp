#include "api/login.h"
#include "core/service_settings.h"
#include "mtproto/session_file.h"
#include "picture/cache_folders.h"
#include "platform/system/files.h"
#include "worker/files/download_folder.h"
#include "worker/files/downloads.h"
#include "worker/outbox/edits.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/login.h"
#include "worker/protocol/published.h"
#include "worker/request.h"
#include "worker/session/local_pin.h"

namespace {

int32_t unsent_count() {
    return static_cast<int32_t>(wk_outbox_waiting_count() + wk_edits_waiting_count());
}

/// The GUI asks before a log-out with the number it last read; what was sent meanwhile is asked about again.
void publish_unsent_count() {
    if (worker_logged_in())
        worker_publish_unsent_count(unsent_count());
}

void log_out(WorkerMsg& command) {
    // What waits to be sent lives only here until the service has it: it goes only when the user said so.
    if (command.a != to_underlying(LogOutMode::drop_unsent)) {
        if (const int32_t unsent = unsent_count(); unsent > 0) {
            worker_report("auth.logOut: %ld Nachrichten nicht gesendet, abgebrochen", unsent);
            return worker_post_event(WEVT_LOGGED_OUT, {.a = unsent});
        }
    }
    // Without a connection the session stays valid at the service, which the user has to know.
    const ApiStatus status = worker_connected() ? api_auth_log_out(main_connection()) : API_ERR_TRANSPORT;
    worker_report_result("auth.logOut", status);

    worker_teardown();
    main_connection() = {};
    worker_registry().on_dialogs_cleared.run();
    worker_registry().on_logged_out.run();
    worker_delete_account_files();
    const IoError passcode_kept = worker_drop_local_pin();
    worker_publish_unsent_count(0);
    worker_post_event(WEVT_LOGGED_OUT, {.b = static_cast<int32_t>(passcode_kept), .rc = status.rc});
}

} // namespace

void worker_delete_account_files() {
    store_session_delete(main_session_file);
    for (int32_t dc = 1; dc <= data_centre_count; ++dc)
        store_session_delete(media_session_file(dc));
    worker_purge_plain_chat_files();
    DeleteFile(avatars_folder);
    DeleteFile(photos_folder);
    worker_forget_downloads();
}

void register_logout(WorkerRegistry& registry) {
    registry.on_command(WCMD_LOGOUT, log_out);
    registry.on_round_end.add(publish_unsent_count);
}
