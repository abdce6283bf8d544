#include "api/message_actions.h"
#include "api/reactions.h"
#include "base/latin1.h"
#include "worker/actions/actions.h"
#include "worker/protocol/reactions.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

struct Offence {
    RawInputPeer chat;
    int32_t message_id = 0;
    RawInputPeer sender;
    bool is_reaction = false;
};

ApiStatus report(const Offence& offence) {
    const auto call = offence.is_reaction ? api_messages_report_reaction : api_channels_report_spam;
    return call(main_connection(), offence.chat, offence.message_id, offence.sender);
}

ApiStatus delete_all_messages(const Offence& offence) {
    return api_channels_delete_participant_history(main_connection(), offence.chat, offence.sender);
}

ApiStatus delete_all_reactions(const Offence& offence) {
    return api_messages_delete_peer_reactions(main_connection(), offence.chat, offence.sender);
}

ApiStatus delete_reaction(const Offence& offence) {
    return api_messages_delete_reaction(main_connection(), offence.chat, offence.message_id, offence.sender);
}

struct Measure {
    PeerAction action;
    std::string_view log_name;
    ApiStatus (*take)(const Offence&);
};

/// The report comes first, while what it is about still exists.
constexpr Measure measures[] = {
    {PeerAction::report, "Melden", report},
    {PeerAction::delete_all_messages, "Nachrichten löschen"_l1, delete_all_messages},
    {PeerAction::delete_all_reactions, "Reaktionen löschen"_l1, delete_all_reactions},
    {PeerAction::delete_reaction, "Reaktion löschen"_l1, delete_reaction},
};

void wk_send_peer_action(WorkerMsg& command) {
    std::string_view cursor = command.text;
    const RawInputPeer sender = wk_peer_input_user(static_cast<uint64_t>(worker_parse_i64(cursor)));
    const auto wanted = Flags<PeerAction>::from_bits(static_cast<uint32_t>(worker_parse_i64(cursor)));
    const auto chat = request_peer(command.a);
    if (!chat || !sender.valid())
        return worker_post_event(WEVT_PEER_ACTION_DONE, {.a = command.a, .text = "PEER_ID_INVALID"});

    const Offence offence{*chat, command.b, sender, wanted.has(PeerAction::about_reaction)};
    Flags<PeerAction> done;
    ApiResult first_rc = API_OK;
    std::string first_error;
    for (const Measure& measure : measures) {
        if (!wanted.has(measure.action))
            continue;
        const ApiStatus status = measure.take(offence);
        done.set(measure.action, status.ok());
        if (status.ok())
            continue;
        worker_report("%s: %s", measure.log_name, error_or_no_answer(status));
        if (first_error.empty()) {
            first_rc = status.rc;
            first_error = error_or_unknown(status);
        }
    }
    worker_post_event(WEVT_PEER_ACTION_DONE, {.a = command.a, .b = done, .rc = first_rc, .text = first_error});
}

} // namespace

void register_moderation(WorkerRegistry& registry) {
    registry.on_command(WCMD_PEER_ACTION, wk_send_peer_action);
}
