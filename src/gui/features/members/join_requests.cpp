// "Member requests": the people who asked to join a group or channel, each with "Add to Group" and "Dismiss",
// filtered by the words typed. The list pages as it scrolls; what is typed is also looked up at the service, whose
// finds follow the loaded requests that match.

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/members/parts.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/session.h"
#include "texts/members.h"

#include <algorithm>
#include <optional>

namespace {

constexpr size_t most_requests = 400;
constexpr int32_t page_size = 200;
constexpr int32_t first_request_row = 0;

struct {
    mui::Window* window = nullptr;
    TextEdit* search = nullptr;
    ListPanel* list = nullptr;

    ChatListRow chat;
    /// The pages out, of the requests alone (`tag`) and of the finds (`search_tag`).
    Requests pages{window};
    int32_t tag = 0;
    bool loading = false;
    bool at_end = false;
    int32_t asked = 0; ///< The size of the page asked for last: a shorter one ends the list.
    /// Why the last page of the requests did not come; none while none failed. A first page that did not come says so
    /// in place of the list; a later one under it, and is asked for again when the user scrolls to the end once more,
    /// away from it and back, or clicks the line that says so, never by itself.
    std::optional<TextId> failure;
    bool left_end = false; ///< Since a later page failed.
    std::vector<std::unique_ptr<ChatListRow>> requests;

    /// The service's finds for `search_text`, asked for under `search_tag`.
    std::string search_text;
    int32_t search_tag = 0;
    bool searching = false;
    bool search_at_end = false;
    std::vector<std::unique_ptr<ChatListRow>> found;

    std::vector<const ChatListRow*> shown; ///< Two list rows each: the person and the buttons.
    std::string answering;                 ///< The user whose request is being answered.
    std::string answering_name;
    bool approving = false;
} state;

void build_window() {
    if (state.window)
        return;
    auto field = search_field(state.search);
    field->on(MUIA_String_Contents, raises(RID_REQUESTS_SEARCH));
    state.window = add_dialog({.title = Text::member_requests, .id = "CVRQ", .width = 30, .height = 60},
                              search_group(std::move(field)),
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_REQUESTS_LIST)),
                                       mui::when(MUIA_ListPanel_NeedMore, true, raises(RID_REQUESTS_NEED_MORE)),
                                       mui::when(MUIA_ListPanel_NeedMore, false, raises(RID_REQUESTS_LEFT_END)),
                                       mui::when(MUIA_ListPanel_RefreshCount, raises(RID_REQUESTS_LIST_KEY))));
}

/// The words of a name, as plain lower-case text.
std::vector<std::string> words_of(std::string_view text) {
    const std::string lowered = to_lower(txt_to_plain(text, 96));
    std::vector<std::string> words;
    for (const std::string_view word : split(lowered, ' ')) {
        if (!word.empty())
            words.emplace_back(word);
    }
    return words;
}

constexpr int32_t first_page_size = 16;

/// Fills the list again where it stands, so that a page that comes in while it is scrolled does not move it; or at
/// its end, where the line under the rows is then seen.
void refill_in_place(bool to_end = false) {
    const int32_t position = state.list->get(MUIA_ListPanel_Scroll);
    gui_join_requests_fill();
    state.list->set(MUIA_ListPanel_Scroll, to_end ? INT32_MAX : position);
}

/// Asks for the page after `rows`, or for the first one: the requests alone, or those that match `search`.
bool request_after(const std::vector<std::unique_ptr<ChatListRow>>& rows, int32_t tag, std::string_view search) {
    if (rows.size() >= most_requests)
        return false;
    const ChatListRow* last = rows.empty() ? nullptr : rows.back().get();
    const int64_t offset_date = last ? last->member_date : 0;
    const std::string_view offset_id = last ? last->id_text.view() : "0";
    JoinersWanted page{.chat = state.chat.id,
                       .tag = tag,
                       .requests = true,
                       .after_date = offset_date,
                       .after_user = std::string(offset_id),
                       .page_size = page_size,
                       .search = std::string(search)};
    if (search.empty()) {
        page.page_size = rows.empty() ? first_page_size : page_size;
        state.asked = page.page_size;
    }
    return session.send(page);
}

void gui_requests_more() {
    if (state.loading || state.at_end || state.chat.id < 0)
        return;
    if (state.tag == 0)
        state.tag = state.pages.ask();
    state.loading = request_after(state.requests, state.tag, "");
    if (state.loading && state.failure)
        refill_in_place();
}

void gui_requests_more_search() {
    if (state.searching || state.search_at_end || state.search_text.empty() || state.chat.id < 0)
        return;
    state.searching = request_after(state.found, state.search_tag, state.search_text);
}

