#include "api/dialogs.h"

#include "api/call.h"
#include "api/dialog_lists.h"
#include "api/stage.h"

namespace {

constexpr int32_t first_page_size = 20;
constexpr size_t peer_dialogs_max = 100;
/// The `updates.state` behind the users of a `messages.peerDialogs`.
constexpr size_t updates_state_size = 24;
constexpr std::string_view unknown_title = "(unbekannt)";

struct FirstPageReport {
    DialogsPosition position;
    int32_t error_code = 0;
    SkippedMessages skipped;
};

thread_local FirstPageReport first_page_report;

/// How the new rows of an answer are to be marked.
struct RowOrigin {
    std::optional<int32_t> folder_id{}; ///< In place of what the dialog says.
    bool is_page = true;                ///< Else the rows were asked for by peer, and are not in list order.
};

/// Appends the dialogs that have no row yet.
DialogsResult read_dialogs(MtpConnection& connection, TlReader& reader, RowOrigin origin, DialogsPosition& position) {
    position = {0, static_cast<int32_t>(reader.vector())};
    for (int32_t index = 0; index < position.count && reader.ok(); ++index) {
        position.index = index;
        DialogEntry row = tl_decode_dialog(reader);
        if (!reader.ok() || row.peer.kind == PeerKind::none || connection.dialogs.find(row.peer))
            continue;
        row.folder_id = origin.folder_id.value_or(row.folder_id);
        row.locally_changed = !origin.is_page;
        row.listed_top_message = row.top_message;
        connection.dialogs.append(row);
    }
    return reader.ok() ? DialogsResult::ok : DialogsResult::dialog_unreadable;
}

void note_listed_dates(MtpConnection& connection, size_t first_dialog) {
    for (size_t index = first_dialog; index < connection.dialogs.size(); ++index) {
        DialogEntry& row = connection.dialogs[index];
        const MessageSummary* summary = connection.summaries.find(row.peer);
        row.listed_date = summary && summary->id == row.top_message ? summary->date : 0;
    }
}

/// Reads the four vectors of any answer with dialogs into the tables.
DialogsResult read_dialog_answer(MtpConnection& connection, const RpcAnswer& answer, RowOrigin origin,
                                 DialogsPosition& position) {
    TlReader reader = answer.fields();
    if (answer.ctor == tl_id::messages_dialogs_slice)
        reader.i32(); // count
    const size_t first_dialog = connection.dialogs.size();
    const size_t trailing_size = answer.ctor == tl_id::messages_peer_dialogs ? updates_state_size : 0;

    DialogsResult result = read_dialogs(connection, reader, origin, position);
    if (result == DialogsResult::ok)
        result = read_top_messages(connection, reader, first_dialog, trailing_size);
    note_listed_dates(connection, first_dialog);
    TlAnswerPeers peers;
    return result == DialogsResult::ok ? read_dialog_peers(connection, reader, peers) : result;
}

/// The same for a service call, which gives the number of new rows.
ApiValue<size_t> append_dialogs(MtpConnection& connection, const RpcAnswer& answer, RowOrigin origin) {
    const size_t known = connection.dialogs.size();
    DialogsPosition position;
    const DialogsResult result = read_dialog_answer(connection, answer, origin, position);
    const bool lacks_vector = result == DialogsResult::dialog_unreadable && position.count == 0;
    return {lacks_vector ? API_ERR_UNEXPECTED : as_api_result(result), connection.dialogs.size() - known};
}

/// The row behind which the next page of a list starts.
std::optional<size_t> last_listed_row(const MtpConnection& connection, int32_t folder) {
    for (size_t index = connection.dialogs.size(); index-- > 0;) {
        const DialogEntry& row = connection.dialogs[index];
        const bool is_in_list = (row.folder_id == archive_folder) == (folder == archive_folder);
        if (is_in_list && row.is_main_row() && !row.locally_changed)
            return index;
    }
    return std::nullopt;
}

/// The offset is where the last row stood when it was loaded. A new message has since moved it to the top of the
/// service's list, and going on from there would bring only rows that we have.
TlWriter page_request(const MtpConnection& connection, int32_t folder, int32_t page_size) {
    const std::optional<size_t> last = last_listed_row(connection, folder);
    const int32_t offset_id = last ? connection.dialogs[*last].listed_top_message : 0;
    const uint32_t offset_date = last ? connection.dialogs[*last].listed_date : 0;
    const RawInputPeer offset_peer = last ? tl_input_peer_from_dialog(connection, *last) : RawInputPeer{};

    namespace bit = tl_flag::messages_get_dialogs;
    TlWriter request{tl_id::messages_get_dialogs};
    request.u32(tl_bit_if(offset_id != 0, bit::exclude_pinned) | tl_bit_if(folder != main_folder, bit::folder_id));
    if (folder != main_folder)
        request.i32(folder);
    request.u32(offset_date)
        .i32(offset_id)
        .append(input_peer(offset_peer.valid() ? offset_peer : RawInputPeer::nobody()));
    return request.i32(page_size).i64(no_hash);
}

void forget_chat_list(MtpConnection& connection) {
    connection.dialogs.clear();
    connection.summaries.clear();
    connection.chats.clear();
    connection.users.clear();
    connection.list_complete = false;
    connection.archive_complete = false;
    connection.selected_peer = {};
    connection.selected_title = unknown_title;
}

std::string_view title_of(const MtpConnection& connection, const PeerEntry& peer) {
    if (peer.kind != PeerKind::user) {
        const TlChat* chat = connection.chats.find(peer);
        return chat ? chat->title : unknown_title;
    }
    const TlUser* user = connection.users.find(peer.id);
    if (!user)
        return unknown_title;
    return user->first_name.empty() ? user->username : user->first_name;
}

void select_dialog(MtpConnection& connection, int32_t wanted_index) {
    if (connection.dialogs.empty())
        return;
    const size_t index = connection.dialogs.has_index(wanted_index) ? static_cast<size_t>(wanted_index) : 0;
    connection.selected_title = title_of(connection, connection.dialogs[index].peer);
    connection.selected_peer = tl_input_peer_from_dialog(connection, index);
}

DialogsResult load_first_page(MtpConnection& connection) {
    const RpcAnswer answer =
        stage_invoke(connection, "getDialogs", page_request(connection, main_folder, first_page_size));
    if (answer.failed())
        return stage_failure<DialogsResult>(answer);
    if (const std::optional<RpcError> error = answer.error()) {
        first_page_report.error_code = error->code;
        return DialogsResult::rpc_error;
    }
    if (answer.ctor == tl_id::messages_dialogs_not_modified)
        return DialogsResult::ok;
    if (answer.ctor != tl_id::messages_dialogs && answer.ctor != tl_id::messages_dialogs_slice)
        return DialogsResult::unexpected;
    return read_dialog_answer(connection, answer, {}, first_page_report.position);
}

RpcAnswer invoke_peer_dialogs(MtpConnection& connection, std::span<const RawInputPeer> peers) {
    TlWriter request{tl_id::messages_get_peer_dialogs};
    request.vector(peers.size());
    for (const RawInputPeer& peer : peers)
        request.append(input_dialog_peer(peer));
    return rpc_invoke(connection, request);
}

/// The folder, the worker's fields and a gap that is still to be closed survive.
void refresh_row(DialogEntry& row, TlDialog dialog) {
    dialog.folder_id = row.folder_id;
    row.channel_gap = row.channel_gap && row.channel_pts > 0;
    if (row.channel_gap)
        dialog.channel_pts = row.channel_pts;
    static_cast<TlDialog&>(row) = std::move(dialog);
    row.hidden = false;
}

} // namespace

