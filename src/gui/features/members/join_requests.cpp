// "Member requests": the people who asked to join a group or channel, each with "Add to Group" and "Dismiss",
// filtered by the words typed.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/invite_links/invite_links.h"
#include "gui/features/members/parts.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "texts/members.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

constexpr size_t most_requests = 400;
constexpr int32_t page_size = 200;
constexpr int32_t first_request_row = 0;

struct {
    mui::Window* window = nullptr;
    TextEdit* search = nullptr;
    ListPanel* list = nullptr;

    ChatListRow chat;
    int32_t tag = 0;
    bool loading = false;
    std::vector<std::unique_ptr<ChatListRow>> requests;
    std::vector<const ChatListRow*> shown; ///< Two list rows each: the person and the buttons.
    std::string answering;                 ///< The user whose request is being answered.
} state;

void build_window() {
    if (state.window)
        return;
    auto field = search_field(state.search);
    field->on(MUIA_String_Contents, raises(RID_REQUESTS_SEARCH));
    state.window = add_dialog({.title = Text::member_requests, .id = "CVRQ", .width = 30, .height = 60},
                              search_group(std::move(field)),
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_REQUESTS_LIST))));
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

void request_page() {
    if (state.loading || state.chat.id < 0)
        return;
    if (state.tag == 0)
        state.tag = gui_next_member_tag();
    const ChatListRow* last = state.requests.empty() ? nullptr : state.requests.back().get();
    state.loading = gui_send_cmd_text(
        WCMD_MEMBER_INFO, state.chat.id, state.tag,
        format_text("1 %ld %s %ld\t\t", last ? last->member_date : 0, last ? last->id_text.view() : "0", page_size));
}

void answer(const ChatListRow& user, bool accept) {
    if (!state.answering.empty())
        return;
    state.answering = std::string(user.id_text.view());
    const InviteLinkOp operation = accept ? InviteLinkOp::approve_request : InviteLinkOp::decline_request;
    if (!gui_send_cmd_text(WCMD_CHAT_SETTINGS, state.chat.id, to_underlying(operation),
                           format_text("0 0 0\t\t%s", user.id_text.view())))
        state.answering.clear();
}

void click_request() {
    if (!state.window)
        return;
    const int32_t entry = state.list->get(MUIA_ListPanel_EventEntry) - first_request_row;
    const ListEvent kind = state.list->get(MUIA_ListPanel_EventKind);
    const auto index = static_cast<size_t>(entry / 2);
    if (entry < 0 || entry % 2 == 0 || index >= state.shown.size())
        return;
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
        if (!gui_join_request_matches(*request, search))
            continue;
        state.shown.push_back(request.get());
        const std::string when = gui_join_request_date_text(request->member_date);
        list.call(
            MUIM_ListPanel_AddEntry,
            ListRow{.kind = ListKind::person, .data = request->peer_key, .text = request->title.view(), .text2 = when});
        list.call(MUIM_ListPanel_AddEntry,
                  ListRow{.kind = ListKind::buttons, .value = Icon::add_member, .text = buttons});
    }
    TextId empty = channel ? Text::no_join_requests_channel : Text::no_join_requests_group;
    if (!search.empty())
        empty = Text::no_users_found;
    list.set(MUIA_ListPanel_EmptyText, cat_text(state.loading && state.shown.empty() ? Text::list_loading : empty));
    list.set(MUIA_ListPanel_Quiet, false);
}

namespace {

void gui_join_requests_answered(const WorkerMsg& event) {
    const auto operation = static_cast<InviteLinkOp>(event.b);
    if (event.data || event.a != state.chat.id
        || (operation != InviteLinkOp::approve_request && operation != InviteLinkOp::decline_request))
        return;
    const std::string user = std::exchange(state.answering, {});
    if (event.rc == 0)
        std::erase_if(state.requests, [&](const auto& row) { return row->id_text.view() == user; });
    gui_join_requests_fill();
}

} // namespace

void register_join_requests(Registry& app) {
    app.owns(state);
    app.on(open_join_requests, [](const ChatListRow& chat) {
        build_window();
        state.chat = chat;
        state.tag = 0;
        state.loading = false;
        state.requests.clear();
        state.answering.clear();
        state.search->set_quietly(MUIA_String_Contents, "");
        request_page();
        gui_join_requests_fill();
        open_dialog(state.window, state.search);
    });
    app.on(invite_link_answered, gui_join_requests_answered);
    app.on_id(RID_REQUESTS_SEARCH, gui_join_requests_fill);
    app.on_id(RID_REQUESTS_LIST, click_request);
    app.on(member_row_arrived, [](WorkerMsg& event) {
        if (!state.window || event.a != state.chat.id || event.b != state.tag || state.tag == 0)
            return;
        auto row = event.data.take<ChatListRow>();
        const bool known = row && std::ranges::any_of(state.requests, [&](const auto& kept) {
                               return kept->id_text.view() == row->id_text.view();
                           });
        if (row && !known && state.requests.size() < most_requests)
            state.requests.push_back(std::move(row));
    });
    app.on(member_page_done, [](const WorkerMsg& event) {
        if (!state.window || event.a != state.chat.id || event.b != state.tag)
            return;
        state.loading = false;
        gui_join_requests_fill();
    });
}
