// The step from an authorised connection to a running session.

#include "api/catch_up.h"
#include "api/dialogs.h"
#include "worker/dialogs/chat_list.h"
#include "worker/protocol/login.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/session/session.h"
#include "worker/session/timer.h"

namespace {

constexpr int32_t unauthorised_error_code = 401;

void report_failure(DialogsResult result) {
    if (result == DialogsResult::dialog_unreadable) {
        const DialogsPosition position = api_dialogs_decode_position();
        const TlDialogProgress progress = tl_dialog_decode_progress();
        worker_report("tg_get_dialogs rc=89 (Dialog %lu/%lu, Schritt %lu, ctor=%08lx flags=%08lx, unbekannt=%08lx)",
                      position.index + 1, position.count, progress.step, progress.constructor, progress.flags,
                      tl_last_unknown_ctor());
    } else if (result == DialogsResult::message_unknown || result == DialogsResult::chat_unknown
               || result == DialogsResult::user_unknown) {
        worker_report("tg_get_dialogs rc=%ld (unknown ctor=%08lx)", result, tl_last_unknown_ctor());
    } else {
        worker_report("tg_get_dialogs rc=%ld", result);
    }
}

/// No answer came, or the connection went with it: the service may give the list to the next connection.
bool answer_was_lost(DialogsResult result) {
    return result == DialogsResult::failed || result == DialogsResult::transport_error;
}

void handle_failure(DialogsResult result) {
    report_failure(result);
    if (result == DialogsResult::rpc_error && api_dialogs_error_code() == unauthorised_error_code) {
        worker_report("nicht angemeldet - Anmeldung");
        worker_set_login_state(LOGIN_WAIT_PHONE);
        return worker_post_event(WEVT_LOGIN_REQUIRED);
    }
    // The login behind this list is done and kept, whether it was stored or just made: it is not asked for again.
    if (answer_was_lost(result))
        return worker_wait_for_chat_list();
    const bool unreadable = result >= DialogsResult::packed_unreadable && result <= DialogsResult::user_unreadable;
    worker_reset_session(unreadable ? SessionFailure::chat_list_unreadable : SessionFailure::chat_list_refused);
}

} // namespace

void tg_get_dialogs() {
    worker_set_login_state(LOGIN_IDLE);
    worker_timer_stop();

    worker_registry().on_dialogs_cleared.run();
    if (const DialogsResult result = stage_get_dialogs(main_connection()); result != DialogsResult::ok)
        return handle_failure(result);
    if (const SkippedMessages skipped = api_dialogs_skipped_messages(); skipped.count > 0) {
        worker_report("tg_get_dialogs: Notbetrieb, %lu Nachricht(en) nicht lesbar (unknown ctor=%08lx)", skipped.count,
                      skipped.first_unknown_ctor);
    }
    worker_report("Dialoge geladen: %lu", worker_dialog_count());

    worker_set_logged_in();
    worker_registry().on_logged_in.run();
    if (tg_get_state(main_connection()) != StateResult::ok)
        worker_report("warn: tg_get_state fehlgeschlagen");

    worker_watch_socket();
    worker_timer_start(keep_alive_period);
    // Every start shows the archive's row, which waits for its first page: it follows at once, unasked.
    worker_post_event(WEVT_CONNECTED, {.a = SessionArchive::follows});
    worker_announce_connection();
    worker_load_dialog_page(archive_folder);
}
