#include "api/polls.h"

#include "base/ascii.h"
#include "base/latin1.h"
#include "core/text_encoding.h"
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

void wk_send_poll(WorkerMsg& command) {
    const auto* poll = command.data.get<PollRequest>();
    if (!poll || !wk_send_prepare(command.a))
        return;
    ApiStatus status = send_not_attempted;
    if (const auto peer = request_peer(command.a)) {
        status = api_messages_send_media_poll(main_connection(), *peer, outgoing_poll(*poll), command.b);
        if (!worker_report_failure("sendMedia (Umfrage)", status))
            return;
    }
    worker_post_event(WEVT_POLL_FAILED, {.a = command.a, .rc = status.rc, .text = status.error});
}

/// The poll stays as the service last showed it; the GUI forgets what was chosen for it.
void poll_change_failed(const WorkerMsg& command, PollChange change, std::string_view what, const ApiStatus& status) {
    worker_report("%s fehlgeschlagen: %s", what, error_or_no_answer(status));
    worker_post_event(WEVT_POLL_CHANGE_FAILED,
                      {.a = command.a, .b = command.b, .rc = to_underlying(change), .text = status.error});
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
                           status);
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
        poll_change_failed(command, PollChange::close, "Umfrage beenden", status);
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
        poll_change_failed(command, PollChange::remove_option, "Option entfernen", status);
}

} // namespace

void register_polls(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_POLL, wk_send_poll);
    registry.on_command(WCMD_VOTE, wk_send_vote);
    registry.on_command(WCMD_CLOSE_POLL, close_poll);
    registry.on_command(WCMD_ADD_POLL_OPTION, wk_send_add_poll_option);
    registry.on_command(WCMD_REMOVE_POLL_OPTION, remove_poll_option);
}
