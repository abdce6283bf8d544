/*
 * Decides from the window's state and the input count whether the account is online, and reports
 * it to the service when that changes or a refresh is due. Other people's statuses come from the
 * contact list, from their messages and from expiry, and go out through `on_user_status`. Ticks,
 * GUI commands and the signal of the first input after idleness drive it. The state belongs to the
 * worker's thread; the input handler touches only the detector.
 */
#include "worker/session/presence.h"

#include "api/contacts.h"
#include "mtproto/inbox.h"
#include "platform/system/input_handler.h"
#include "worker/loop.h"
#include "worker/peers/message_facts.h"
#include "worker/protocol/published.h"
#include "worker/request.h"

#include <atomic>

namespace {

constexpr uint32_t ticks_until_away = 2;
constexpr uint32_t ticks_per_refresh = 4;

/// How long the service counts the account as online after a report, and we a user who has just written.
constexpr uint32_t own_online_seconds = 300;
constexpr uint32_t sender_online_seconds = 30;

/// Its handler runs on the thread that reports input.
struct IdleDetector {
    SignalBit signal;
    std::atomic<bool> armed = false;
    // Declared last, so it is built after the signal and the flag it uses and destroyed before
    // them. It captures `this` because `state` is thread-local and would be another object on the
    // input thread.
    InputHandler handler{[this] { worker_input_handler(); }};

    void worker_input_handler() {
        worker_count_input();
        // The exchange lets one arming raise one signal, however much input follows.
        if (armed.exchange(false))
            signal.raise();
    }
};

struct PresenceState {
    std::optional<IdleDetector> detector;
    uint32_t last_input_count = 0;
    uint32_t idle_ticks = 0;

    bool window_active = false;
    bool away = false;
    bool reported_online = false;
    uint32_t ticks_since_report = 0;
    uint32_t ticks_since_statuses = 0;
    /// A loss made the statuses unknown, and the contacts' have not been loaded since.
    bool statuses_forgotten = false;
};

thread_local PresenceState state;

void set_status(uint64_t user_id, UserStatusKind kind, UnixTime time) {
    worker_registry().on_user_status.run(user_id, {kind, time});
}

std::string_view change_line(bool online) {
    if (online)
        return "Status: online gemeldet";
    return state.window_active ? "Status: Leerlauf - offline gemeldet" : "Status: Fenster inaktiv - offline gemeldet";
}

void show_own_status(bool online) {
    const TlUser* self = wk_peer_self_user();
    if (self && online)
        set_status(self->id, UserStatusKind::online, worker_now() + own_online_seconds);
    else if (self)
        set_status(self->id, UserStatusKind::offline, worker_now());
}

void leave_idleness() {
    state.away = false;
    state.idle_ticks = 0;
    // Takes the present count as the new base, so that input from before this moment isn't seen as
    // fresh at the next tick.
    state.last_input_count = worker_input_activity();
}

void detect_idleness() {
    const uint32_t input_count = worker_input_activity();
    const bool untouched = std::exchange(state.last_input_count, input_count) == input_count;
    // Stops at the limit. With the count at 7 when idleness was last left, two ticks that still
    // read 7 give 1, then 2, and the account is away; a tick that reads 8 starts again at 0.
    state.idle_ticks = untouched ? std::min(state.idle_ticks + 1, ticks_until_away) : 0;
    if (state.away || state.idle_ticks < ticks_until_away)
        return;
    // Set before the report, which works out "online" from it.
    state.away = true;
    state.detector->armed = true;
    worker_report_online(OnlineReport::when_changed);
}

void refresh_statuses() {
    if (state.reported_online) {
        // `worker_report_online` resets the count only when it gets as far as sending, so without
        // a connection each later tick tries again.
        if (++state.ticks_since_report >= ticks_per_refresh)
            worker_report_online(OnlineReport::forced);
    } else if (++state.ticks_since_statuses >= ticks_per_refresh) {
        state.ticks_since_statuses = 0;
        wk_peer_contact_statuses();
    }
}

void expire_online_statuses() {
    const UnixTime now = worker_now();
    auto& users = main_connection().users;
    for (size_t i = 0; i < users.size(); ++i) { // Storing a status may add users.
        const TlUser& user = users[i];
        // The expiry becomes the last-seen time: online until 1030 turns, at 1040, into offline
        // since 1030. Our own status is left to `show_own_status`.
        if (user.status_kind == UserStatusKind::online && user.status_time <= now && !user.is_self)
            set_status(user.id, UserStatusKind::offline, user.status_time);
    }
}

/// The contacts' statuses that a loss made unknown are asked for, unless that has been done since.
void refresh_forgotten_statuses() {
    if (state.statuses_forgotten && worker_logged_in() && worker_login_state() == LOGIN_IDLE)
        wk_peer_contact_statuses();
}

void set_online(WorkerMsg& command) {
    state.window_active = command.a != 0;
    if (state.window_active)
        leave_idleness();
    if (const ApiStatus status = worker_report_online(OnlineReport::forced); !status.ok())
        worker_report("updateStatus rc=%ld", status.rc);
}

} // namespace

