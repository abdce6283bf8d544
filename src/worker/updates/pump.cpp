#include "worker/updates/pump.h"

#include "api/catch_up.h"
#include "base/latin1.h"
#include "tl/decoder_state.h"
#include "worker/dialogs/rows.h"
#include "worker/loop.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/updates/follow_ups.h"
#include "worker/updates/update_handlers.h"

#include <deque>
#include <optional>
#include <set>

namespace {

constexpr int channels_per_run = 2;

/// What has been tried since the last keep-alive tick, and is not tried again before the next.
struct Guards {
    bool gap_guard = false;
    std::set<DialogIndex> failed_channels;
};

/// Catch-ups owed to changes that the service may have made without telling, which go past the guards: each stays
/// owed until its sequence has been fetched, and one that got no answer is asked for again once the service speaks.
struct Owed {
    bool common = false;
    std::set<DialogIndex> channels;
    std::optional<uint32_t> unanswered_at; ///< The frames that had come when the last of them went unanswered.

    bool any() const { return common || !channels.empty(); }
    void unanswered() { unanswered_at = main_connection().session.recv_count; }
    /// Whether the service has spoken since the last of them went unanswered, or none has been tried yet.
    bool may_try() const { return !unanswered_at || *unanswered_at != main_connection().session.recv_count; }
};

struct PumpState : Guards {
    Owed owed;
};

thread_local PumpState state;

/// Fits a difference in among the updates that were waiting when it was asked for. Those from before the gap belong
/// in front of its messages, those from behind the gap after the ones that they overtook.
class DifferenceMerge {
public:
    DifferenceMerge() {
        while (auto event = rpc_pop_event(main_connection()))
            m_waiting.push_back(std::move(*event));
    }

    ~DifferenceMerge() {
        while (!m_waiting.empty())
            apply_oldest();
    }

    DifferenceCallback callback() {
        return [this](const TlMessage& message) {
            while (!m_waiting.empty() && !has_overtaken(m_waiting.front(), message))
                apply_oldest();
            worker_apply_new_message(message);
        };
    }

private:
    static bool has_overtaken(const UpdateEvent& event, const TlMessage& message) {
        return event.kind == UpdateEventKind::new_message && share_message_ids(event.message, message)
               && event.message.id > message.id;
    }

    void apply_oldest() {
        worker_apply_update(m_waiting.front());
        m_waiting.pop_front();
    }