/// The search field's words, once they differ from those last looked up: the old finds go, and the new words are
/// asked for unless a search is still on its way; its answer then asks again.
void search_changed() {
    if (!state.window)
        return;
    std::string text(trim(state.search->get(MUIA_String_Contents)));
    if (text != state.search_text && !state.searching) {
        state.search_text = std::move(text);
        state.found.clear();
        state.search_at_end = false;
        state.pages.done(state.search_tag);
        state.search_tag = state.pages.ask();
        gui_requests_more_search();
    }
    gui_join_requests_fill();
}

/// At the end of the list. After a later page that failed, the end that the list is filled at does not count.
void need_more() {
    if (!state.search_text.empty())
        gui_requests_more_search();
    else if (!state.failure || state.left_end)
        gui_requests_more();
}

void answer(const ChatListRow& user, bool accept) {
    if (!state.answering.empty())
        return;
    state.answering = std::string(user.id_text.view());
    state.answering_name = txt_to_plain(user.title.view(), 96);
    state.approving = accept;
    // Any link's request, answered as the account.
    const bool sent = accept ? session.send(ApproveLinkRequest{.chat = state.chat.id, .user = state.answering})
                             : session.send(DeclineLinkRequest{.chat = state.chat.id, .user = state.answering});
    if (!sent)
        state.answering.clear();
}

void click_request() {
    if (!state.window)
        return;
    const int32_t entry = state.list->get(MUIA_ListPanel_EventEntry) - first_request_row;
    const ListEvent kind = state.list->get(MUIA_ListPanel_EventKind);
    const auto index = static_cast<size_t>(entry / 2);
    if (entry >= 0 && index == state.shown.size() && state.failure && !state.requests.empty())
        return gui_requests_more(); // the line under the list
    if (entry < 0 || index >= state.shown.size())
        return;
    if (entry % 2 == 0) {
        if (kind == ListEvent::entry)
            gui_member_admin_action(state.window, MemberAction::send_message, state.chat, *state.shown[index]);
        return;
    }
    if (kind == list_item_event(0) || kind == list_item_event(1))
        answer(*state.shown[index], kind == list_item_event(0));
}

} // namespace

bool gui_join_request_matches(const ChatListRow& row, std::string_view search) {
    const std::vector<std::string> wanted = words_of(search);
    const std::vector<std::string> name = words_of(row.title.view());
    return std::ranges::all_of(wanted, [&](const std::string& word) {
        return std::ranges::any_of(name, [&](const std::string& part) { return part.starts_with(word); });
    });
}

void gui_join_requests_fill() {
    if (!state.window)
        return;
    const std::string search(trim(state.search->get(MUIA_String_Contents)));
    const bool channel = state.chat.has(RowFlag::broadcast);
    const std::string buttons = format_text("%s\t%s", cat_text(channel ? Text::add_to_channel : Text::add_to_group),
                                            cat_text(Text::dismiss_request));
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    state.shown.clear();
    for (const auto& request : state.requests) {
        if (gui_join_request_matches(*request, search))
            state.shown.push_back(request.get());
    }
    if (!search.empty()) {
        for (const auto& hit : state.found) {
            const bool listed = std::ranges::any_of(
                state.requests, [&](const auto& request) { return request->id_text.view() == hit->id_text.view(); });
            if (!listed)
                state.shown.push_back(hit.get());
        }
    }
    for (const ChatListRow* request : state.shown) {
        const std::string when = gui_join_request_date_text(request->member_date);
        list.call(
            MUIM_ListPanel_AddEntry,
            ListRow{.kind = ListKind::person, .data = request->peer_key, .text = request->title.view(), .text2 = when});
        list.call(MUIM_ListPanel_AddEntry,
                  ListRow{.kind = ListKind::buttons, .value = Icon::add_member, .text = buttons});
    }
    // The line under the requests says why the rest did not come, and that it is loading once asked for again.
    if (search.empty() && state.failure && !state.requests.empty()) {
        const std::string text = state.loading ? std::string(cat_text(Text::list_loading))
                                               : format_text("%s %c%s%c", cat_text(*state.failure), note_link_start,
                                                             cat_text(Text::click_to_try_again), note_link_end);
        list.call(MUIM_ListPanel_AddEntry,
                  note_row(text, NoteFlag::plain | NoteFlag::grey | (state.loading ? 0 : NoteFlag::left_aligned)));
    }
    TextId empty = channel ? Text::no_join_requests_channel : Text::no_join_requests_group;
    if (!search.empty())
        empty = Text::no_users_found;
    else if (state.failure)
        empty = *state.failure; // requests that did not come are not a chat without any
    const bool waiting = search.empty() ? state.loading : state.searching;
    list.set(MUIA_ListPanel_EmptyText, cat_text(waiting && state.shown.empty() ? Text::list_loading : empty));
    list.set(MUIA_ListPanel_Quiet, false);
}

