// The search of a forum's view: in that forum by topic, in all chats, or in public posts.

#include "api/search.h"
#include "base/ascii.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/loop.h"
#include "worker/not_sent.h"
#include "worker/peers/forum_tables.h"
#include "worker/peers/message_facts.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/search/search.h"
#include "worker/text/formats.h"
#include "worker/text/summaries.h"
#include "worker/topics/topic_rows.h"

#include <algorithm>

namespace {

constexpr int32_t page_size = ChatRowList::most_rows;

/// A first page asked for while there was no connection, to be searched once there is one.
struct OfflineSearch {
    DialogIndex forum = no_dialog;
    std::string text;
};

// Progress of the current search. The forum scope pages by `forum_offset_id` and `forum_received`,
// the other two scopes by `cursor`; `command_text` ties a further page to the search it continues.
struct ScopedSearch {
    std::string command_text;
    bool more = false;
    SearchCursor cursor = GlobalSearchOffset{};
    int32_t forum_offset_id = 0;
    int32_t forum_received = 0;
    std::optional<OfflineSearch> offline;
};
thread_local ScopedSearch state;

ForumTopicRecord topic_of(DialogIndex forum, const TlMessage& message, std::span<const ForumTopicRecord> answered) {
    // A message whose thread id lies below `general_topic_id`, such as one without a thread,
    // counts as part of the general topic.
    const int32_t id = std::max(wk_msg_thread_id(message), general_topic_id);
    const auto found = std::ranges::find(answered, id, &ForumTopicRecord::id);
    const ForumTopicRecord* stored = wk_forum_find_topic(forum, id);
    // A topic answered as deleted is passed over, so the hit falls back to the stored record or,
    // failing that, to a bare one with just an id and a title.
    if (found != answered.end() && !(found->flags & ForumTopicRecord::is_deleted)) {
        // The short form lacks the counters and read marks that a stored topic has.
        if (!stored || !(found->flags & ForumTopicRecord::is_short))
            wk_topic_store(forum, *found);
        return *found;
    }
    if (stored)
        return *stored;
    ForumTopicRecord unknown;
    unknown.id = id;
    unknown.title = id == general_topic_id ? "General" : "";
    return unknown;
}

ChatListRow hit_row(DialogIndex forum, const ForumTopicRecord& topic, const TlMessage& message,
                    std::string_view query) {
    ChatListRow row = *wk_forum_topic_row(forum, topic, &message);
    wk_search_clear_state(row);
    row.id = topic.id;
    // `wk_search_clear_state` leaves mentions and the topic pin alone, so a topic's row needs
    // these two cleared as well.
    row.unread_mentions = 0;
    row.flags2.set(RowFlag2::topic_pinned, false);
    // The query may be empty, as in a search by sender alone; the preview then stays whole.
    if (!query.empty())
        row.preview = wk_text_search_snippet(row.preview, query);
    return row;
}

ApiResult search_forum(ChatRowList& page, DialogIndex forum, std::string_view sender_id, std::string_view query) {
    const auto peer = request_peer(forum);
    if (!peer)
        return worker_connected() ? API_ERR_BAD_ARG : API_ERR_NOT_SENT;
    std::optional<RawInputPeer> sender;
    if (!sender_id.empty())
        sender = wk_peer_input_user(static_cast<uint64_t>(worker_scan_i64(sender_id)));
    const auto found = api_messages_search_topics(main_connection(), *peer, txt_to_utf8(query), sender,
                                                  state.forum_offset_id, page_size);
    if (!found.ok())
        return found.rc;

    const MessagePage& answer = found.value;
    wk_peer_topic_icon_docs(answer.topics);
    for (const TlMessage& message : answer.messages) {
        if (message.id != 0 && !message.is_service)
            page.rows.push_back(hit_row(forum, topic_of(forum, message, answer.topics), message, query));
    }
    // Tested before `forum_received` grows below, as 0 is what marks the first page.
    if (state.forum_received == 0)
        page.total = answer.total;
    state.forum_offset_id = answer.last_id;
    // Skipped messages count too, since the sum is compared with the total of the answer and not
    // with the rows shown.
    state.forum_received += static_cast<int32_t>(answer.messages.size());
    // Both tests must hold. If `page_size` were 50 and the total 120, answers of 50, 50 and 20
    // would give true, true and false; with a total of exactly 100, the second full page already
    // ends the search.
    page.more = std::ssize(answer.messages) >= page_size && state.forum_received < answer.total;
    return API_OK;
}

ApiResult search_scope(ChatRowList& page, DialogIndex forum, std::string_view text) {
    // The text is scope, tab, sender id, tab, query. The sender matters to the forum scope alone,
    // and further tabs stay part of the query.
    const auto [scope, rest] = split_once(text, '\t');
    const auto [sender_id, query] = split_once(rest, '\t');
    switch (static_cast<MessageSearchScope>(leading_integer(scope))) {
    case MessageSearchScope::forum:
        return search_forum(page, forum, sender_id, query);
    case MessageSearchScope::all_chats:
        return wk_search_messages(page, GlobalSearchKind::text, query, state.cursor);
    case MessageSearchScope::public_posts:
        // `starts_with` serves as the offset 0 or 1: "#amiga" becomes "amiga", and "amiga" stays
        // as it is.
        return wk_search_messages(page, GlobalSearchKind::hashtag, query.substr(query.starts_with('#')), state.cursor);
    }
    return API_ERR_BAD_ARG;
}

/// Without a connection nothing is asked: the answer is `API_ERR_NOT_SENT`.
ApiResult fill_page(ChatRowList& page, DialogIndex forum, bool further, std::string_view text) {
    // Checked before `state` is touched, so a malformed command does not disturb the paging of the
    // current search.
    if (std::ranges::count(text, '\t') < 2)
        return API_ERR_BAD_ARG;
    // This too comes before the reset below: a further page asked for offline keeps its cursor and
    // can be asked for again.
    if (!worker_connected())
        return API_ERR_NOT_SENT;
    if (!further) {
        // The members not named here return to their defaults, so both ways of paging start over
        // and `more` is false until a page has come.
        state = {.command_text = std::string(text)};
    } else if (text != state.command_text || !state.more) {
        page.more = state.more;
        return API_OK;
    }
    // A page that did not come is no end: it may be asked for again.
    const ApiResult result = search_scope(page, forum, text);
    if (result == API_OK)
        state.more = page.more;
    return result;
}

/// A first page that could not be asked for offline is searched as soon as there is a connection again, unless
/// another search came since; the GUI takes the answer only while it still shows that search.
void search(DialogIndex forum, bool further, std::string_view text) {
    ChatRowList page;
    const ApiResult result = fill_page(page, forum, further, text);
    if (!further)
        state.offline.reset();
    // Kept after `fill_page`, which may have replaced the whole `state`. A first page that fails
    // with `API_ERR_TRANSPORT` during its call is not kept.
    if (!further && result == API_ERR_NOT_SENT && !worker_connected())
        state.offline = OfflineSearch{forum, std::string(text)};
    worker_post_event(WEVT_SCOPED_SEARCH,
                      {.a = forum, .b = further, .rc = result, .text = text, .data = attach(std::move(page))});
}

void wk_search_scoped(WorkerMsg& command) {
    search(command.a, command.b != 0, command.text);
}

void search_when_connected() {
    // Runs after commands, so it returns at once unless a search waits and the login is complete.
    if (!state.offline || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    // Taken out before searching, because `search` clears `state.offline` while it still reads the
    // text. If the connection is gone again by then, `search` puts the request back.
    const OfflineSearch waiting = *std::exchange(state.offline, std::nullopt);
    worker_report("Suche in Chat %ld geht jetzt", waiting.forum);
    search(waiting.forum, false, waiting.text);
}

} // namespace

void register_scoped_search(WorkerRegistry& registry) {
    registry.on_command(WCMD_SCOPED_SEARCH, wk_search_scoped);
    registry.on_after_command.add(search_when_connected);
    // Drops a waiting offline search as well, so it cannot run after the next login.
    registry.on_logged_out.add([] { state = {}; });
}
