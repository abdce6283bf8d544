// The account's saved messages, split by whom they came from.

#include "api/dialog_actions.h"
#include "api/history.h"
#include "api/saved_dialogs.h"
#include "base/ascii.h"
#include "mtproto/send_options.h"
#include "texts/topics.h"
#include "texts/worker.h"
#include "worker/peers/records.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/topics.h"
#include "worker/request.h"
#include "worker/session/heard_again.h"
#include "worker/text/formats.h"
#include "worker/text/previews.h"
#include "worker/topics/topics.h"

#include <algorithm>

namespace {

constexpr uint64_t hidden_author_user_id = 2'666'000;

constexpr int32_t most_rows = 200;
constexpr int most_unpinned_pages = 11;
constexpr int32_t first_page_size = 20;
constexpr int32_t page_size = 100;
constexpr size_t most_pinned = 100;

/// According to the last load.
thread_local int32_t pinned_count = 0;

/// The last load got no answer, or could not be made without a connection: it is made again once the service has
/// spoken since, a few times since it was last asked for.
struct Unanswered {
    DialogIndex dialog = no_dialog;
    AskedAgainOnceHeard follower;
};
thread_local Unanswered unanswered;

void fill_user(ChatListRow& row, PeerRef peer) {
    if (const TlUser* user = wk_peer_find_user(peer.id)) {
        wk_peer_fill_user_row(row, *user);
        row.flags.set(RowFlag::contact, user->is_contact);
    }
    const bool is_self = wk_peer_is_self(peer);
    if (is_self || peer.id == hidden_author_user_id) {
        row.flags2.set(is_self ? RowFlag2::my_notes : RowFlag2::author_hidden);
        row.title = cat_text(is_self ? Text::my_notes : Text::author_hidden);
        row.badge = Badge::none;
    }
}

std::unique_ptr<ChatListRow> wk_saved_subchat_row(const TlSavedDialog& subchat, const MessageSummary* newest,
                                                  int32_t position) {
    auto row = worker_new_row();
    row->id = saved_subchat_row_base + position;
    row->kind = subchat.peer.kind;
    row->peer_key = worker_note_peer(subchat.peer);
    row->id_text = worker_i64_to_dec(static_cast<int64_t>(subchat.peer.id));
    row->flags.set(RowFlag::pinned, subchat.pinned);
    row->flags2.set(RowFlag2::saved_subchat);
    if (row->is_user()) {
        fill_user(*row, subchat.peer);
    } else if (const TlChat* chat = wk_peer_find_chat(subchat.peer)) {
        row->title = wk_text_one_line(chat->title);
        row->badge = badge_for(chat->is_verified, chat->is_scam, chat->is_fake);
        row->flags.set(RowFlag::broadcast, chat->is_broadcast);
    }
    if (row->title.empty())
        row->title = row->is_user() ? std::string_view(cat_text(Text::deleted_account)) : "?";
    if (newest)
        wk_text_row_preview(*row, *newest, no_dialog);
    row->flags.set(RowFlag::last_outgoing, false);
    return row;
}

/// One load of the list: the pinned sub-chats, then the others page by page.
class SubchatLoad {
public:
    explicit SubchatLoad(DialogIndex dialog) : m_dialog(dialog) {}

    /// Gives the result of the load: API_ERR_TRANSPORT when it went unanswered, which leaves the rows beyond those
    /// that came as they were and their number unknown.
    ApiResult run() {
        pinned_count = 0;
        const ApiStatus status = load_pages();
        worker_report_failure("getSavedDialogs", status);
        if (status.error == "SAVED_DIALOGS_UNSUPPORTED")
            post_done(subchats_unsupported, status);
        else if (status.rc == API_ERR_TRANSPORT)
            post_done(0, status);
        else
            finish(status);
        return status.rc;
    }

    /// The list could not be asked for: the GUI goes on waiting for it.
    void post_unanswered() const { post_done(0, ApiStatus(API_ERR_TRANSPORT)); }

private:
    ApiStatus load_pages() {
        if (const ApiStatus pinned = load_page({.pinned = true}); !pinned.ok())
            return pinned;
        m_next = {.page_size = first_page_size};
        for (int pages = 0; pages < most_unpinned_pages && m_posted < most_rows; ++pages) {
            const int32_t posted_before = m_posted;
            const ApiValue<bool> complete = load_page(m_next);
            if (!complete.ok() || complete.value || m_posted == posted_before || !m_next.offset_peer.valid())
                return complete;
        }
        return API_OK;
    }

