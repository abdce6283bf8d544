/*
 * Builds the rows of the chat list from the dialog table and the records of users and chats, posts
 * them, and decides when a row disappears. A row is filled in layers: the dialog's own state, the
 * draft, then the user or chat, and last the preview of the top message. Later layers overwrite
 * earlier ones, as a forum does with the unread count, and some read what was filled before, as
 * the right to change the info does, so their order matters. Refreshing asks the service about one
 * dialog and then posts its row or reports it gone.
 */
#include "worker/dialogs/rows.h"

#include "api/dialogs.h"
#include "api/sending.h"
#include "texts/worker.h"
#include "tl/decoder_state.h"
#include "worker/outbox/drafts.h"
#include "worker/peers/forum_tables.h"
#include "worker/peers/records.h"
#include "worker/request.h"
#include "worker/text/formats.h"
#include "worker/text/previews.h"

#include <algorithm>

namespace {

// Pairs a field of the chat with the row flag that mirrors it. These hold whether or not the
// account is in the chat.
constexpr std::pair<bool TlChat::*, RowFlag> chat_flags[] = {
    {&TlChat::is_broadcast, RowFlag::broadcast},
    {&TlChat::can_delete, RowFlag::can_delete_others},
    {&TlChat::can_pin, RowFlag::can_pin},
    {&TlChat::can_post, RowFlag::can_post},
};

/// These count only while the account is in the chat.
constexpr std::pair<bool TlChat::*, RowFlag> member_flags[] = {
    {&TlChat::can_invite, RowFlag::can_invite},
    {&TlChat::can_add_admins, RowFlag::can_add_admins},
    {&TlChat::can_ban, RowFlag::can_ban},
    {&TlChat::is_creator, RowFlag::creator},
};

// The same for the second set of flags, which needs a table of its own because its type differs.
constexpr std::pair<bool TlChat::*, RowFlag2> chat_flags2[] = {
    {&TlChat::join_request, RowFlag2::join_request}, {&TlChat::join_to_send, RowFlag2::join_to_send},
    {&TlChat::signatures, RowFlag2::signatures},     {&TlChat::signature_profiles, RowFlag2::signature_profiles},
    {&TlChat::has_link, RowFlag2::has_linked_chat},  {&TlChat::has_geo, RowFlag2::has_location},
    {&TlChat::is_gigagroup, RowFlag2::gigagroup},
};

// Sets or clears each flag named in the table and leaves the others as they are. The table's flags
// must be of the type that `flags` holds.
void copy_flags(auto& flags, const TlChat& chat, const auto& table) {
    for (const auto& [member, flag] : table)
        flags.set(flag, chat.*member);
}

// Provisional in part: `fill_user` replaces the read position for the own chat, and `fill_forum`
// the unread count.
void fill_dialog_state(ChatListRow& row, const DialogEntry& entry) {
    row.unread_count = entry.unread_count;
    row.unread_mentions = entry.unread_mentions_count;
    row.read_outbox_max_id = entry.read_outbox_max_id;
    row.mute_until = static_cast<UnixTime>(entry.mute_until);
    row.ttl = entry.ttl_period;
    row.flags.set(RowFlag::pinned, entry.is_pinned);
    row.flags.set(RowFlag::archived, entry.folder_id == archive_folder);
    row.flags.set(RowFlag::marked_unread, entry.unread_mark);
}

/// A draft that the service does not have yet, as one kept through a kill while it stalled, is newer than the one in
/// the service's chat list: the row shows it until the service has it or a send ends it.
void fill_draft(ChatListRow& row, DialogIndex dialog, const DialogEntry& entry) {
    const std::optional<RowDraft> kept = wk_draft_for_row(dialog);
    // A kept draft wins even when its text is empty: the row then shows no draft, although the
    // service's list may still have the old one.
    const std::string_view text = kept ? std::string_view(kept->text) : std::string_view(entry.draft_text);
    if (text.empty())
        return;
    row.draft = txt_from_utf8(text, {TextFlag::multi_line, TextFlag::keep_formatting});
    row.draft_date = kept ? kept->date : static_cast<UnixTime>(entry.draft_date);
}

// True if a message to this user needs no payment and, where the user demands Premium of
// strangers, the own account has it. The own account, deleted users and the two service accounts
// never qualify.
bool is_free_to_write_to(const TlUser& user) {
    const bool is_service = user.id == notifications_user_id || user.id == verification_codes_user_id;
    if (user.is_self || user.is_deleted || user.send_paid_messages_stars != 0 || is_service)
        return false;
    // The own record is looked up only if it matters. While it is unknown, Premium counts as
    // missing.
    const TlUser* self = user.contact_require_premium ? wk_peer_self_user() : nullptr;
    return !user.contact_require_premium || (self && self->is_premium);
}

void fill_user(ChatListRow& row, const DialogEntry& entry, const TlUser& user) {
    row.short_name = wk_text_short_peer_name(entry.peer);
    wk_peer_fill_user_row(row, user);
    row.username = txt_from_utf8(user.username);
    row.flags.set(RowFlag::contact, user.is_contact);
    // In private chats polls can go only to bots and to the own saved messages.
    row.flags.set(RowFlag::can_send_polls, user.is_self || user.is_bot);
    row.flags2.set(RowFlag2::can_change_info, entry.is_main_row() && is_free_to_write_to(user));
    // Stays at the end, because it replaces values set earlier: nobody else reads the saved
    // messages, so all of them count as read, and the title is a fixed text instead of the own
    // name.
    if (user.is_self) {
        row.read_outbox_max_id = all_messages_read;
        row.flags.set(RowFlag::saved_messages);
        row.title = cat_text(Text::saved_messages);
    }
}

void fill_rights(ChatListRow& row, const TlChat& chat) {
    row.admin_rights = Flags<AdminRight>::from_bits(chat.admin_rights);
    row.default_banned_rights = Flags<BannedRight>::from_bits(chat.default_banned_rights);
    row.own_banned_rights = Flags<BannedRight>::from_bits(chat.banned_rights);
    // Only channels and supergroups are flagged as left; a basic group that was left merely lacks
    // the member flags.
    row.flags.set(RowFlag::left, chat.is_left && chat.kind == PeerKind::channel);
    // From here on everything counts for members only, and the flags not set keep the defaults of
    // a new row.
    if (chat.is_left)
        return;
    copy_flags(row.flags, chat, member_flags);
    row.flags.set(RowFlag::admin, chat.is_creator || chat.is_admin);
    row.flags.set(RowFlag::can_send_polls, chat.can_send_polls && !chat.is_monoforum);
}

/// For a row that has its rights.
bool may_change_info(const ChatListRow& row, const TlChat& chat) {
    if (chat.is_left || chat.is_monoforum)
        return false;
    // The creator and admins with this right may do so regardless of any ban below.
    if (chat.is_creator || row.admin_rights.has(AdminRight::change_info))
        return true;
    // In a broadcast channel only admins may, and elsewhere a default ban stops all other members.
    if (chat.is_broadcast || row.default_banned_rights.has(BannedRight::change_info))
        return false;
    // What remains are ordinary members. In a basic group they may; in a supergroup only if it has
    // no public username and they are not banned from it themselves.
    return chat.kind == PeerKind::chat
           || (chat.username.empty() && !row.own_banned_rights.has(BannedRight::change_info));
}

void fill_forum(ChatListRow& row, const DialogEntry& entry, const TlChat& chat) {
    row.flags2.set(RowFlag2::forum);
    row.flags2.set(RowFlag2::forum_as_messages, entry.view_forum_as_messages);
    row.flags2.set(RowFlag2::forum_tabs, chat.forum_tabs);
    row.flags2.set(RowFlag2::can_manage_topics, !chat.is_left && row.admin_rights.has(AdminRight::manage_topics));
    // A row for a part of a chat gets the forum's flags, but the previews and the count of topics
    // belong to the main row alone.
    if (!entry.is_main_row())
        return;

    wk_forum_claim_preview_slot(row.id);
    if (const std::optional<TopicPreviews> previews = wk_text_topic_previews(row.id)) {
        row.topic_previews = previews->text;
        // Counts topics instead of messages: 50 unread messages spread over 3 topics show as 3.
        row.unread_count = previews->unread_topics;
    }
}

void fill_direct_messages(ChatListRow& row, const TlChat& chat) {
    // A monoforum and its channel each hold the other's id in `linked_monoforum_id`, so here the
    // field leads back to the channel. If that is unknown, the row keeps its own title and isn't
    // marked.
    const TlChat* channel = worker_find_dialog_chat(channel_ref(chat.linked_monoforum_id));
    if (!channel)
        return;
    row.title = wk_text_one_line(channel->title);
    row.flags.set(RowFlag::direct_messages);
    row.parent_dialog = worker_dialog_index(peer_of(*channel));
    row.message_price = static_cast<uint32_t>(chat.send_paid_messages_stars);
}

void fill_chat(ChatListRow& row, const DialogEntry& entry, const TlChat& chat) {
    row.title = wk_text_one_line(chat.title);
    row.short_name = row.title;
    row.username = txt_from_utf8(chat.username);
    row.badge = badge_for(chat.is_verified, chat.is_scam, chat.is_fake);
    row.autotranslation = chat.autotranslation;
    // Clamped before the cast, which would otherwise wrap: 70000 becomes 65535 rather than 4464,
    // and -1 becomes 0.
    row.level = static_cast<uint16_t>(std::clamp<int32_t>(chat.level, 0, UINT16_MAX));
    row.no_forwards = chat.noforwards;

    copy_flags(row.flags, chat, chat_flags);
    copy_flags(row.flags2, chat, chat_flags2);
    // Has to precede `may_change_info` and `fill_forum`, which read the admin and ban rights from
    // the row.
    fill_rights(row, chat);
    row.flags.set(RowFlag::has_direct_messages, chat.is_broadcast && chat.linked_monoforum_id != 0);
    row.flags2.set(RowFlag2::in_community, chat.extra_id != 0);
    row.flags2.set(RowFlag2::can_change_info, entry.is_main_row() && may_change_info(row, chat));

    if (chat.is_forum && !chat.is_broadcast)
        fill_forum(row, entry, chat);
    // Comes last because it replaces the title with that of the channel.
    if (chat.is_monoforum)
        fill_direct_messages(row, chat);
}

void post_row(WorkerCode code, DialogIndex dialog) {
    auto row = wk_dlg_row(dialog);
    // Taken before the row is moved into the event. The initialisers run in the order written, so
    // `kind` is also read before the move.
    const auto title = row->title;
    worker_post_event(code, {.a = dialog, .b = row->kind, .text = title, .data = std::move(row)});
}

// A group that became a supergroup is left out even if its row isn't hidden, or the same chat
// would be listed twice.
bool is_listed(const DialogEntry& entry) {
    const TlChat* group = entry.peer.kind == PeerKind::chat ? worker_find_dialog_chat(entry.peer) : nullptr;
    return !entry.hidden && !(group && group->is_migrated);
}

/// Goes by what the last updates have said of the chat.
bool has_been_left(PeerRef peer) {
    const TlChat* chat = worker_find_dialog_chat(peer);
    if (!chat)
        return false;
    // Basic groups and channels are numbered separately, so an equal id is only a match if the
    // kind is equal too.
    if (const TlChat* recent = tl_find_chat(peer.id); recent && recent->kind == peer.kind)
        rpc_put_chat(main_connection(), *recent);
    return chat->is_left || chat->is_migrated;
}

void hide_row(DialogIndex dialog) {
    // The event goes out only when the row was visible until now, so repeated calls don't report
    // it again. The dialog must exist.
    if (!std::exchange(worker_dialog(dialog)->hidden, true))
        worker_post_event(WEVT_DIALOG_GONE, {.a = dialog});
}

} // namespace