namespace {

void gui_join_requests_answered(const InviteLinksAnswer& answer) {
    const InviteLinkOp operation = answer.operation;
    if (answer.links || answer.chat != state.chat.id
        || (operation != InviteLinkOp::approve_request && operation != InviteLinkOp::decline_request))
        return;
    const std::string user = std::exchange(state.answering, {});
    const std::string name = std::exchange(state.answering_name, {});
    if (user.empty())
        return;
    // A refused decision leaves the request waiting, where the user can try again.
    if (answer.ok()) {
        const auto decided = [&](const auto& row) { return row->id_text.view() == user; };
        std::erase_if(state.requests, decided);
        std::erase_if(state.found, decided);
        join_request_decided(state.chat.id);
    }
    gui_join_requests_fill();
    if (answer.ok() && state.approving) {
        const TextId added =
            state.chat.has(RowFlag::broadcast) ? Text::request_added_to_channel : Text::request_added_to_group;
        state.list->set(MUIA_ListPanel_InfoText, cat_format(added, name).substr(0, 199));
    } else if (!answer.ok()) {
        const std::string told = gui_refusal_text(answer.rc, answer.error, cat_text(Text::request_not_answered),
                                                  cat_text(Text::request_answer_unanswered));
        state.list->set(MUIA_ListPanel_InfoText, told.substr(0, 199));
    }
}

} // namespace

void register_join_requests(Registry& app) {
    app.owns(state);
    app.on(settings_chat_changed, [](DialogIndex chat) {
        if (is_open(state.window) && state.chat.id != chat)
            close_dialog(state.window);
    });
    app.on(open_join_requests, [](const ChatListRow& chat) {
        build_window();
        state.chat = chat;
        state.pages.forget();
        state.tag = 0;
        state.search_tag = 0;
        state.loading = false;
        state.at_end = false;
        state.failure.reset();
        state.requests.clear();
        state.search_text.clear();
        state.searching = false;
        state.search_at_end = false;
        state.found.clear();
        state.answering.clear();
        state.search->set_quietly(MUIA_String_Contents, "");
        gui_requests_more();
        gui_join_requests_fill();
        open_dialog(state.window, state.search);
    });
    app.on(invite_link_answered, gui_join_requests_answered);
    // The requests of a chat that was deleted, or that the user was removed from, can no longer be answered.
    close_with_chat(app, state.window, [] { return state.chat.id; });
    app.on_id(RID_REQUESTS_SEARCH, search_changed);
    app.on_id(RID_REQUESTS_LIST, click_request);
    app.on_id(RID_REQUESTS_NEED_MORE, need_more);
    app.on_id(RID_REQUESTS_LEFT_END, [] { state.left_end = state.failure.has_value(); });
    app.on_id(RID_REQUESTS_LIST_KEY, [] {
        gui_requests_more_search();
        gui_join_requests_fill();
    });
    app.on(member_row_arrived, [](MemberRow& answer) {
        if (!state.pages.waits(answer.tag))
            return;
        auto& rows = answer.tag == state.tag ? state.requests : state.found;
        auto row = std::move(answer.row);
        const bool known = row && std::ranges::any_of(rows, [&](const auto& kept) {
                               return kept->id_text.view() == row->id_text.view();
                           });
        if (row && !known && rows.size() < most_requests)
            rows.push_back(std::move(row));
    });
    app.on(member_page_done, [](const MembersPageEnd& end) {
        if (!state.pages.waits(end.tag))
            return;
        const int32_t entries = end.entries;
        if (end.tag == state.tag) {
            const bool list_at_end = is_open(state.window) && state.list->get(MUIA_ListPanel_NeedMore);
            state.loading = false;
            state.failure.reset();
            if (end.rc != 0 && state.requests.empty())
                state.failure =
                    end.rc == API_ERR_TRANSPORT ? Text::requests_load_unanswered : Text::requests_load_refused;
            else if (end.rc != 0)
                state.failure =
                    end.rc == API_ERR_TRANSPORT ? Text::requests_rest_unanswered : Text::requests_rest_refused;
            state.left_end = false;
            // A later page that did not come is no end of the list.
            state.at_end =
                end.rc != 0 ? state.requests.empty() : entries < state.asked || state.requests.size() >= most_requests;
            return refill_in_place(state.failure && list_at_end);
        } else if (end.tag == state.search_tag) {
            state.searching = false;
            state.search_at_end = end.rc != 0 || entries < page_size || state.found.size() >= most_requests;
            // Typed while the last search was on its way.
            if (std::string(trim(state.search->get(MUIA_String_Contents))) != state.search_text)
                return search_changed();
        } else {
            return;
        }
        gui_join_requests_fill();
    });
}