    /// Gives whether the service has no more.
    ApiValue<bool> load_page(SavedDialogsQuery query) {
        const auto page = api_messages_get_saved_dialogs(main_connection(), query, page_size);
        if (!page.ok())
            return ApiStatus(page);
        m_total = std::max(m_total, page.value.total);
        const std::vector<MessageSummary>& summaries = page.value.summaries;
        for (const TlSavedDialog& subchat : page.value.dialogs) {
            const auto newest = std::ranges::find_if(summaries, [&](const MessageSummary& summary) {
                return summary.id == subchat.top_message && wk_peer_is_self(summary.peer);
            });
            if (newest != summaries.end() && m_posted < most_rows)
                post_row(subchat, *newest);
        }
        return page.value.complete;
    }

    void post_row(const TlSavedDialog& subchat, const MessageSummary& newest) {
        const RawInputPeer input = wk_peer_input_saved(subchat.peer);
        if (input.valid())
            wk_peer_remember_saved_input(subchat.peer, input);
        pinned_count += subchat.pinned;
        m_next = {.offset_date = static_cast<int32_t>(newest.date),
                  .offset_id = newest.id,
                  .offset_peer = input,
                  .page_size = page_size};
        worker_post_event(WEVT_LIST_ROW, {.a = m_dialog, .data = wk_saved_subchat_row(subchat, &newest, m_posted++)});
    }

    void finish(const ApiStatus& status) const {
        worker_post_event(WEVT_LIST_ROW, {.a = m_dialog, .b = ListProblem::subchats_end, .rc = m_posted});
        post_done(static_cast<uint32_t>(std::max(m_total, m_posted)), status);
    }

    void post_done(uint32_t value, const ApiStatus& status) const {
        worker_post_event(WEVT_LIST_DONE, {.a = m_dialog, .b = subchat_list_mark | value, .rc = status.rc});
    }