// Doesn't post anything. Without a top message the row has no preview.
std::unique_ptr<ChatListRow> wk_dlg_build_row(DialogIndex dialog, const MessageSummary* top_message) {
    VERIFY(worker_dialog(dialog), "Only a dialog of the table has a row");
    const DialogEntry& entry = *worker_dialog(dialog);
    auto row = worker_new_row();
    row->id = dialog;
    row->kind = entry.peer.kind;
    row->peer_key = worker_note_peer(entry.peer);
    row->id_text = worker_i64_to_dec(static_cast<int64_t>(entry.peer.id));
    fill_dialog_state(*row, entry);
    fill_draft(*row, dialog, entry);

    if (const TlUser* user = row->is_user() ? wk_peer_find_user(entry.peer.id) : nullptr)
        fill_user(*row, entry, *user);
    else if (const TlChat* chat = worker_find_dialog_chat(entry.peer))
        fill_chat(*row, entry, *chat);
    // A user without a name or record is shown as a deleted account, a chat without one as a
    // question mark, so no row is posted without a title.
    if (row->title.empty())
        row->title = row->is_user() ? std::string_view(cat_text(Text::deleted_account)) : "?";

    if (top_message)
        wk_text_row_preview(*row, *top_message, dialog);
    return row;
}

std::unique_ptr<ChatListRow> wk_dlg_row(DialogIndex dialog) {
    const DialogEntry* entry = worker_dialog(dialog);
    const MessageSummary* summary = entry ? main_connection().summaries.find(entry->peer) : nullptr;
    // A summary counts only while it describes the current top message. If it is for message 41
    // and the dialog is at 42, the row goes without a preview rather than with an outdated one.
    return wk_dlg_build_row(dialog, summary && summary->id == entry->top_message ? summary : nullptr);
}

