/*
 * Turns the ways of naming a chat (row, user id, username, bare id, or its link to another chat)
 * into a row of the dialog table and tells the GUI to open it. Each path finds or adds the row,
 * brings a hidden one back by reloading and posting it, and only then posts the open event,
 * because the GUI needs the row first. Failures go out as the same event with a reason in `rc`.
 * Upgrading a basic group to a supergroup also lives here, since it swaps one row for another.
 */
#include "worker/dialogs/opening.h"

#include "api/dialogs.h"
#include "api/joining.h"
#include "api/peer_info.h"
#include "api/peer_lookup.h"
#include "api/users.h"
#include "worker/dialogs/rows.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

// Applies to the first and the last name separately.
constexpr size_t name_size = 96;
constexpr size_t longest_username = 63;

void post_failure(WorkerArg reason, std::string_view text = {}) {
    worker_post_event(WEVT_OPEN_DIALOG, {.rc = reason, .text = text});
}

// The last step of the lookups: `no_dialog` becomes the given reason, anything else is opened,
// which can still fail if the connection is gone.
void open_or_fail(DialogIndex dialog, OpenFailure reason, std::string_view text = {}) {
    if (dialog == no_dialog)
        return post_failure(reason, text);
    wk_chat_open(dialog);
}

// First and last name with a tab between them. An unknown user gives the bare tab, so the receiver
// can split the text either way.
CVText names_of(uint64_t user_id) {
    const TlUser* user = wk_peer_find_user(user_id);
    if (!user)
        return "\t";
    return wk_text_one_line(user->first_name, name_size) + '\t' + wk_text_one_line(user->last_name, name_size);
}

void wk_chat_resolve(uint64_t user_id, OpenUserMode mode) {
    // 0 asks for the own account. It can still be 0 afterwards if the connection has no user id,
    // which is then reported as unusable.
    if (user_id == 0)
        user_id = own_user_id(main_connection());
    const DialogIndex dialog = worker_connected() && user_id != 0 ? wk_dlg_index_for_user(user_id) : no_dialog;
    if (dialog == no_dialog)
        return worker_post_event(WEVT_OPEN_DIALOG, {.b = mode, .rc = OpenFailure::unusable});

    // Only opening the chat brings a hidden row back; the other modes want the index or the names
    // and leave the list as it is.
    if (mode == OpenUserMode::chat)
        wk_chat_refresh_row(dialog);
    worker_post_event(WEVT_OPEN_DIALOG,
                      {.a = dialog, .b = mode, .text = mode == OpenUserMode::names ? names_of(user_id) : ""});
}

void open_user(WorkerMsg& command) {
    // The id travels as text because it has 64 bits; `command.a` holds the mode.
    wk_chat_resolve(static_cast<uint64_t>(worker_scan_i64(command.text)), static_cast<OpenUserMode>(command.a));
}

void wk_chat_resolve_username(WorkerMsg& command) {
    const std::string_view username = cut_text(command.text, longest_username);
    const auto found = worker_connected() ? api_contacts_resolve_username(main_connection(), txt_to_utf8(username))
                                          : API_ERR_TRANSPORT;
    if (!found.ok()) {
        worker_report("resolveUsername rc=%d", found.rc);
        // Only an error from the service itself says something about the name. Any other error,
        // such as a lost connection, is reported as an unknown chat.
        return post_failure(found.rc == API_ERR_RPC ? OpenFailure::username_refused : OpenFailure::unknown_chat,
                            username);
    }

    const PeerRef peer = found.value;
    if (peer.kind != PeerKind::user)
        return open_or_fail(wk_dlg_index_for_chat(peer), OpenFailure::unknown_chat, username);
    const DialogIndex dialog = worker_dialog_index(peer);
    // A user without a visible row goes through `wk_chat_resolve`, which adds or reloads it. With
    // a visible one the event is posted directly and carries the username.
    if (dialog == no_dialog || worker_dialog(dialog)->hidden)
        return wk_chat_resolve(peer.id, OpenUserMode::chat);
    worker_post_event(WEVT_OPEN_DIALOG, {.a = dialog, .text = username});
}

void open_chat_by_id(WorkerMsg& command) {
    const auto id = static_cast<uint64_t>(worker_scan_i64(command.text));
    if (id == 0 || !worker_connected())
        return post_failure(OpenFailure::unknown_chat);
    // A bare id doesn't tell a channel from a basic group, and the two are numbered separately.
    // The channel is tried first, so it wins if both are known.
    const DialogIndex channel = wk_dlg_index_for_chat(channel_ref(id));
    open_or_fail(channel != no_dialog ? channel : wk_dlg_index_for_chat({PeerKind::chat, id}),
                 OpenFailure::unknown_chat);
}

void open_linked(WorkerMsg& command) {
    const DialogEntry* subchat = worker_dialog(command.a);
    // The row of a subchat names the peer it belongs to in `saved_peer`, and it is that peer's own
    // row that gets opened.
    open_or_fail(subchat ? wk_chat_open_linked(subchat->saved_peer) : no_dialog, OpenFailure::unusable);
}

bool is_channel(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    return row && row->peer.kind == PeerKind::channel;
}

void open_direct_messages(WorkerMsg& command) {
    // Being usable implies that the row exists, which the dereference on the next line relies on.
    const bool usable = worker_connected() && is_channel(command.a);
    const TlChat* channel = usable ? wk_peer_find_chat(worker_dialog(command.a)->peer) : nullptr;
    const DialogIndex dialog = channel ? wk_chat_dialog_for_channel(channel->linked_monoforum_id) : no_dialog;
    if (dialog == no_dialog)
        worker_report("Direktnachrichten: %s", usable ? "keine" : "kein Kanal");
    open_or_fail(dialog, OpenFailure::unusable);
}

