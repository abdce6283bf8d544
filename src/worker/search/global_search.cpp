// The search field of the chat list: people and chats by name, then the messages of all chats.

#include "api/peer_lookup.h"
#include "api/saved_dialogs.h"
#include "api/search.h"
#include "worker/dialogs/rows.h"
#include "worker/request.h"
#include "worker/search/search.h"
#include "worker/text/summaries.h"

namespace {

constexpr int32_t peer_search_limit = 5;
/// For one page, as long as the answers bring nothing to show.
constexpr int most_message_calls = 3;

struct GlobalSearch {
    std::string query;
    SearchCursor cursor;
};
// The cursor belongs to this query; a next page goes on from it only when the command repeats the
// same text.
thread_local GlobalSearch state;

bool is_in_chat_list(PeerRef peer) {
    const DialogEntry* entry = worker_dialog(worker_dialog_index(peer));
    return entry && !entry->hidden;
}

/// Nothing for an unknown peer; empty for one without a username.
std::optional<std::string> username_of(PeerRef peer) {
    if (peer.kind == PeerKind::user) {
        const TlUser* user = wk_peer_find_user(peer.id);
        return user ? std::optional(user->username) : std::nullopt;
    }
    const TlChat* chat = wk_peer_find_chat(peer);
    return chat ? std::optional(chat->username) : std::nullopt;
}

void add_peer(ChatRowList& list, PeerRef peer, RowFlag2 origin) {
    const std::optional<std::string> username = username_of(peer);
    // A global result that the chat list already shows is dropped, while an own result stays even
    // then. Unknown peers and the user's own account are left out in both cases.
    if (!username || wk_peer_is_self(peer) || (origin == RowFlag2::global_result && is_in_chat_list(peer)))
        return;
    const DialogIndex dialog = wk_dlg_index_for_known_peer(peer);
    if (dialog == no_dialog)
        return;
    ChatListRow& row = list.rows.emplace_back(*wk_dlg_build_row(dialog, nullptr));
    wk_search_clear_state(row);
    row.flags2.set(origin);
    row.username = txt_from_utf8(*username);
}

void search_peers(std::string_view query) {
    const auto found =
        api_contacts_search(main_connection(), txt_to_utf8(query), peer_search_limit, ChatRowList::most_rows);
    ChatRowList list{.error = found.error};
    // The answer lists own results first: with `own_count` 2 and five peers, indices 0 and 1 are
    // own results and 2 to 4 are global ones.
    for (size_t i = 0; i < found.value.peers.size(); ++i)
        add_peer(list, found.value.peers[i],
                 i < found.value.own_count ? RowFlag2::own_result : RowFlag2::global_result);
    // Posted after a failure too, with no rows and the error in the list, so the GUI gets an
    // answer either way.
    worker_post_event(WEVT_SEARCH_PEERS, {.rc = found.rc, .text = query, .data = attach(std::move(list))});
}

void add_hit(ChatRowList& page, const TlMessage& message, std::string_view query) {
    // What is skipped here adds no row, so an answer made of such messages alone leaves the page
    // empty and lets `wk_search_messages` ask again.
    if (message.id == 0 || message.is_service)
        return;
    const DialogIndex dialog = wk_dlg_index_for_known_peer(message.peer);
    if (dialog == no_dialog)
        return;
    const MessageSummary summary = api_copy_message_summary(message);
    ChatListRow& row = page.rows.emplace_back(*wk_dlg_build_row(dialog, &summary));
    wk_search_clear_state(row);
    // The snippet is cut from the preview that the row was just built with, so this has to follow
    // `wk_dlg_build_row`.
    row.preview = wk_text_search_snippet(row.preview, query);
}

void wk_search_global(WorkerMsg& command) {
    const std::string_view query = command.text;
    const bool next_page = command.a != 0;
    if (!next_page) {
        // A first page replaces both query and cursor, even while offline; a next page must leave
        // them alone, as they say where to go on.
        state = {std::string(query), GlobalSearchOffset{}};
        // A query that starts with # or $ is searched in messages only, not among names.
        if (worker_connected() && !query.starts_with('#') && !query.starts_with('$'))
            search_peers(query);
    }
    ChatRowList page;
    ApiResult result = API_OK;
    // For a next page of another query, or after the end, nothing is asked and an empty page goes
    // out with `API_OK`.
    if (query == state.query && state.cursor)
        result = wk_search_messages(page, GlobalSearchKind::text, query, state.cursor);
    worker_post_event(WEVT_SEARCH_MESSAGES,
                      {.a = next_page, .rc = result, .text = query, .data = attach(std::move(page))});
}

} // namespace

void wk_search_clear_state(ChatListRow& row) {
    row.flags.set(RowFlag::pinned, false);
    row.flags.set(RowFlag::marked_unread, false);
    row.unread_count = 0;
    row.mute_until = 0;
    row.draft = {};
    row.draft_date = 0;
}

ApiResult wk_search_messages(ChatRowList& page, GlobalSearchKind kind, std::string_view query, SearchCursor& cursor) {
    if (!worker_connected()) {
        // An empty cursor ends the search: a later page needs a new first page, which sets the
        // cursor afresh.
        cursor.reset();
        return API_ERR_TRANSPORT;
    }
    const auto search = kind == GlobalSearchKind::hashtag ? api_channels_search_posts : api_messages_search_global;
    // Another call is made only while there is nothing to show. If the first answer holds service
    // messages alone and the second one hit, the loop stops after two calls. After three fruitless
    // answers the page is empty, yet `more` is true if the cursor still stands.
    for (int calls = 0; calls < most_message_calls && cursor && page.rows.empty() && worker_connected(); ++calls) {
        const ApiValue<GlobalSearchPage> found = search(main_connection(), txt_to_utf8(query), *cursor);
        if (!found.ok()) {
            cursor.reset();
            page.error = found.error;
            return found.rc;
        }
        // The total is taken from the answer to the starting cursor, whose `message_id` is 0. This
        // must come before the cursor moves on in the next step.
        if (cursor->message_id == 0)
            page.total = found.value.total;
        cursor = found.value.next;
        for (const TlMessage& message : found.value.messages)
            add_hit(page, message, query);
    }
    page.more = cursor.has_value();
    return API_OK;
}

void register_global_search(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEARCH, wk_search_global);
    // Without this, a next page after another login could go on from the previous session's
    // cursor.
    registry.on_logged_out.add([] { state = {}; });
}
