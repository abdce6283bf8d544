// Blocked peers, the account's own chats, chats in common, similar bots, and websites.

#include "api/peer_lookup.h"
#include "api/web_sessions.h"
#include "worker/contacts/contacts.h"
#include "worker/dialogs/rows.h"
#include "worker/peers/records.h"
#include "worker/protocol/chat_info.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

constexpr int32_t first_blocked_page = 16;
constexpr int32_t further_blocked_page = 40;
constexpr size_t most_own_chats = 256;
constexpr size_t most_related = 100;
constexpr size_t most_web_sessions = 64;

using Rows = std::vector<std::unique_ptr<ChatListRow>>;

// The phone number comes before the username: a user with phone "49123" and username "anna" gives
// "+49123", without the phone "@anna". A user with neither, an unknown user and a peer that is no
// user give an empty text.
CVText worker_user_contact_text(PeerRef peer) {
    const TlUser* user = peer.kind == PeerKind::user ? wk_peer_find_user(peer.id) : nullptr;
    if (!user || (user->phone.empty() && user->username.empty()))
        return {};
    return txt_from_utf8(user->phone.empty() ? "@" + user->username : "+" + user->phone);
}

// Serves both the list of blocked peers and the news of a single change; they differ in the event
// code and in what detail means. A dialog that does not exist is passed over without an event.
void post_block_state(WorkerCode code, DialogIndex dialog, WorkerArg detail, bool is_blocked) {
    const DialogEntry* entry = worker_dialog(dialog);
    if (!entry)
        return;
    auto row = wk_dlg_row(dialog);
    // The caller's word decides the flag, whatever wk_dlg_row has put there.
    row->flags.set(RowFlag::blocked, is_blocked);
    worker_post_event(
        code, {.a = dialog, .b = detail, .text = worker_user_contact_text(entry->peer), .data = std::move(row)});
}

// Loads one page from the offset in a, a short one at the start and longer ones after it. With 50
// blocked peers, offset 0 asks for 16, and offset 16 asks for up to 40 and can bring the other 34.
void list_blocked(WorkerMsg& command) {
    const int32_t offset = command.a;
    const int32_t limit = offset == 0 ? first_blocked_page : further_blocked_page;
    const auto page = worker_connected() ? api_contacts_get_blocked(main_connection(), offset, limit) : API_ERR_BAD_ARG;
    for (const PeerRef& peer : page.value.rows)
        post_block_state(WEVT_PEER_LIST_ROW, wk_dlg_index_for_known_peer(peer), command.b, true);
    // The size of the page, including peers that got no row for want of a dialog. Added to the
    // offset it gives the start of the next page; a count of the rows alone could fall short and
    // fetch some peers twice.
    const std::string count = format_text("%lu", page.value.rows.size());
    worker_post_event(WEVT_PEER_LIST_DONE, {.a = page.value.total, .b = command.b, .rc = page.rc, .text = count});
}

// A count of 0 means that the number is not known, and -1 passes that on, so that no row claims to
// have 0 members.
int32_t member_count_of(const TlChat& chat) {
    return chat.participants_count > 0 ? chat.participants_count : -1;
}

// Gathers the chats that the account created, either groups or broadcast channels, from the
// connection's chats and from its peer cache. A chat in both is taken once, and the copy in
// connection.chats wins because that store is read first.
std::vector<TlChat> own_chats(bool groups) {
    std::vector<TlChat> found;
    // Looks at found while copy_if is still filling it. That is what enforces the limit and keeps
    // duplicates out, so the chats must be tested and appended one after the other.
    const auto is_wanted = [&](const TlChat& chat) {
        const auto is_same = [&](const TlChat& other) { return peer_of(other) == peer_of(chat); };
        const bool is_own = chat.is_creator && !chat.title.empty() && chat.form == ChatForm::ordinary;
        // A group that has been migrated is left out.
        return is_own && (groups ? !chat.is_broadcast && !chat.is_migrated : chat.is_broadcast)
               && found.size() < most_own_chats && std::none_of(found.begin(), found.end(), is_same);
    };
    const MtpConnection& connection = main_connection();
    std::copy_if(connection.chats.begin(), connection.chats.end(), std::back_inserter(found), is_wanted);
    const auto& cached = connection.peer_cache.chats;
    std::copy_if(cached.begin(), cached.end(), std::back_inserter(found), is_wanted);
    return found;
}

// Just a chat of kind chat can be marked as inaccessible. Of the others a broadcast channel is
// plain, and one that does not broadcast is a supergroup.
OwnChatMark mark_of(const TlChat& chat) {
    if (chat.kind == PeerKind::chat)
        return chat.is_left ? OwnChatMark::inaccessible : OwnChatMark::plain;
    return chat.is_broadcast ? OwnChatMark::plain : OwnChatMark::supergroup;
}

void list_own_chats(WorkerMsg& command) {
    // The loop runs over copies, so whatever wk_dlg_add_chat does to the connection's stores
    // cannot disturb it. In the row's event rc carries the mark and is no result code.
    for (const TlChat& chat : own_chats(command.a != 0)) {
        const DialogIndex dialog = wk_dlg_add_chat(chat);
        if (dialog == no_dialog)
            continue;
        auto row = wk_dlg_row(dialog);
        row->member_count = member_count_of(chat);
        worker_post_event(WEVT_CHAT_LIST_OWN_ROW,
                          {.a = dialog, .b = command.b, .rc = mark_of(chat), .data = std::move(row)});
    }
    worker_post_event(WEVT_CHAT_LIST_DONE, {.b = command.b});
}

