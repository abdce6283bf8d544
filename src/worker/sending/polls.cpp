#include "api/polls.h"
#include "api/history.h"

#include "base/ascii.h"
#include "base/latin1.h"
#include "base/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/library.h"
#include "crypto/master_key.h"
#include "worker/history/emitter.h"
#include "worker/not_sent.h"
#include "worker/outbox/kept_poll.h"
#include "worker/outbox/outbox.h"
#include "worker/peers/records.h"
#include "worker/request.h"
#include "worker/sending/sending.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t longest_option = 8;

constexpr std::pair<std::string_view, PollOptionFailure> option_failures[] = {
    {"TOO_MUCH", PollOptionFailure::too_many},
    {"TOO_MANY", PollOptionFailure::too_many},
    {"DUPLICATE", PollOptionFailure::duplicate},
    {"CLOSED", PollOptionFailure::closed},
};

PollOptionFailure option_failure(std::string_view error) {
    for (const auto& [word, failure] : option_failures) {
        if (contains(error, word))
            return failure;
    }
    return PollOptionFailure::other;
}

std::vector<std::string> first_as_utf8(const auto& texts, size_t most) {
    std::vector<std::string> converted;
    for (size_t index = 0; index < std::min(texts.size(), most); ++index)
        converted.push_back(txt_to_utf8(texts[index]));
    return converted;
}

OutgoingPoll outgoing_poll(const PollRequest& poll) {
    return {.flags = poll.flags.bits(),
            .close_period = poll.close_period,
            .close_date = static_cast<int32_t>(poll.close_date),
            .question = txt_to_utf8(poll.question),
            .answers = first_as_utf8(poll.answers, PollRequest::most_answers),
            .correct_mask = poll.correct_answers,
            .solution = txt_to_utf8(poll.explanation),
            .countries = first_as_utf8(poll.countries, PollRequest::most_countries),
            .message = txt_to_utf8(poll.text)};
}

/// The poll whose last try got no answer: the service may have it. Its next try goes under the same random id.
struct UnansweredPoll {
    DialogIndex dialog = no_dialog;
    int32_t attempt = 0;
    uint64_t random_id = 0;
};

thread_local std::optional<UnansweredPoll> unanswered_poll;

/// The random id of this try: that of the try before, when it got no answer, else a fresh one (none when there is no
/// randomness to be had).
std::optional<uint64_t> random_id_for(const WorkerMsg& command) {
    if (unanswered_poll && unanswered_poll->dialog == command.a && unanswered_poll->attempt == command.rc)
        return unanswered_poll->random_id;
    return cv_random_id();
}

struct LeftOver {
    bool looked = false; ///< For the poll that a kill left on its way: once per login.
    std::optional<KeptPoll> poll;
};

thread_local LeftOver left_over;

/// Reads what a kill left, before a send of this run takes its place on disk.
void look_for_left_over() {
    if (!left_over.looked && store_key_loaded()) {
        left_over.looked = true;
        left_over.poll = wk_poll_left_over();
    }
}

/// Until the service answers, the poll is on disk too: a kill meanwhile leaves it for the next start.
void keep_while_sent(const WorkerMsg& command, const OutgoingPoll& outgoing) {
    look_for_left_over();
    const DialogEntry* row = worker_dialog(command.a);
    if (!row)
        return;
    const KeptPoll kept{.peer = row->peer,
                        .thread_id = row->thread_id,
                        .reply_to = command.b,
                        .silent = send_options().silent,
                        .schedule_date = send_options().schedule_date,
                        .poll = outgoing};
    if (!wk_poll_keep(kept))
        worker_report("warn: Umfrage nicht gesichert");
}