ApiValue<DialogIndex> find_discussion_group(DialogIndex channel) {
    // Rejects anything but a channel before a request is spent on it.
    const auto peer = is_channel(channel) ? request_peer(channel) : std::nullopt;
    if (!peer)
        return API_ERR_BAD_ARG;
    const ApiValue<PeerFullInfo> info = api_peer_get_full_info(main_connection(), *peer);
    if (!info.ok())
        return info.rc;

    const TlChatFull& full = info.value.chat_full;
    // The full info brings the group along. It is added first so that the lookup by id below finds
    // it even if the account has never seen it.
    if (full.linked_chat.has_access_hash)
        wk_dlg_add_chat(full.linked_chat);
    return wk_chat_dialog_for_channel(full.linked_chat_id);
}

void open_discussion(WorkerMsg& command) {
    const ApiValue<DialogIndex> group = find_discussion_group(command.a);
    if (group.ok() && group.value != no_dialog)
        return wk_chat_open(group.value);
    worker_report("Diskussion: nicht gefunden");
    // An answer without a usable group is reported as no discussion, while a failed request passes
    // on its own error code.
    post_failure(group.ok() ? WorkerArg(OpenFailure::no_discussion) : group.rc);
}

} // namespace

void wk_chat_open(DialogIndex dialog) {
    if (!worker_connected() || !worker_dialog(dialog))
        return post_failure(OpenFailure::unusable);
    // Comes before the event: a hidden row is not in the GUI's list, and the reload posts it.
    wk_chat_refresh_row(dialog);
    worker_post_event(WEVT_OPEN_DIALOG, {.a = dialog});
}

void wk_chat_reload_row(DialogIndex dialog) {
    DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    // The result is ignored on purpose: with an old or incomplete row the chat can still be
    // opened, without a row it can't.
    api_messages_get_peer_dialogs(main_connection(), static_cast<size_t>(dialog));
    row->hidden = false;
    wk_dlg_post_row(dialog);
}

void wk_chat_refresh_row(DialogIndex dialog) {
    // Callers pass `no_dialog` without checking, and rely on `worker_dialog` finding no row for
    // it.
    if (const DialogEntry* row = worker_dialog(dialog); row && row->hidden)
        wk_chat_reload_row(dialog);
}

DialogIndex wk_chat_open_linked(PeerRef peer) {
    const DialogIndex dialog = worker_connected() ? wk_dlg_index_for_known_peer(peer) : no_dialog;
    wk_chat_refresh_row(dialog);
    return dialog;
}

DialogIndex wk_chat_dialog_for_channel(uint64_t channel_id) {
    DialogIndex dialog = worker_dialog_index(channel_ref(channel_id));
    const TlChat* channel = wk_peer_find_chat(channel_ref(channel_id));
    // Without an access hash the channel can't be addressed, so no row is made for it and the
    // result stays `no_dialog`.
    if (dialog == no_dialog && channel && channel->has_access_hash)
        dialog = wk_dlg_add_chat(*channel);
    wk_chat_refresh_row(dialog);
    return dialog;
}

// `dialog` is changed only after the service has migrated the group and the new row exists; on an
// earlier error the caller still holds the old index.
ApiValue<RawInputPeer> wk_chat_migrate(DialogIndex& dialog, AfterMigration after) {
    DialogEntry* old_row = worker_dialog(dialog);
    if (!old_row)
        return API_ERR_BAD_ARG;
    const ApiValue<TlChat> supergroup = api_messages_migrate_chat(main_connection(), old_row->peer.id);
    if (!supergroup.ok())
        return ApiStatus(supergroup);
    const DialogIndex new_dialog = wk_dlg_add_chat(supergroup.value);
    if (new_dialog == no_dialog)
        return API_ERR_UNEXPECTED;

    // Hiding the row is not enough, since a reload would show it again. The mark on the group
    // keeps it out of the list for good, see `is_listed` and `has_been_left`.
    if (TlChat* group = worker_find_dialog_chat(old_row->peer))
        group->is_migrated = true;
    old_row->hidden = true;
    // Has to be posted before `dialog` is overwritten below, as it names the old row.
    worker_post_event(WEVT_DIALOG_GONE, {.a = dialog});

    dialog = new_dialog;
    wk_chat_reload_row(dialog);
    // With `stay` the GUI gets the new row but isn't told to switch to it.
    if (after == AfterMigration::open_chat)
        worker_post_event(WEVT_OPEN_DIALOG, {.a = dialog});
    const DialogPeer input = wk_peer_input_peer(dialog);
    // Even if this fails the migration has taken place, and `dialog` already names the supergroup.
    return {input.ok() ? API_OK : API_ERR_BAD_ARG, input.peer};
}

void register_opening(WorkerRegistry& registry) {
    // Here `command.a` is a row index from the GUI; `wk_chat_open` checks that it still exists.
    registry.on_command(WCMD_OPEN_CHAT, [](WorkerMsg& command) { wk_chat_open(command.a); });
    registry.on_command(WCMD_OPEN_USER, open_user);
    registry.on_command(WCMD_RESOLVE_USERNAME, wk_chat_resolve_username);
    registry.on_command(WCMD_OPEN_CHAT_BY_ID, open_chat_by_id);
    registry.on_command(WCMD_OPEN_LINKED, open_linked);
    registry.on_command(WCMD_OPEN_DIRECT, open_direct_messages);
    registry.on_command(WCMD_OPEN_DISCUSSION, open_discussion);
}