ApiStatus worker_report_online(OnlineReport report) {
    const bool online = state.window_active && !state.away;
    const bool changed = online != state.reported_online;
    // Returning here leaves `reported_online` as it was, so a change that can't be sent now still
    // counts as a change at the next call.
    if (!worker_connected() || worker_login_state() != LOGIN_IDLE || (!changed && report != OnlineReport::forced))
        return API_OK;

    if (changed)
        worker_log(change_line(online));
    state.reported_online = online;
    state.ticks_since_report = 0;
    if (ApiStatus status = api_account_update_status(main_connection(), !online); !status.ok())
        return status;

    show_own_status(online);
    // While online, the contacts are refreshed along with each report; the tick's own count covers
    // only the time offline.
    if (online)
        wk_peer_contact_statuses();
    return API_OK;
}

bool worker_reported_online() {
    return state.reported_online;
}

void worker_report_offline() {
    if (worker_connected() && state.reported_online)
        api_account_update_status(main_connection(), true);
    state.window_active = false;
    state.reported_online = false;
}

void worker_set_sender_online(const TlMessage& message) {
    const PeerRef sender = wk_msg_sender(message);
    if (!worker_connected() || sender.kind != PeerKind::user)
        return;
    const UnixTime now = worker_now();
    // At 1000, a message dated 980 gives online until 1010, and one dated 960 gives 990, which is
    // over already and changes nothing. A date in the future counts as now.
    const UnixTime until = (message.date > 0 && message.date <= now ? message.date : now) + sender_online_seconds;
    if (until <= now)
        return;
    if (const TlUser* user = wk_peer_find_user(sender.id)) {
        // A status that runs longer is kept, so a message never shortens it.
        const bool online_for_longer = user->status_kind == UserStatusKind::online && user->status_time >= until;
        if (user->is_self || user->is_bot || online_for_longer)
            return;
    }
    set_status(sender.id, UserStatusKind::online, until);
}

void wk_peer_contact_statuses() {
    if (!worker_connected())
        return;
    const auto statuses = api_contacts_get_statuses(main_connection());
    // The tables may hold what answers brought since the loss, which nobody has shown.
    const bool all = std::exchange(state.statuses_forgotten, state.statuses_forgotten && !statuses.ok());
    int online = 0;
    int changed = 0;
    for (const auto& [user_id, status] : statuses.value) {
        online += status.kind == UserStatusKind::online;
        const TlUser* user = main_connection().users.find(user_id);
        if (!all && user && user->status_kind == status.kind && user->status_time == status.time)
            continue;
        ++changed;
        set_status(user_id, status.kind, status.time);
    }
    if (!statuses.ok()) {
        worker_log(format_text("Kontakt-Status: %ld, online %ld, geaendert %ld, rc=%ld", statuses.value.size(), online,
                               changed, statuses.rc));
    }
}

void worker_forget_statuses() {
    // Measured on the uptime clock and then taken off the service's time: 40 s of silence at 5000
    // gives 4960. If nothing was heard yet, the silence is 0.
    const Duration silence = mtp_last_heard() > 0s ? GetUpTime() - mtp_last_heard() : Duration(0s);
    const UnixTime now = worker_now();
    const auto silent_seconds =
        static_cast<UnixTime>(std::chrono::duration_cast<std::chrono::seconds>(silence).count());
    const UnixTime last_heard = now - std::min(silent_seconds, now);

    const MtpConnection& connection = main_connection();
    // Collected first and stored afterwards, since storing a status may add users to the table
    // being walked.
    std::vector<std::pair<uint64_t, UnixTime>> online;
    const auto note = [&](const TlUser& user) {
        const bool noted = std::ranges::any_of(online, [&](const auto& seen) { return seen.first == user.id; });
        // The earlier time wins: with the service last heard at 4960, online until 5100 becomes
        // last seen 4960, but online until 4950 stays 4950. A user in both tables is noted once,
        // from `users`.
        if (user.status_kind == UserStatusKind::online && !user.is_self && !noted)
            online.emplace_back(user.id, std::min(user.status_time, last_heard));
    };
    std::ranges::for_each(connection.users, note);
    std::ranges::for_each(connection.members, note);
    for (const auto& [user_id, seen] : online)
        set_status(user_id, UserStatusKind::offline, seen);
    state.statuses_forgotten = true;
}

void worker_idle_setup() {
    // Must come before `worker_idle_signal` and the first tick, which use the detector without
    // checking for it.
    state.detector.emplace();
    leave_idleness();
}

void worker_idle_cleanup() {
    state.detector.reset();
}

SignalMask worker_idle_signal() {
    return state.detector->signal.mask();
}

void worker_user_returned() {
    // The signal can come late: activating the window may have ended the idleness already while
    // the detector was still armed.
    if (!state.away)
        return;
    leave_idleness();
    worker_report_online(OnlineReport::when_changed);
    worker_after_command();
}

void worker_presence_tick() {
    // Idleness goes first, so that the refresh follows the status just reported; expiry goes last,
    // after any newly loaded statuses are in.
    detect_idleness();
    refresh_statuses();
    expire_online_statuses();
}

void register_presence(WorkerRegistry& registry) {
    registry.on_command(WCMD_SET_ONLINE, set_online);
    registry.on_heard_again.add(refresh_forgotten_statuses);
    // `window_active` survives a teardown, so after the next login an active window counts as a
    // change and is reported.
    registry.on_teardown.add([] {
        state.reported_online = false;
        state.statuses_forgotten = false;
    });
}
