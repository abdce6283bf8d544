#include "worker/events.h"

#include "base/scope_exit.h"
#include "core/time.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "worker/peers/peers.h"
#include "worker/protocol/records/storage.h"
#include "worker/registry.h"
#include "worker/worker_main.h"

namespace {

constexpr std::string_view log_path = worker_log_file;

struct EventState {
    PortRef gui_port;
    PortRef command_port;
    /// Where the GUI gives the events back. A replied event is no reason to wake the worker, so the port is quiet
    /// until the worker ends.
    PortRef returned_port;
    uint32_t outstanding = 0;
    bool sending_appearances = false;

    std::optional<File> log;
    bool log_tried = false;
    bool log_closed = false;
    /// Since the last write that failed, told once; the file is opened again no sooner than `log_retry` after.
    bool log_failing = false;
    Duration log_failed_at{};
};

constexpr Duration log_retry = std::chrono::seconds(30);

thread_local EventState state;

bool names_peers(WorkerCode code) {
    return code != WEVT_STATUS && code != WEVT_PALETTE && code != WEVT_PEER_LOOK;
}

void send_noted_appearances() {
    if (state.sending_appearances)
        return;
    const ScopedValue sending(state.sending_appearances, true);
    for (const PeerRef& peer : worker_take_noted_peers())
        worker_registry().on_peer_noted.run(peer);
    worker_take_noted_peers(); // Building an appearance notes its peer once more.
}

} // namespace

void worker_post_event(WorkerCode code, EventFields fields) {
    VERIFY(state.gui_port, "Only the worker posts events");
    auto event = std::make_unique<WorkerMsg>();
    event->reply_port = state.returned_port;
    event->code = code;
    event->a = fields.a.value;
    event->b = fields.b.value;
    event->rc = fields.rc.value;
    event->text.append(fields.text);
    event->data = std::move(fields.data);
    event->set_long_text(fields.long_text);

    if (names_peers(code))
        send_noted_appearances();
    ++state.outstanding;
    PutMsg(state.gui_port, std::move(event));
}

namespace {

/// A log that the disk cannot take is told once, in words; the lines go on to the status line meanwhile.
void log_failed() {
    const IoError error = IoErr();
    state.log_failed_at = GetUpTime();
    if (std::exchange(state.log_failing, true) || !state.gui_port)
        return;
    worker_post_event(WEVT_STORAGE,
                      {.a = to_underlying(StorageNotice::log_not_saved), .b = static_cast<int32_t>(error)});
}

} // namespace

void worker_log(std::string_view line) {
    if (state.log_closed)
        return;
    const bool may_try = !state.log_failing || GetUpTime() - state.log_failed_at >= log_retry;
    if (!state.log && (!std::exchange(state.log_tried, true) || may_try)) {
        // The first opening starts the log afresh; a later one goes on after what is there.
        state.log = Open(log_path, state.log_failing ? MODE_APPEND : MODE_NEWFILE);
        if (!state.log)
            return log_failed();
    }
    if (!state.log || (state.log_failing && !may_try))
        return;
    const DateStamp now = DateStamp::now();
    const int32_t second = now.tick / DateStamp::ticks_per_second;
    if (!state.log->write(format_text("%02ld:%02ld:%02ld %s\n", now.minute / 60, now.minute % 60, second, line)))
        return log_failed();
    if (std::exchange(state.log_failing, false) && state.gui_port)
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::log_saved)});
}

void worker_report_line(std::string_view line) {
    worker_log(line);
    worker_post_event(WEVT_STATUS, {.text = line});
}

void worker_open_events(PortRef gui_port, PortRef command_port) {
    state.gui_port = std::move(gui_port);
    state.command_port = std::move(command_port);
    state.returned_port = CreateMsgPort();
    set_port_quiet(state.returned_port, true);
}

void worker_event_returned() {
    if (state.outstanding > 0)
        --state.outstanding;
}

void worker_take_returned_events() {
    while (GetMsg(state.returned_port))
        worker_event_returned();
}

SignalMask worker_wake_for_returned_events() {
    set_port_quiet(state.returned_port, false);
    return port_signal(state.returned_port);
}

bool worker_events_outstanding() {
    return state.outstanding > 0;
}

void worker_close_log() {
    state.log_closed = true;
    state.log.reset();
}