/// Sends the poll that a kill left on its way, under its own random id: the service has it once, whether or not the
/// send before the kill reached it. A refusal is told; the window that held it is gone.
void send_left_over_poll() {
    if (!worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    look_for_left_over();
    if (!left_over.poll)
        return;
    const KeptPoll kept = *left_over.poll;
    const DialogIndex dialog = wk_outbox_dialog_of(kept.peer, kept.thread_id);
    const auto peer = dialog != no_dialog ? request_peer(dialog) : std::nullopt;
    if (!peer)
        return; // a topic's row still to come, or no connection: the next turn tries again
    // The poll goes with its own options alone; those chosen for the next send stay as they were.
    const bool silent = std::exchange(send_options().silent, kept.silent);
    const uint32_t schedule_date = std::exchange(send_options().schedule_date, kept.schedule_date);
    const ApiStatus status = api_messages_send_media_poll(main_connection(), *peer, kept.poll, kept.reply_to);
    send_options().silent = silent;
    send_options().schedule_date = schedule_date;
    if (!status.ok() && status.error.empty())
        return; // no answer: the next turn tries again, under the same id
    left_over.poll.reset();
    wk_poll_let_go(kept.poll.random_id);
    if (!worker_report_failure("sendMedia (Umfrage nach Neustart)", status)
        || contains(status.error, "RANDOM_ID_DUPLICATE"))
        return worker_post_event(WEVT_POLL_SENT, {.a = dialog});
    worker_post_event(WEVT_POLL_FAILED, {.a = dialog, .rc = status.rc, .text = status.error});
}

void wk_send_poll(WorkerMsg& command) {
    const auto* poll = command.data.get<PollRequest>();
    if (!poll)
        return;
    if (!wk_send_prepare(command.a)) // the topic that it was to open said why not
        return worker_post_event(WEVT_POLL_FAILED, {.a = command.a, .rc = send_not_attempted});
    const std::optional<uint64_t> random_id = random_id_for(command);
    ApiStatus status = random_id ? send_not_attempted : ApiStatus{API_ERR_RANDOM};
    if (const auto peer = random_id ? request_peer(command.a) : std::nullopt) {
        OutgoingPoll outgoing = outgoing_poll(*poll);
        outgoing.random_id = *random_id;
        keep_while_sent(command, outgoing);
        status = api_messages_send_media_poll(main_connection(), *peer, outgoing, command.b);
        unanswered_poll.reset();
        // Without an answer it stays on disk, for the service may have it: the next try, or the next start, sends it
        // once more under the same id.
        if (status.rc == API_ERR_TRANSPORT)
            unanswered_poll = UnansweredPoll{command.a, command.rc, *random_id};
        if (status.ok() || !status.error.empty())
            wk_poll_let_go(*random_id);
        // A try that the service has already: the one before reached it after all.
        if (!worker_report_failure("sendMedia (Umfrage)", status) || contains(status.error, "RANDOM_ID_DUPLICATE"))
            return worker_post_event(WEVT_POLL_SENT, {.a = command.a});
    }
    worker_post_event(WEVT_POLL_FAILED, {.a = command.a, .rc = status.rc, .text = status.error});
}

constexpr size_t most_uncertain = 32;

/// A poll whose change got no answer, which the service may have made all the same.
struct UncertainPoll {
    PeerEntry peer;
    int32_t thread_id = 0;
    int32_t message_id = 0;
    /// The connection, and how many messages had come on it, when the change or the last fetch went unanswered: the
    /// poll is fetched once the service has spoken since, on this connection or the next.
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }

    void note_silence() {
        socket_serial = main_connection().socket_serial;
        frames = main_connection().session.recv_count;
    }
};

struct PollsState {
    std::vector<UncertainPoll> uncertain; ///< Oldest first; one for each message.
    bool fetching = false;
};

thread_local PollsState state;

void note_uncertain(DialogIndex dialog, int32_t message_id) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    UncertainPoll poll{row->peer, row->thread_id, message_id};
    poll.note_silence();
    std::erase_if(state.uncertain, [&](const UncertainPoll& noted) {
        return noted.peer == poll.peer && noted.thread_id == poll.thread_id && noted.message_id == message_id;
    });
    if (state.uncertain.size() >= most_uncertain)
        state.uncertain.erase(state.uncertain.begin());
    state.uncertain.push_back(poll);
}

/// Fetches each poll whose change is uncertain, once the service speaks again, and shows it as the service holds it:
/// the vote counted or not, the poll closed or open.
void learn_uncertain_polls() {
    if (state.fetching || state.uncertain.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE
        || !worker_logged_in())
        return;
    const ScopedValue fetching(state.fetching, true);
    for (size_t index = 0; index < state.uncertain.size() && worker_connected();) {
        if (state.uncertain[index].waits_for_the_service()) {
            ++index;
            continue;
        }
        const UncertainPoll poll = state.uncertain[index];
        state.uncertain.erase(state.uncertain.begin() + static_cast<ptrdiff_t>(index));
        const DialogIndex dialog = wk_outbox_dialog_of(poll.peer, poll.thread_id);
        const auto peer = request_peer(dialog);
        if (!peer) {
            if (!worker_connected())
                state.uncertain.push_back(poll); // for the next connection
            continue;
        }
        const auto found = api_messages_get_messages(main_connection(), *peer, std::array{poll.message_id});
        if (found.rc == API_ERR_TRANSPORT) {
            UncertainPoll again = poll;
            again.note_silence();
            state.uncertain.push_back(again);
            return;
        }
        if (found.ok() && !found.value.empty() && found.value.front().poll.decoded) {
            worker_report("Umfrage %ld: wie der Dienst sie hat", poll.message_id);
            emit(found.value.front(), dialog, WEVT_NEW_MSG);
        }
    }
}