void wk_dlg_post_row(DialogIndex dialog) {
    if (worker_dialog(dialog))
        post_row(WEVT_DIALOG_ROW, dialog);
}

bool wk_dlg_draft_is_cut(std::string_view draft_text) {
    constexpr size_t cut_draft_size = 120;
    // A text that fills the limit exactly may or may not have been cut, and counts as cut: 119
    // bytes are taken as whole, 120 are not.
    return draft_text.size() >= cut_draft_size;
}

// Posts the listed rows from `first` to the end of the table, which after a load are the new ones.
void wk_dlg_post_rows(DialogIndex first) {
    bool has_cut_draft = false;
    for (DialogIndex dialog = first; dialog < worker_dialog_count(); ++dialog) {
        const DialogEntry& entry = *worker_dialog(dialog);
        if (!is_listed(entry))
            continue;
        has_cut_draft = has_cut_draft || wk_dlg_draft_is_cut(entry.draft_text);
        post_row(WEVT_CHAT_LIST_ROW, dialog);
    }
    // One request brings all drafts, so it is made once after the loop and only if some text was
    // cut. The rows are out by then and don't wait for it.
    if (has_cut_draft && !api_messages_get_all_drafts(main_connection()).ok())
        worker_report("warn: getAllDrafts fehlgeschlagen");
}

