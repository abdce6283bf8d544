// Sends that got no answer. The service may have carried one out all the same, when it answers late or not at all:
// its answer, which would have brought the new message, is then lost, and so the message is fetched with the
// updates that the chat missed once the service speaks again.

#include "mtproto/connection.h"
#include "worker/loop.h"
#include "worker/outbox/outbox.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/sending/sending.h"
#include "worker/updates/pump.h"

#include <vector>

namespace {

constexpr size_t most_unanswered = 32;

struct UnansweredSend {
    PeerEntry peer;
    int32_t thread_id = 0;
    /// The connection, and how many messages had come on it, when the send went unanswered.
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

thread_local std::vector<UnansweredSend> unanswered; ///< Oldest first.

/// Once the service has spoken since a send went unanswered, the chat's updates are fetched: the common sequence's,
/// or the channel's own.
void learn_unanswered_sends() {
    if (unanswered.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    bool caught_up = false;
    std::erase_if(unanswered, [&](const UnansweredSend& send) {
        if (send.waits_for_the_service())
            return false;
        worker_fetch_missed(wk_outbox_dialog_of(send.peer, send.thread_id));
        caught_up = true;
        return true;
    });
    if (caught_up)
        worker_report("Senden ohne Antwort: wird nachgeholt");
}

} // namespace

void wk_send_unanswered(DialogIndex dialog, const ApiStatus& status) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row || status.rc != API_ERR_TRANSPORT)
        return;
    if (unanswered.size() >= most_unanswered)
        unanswered.erase(unanswered.begin());
    unanswered.push_back({.peer = row->peer,
                          .thread_id = row->thread_id,
                          .socket_serial = main_connection().socket_serial,
                          .frames = main_connection().session.recv_count});
}

void register_unanswered_sends(WorkerRegistry& registry) {
    registry.on_after_command.add(learn_unanswered_sends);
    registry.on_logged_out.add([] { unanswered.clear(); });
}