/// The poll stays as the service last showed it; the GUI forgets what was chosen for it. Without an answer the change
/// may have been made: the poll is fetched once the service speaks again. One whose request never left (`asked` is
/// false when no call was made) was not made, which the event's rc says.
void poll_change_failed(const WorkerMsg& command, PollChange change, std::string_view what, const ApiStatus& status,
                        bool asked) {
    const ApiResult rc = worker_failure_rc(status, asked);
    worker_report("%s fehlgeschlagen: %s", what, error_or_no_answer(status));
    if (status.error.empty() && rc != API_ERR_NOT_SENT)
        note_uncertain(command.a, command.b);
    worker_post_event(
        WEVT_POLL_CHANGE_FAILED,
        {.a = command.a, .b = command.b, .rc = rc, .text = format_text("%d %s", to_underlying(change), status.error)});
}

void wk_send_vote(WorkerMsg& command) {
    std::vector<Bytes> options;
    for (const std::string_view digits : split(command.text, ' ')) {
        Bytes option = worker_scan_hex(digits, longest_option);
        if (!option.empty() && options.size() < PollBlock::most_answers)
            options.push_back(std::move(option));
    }
    const PollChange change = options.empty() ? PollChange::retract_vote : PollChange::vote;
    const auto peer = request_peer(command.a);
    const ApiStatus status =
        peer ? api_messages_send_vote(main_connection(), *peer, command.b, options) : worker_unusable_result();
    if (!status.ok())
        poll_change_failed(command, change,
                           change == PollChange::vote ? std::string_view("Abstimmen") : "Stimme zurückziehen"_l1,
                           status, peer.has_value());
}

void close_poll(WorkerMsg& command) {
    const auto* poll = command.data.get<PollBlock>();
    if (!poll)
        return;
    const auto peer = request_peer(command.a);
    const ApiStatus status =
        peer ? api_messages_close_poll(main_connection(), *peer, command.b, wk_text_poll_of_block(*poll))
             : worker_unusable_result();
    if (!status.ok())
        poll_change_failed(command, PollChange::close, "Umfrage beenden", status, peer.has_value());
}

void wk_send_add_poll_option(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    const std::string text = txt_to_utf8(command.text);
    if (!peer || text.empty())
        return;
    const ApiStatus status = api_messages_add_poll_option(main_connection(), *peer, command.b, text);
    if (status.ok())
        return;
    worker_post_event(WEVT_POLL_OPTION_FAILED, {.a = option_failure(status.error)});
    worker_report("Option hinzufügen fehlgeschlagen: %s"_l1, error_or_no_answer(status));
}

void remove_poll_option(WorkerMsg& command) {
    const Bytes option = worker_scan_hex(command.text, longest_option);
    const auto peer = request_peer(command.a);
    const ApiStatus status =
        peer ? api_messages_delete_poll_option(main_connection(), *peer, command.b, option) : worker_unusable_result();
    if (!status.ok())
        poll_change_failed(command, PollChange::remove_option, "Option entfernen", status, peer.has_value());
}

} // namespace

void register_polls(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_POLL, wk_send_poll);
    registry.on_command(WCMD_VOTE, wk_send_vote);
    registry.on_command(WCMD_CLOSE_POLL, close_poll);
    registry.on_command(WCMD_ADD_POLL_OPTION, wk_send_add_poll_option);
    registry.on_command(WCMD_REMOVE_POLL_OPTION, remove_poll_option);
    registry.on_after_command.add(learn_uncertain_polls);
    registry.on_logged_in.add([] {
        left_over = {};
        look_for_left_over();
    });
    registry.on_logged_out.add([] {
        left_over = {};
        wk_poll_forget_account();
    });
    registry.on_after_command.add(send_left_over_poll);
    registry.on_teardown.add([] {
        state = {};
        unanswered_poll.reset();
        left_over = {};
        wk_poll_forget();
    });
}