DialogsResult stage_get_dialogs(MtpConnection& connection, int32_t selected_index) {
    mtp_log("\n=== Stage 8: messages.getDialogs ===\n");
    first_page_report = {};
    rpc_skipped_messages() = {};
    forget_chat_list(connection);

    const DialogsResult result = load_first_page(connection);
    first_page_report.skipped = rpc_skipped_messages();
    if (result == DialogsResult::ok)
        select_dialog(connection, selected_index);
    return stage_ended(8, result, "Chatliste geladen");
}

DialogsPosition api_dialogs_decode_position() {
    return first_page_report.position;
}

int32_t api_dialogs_error_code() {
    return first_page_report.error_code;
}

SkippedMessages api_dialogs_skipped_messages() {
    return first_page_report.skipped;
}

ApiValue<size_t> api_messages_get_dialogs(MtpConnection& connection, int32_t folder, int32_t page_size) {
    bool& complete = folder == main_folder ? connection.list_complete : connection.archive_complete;
    if (folder == main_folder && connection.dialogs.empty())
        complete = true;
    if (complete)
        return API_OK;

    const RpcAnswer answer = rpc_invoke(connection, page_request(connection, folder, page_size));
    if (answer.ctor == tl_id::messages_dialogs_not_modified) {
        complete = true;
        return API_OK;
    }
    const Expected expected{
        .ctor = tl_id::messages_dialogs, .or_ctor = tl_id::messages_dialogs_slice, .error_form = ErrorForm::none};
    if (const ApiStatus status = check_answer(answer, expected); !status.ok())
        return status;

    const ApiValue<size_t> added =
        append_dialogs(connection, answer, {folder == main_folder ? TlDialog::main_list : folder});
    complete = added.ok() && (answer.ctor == tl_id::messages_dialogs || added.value == 0);
    return added;
}