Rows common_chats(const RawInputPeer& user) {
    Rows rows;
    const auto found = api_messages_get_common_chats(main_connection(), user, most_related);
    for (const TlChat& chat : found.value.rows) {
        // The test comes first so that no dialog is added for a chat without a title or one that
        // the account has left.
        const DialogIndex dialog = chat.title.empty() || chat.is_left ? no_dialog : wk_dlg_add_chat(chat);
        if (dialog == no_dialog)
            continue;
        ChatListRow& row = *rows.emplace_back(worker_new_row());
        row.id = dialog;
        row.peer_key = worker_note_peer(peer_of(chat));
        row.kind = chat.kind;
        row.id_text = worker_i64_to_dec(static_cast<int64_t>(chat.id));
        row.title = wk_text_one_line(chat.title);
        row.badge = badge_for(chat.is_verified, chat.is_scam, chat.is_fake);
        row.flags.set(RowFlag::broadcast, chat.is_broadcast);
        row.member_count = member_count_of(chat);
    }
    return rows;
}

// These rows stand for no dialog, so their id is the position in the list, 0 for the first bot. In
// common_chats it is the dialog's index.
Rows similar_bots(const RawInputPeer& bot) {
    Rows rows;
    const auto found = api_bots_get_bot_recommendations(main_connection(), bot, most_related);
    for (const TlUser& user : found.value.rows) {
        auto row = wk_chat_user_row(user);
        row->id = static_cast<int32_t>(rows.size());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Runs the given loader for the dialog's peer and posts what it returns. No closing event follows
// the rows. When there are none, also because the dialog has no usable peer, a single event with
// ListProblem::empty takes their place.
void post_related(DialogIndex dialog, Rows (*load)(const RawInputPeer&)) {
    const auto peer = request_peer(dialog);
    Rows rows = peer ? load(*peer) : Rows();
    if (rows.empty())
        worker_post_event(WEVT_LIST_ROW, {.a = dialog, .b = ListProblem::empty});
    for (auto& row : rows)
        worker_post_event(WEVT_LIST_ROW, {.a = dialog, .data = std::move(row)});
}

void wk_chat_list_chats(WorkerMsg& command) {
    post_related(command.a, common_chats);
}

void wk_chat_list_users(WorkerMsg& command) {
    post_related(command.a, similar_bots);
}

// The text holds five fields with tabs between them, and the receiver depends on their order:
// domain, browser, platform, address, region.
void post_web_session(const WebAuthorizationRecord& session) {
    const std::string details =
        format_text("%s\t%s\t%s\t%s\t%s", wk_text_one_line(session.domain), wk_text_one_line(session.browser),
                    wk_text_one_line(session.platform), wk_text_one_line(session.ip), wk_text_one_line(session.region));
    const DialogIndex bot = wk_dlg_index_for_user(session.bot_id);
    // The 64-bit hash is spread over two arguments: for 0x0000000500000007 a is 5, and the low 32
    // bits of b are 7. Here rc is a time, that of the last activity, or of the creation if no
    // activity is recorded. The row is null when the bot has no dialog.
    worker_post_event(WEVT_WEB_SESSION_ROW,
                      {.a = session.hash >> 32,
                       .b = session.hash,
                       .rc = session.date_active != 0 ? session.date_active : session.date_created,
                       .text = details,
                       .data = bot != no_dialog ? wk_dlg_row(bot) : nullptr});
}

void wk_acct_web_sessions(WorkerMsg& command) {
    const auto sessions =
        worker_connected() ? api_account_get_web_authorizations(main_connection(), most_web_sessions) : API_ERR_BAD_ARG;
    // After a failure the closing event is the only one, and its rc tells why.
    if (!sessions.ok()) {
        worker_report("getWebAuthorizations rc=%d", sessions.rc);
        return worker_post_event(WEVT_WEB_SESSIONS_DONE, {.b = command.b, .rc = sessions.rc});
    }
    for (const WebAuthorizationRecord& session : sessions.value)
        post_web_session(session);
    worker_post_event(WEVT_WEB_SESSIONS_DONE, {.a = sessions.value.size(), .b = command.b});
}

} // namespace

// Leaves row->id to the caller, since a user without a dialog has no index to put there.
std::unique_ptr<ChatListRow> wk_chat_user_row(const TlUser& user) {
    auto row = worker_new_row();
    wk_peer_fill_user_row(*row, user);
    row->username = txt_from_utf8(user.username);
    row->id_text = worker_i64_to_dec(static_cast<int64_t>(user.id));
    return row;
}

// The change is used twice: whole, as the event's detail, and its blocked bit for the row's flag.
void wk_chat_peer_row(DialogIndex dialog, Flags<BlockChange> change) {
    post_block_state(WEVT_PEER_ROW_BLOCKED, dialog, change, change.has(BlockChange::blocked));
}

void register_peer_lists(WorkerRegistry& registry) {
    registry.on_command(WCMD_PEER_LIST_BLOCKED, list_blocked);
    registry.on_command(WCMD_CHAT_LIST_OWN, list_own_chats);
    registry.on_command(WCMD_LIST_CHATS_COMMON, wk_chat_list_chats);
    registry.on_command(WCMD_LIST_USERS_SIMILAR_BOTS, wk_chat_list_users);
    registry.on_command(WCMD_WEB_SESSIONS, wk_acct_web_sessions);
}