    std::deque<UpdateEvent> m_waiting;
};

std::string_view too_long_remark(bool too_long) {
    return too_long ? ", zu viel" : "";
}

/// The changes that were passed over cannot be had any more, so the rows are asked for as they are now, and the GUI
/// loads the histories that it holds again.
void start_afresh() {
    if (tg_get_state(main_connection()) != StateResult::ok)
        main_connection().need_difference = true;
    for (DialogIndex dialog = 0; dialog < worker_dialog_count(); ++dialog) {
        if (const DialogEntry& row = *worker_dialog(dialog); row.is_main_row() && !row.hidden)
            worker_refresh_row_later(dialog);
    }
    worker_post_event(WEVT_HISTORY_STALE, {.a = no_dialog});
}

/// Whether the common sequence has been fetched, and so owes nothing more: false when it went unanswered.
bool fetch_difference(std::string_view reason) {
    MtpConnection& connection = main_connection();
    const int32_t old_pts = connection.pts;
    const Difference difference = api_updates_get_difference(connection, DifferenceMerge().callback());
    worker_report("Aufholen (%s): pts %ld -> %ld, rc=%ld%s", reason, old_pts, connection.pts, difference.rc,
                  too_long_remark(difference.too_long));

    if (difference.rc == DifferenceResult::invoke_failed) {
        connection.need_difference = true;
        state.gap_guard = true;
        return false;
    }
    if (difference.rc != DifferenceResult::ok || difference.too_long) {
        start_afresh();
    } else if (connection.need_difference && connection.pts != old_pts) {
        state.gap_guard = false; // There is more than one call takes.
        worker_pump_again();
    }
    return true;
}

/// Whether the common sequence has been fetched, or found where it was.
/// The state that the start asked for was lost, as with a service that stalled or ended at that step: it is asked for
/// again, and the sequence followed from there. Until it is in, each catch-up asks again.
bool fetch_lost_state(std::string_view reason) {
    const StateResult result = tg_get_state(main_connection());
    worker_report("Aufholen (%s): Stand neu geholt, rc=%ld", reason, result);
    if (result == StateResult::ok)
        return true;
    main_connection().need_difference = true;
    return false;
}

bool catch_up_common(std::string_view reason) {
    MtpConnection& connection = main_connection();
    const bool was_asked_for = rpc_clear_need_difference(connection) || connection.gap_pending;
    if (!connection.state_valid)
        return fetch_lost_state(reason);
    const StateCheck check = api_updates_check_state(connection);
    if (check.rc != StateResult::ok) {
        worker_report("Aufholen (%s): getState rc=%ld", reason, check.rc);
        if (check.rc == StateResult::no_state)
            start_afresh();
        else
            connection.need_difference = true;
        return check.rc == StateResult::no_state;
    }
    return !(check.moved || was_asked_for) || fetch_difference(reason);
}

void worker_catch_up(std::string_view reason) {
    worker_reset_silence();
    if (!worker_connected())
        return;
    const bool fetched = catch_up_common(reason);
    if (!state.owed.common)
        return;
    if (fetched)
        state.owed.common = false;
    else
        state.owed.unanswered();
}

void close_common_gap() {
    if (state.gap_guard || !main_connection().need_difference)
        return;
    state.gap_guard = true;
    worker_catch_up("Lücke"_l1);
}

void report_lost_updates() {
    const uint32_t unknown_ctor = rpc_clear_unknown_ctor(main_connection());
    const bool lost = rpc_clear_updates_lost(main_connection());
    if (unknown_ctor != 0)
        worker_report("info: Update verworfen (ctor %08lx)", unknown_ctor);
    else if (lost)
        worker_report("info: Update unlesbar, wird nachgeholt");
}

void catch_up_channel(DialogIndex dialog) {
    using enum ChannelDifferenceResult;
    DialogEntry& row = *worker_dialog(dialog);
    row.channel_gap = false;
    const int32_t old_pts = row.channel_pts;
    const ChannelDifference difference = api_updates_get_channel_difference(
        main_connection(), static_cast<size_t>(dialog), DifferenceMerge().callback());
    worker_report("Kanal aufholen [%lu]: pts %ld -> %ld, %ld neu, rc=%ld%s", dialog, old_pts, row.channel_pts,
                  difference.message_count, difference.rc, too_long_remark(difference.too_long));

    if (difference.rc == invoke_failed || difference.rc == rpc_error) {
        row.channel_gap = true;
        state.failed_channels.insert(dialog);
    }
    // Owed only while it goes unanswered: a refusal is an answer, and the channel is tried again at the tick as any.
    if (difference.rc == invoke_failed && state.owed.channels.contains(dialog))
        state.owed.unanswered();
    else
        state.owed.channels.erase(dialog);
    // A refusal may mean that the channel is closed to us now, and then there is nothing to try again.
    if (difference.too_long || (difference.rc != ok && difference.rc != invoke_failed))
        wk_dlg_refresh(dialog);
    if (difference.too_long)
        worker_post_event(WEVT_HISTORY_STALE, {.a = dialog});
    if (row.hidden && difference.rc == rpc_error)
        row.channel_gap = false;
}

void close_channel_gaps() {
    MtpConnection& connection = main_connection();
    for (const uint64_t channel_id : tl_take_too_long_channels()) {
        if (DialogEntry* row = connection.dialogs.find(channel_ref(channel_id)))
            rpc_note_channel_gap(connection, *row);
    }
    if (!std::exchange(connection.any_channel_gap, false))
        return;

    int caught_up = 0;
    for (DialogIndex dialog = 0; dialog < worker_dialog_count() && caught_up < channels_per_run; ++dialog) {
        if (worker_dialog(dialog)->channel_gap && !state.failed_channels.contains(dialog)) {
            catch_up_channel(dialog);
            ++caught_up;
        }
    }
    if (caught_up == channels_per_run)
        connection.any_channel_gap = true;
}

void apply_waiting_updates() {
    while (const auto event = rpc_pop_event(main_connection()))
        worker_apply_update(*event);
}

void worker_update_pump() {
    close_common_gap();
    report_lost_updates();
    close_channel_gaps();
    apply_waiting_updates();
    worker_run_follow_ups();
}

/// An owed catch-up that went unanswered goes again as soon as the service has spoken since, not at the next tick.
void lift_guards_for_owed() {
    if (!state.owed.any() || !state.owed.may_try())
        return;
    MtpConnection& connection = main_connection();
    state.owed.unanswered_at.reset();
    if (state.owed.common) {
        state.gap_guard = false;
        connection.need_difference = true;
    }
    std::erase_if(state.owed.channels, [&](DialogIndex dialog) {
        DialogEntry* row = worker_dialog(dialog);
        state.failed_channels.erase(dialog);
        if (row)
            rpc_note_channel_gap(connection, *row);
        return !row;
    });
}

/// Every service call takes updates off the socket, which then raises no signal for them.
void look_for_leftovers() {
    const MtpConnection& connection = main_connection();
    if (!worker_logged_in() || !worker_connected())
        return;
    lift_guards_for_owed();
    if (!connection.events.empty() || connection.any_channel_gap || (connection.need_difference && !state.gap_guard))
        worker_pump_again();
}

void allow_retries() {
    if (!std::exchange(static_cast<Guards&>(state), {}).failed_channels.empty())
        main_connection().any_channel_gap = true;
}

void forget_dialogs() {
    state = {};
    worker_forget_follow_ups();
    worker_forget_applied_messages();
    tl_reset_decoder_state();
}

} // namespace

void worker_fetch_missed(DialogIndex dialog) {
    DialogEntry* row = worker_dialog(dialog);
    if (row && row->peer.kind == PeerKind::channel)
        state.owed.channels.insert(dialog);
    else
        state.owed.common = true;
    state.owed.unanswered_at.reset();
    lift_guards_for_owed();
    worker_pump_again();
}

void register_update_pump(WorkerRegistry& registry) {
    registry.on_updates.add(worker_update_pump);
    registry.on_catch_up.add(worker_catch_up);
    registry.on_tick_begin.add(allow_retries);
    registry.on_round_end.add(look_for_leftovers);
    registry.on_dialogs_cleared.add(forget_dialogs);
}