    DialogIndex m_dialog;
    SavedDialogsQuery m_next;
    int32_t m_posted = 0;
    int32_t m_total = 0;
};

/// Without a connection, or an answer, the GUI hears that the list waits, and it is loaded once the service speaks.
void load_subchats(DialogIndex dialog) {
    if (!worker_dialog(dialog))
        return;
    SubchatLoad load(dialog);
    bool silent = !worker_connected() || !wk_peer_self_user();
    if (silent)
        load.post_unanswered();
    else
        silent = load.run() == API_ERR_TRANSPORT;
    unanswered.dialog = silent ? dialog : no_dialog;
    unanswered.follower.note(silent);
}

void wk_forum_get_saved_dialogs(DialogIndex dialog) {
    unanswered.follower.restart();
    load_subchats(dialog);
}

void load_what_went_unanswered() {
    if (unanswered.dialog == no_dialog || !unanswered.follower.take_try())
        return;
    worker_report("getSavedDialogs: erneut, der Dienst spricht wieder");
    load_subchats(unanswered.dialog);
}

/// The sub-chat that a command's text names by kind and id, if the command can be performed.
std::optional<PeerRef> named_subchat(const WorkerMsg& command) {
    std::string_view cursor = command.text;
    const auto kind = static_cast<PeerKind>(worker_parse_i64(cursor));
    const auto id = static_cast<uint64_t>(worker_parse_i64(cursor));
    if (!worker_connected() || !worker_dialog(command.a) || kind == PeerKind::none || id == 0)
        return std::nullopt;
    return PeerRef{kind, id};
}

DialogIndex subchat_sub_row(DialogIndex own_chat, PeerRef peer) {
    const DialogEntry& parent = *worker_dialog(own_chat);
    DialogIndex sub_row = worker_dialog_index_saved(peer);
    if (sub_row == no_dialog)
        sub_row = wk_dlg_append(parent.peer, saved_subchat_thread);
    DialogEntry& entry = *worker_dialog(sub_row);
    entry.saved_peer = peer;
    entry.parent_index = own_chat;
    entry.mute_until = parent.mute_until;
    entry.read_inbox_max_id = parent.read_inbox_max_id;
    entry.read_outbox_max_id = all_messages_read;
    return sub_row;
}

/// Asks for the newest message only, which also tells how many there are.
bool count_messages(DialogIndex sub_row) {
    const auto peer = request_peer(sub_row);
    const bool loaded = peer && stage_get_history(main_connection(), *peer, 0, 0, 1) == HistoryResult::ok;
    api_set_reply_to(0);
    DialogEntry& entry = *worker_dialog(sub_row);
    entry.thread_value = loaded ? history_total_count() : -1;
    if (loaded && !main_connection().history.empty())
        entry.top_message = std::max(entry.top_message, main_connection().history.front().id);
    return peer.has_value();
}

/// The chat that the messages were saved from, if the list shows it.
DialogIndex source_dialog(const ChatListRow& row, const DialogEntry& entry) {
    if (row.has(RowFlag2::my_notes))
        return entry.parent_index;
    const DialogIndex source = worker_dialog_index(entry.saved_peer);
    if (row.has(RowFlag2::author_hidden) || source == no_dialog || worker_dialog(source)->hidden)
        return no_dialog;
    return source;
}

void open_subchat(WorkerMsg& command) {
    const std::optional<PeerRef> peer = named_subchat(command);
    const DialogIndex sub_row = peer ? subchat_sub_row(command.a, *peer) : no_dialog;
    if (!peer || !count_messages(sub_row))
        return worker_post_event(WEVT_SAVED_HISTORY, {.a = command.a, .rc = 1});

    const DialogEntry& entry = *worker_dialog(sub_row);
    auto row = wk_saved_subchat_row({.peer = *peer}, nullptr, 0);
    row->id = sub_row;
    row->kind = entry.peer.kind;
    row->peer_key = worker_note_peer(entry.peer);
    row->id_text = worker_i64_to_dec(static_cast<int64_t>(entry.peer.id));
    row->flags.set(RowFlag::contact, false);
    row->flags.set(RowFlag::thread_view);
    row->member_count = entry.thread_value;
    row->read_outbox_max_id = all_messages_read;
    row->parent_dialog = command.a;
    row->subchat_peer_key = worker_note_peer(*peer);
    row->subchat_dialog = source_dialog(*row, entry);
    const auto title = row->title;
    worker_post_event(WEVT_SAVED_HISTORY, {.a = sub_row, .text = title, .data = std::move(row)});
}

void tell_failure(const WorkerMsg& command, SubchatChange change, const ApiStatus& status) {
    worker_post_event(WEVT_SUBCHAT_CHANGE_FAILED,
                      {.a = command.a, .b = to_underlying(change), .rc = status.rc, .text = status.error});
}

/// The list shows the pin once the service has it, as it is loaded again; a failure is told.
void pin_subchat(WorkerMsg& command) {
    const SubchatChange change = command.b != 0 ? SubchatChange::pin : SubchatChange::unpin;
    const std::optional<PeerRef> peer = named_subchat(command);
    const RawInputPeer input = peer ? wk_peer_input_saved(*peer) : RawInputPeer();
    if (!input.valid())
        return tell_failure(command, change, worker_unusable_result());
    const ApiStatus status = api_messages_toggle_saved_dialog_pin(main_connection(), input, command.b != 0);
    if (status.ok())
        return wk_forum_get_saved_dialogs(command.a);
    worker_report("Unterchat anheften fehlgeschlagen: %s", error_or_no_answer(status));
    if (contains(status.error, "PINNED_DIALOGS_TOO_MUCH") || contains(status.error, "PINNED_TOO_MUCH"))
        return worker_post_event(WEVT_PIN_LIMIT, {.a = pinned_count});
    tell_failure(command, change, status);
}

void reorder_subchats(WorkerMsg& command) {
    const PeerKeyList* order = command.data.get<PeerKeyList>();
    if (!order || !worker_connected())
        return;
    const std::span<const SavedInputPeer> known = wk_peer_saved_inputs();
    std::vector<RawInputPeer> peers;
    for (const PeerKey key : order->keys) {
        const auto match =
            std::ranges::find(known, key, [](const SavedInputPeer& saved) { return worker_note_peer(saved.peer); });
        if (match != known.end() && peers.size() < most_pinned)
            peers.push_back(match->input);
    }
    if (peers.empty())
        return;
    const ApiStatus status = api_messages_reorder_pinned_dialogs(main_connection(), saved_dialogs_folder, peers);
    if (!worker_report_failure("Unterchats umsortieren", status))
        return;
    // The list shows the order as it was dragged: the one that the service holds takes its place.
    tell_failure(command, SubchatChange::reorder, status);
    wk_forum_get_saved_dialogs(command.a);
}

} // namespace

void register_saved_subchats(WorkerRegistry& registry) {
    registry.on_command(WCMD_SAVED_DIALOGS, [](WorkerMsg& command) { wk_forum_get_saved_dialogs(command.a); });
    registry.on_command(WCMD_SAVED_HISTORY, open_subchat);
    registry.on_command(WCMD_PIN_SUBCHAT, pin_subchat);
    registry.on_command(WCMD_REORDER_SUBCHATS, reorder_subchats);
    registry.on_saved_chat_shown.add(wk_forum_get_saved_dialogs);
    registry.on_after_command.add(load_what_went_unanswered);
    registry.on_dialogs_cleared.add([] { unanswered = {}; });
}
