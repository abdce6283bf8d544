#include "api/reactions.h"

#include "api/members.h"
#include "base/ascii.h"
#include "worker/actions/actions.h"
#include "worker/not_sent.h"
#include "worker/peers/records.h"
#include "worker/request.h"
#include "worker/text/formats.h"
#include "worker/text/markup.h"

#include <algorithm>

namespace {

constexpr int32_t first_page_size = 20;

constexpr std::pair<std::string_view, ReadDatesState> read_date_refusals[] = {
    {"YOUR_PRIVACY_RESTRICTED", ReadDatesState::own_privacy},
    {"USER_PRIVACY_RESTRICTED", ReadDatesState::their_privacy},
    {"MESSAGE_TOO_OLD", ReadDatesState::too_old},
};

void send_reaction(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    const ApiStatus status =
        peer ? api_messages_send_reaction(main_connection(), *peer, command.b, worker_strip_vs16(command.text))
             : ApiStatus(worker_unusable_result());
    if (status.ok())
        return;
    worker_report("Reaktion fehlgeschlagen: %s", error_or_no_answer(status));
    worker_post_event(
        WEVT_REACTION_FAILED,
        {.a = command.a, .b = command.b, .rc = worker_failure_rc(status, peer.has_value()), .text = status.error});
}

struct ReactionQuery {
    int32_t message_id = 0;
    std::string_view emoji;
    std::string_view offset;
    int32_t limit = 0;
};

std::optional<ReactionsPage> load_reactions(const RawInputPeer& peer, const ReactionQuery& query) {
    auto page = api_messages_get_message_reactions_list(main_connection(), peer, query.message_id,
                                                        worker_strip_vs16(query.emoji), query.offset, query.limit);
    if (!page.ok()) {
        worker_report("getMessageReactionsList: %s", error_or_no_answer(page));
        return std::nullopt;
    }
    page.value.rows.resize(std::min(page.value.rows.size(), static_cast<size_t>(query.limit)));
    return std::move(page.value);
}

void wk_send_reactions_list(WorkerMsg& command) {
    ReactionList list;
    const auto [filter, offset] = split_once(command.text, '\t');
    if (!list.filter.append(filter))
        list.filter.clear();
    list.offset = offset;

    const int32_t limit = offset.empty() ? first_page_size : ReactionList::most_rows;
    const auto peer = request_peer(command.a);
    if (const auto page = peer ? load_reactions(*peer, {command.b, list.filter, list.offset, limit}) : std::nullopt) {
        list.total = page->total;
        list.next_offset = page->next_offset;
        for (const TlPeerReaction& reaction : page->rows)
            list.rows.push_back({wk_text_read_date_row(reaction.peer), txt_from_utf8(reaction.text),
                                 static_cast<UnixTime>(reaction.date)});
    }
    worker_post_event(WEVT_REACTIONS_LIST, {.a = command.a, .b = command.b, .data = attach(std::move(list))});
}

ReadDateRow& add_row(ReadDateList& list, PeerRef peer, int32_t date) {
    ReadDateRow& row = list.rows.emplace_back();
    static_cast<ListedPeer&>(row) = wk_text_read_date_row(peer);
    row.date = static_cast<UnixTime>(date);
    return row;
}

ReadDatesState load_private_read_date(ReadDateList& list, const RawInputPeer& peer, int32_t message_id) {
    const ApiValue<int32_t> date = api_messages_get_outbox_read_date(main_connection(), peer, message_id);
    if (date.ok()) {
        add_row(list, peer.peer(), date.value);
        list.read_count = 1;
        return ReadDatesState::loaded;
    }
    for (const auto& [error, state] : read_date_refusals) {
        if (contains(date.error, error))
            return state;
    }
    if (date.rc != API_ERR_RPC)
        worker_report("getOutboxReadDate Fehler rc=%d", date.rc);
    return ReadDatesState::not_loaded;
}

bool add_reactions(ReadDateList& list, const RawInputPeer& peer, int32_t message_id, std::string_view emoji) {
    const auto page = load_reactions(peer, {message_id, emoji, {}, ReadDateList::most_rows});
    if (!page)
        return false;
    list.reactions_total = page->total;
    for (const TlPeerReaction& reaction : page->rows) {
        ReadDateRow& row = add_row(list, reaction.peer, reaction.date);
        row.has_reaction = true;
        row.reaction = txt_from_utf8(reaction.text);
    }
    return true;
}

void mark_read(ReadDateList& list, const ReadReceipt& receipt) {
    const std::string id_text = worker_i64_to_dec(receipt.user_id);
    const auto reacted =
        std::ranges::find_if(list.rows, [&](const ReadDateRow& row) { return row.id_text == id_text; });
    if (reacted == list.rows.end() && list.rows.size() == ReadDateList::most_rows)
        return;
    ReadDateRow& row = reacted != list.rows.end() ? *reacted : add_row(list, user_ref(receipt.user_id), receipt.date);
    row.has_read = true;
    row.read_date = static_cast<UnixTime>(receipt.date);
}

bool add_readers(ReadDateList& list, const RawInputPeer& peer, int32_t message_id) {
    MtpConnection& connection = main_connection();
    const auto receipts =
        api_messages_get_message_read_participants(connection, peer, message_id, MtpConnection::members_max);
    if (!receipts.ok()) {
        worker_report("getMessageReadParticipants: %s", error_or_no_answer(receipts));
        return false;
    }
    // The answer has only their ids.
    if (!std::ranges::all_of(receipts.value, wk_peer_find_user, &ReadReceipt::user_id))
        api_peer_get_members(connection, peer);
    for (const ReadReceipt& receipt : receipts.value)
        mark_read(list, receipt);
    list.read_count = static_cast<int32_t>(receipts.value.size());
    return true;
}

ReadDatesState load_read_dates(ReadDateList& list, const RawInputPeer& peer, int32_t message_id,
                               std::string_view text) {
    const auto query = Flags<ReadDatesQuery>::from_bits(text.empty() ? 0 : text.front());
    const bool is_filtered = query.has(ReadDatesQuery::filtered);
    if (peer.is_user() && !is_filtered)
        return load_private_read_date(list, peer, message_id);
    if (query.has(ReadDatesQuery::reactions)
        && !add_reactions(list, peer, message_id, is_filtered ? text.substr(1) : ""))
        return ReadDatesState::not_loaded;
    if (query.has(ReadDatesQuery::readers) && !add_readers(list, peer, message_id))
        return ReadDatesState::not_loaded;
    return ReadDatesState::loaded;
}

void wk_send_read_dates(WorkerMsg& command) {
    ReadDateList list;
    if (const auto peer = request_peer(command.a))
        list.state = load_read_dates(list, *peer, command.b, command.text);
    worker_post_event(WEVT_READ_DATES, {.a = command.a, .b = command.b, .data = attach(std::move(list))});
}

} // namespace

void register_reactions(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_REACTION, send_reaction);
    registry.on_command(WCMD_REACTIONS_DETAIL, wk_send_reactions_list);
    registry.on_command(WCMD_REACTIONS_LIST, wk_send_read_dates);
}