ApiValue<size_t> api_messages_get_peer_dialogs_folder(MtpConnection& connection,
                                                      std::span<const InputPeerEntry> peers) {
    if (peers.empty())
        return API_OK;
    std::vector<RawInputPeer> wanted;
    for (const InputPeerEntry& peer : first_of(peers, peer_dialogs_max))
        wanted.push_back(peer.is_self ? RawInputPeer::self()
                                      : RawInputPeer::of({peer.kind, peer.id}, peer.access_hash));

    const RpcAnswer answer = invoke_peer_dialogs(connection, wanted);
    if (const ApiStatus status = answer.expect(tl_id::messages_peer_dialogs); !status.ok())
        return status;
    return append_dialogs(connection, answer, {.is_page = false});
}

ApiValue<bool> api_messages_get_peer_dialogs(MtpConnection& connection, size_t dialog_index) {
    if (dialog_index >= connection.dialogs.size())
        return {API_ERR_BAD_ARG, true};
    DialogEntry& row = connection.dialogs[dialog_index];
    if (!row.is_main_row())
        return true;

    const RpcAnswer answer =
        invoke_peer_dialogs(connection, std::array{tl_input_peer_from_dialog(connection, dialog_index)});
    if (const ApiStatus status = answer.expect(tl_id::messages_peer_dialogs); !status.ok())
        return {status, true};
    TlReader reader = answer.fields();
    const std::vector<TlDialog> dialogs = tl_decode_vector(reader, tl_decode_dialog, 1);
    if (dialogs.empty() && !reader.ok())
        return {API_ERR_UNEXPECTED, true};
    if (dialogs.empty() || dialogs.front().top_message == 0)
        return false;
    // The row is found by its peer, which therefore must not change.
    if (dialogs.front().peer != row.peer)
        return {API_ERR_UNEXPECTED, true};

    refresh_row(row, dialogs.front());
    for (const TlMessage& message : tl_decode_vector(reader, tl_decode_message)) {
        if (message.id == row.top_message && message.peer == row.peer)
            store_summary(connection, message);
    }
    return true;
}