void wk_dlg_refresh(DialogIndex dialog) {
    DialogEntry* entry = worker_dialog(dialog);
    if (!entry || !worker_connected())
        return;
    // Checked first because what is already known settles it without a request.
    if (has_been_left(entry->peer))
        return hide_row(dialog);

    const ApiValue<bool> found = api_messages_get_peer_dialogs(main_connection(), static_cast<size_t>(dialog));
    // A flood wait is also an RPC error but says nothing about the chat, so the row must not
    // vanish for it. The same goes for a transport error: the row stays as it is and isn't posted.
    const bool refused = found.rc == API_ERR_RPC && !found.error.starts_with("FLOOD_WAIT_");
    // A successful answer of false means that the service has no such dialog, which hides the row
    // just as a refusal does.
    if (refused || (found.ok() && !found.value))
        return hide_row(dialog);
    if (found.ok()) {
        entry->hidden = false;
        wk_dlg_post_row(dialog);
    }
}

// The chat is put into the dialog table so that the GUI can open the result by its index, but no
// row is posted for it here.
ChatPickEntry wk_dlg_search_row(const TlChat& chat) {
    return {.dialog = wk_dlg_add_chat(chat),
            .peer_key = worker_note_peer(peer_of(chat)),
            .id_text = worker_i64_to_dec(static_cast<int64_t>(chat.id)),
            .title = wk_text_one_line(chat.title),
            .username = txt_from_utf8(chat.username),
            .basic_group = chat.kind == PeerKind::chat,
            .broadcast = chat.is_broadcast};
}
