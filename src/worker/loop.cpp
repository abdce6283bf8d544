#include "worker/loop.h"

#include "base/scope_exit.h"
#include "crypto/master_key.h"
#include "mtproto/app_settings.h"
#include "mtproto/rpc.h"
#include "mtproto/send_options.h"
#include "tl/long_text.h"
#include "worker/events.h"
#include "worker/login/login.h"
#include "worker/registry.h"
#include "worker/session/keep_alive.h"
#include "worker/session/presence.h"
#include "worker/session/session.h"
#include "worker/session/timer.h"
#include "worker/worker_main.h"

#include <deque>

namespace {

constexpr size_t long_texts_kept = 64;

/// While a download runs, a picture is fetched before every fourth slice of it.
constexpr uint32_t slices_per_picture = 4;

/// A command that the loop took from the port while a call waited.
struct HeldCommand {
    std::unique_ptr<WorkerMsg> message;
    std::optional<Duration> asked_at; ///< When it was taken, and its wait for the service began; nothing for one taken
                                      ///< when its turn came.
};

struct LoopState {
    PortRef command_port;
    bool running = true;
    uint32_t shared_slices = 0;
    /// Taken from the port while a call waited, in their order, and not carried out yet.
    std::deque<HeldCommand> held;
    bool in_call = false;
    /// A command was carried out while a call waited, and what follows a command has not run for it yet.
    bool taken_during_call = false;
    /// The waits of the calls under way have been ended (see `worker_end_call_waits`), and end at once until the
    /// command or the background step around them has returned.
    bool waits_ended = false;
    /// The GUI has asked the worker to quit, which may end the waits too when it runs out of patience: they are not
    /// resumed then.
    bool quit_asked = false;
    /// A call waits for the service, and the loop serves the port from inside its wait.
    bool in_socket_wait = false;
};

thread_local LoopState state;

/// Lets the waits of calls run their course again after `worker_end_call_waits`.
void resume_waits() {
    if (std::exchange(state.waits_ended, false) && !state.quit_asked)
        SetSignal(0, SIGBREAKF_CTRL_C);
}

/// A quit that comes while a call waits ends that wait at once, and every wait after it, as the break after the GUI's
/// patience would: the program is closing, and the service's answer would come too late to be shown. The messages of
/// the outbox and the drafts are on disk, and go at the next start.
void note_taken(const WorkerMsg& message) {
    if (message.type == NT_REPLYMSG || message.code != WCMD_QUIT || state.quit_asked)
        return;
    state.quit_asked = true;
    if (state.in_socket_wait)
        worker_end_call_waits();
}

void quit() {
    worker_close_log();
    worker_report_offline();
    worker_registry().on_quit.run();
    state.running = false;
}

/// Leaves nothing in the message that goes back: its text may be a secret.
void take_arguments(WorkerMsg& message, WorkerMsg& command) {
    command.code = message.code;
    command.a = message.a;
    command.b = message.b;
    command.text = message.text;
    command.data = std::move(message.data);
}

/// A command that waited behind a call has had part of its patience: its calls run out of time as they would have
/// had it been sent when it was asked, so that its failure is told then, not after the failures of all before it.
void dispatch(std::unique_ptr<WorkerMsg> message, std::optional<Duration> asked_at = std::nullopt) {
    const auto* handler = state.running ? worker_registry().handler_of(message->code) : nullptr;
    WorkerMsg command;
    take_arguments(*message, command);
    message->wipe_text();
    message->rc = handler ? 0 : command_refused;
    ReplyMsg(std::move(message));

    api_set_reply_to(0);
    if (!handler)
        return;
    // What came before its calls begin is taken during them as what comes while they wait is: the wait serves the
    // port when its signal is set, and the round has taken that signal already.
    if (const SignalMask port = port_signal(state.command_port); !IsMsgPortEmpty(state.command_port))
        SetSignal(port, port);
    std::optional<RpcAskedAt> patience;
    if (asked_at)
        patience.emplace(*asked_at);
    (*handler)(command);
}

HeldCommand next_message() {
    if (state.held.empty()) {
        HeldCommand taken{GetMsg<WorkerMsg>(state.command_port)};
        if (taken.message)
            note_taken(*taken.message);
        return taken;
    }
    HeldCommand held = std::move(state.held.front());
    state.held.pop_front();
    return held;
}

void take_messages() {
    for (HeldCommand next = next_message(); next.message; next = next_message()) {
        if (next.message->type == NT_REPLYMSG) {
            worker_event_returned();
            continue;
        }
        dispatch(std::move(next.message), next.asked_at);
        resume_waits();
        if (state.running)
            worker_after_command();
    }
}

/// What a send may overtake while a call waits: notices, and the questions that opening a chat asks. None changes
/// what it sends; held behind them, a message written while the service is slow would wait in the port alone.
bool may_be_overtaken(const WorkerMsg& command) {
    switch (command.code) {
    case WCMD_SET_TYPING:
    case WCMD_SAVE_DRAFT:
    case WCMD_KEEP_TYPED:
    case WCMD_SET_ONLINE:
    case WCMD_GET_HISTORY:
    case WCMD_READ_HISTORY:
    case WCMD_CHAT_INFO:
    case WCMD_FETCH_AVATAR:
    case WCMD_FETCH_PHOTO:
    case WCMD_SCHEDULED_LIST:
    case WCMD_SEARCH_FILTER:
    case WCMD_MORE_DIALOGS:
    case WCMD_TOP_PEERS:
    case WCMD_REFRESH_SELF:
        return true;
    default:
        return false;
    }
}

/// Gives a held command back undone. Returns the one behind it.
std::deque<HeldCommand>::iterator drop_held(std::deque<HeldCommand>::iterator held) {
    held->message->wipe_text();
    ReplyMsg(std::move(held->message));
    return state.held.erase(held);
}

/// A typing notice that a send of its chat has overtaken is stale: the message has gone.
void drop_stale_typing(DialogIndex dialog) {
    for (auto held = state.held.begin(); held != state.held.end();) {
        if (held->message->code != WCMD_SET_TYPING || held->message->a != dialog) {
            ++held;
            continue;
        }
        held = drop_held(held);
    }
}

/// Whether a held command is stale once a newer one is held: a draft of the same chat, an edit of the same message.
/// Only the newest is carried out, so that what it has kept is not overwritten with an older text meanwhile.
bool supersedes(const WorkerMsg& newer, const WorkerMsg& older) {
    if (newer.code != older.code || newer.a != older.a)
        return false;
    return newer.code == WCMD_SAVE_DRAFT || (newer.code == WCMD_EDIT_MESSAGE && newer.b == older.b);
}

/// Keeps a command for the loop, and has its domain keep at once what must outlast a kill.
void hold(std::unique_ptr<WorkerMsg> message) {
    for (auto held = state.held.begin(); held != state.held.end();) {
        held = supersedes(*message, *held->message) ? drop_held(held) : std::next(held);
    }
    const Duration asked_at = GetUpTime();
    worker_registry().keep_held(*message);
    state.held.push_back({std::move(message), asked_at});
}

/// Runs inside the socket waits of a call. What the user writes meanwhile is kept and shown at once, not only once
/// the service has answered; everything else waits, in its order, for the loop.
void serve_during_call() {
    SetSignal(0, port_signal(state.command_port));
    const ScopedValue in_wait(state.in_socket_wait, true);
    while (auto message = GetMsg<WorkerMsg>(state.command_port)) {
        note_taken(*message);
        if (message->type == NT_REPLYMSG)
            worker_event_returned();
        else
            hold(std::move(message));
    }
    if (!state.running)
        return;
    const int32_t thread = api_get_reply_to(); // the call's, which its handler may still need
    // Behind a command that may not be overtaken, only one that goes ahead of all is taken.
    bool behind_others = false;
    for (size_t index = 0; index < state.held.size();) {
        WorkerMsg& command = *state.held[index].message;
        const WorkerRegistry& registry = worker_registry();
        if (!registry.can_take_during_call(command) || (behind_others && !registry.goes_ahead_of_all(command))) {
            behind_others = behind_others || !may_be_overtaken(command);
            ++index;
            continue;
        }
        HeldCommand taken = std::move(state.held[index]);
        state.held.erase(state.held.begin() + static_cast<ptrdiff_t>(index));
        const DialogIndex dialog = taken.message->a;
        const bool writes = !worker_registry().goes_ahead_of_all(*taken.message); // a message, its text or a draft
        const ScopedValue in_call(state.in_call, true);
        dispatch(std::move(taken.message));
        state.taken_during_call = true;
        if (writes)
            drop_stale_typing(dialog);
        // From the front again: any stale notice has gone.
        index = 0;
        behind_others = false;
    }
    api_set_reply_to(thread);
}

bool background_work_pending() {
    return worker_registry().downloads.is_pending() || worker_registry().picture_fetches.is_pending();
}

void run_background_step() {
    const BackgroundWork& downloads = worker_registry().downloads;
    const BackgroundWork& pictures = worker_registry().picture_fetches;
    if (!worker_connected()) {
        for (const BackgroundWork* work : {&pictures, &downloads}) {
            if (work->is_pending())
                work->give_up();
        }
        return;
    }

    const bool downloading = downloads.is_pending();
    if (pictures.is_pending() && (!downloading || ++state.shared_slices % slices_per_picture == 0))
        pictures.step();
    resume_waits();
    if (downloading && worker_connected())
        downloads.step();
    resume_waits();
    worker_after_command();
}

void handle_signals(SignalMask signals) {
    // What came with the other signals is taken during the calls that they bring, such as a tick's try to reach a
    // stalled service, as what comes while those calls wait is: the waits serve the port when its signal is set, and
    // the wait of this round has taken that signal.
    if (const SignalMask port = port_signal(state.command_port);
        (signals & port) && !IsMsgPortEmpty(state.command_port))
        SetSignal(port, port);
    const bool logging_in = worker_login_state() != LOGIN_IDLE;
    if ((signals & worker_timer_signal()) && worker_timer_take_tick())
        logging_in ? worker_login_tick() : worker_keep_alive_tick();
    if (signals & worker_idle_signal()) {
        worker_reconnect_now(); // The user is back, and does not wait for the back-off.
        worker_user_returned();
    }
    if (signals & worker_socket_signal())
        worker_login_state() != LOGIN_IDLE ? worker_login_receive() : worker_after_command();
    if (signals & port_signal(state.command_port))
        take_messages();
}

SignalMask await_signals(SignalMask sources) {
    if (!(SetSignal(0, 0) & sources))
        worker_registry().on_before_wait.run();
    return Wait(sources);
}

void run_round() {
    resume_waits();
    tl_longtext_trim(long_texts_kept);
    api_set_reply_to(0);
    worker_take_returned_events();

    const SignalMask sources =
        port_signal(state.command_port) | worker_socket_signal() | worker_timer_signal() | worker_idle_signal();
    if (!state.held.empty())
        handle_signals((SetSignal(0, sources) & sources) | port_signal(state.command_port));
    else if (state.taken_during_call) // by a call at the end of the last round: no signal is left to end a wait
        handle_signals(SetSignal(0, sources) & sources);
    else if (background_work_pending() && !(SetSignal(0, 0) & sources))
        run_background_step();
    else
        handle_signals(await_signals(sources));

    // A call that no command began (a tick's, a draft's going out once the service is back) has no after-command
    // pass of its own: what was written meanwhile is sent now, not at the next keep-alive.
    while (state.running && std::exchange(state.taken_during_call, false))
        worker_after_command();

    if (state.running)
        worker_registry().on_round_end.run();
}

/// Refuses further commands until the GUI has replied every event, or has lost its patience.
void await_outstanding_events() {
    const SignalMask returned = worker_wake_for_returned_events();
    take_messages();
    worker_take_returned_events();
    while (worker_events_outstanding()) {
        if (Wait(port_signal(state.command_port) | returned | SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C)
            return;
        take_messages();
        worker_take_returned_events();
    }
}

/// The lower layers keep these for the whole program.
void forget_shared_state() {
    send_options() = {};
    app_settings() = {};
    store_key_close();
}

} // namespace

void worker_after_command() {
    // A quit has ended the waits: a receive now would find the connection broken, and the quit could no longer say
    // that the account goes offline. What waits to be received or sent does so for the next start.
    if (state.quit_asked && (SetSignal(0, 0) & SIGBREAKF_CTRL_C))
        return;
    if (worker_login_state() != LOGIN_IDLE)
        return worker_login_after_command();

    // A handler that calls this in mid-work keeps its thread context, and the updates are applied without one.
    const int32_t thread = api_get_reply_to();
    api_set_reply_to(0);
    if (worker_receive())
        worker_registry().on_updates.run();
    api_set_reply_to(thread);

    if (worker_connected())
        worker_registry().on_after_command.run();
}

void worker_pump_again() {
    SetSignal(worker_socket_signal(), worker_socket_signal());
}

bool worker_message_waiting() {
    return !state.held.empty() || !IsMsgPortEmpty(state.command_port);
}

bool worker_in_call() {
    return state.in_call;
}

bool worker_quitting() {
    return state.quit_asked;
}

void worker_end_call_waits() {
    state.waits_ended = true;
    SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
}

void register_worker_commands(WorkerRegistry& registry) {
    registry.on_command(WCMD_PING, [] { worker_post_event(WEVT_STATUS, {.text = "pong - Worker bereit"}); });
    registry.on_command(WCMD_QUIT, quit);
    register_all_domains(registry);
}

void worker_main(const WorkerStartup& startup) {
    // The commands that the GUI sent before this wait in the port.
    state.command_port = startup.command_port;
    worker_open_events(startup.gui_port, state.command_port);
    worker_idle_setup();
    register_worker_commands(worker_registry());
    set_socket_wait_service(port_signal(state.command_port), serve_during_call);

    while (state.running)
        run_round();

    set_socket_wait_service(0, {});
    worker_teardown();
    await_outstanding_events();
    worker_idle_cleanup();
    forget_shared_state();
}
