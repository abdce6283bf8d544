// The calls page: the group calls that are running, and the history of the account's own calls.

#include "api/config.h"
#include "api/dialogs.h"
#include "api/search.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/dialogs/rows.h"
#include "worker/peers/records.h"

namespace {

constexpr size_t chats_considered = 21; ///< From the top of the list; pinned ones always are.
constexpr int32_t first_page_size = 100;
constexpr int32_t later_page_size = 20;
constexpr uint32_t fnv_offset_basis = 0x811C9DC5;
constexpr uint32_t fnv_prime = 0x01000193;

/// Of the group calls that the GUI knows; nothing until it has asked.
thread_local std::optional<uint32_t> watched_hash;

bool has_group_call(PeerRef peer) {
    const TlChat* chat = peer.kind == PeerKind::channel ? wk_peer_find_chat(peer) : nullptr;
    return chat && chat->call_not_empty;
}

/// The pinned ones first.
std::vector<DialogIndex> dialogs_with_group_calls() {
    std::vector<DialogIndex> pinned;
    std::vector<DialogIndex> others;
    size_t listed = 0;
    for (DialogIndex dialog = 0; dialog < worker_dialog_count(); ++dialog) {
        const DialogEntry& row = *worker_dialog(dialog);
        if (row.hidden || !row.is_main_row() || row.folder_id == archive_folder)
            continue;
        if ((++listed <= chats_considered || row.is_pinned) && has_group_call(row.peer))
            (row.is_pinned ? pinned : others).push_back(dialog);
    }
    pinned.insert(pinned.end(), others.begin(), others.end());
    return pinned;
}

uint32_t wk_chat_channel_hash(std::span<const DialogIndex> dialogs) {
    uint32_t hash = fnv_offset_basis;
    for (const DialogIndex dialog : dialogs) {
        const uint64_t id = worker_dialog(dialog)->peer.id;
        for (int shift = 0; shift < 64; shift += 8)
            hash = (hash ^ static_cast<uint8_t>(id >> shift)) * fnv_prime;
    }
    return hash;
}

void post_call_row(std::unique_ptr<ChatListRow> row, Flags<CallFlag> kind, int32_t tag) {
    const CVText title{row->title};
    worker_post_event(WEVT_CALL_ROW, {.a = kind, .b = tag, .text = title, .data = std::move(row)});
}

void post_group_calls(int32_t tag) {
    const std::vector<DialogIndex> dialogs = dialogs_with_group_calls();
    watched_hash = wk_chat_channel_hash(dialogs);
    for (const DialogIndex dialog : dialogs)
        post_call_row(wk_dlg_row(dialog), CallFlag::group_call, tag);
}

void post_history(int32_t offset_id, int32_t tag) {
    const auto page = worker_connected()
                          ? api_messages_search_filter(main_connection(), RawInputPeer::nobody(),
                                                       tl_id::input_messages_filter_phone_calls, offset_id,
                                                       offset_id == 0 ? first_page_size : later_page_size)
                          : API_ERR_BAD_ARG;
    std::vector<CallRow> calls;
    for (const TlMessage& message : page.value.messages)
        wk_call_row_collect(calls, message);
    for (const CallRow& call : calls) {
        const DialogIndex dialog = wk_dlg_index_for_user(call.user_id);
        if (dialog == no_dialog)
            continue;
        auto row = wk_dlg_row(dialog);
        row->top_date = call.date;
        row->top_message_id = call.message_id;
        post_call_row(std::move(row), call.kind, tag);
    }

    if (offset_id == 0 && worker_connected())
        api_help_get_app_config(main_connection());
    const std::string counts =
        format_text("%d %d %d", calls.size(), page.value.total, api_config_conference_call_size_limit());
    worker_post_event(WEVT_CALLS_DONE, {.a = page.value.last_id, .b = tag, .rc = page.rc, .text = counts});
}

void wk_chat_calls(WorkerMsg& command) {
    if (command.a <= 0 && worker_connected())
        post_group_calls(command.b);
    if (command.a == group_calls_only)
        return worker_post_event(WEVT_CALLS_DONE, {.b = command.b, .text = "grp"});
    post_history(command.a, command.b);
}

void check_group_calls() {
    if (!watched_hash)
        return;
    const uint32_t hash = wk_chat_channel_hash(dialogs_with_group_calls());
    if (std::exchange(*watched_hash, hash) != hash)
        worker_post_event(WEVT_CHANNEL_HASH);
}

} // namespace

void register_calls(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHAT_ACTION_CALLS, wk_chat_calls);
    registry.on_after_command.add(check_group_calls);
    registry.on_logged_out.add([] { watched_hash.reset(); });
}
