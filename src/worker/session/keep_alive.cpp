/*
 * Each tick of a logged-in session either reconnects, when the connection is gone or has stalled
 * for three ticks, or pings the service and runs the periodic work. Ticks without a call of
 * `worker_reset_silence` are counted apart and lead to a catch-up.
 */
#include "worker/session/keep_alive.h"

#include "mtproto/rpc.h"
#include "worker/events.h"
#include "worker/loop.h"
#include "worker/registry.h"
#include "worker/session/presence.h"
#include "worker/session/session.h"
#include "worker/session/timer.h"

namespace {

constexpr uint32_t ticks_until_dead = 3;
constexpr uint32_t ticks_until_catch_up = 10;

struct KeepAliveState {
    uint32_t last_frame_count = 0;
    uint32_t stall_ticks = 0;   ///< Without any frame.
    uint32_t silence_ticks = 0; ///< Without a new message.
};

thread_local KeepAliveState state;

bool connection_is_dead() {
    const uint32_t frame_count = main_connection().session.recv_count;
    // Compared for difference, not growth: a count that starts lower on another connection also
    // passes for a sign of life.
    if (std::exchange(state.last_frame_count, frame_count) != frame_count) {
        state.stall_ticks = 0;
        return false;
    }
    ++state.stall_ticks;
    worker_note_ping_unanswered(); // The service has not answered for a tick: the window says so from now on.
    return state.stall_ticks >= ticks_until_dead;
}

void get_back_in_touch() {
    // Without this, a fourth tick without frames would count as dead at once instead of giving the
    // connection three ticks again.
    state.stall_ticks = 0;
    if (worker_reconnect_catch_up())
        worker_after_command();
}

void tend_connection() {
    if (++state.silence_ticks >= ticks_until_catch_up) {
        // Nine ticks pass and the tenth catches up; reset here, the count starts anew even if the
        // catch-up brings nothing.
        worker_reset_silence();
        worker_registry().on_catch_up.run("Funkstille");
        worker_after_command();
        if (!worker_connected())
            return;
    }
    if (mtp_keepalive(main_connection()) != KeepaliveResult::sent)
        worker_report("ping-send fehlgeschlagen - Verbindung tot?");

    worker_presence_tick();
    worker_registry().on_tick.run();
    worker_after_command(); // The calls above may have taken updates off the socket.
}

} // namespace

void worker_keep_alive_tick() {
    if (worker_start_waiting())
        return worker_retry_start(true);
    if (!worker_logged_in())
        return;
    worker_registry().on_tick_begin.run();

    if (!worker_connected()) {
        get_back_in_touch();
    } else if (connection_is_dead()) {
        worker_report("Server antwortet seit 90 s nicht - neu verbinden");
        get_back_in_touch();
    } else {
        tend_connection();
    }

    // Asked again because the calls above may have ended the session, which then gets no further
    // tick from here.
    if (worker_logged_in())
        worker_timer_start(keep_alive_period);
}

void worker_reset_silence() {
    state.silence_ticks = 0;
}
