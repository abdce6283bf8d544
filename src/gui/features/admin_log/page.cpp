// The page of recent actions: a header, a search row, the two buttons of its filter, and the entries in a view.

#include "base/ascii.h"
#include "core/catalog.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/image_cache.h"
#include "gui/features/admin_log/catch_up.h"
#include "gui/features/admin_log/log_folding.h"
#include "gui/features/admin_log/parts.h"
#include "gui/kit/composed_texts.h"
#include "gui/kit/external.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/requests.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/text.h"
#include "platform/desktop/mui/timer.h"
#include "texts/recent_actions.h"
#include "worker/protocol/records/admin_log.h"
#include "worker/protocol/records/opening.h"

#include <algorithm>

using mui::keep;

namespace {

// Checked before an older page is asked for, not when it arrives, so the last older page may carry
// the log somewhat past this number.
constexpr size_t most_entries = 1500;
/// As the worker asks; a full page of newer actions may have more below it.
constexpr int64_t actions_per_page = 100;
// Rows beyond this are dropped by take_admin, though the list still counts as loaded when its end
// arrives.
constexpr size_t most_admins = 64;
/// Ids that the page gives its entries, so that the view can tell them apart; older ones count down from here.
constexpr int32_t first_entry_id = 0x40000000;
/// After typing, the search is looked at once more.
constexpr Duration search_recheck = 900ms;
/// How often the log asks for actions newer than those shown.
constexpr Duration catch_up_period = 5000ms;

enum class Direction : int32_t { older = 0, newer = 1 };

/// The main window's parts that the page lives in, from when it is built.
struct {
    mui::Window* window = nullptr;
    mui::Group* chat_area_pages = nullptr;
} parts;

// Filled by make_page and null until then, which gui_adminlog_is_shown relies on.
struct Page {
    mui::Group* group = nullptr;
    ChatList* header = nullptr;
    PanelButton* filter_buttons = nullptr;
    InputGroup* search_group = nullptr;
    TextEdit* search_field = nullptr;
    GlyphButton* search_close = nullptr;
    ChatView* view = nullptr;
    int page_index = 0;
};

// The one log that the page can hold. The records belong to `entries`; `grouping` and `display`
// are derived from them and hold indices and bare pointers into them, so after a change to
// `entries` both have to be rebuilt through gui_adminlog_show_entries.
struct {
    Page page;
    DialogIndex chat = no_dialog;
    ChatListRow row;
    bool broadcast = false;

    std::vector<std::unique_ptr<CVChatMsg>> entries; ///< Oldest first.
    std::vector<std::unique_ptr<CVChatMsg>> arriving;
    /// The page of actions on its way, one at a time; a changed filter or search lets it go.
    Requests pages{gui_adminlog_is_shown};
    bool loading = false;
    Direction loading_direction = Direction::older;
    bool oldest_reached = false;
    int64_t lowest_event = 0; ///< Of the loaded entries; 0 while none are.
    int64_t highest_event = 0;
    // Counted down before use, while newer_id is counted up after use: the first older entry gets
    // 0x3FFFFFFF and the first newer one 0x40000000, so the two ranges never meet.
    int32_t older_id = first_entry_id;
    int32_t newer_id = first_entry_id;
    int32_t new_entries = 0; ///< Arrived while the view was away from its end.
    /// The pages of a look for newer actions that goes on below its first page, oldest page first, and what they hold.
    std::vector<std::unique_ptr<CVChatMsg>> caught;
    int64_t caught_lowest = 0;
    int64_t caught_highest = 0;
    int32_t caught_actions = 0;

    LogQuery query;
    bool search_shown = false;
    LogGrouping grouping;
    OpenedRuns opened;
    LogDisplay display;

    std::vector<ChatListRow> admins;
    bool admins_loaded = false;
    bool filter_wanted = false; ///< Open the filter window once the administrators are in.
    Requests admins_asked{gui_adminlog_is_shown};

    mui::Timer redraw_timer;
    mui::Timer view_timer;
} state;

ChatView& view() {
    return *state.page.view;
}

// A search text alone does not count as a filter here, so the label still says all actions while a
// search is on.
std::string filter_label() {
    return std::string(cat_text(state.query.filters() ? Text::filter_selected_actions : Text::filter_all_actions));
}

void show_header() {
    state.page.header->set(MUIA_ChatList_Title(state.row.title.view()), MUIA_ChatList_Subtitle(filter_label()));
}

// Depends on `loading`, `entries` and the query, so it is called again wherever a request starts
// or ends. The loading text is only for an empty log; while more pages load under existing entries
// the usual text is set.
void show_empty_text() {
    const bool loading = state.loading && state.entries.empty();
    view().set(MUIA_ChatView_EmptyText(loading ? std::string(cat_text(Text::log_loading))
                                               : gui_adminlog_empty_text(state.query, state.broadcast)));
}

// The pointers survive growth of the vector, because the records lie on the heap behind
// unique_ptr; they end when an entry is erased.
std::vector<const CVChatMsg*> entry_pointers() {
    std::vector<const CVChatMsg*> pointers;
    pointers.reserve(state.entries.size());
    for (const auto& entry : state.entries)
        pointers.push_back(entry.get());
    return pointers;
}

// Rebuilds the whole view from `entries`. The runs are computed first, since folding reads them as
// indices into this very list of pointers. `change` tells the view what happened to the list, such
// as older entries put before those it had.
void gui_adminlog_show_entries(ListChange change) {
    const std::vector<const CVChatMsg*> entries = entry_pointers();
    state.grouping.compute(entries);
    LogDisplay next = gui_adminlog_fold(entries, state.grouping, state.opened, !state.query.search.empty());
    view().call(MUIM_ChatView_SetMessages, next.messages, change);
    state.display = std::move(next); // the view has let go of the records of the last build
    show_empty_text();
}

/// Newer actions are asked for above the highest shown; `below` continues a look for them under its last page.
void ask_for_page(Direction direction, int64_t below = 0) {
    // One request at a time: the catch-up timer and scrolling up may both ask while a page is on
    // its way, and the later ask is simply dropped. A newer look that has to go on must therefore
    // clear `loading` first.
    if (state.loading || state.chat == no_dialog)
        return;
    const bool older = direction == Direction::older;
    if (older && (state.oldest_reached || state.entries.size() >= most_entries))
        return;
    // A `below` of 0 marks the first page of a new look, which starts with nothing collected.
    // Further pages pass the lowest event so far and must keep what is already in `caught`.
    if (!older && below == 0) {
        state.caught.clear();
        state.caught_lowest = state.caught_highest = 0;
        state.caught_actions = 0;
    }
    const LogQuery& query = state.query;
    // `loading` takes the result of the send, so a request that could not go out does not block
    // the next one. An older page is bounded by the lowest loaded event, which is 0 for an empty
    // log and so starts at the newest action. The administrators' ids go along only when that
    // filter is on; an empty list with it on differs from no list.
    state.loading =
        session.send(AdminLogWanted{.chat = state.chat,
                                    .generation = state.pages.renew(),
                                    .newer = direction == Direction::newer,
                                    .below = older ? state.lowest_event : below,
                                    .above = older ? 0 : state.highest_event,
                                    .kinds = query.type_mask,
                                    .admins = query.admins_only ? std::optional(query.admin_ids) : std::nullopt,
                                    .search = query.search});
    state.loading_direction = direction;
    state.arriving.clear();
    show_empty_text();
}

/// From the newest entry, after the filter or the search changed.
void gui_adminlog_reset_filter() {
    // The request on its way was made with the old query. Forgetting it makes its late entries
    // fail the `waits` test, and clearing `loading` lets the new request at the end of this
    // function go out.
    state.pages.forget();
    state.loading = false;
    state.entries.clear();
    state.arriving.clear();
    state.oldest_reached = false;
    state.lowest_event = state.highest_event = 0;
    state.older_id = state.newer_id = first_entry_id;
    state.new_entries = 0;
    state.caught.clear();
    state.grouping.reset();
    view().set(MUIA_ChatView_UnreadCount, 0);
    view().call(MUIM_ChatView_Clear);
    state.display = {};
    show_header();
    ask_for_page(Direction::older);
}

// Runs when the view reports its end and after new entries are added, so entries that arrive while
// the user is already at the end leave no count behind.
void gui_adminlog_reset_pending() {
    if (state.new_entries != 0 && view().get(MUIA_ChatView_AtEnd)) {
        state.new_entries = 0;
        view().set(MUIA_ChatView_UnreadCount, 0);
    }
}

// Entries come one by one ahead of their page's end and wait in `arriving`; nothing is shown until
// take_page_end has the whole page. Those of a dropped request are ignored.
void take_entry(AdminLogEntry& answer) {
    if (!state.pages.waits(answer.generation))
        return;
    if (answer.entry)
        state.arriving.push_back(std::move(answer.entry));
}

std::vector<const CVChatMsg*> pointers_of(std::span<const std::unique_ptr<CVChatMsg>> entries) {
    std::vector<const CVChatMsg*> pointers;
    for (const auto& entry : entries)
        pointers.push_back(entry.get());
    return pointers;
}

/// The newer actions are all in: they join the log, as far as it has room, counted as new.
void add_caught_up() {
    std::vector<std::unique_ptr<CVChatMsg>> caught = std::exchange(state.caught, {});
    state.highest_event = std::max(state.highest_event, state.caught_highest);
    // Still 0 when the log was empty until now; without this the next older request would start
    // from the newest action again and bring the same entries twice.
    if (state.lowest_event == 0)
        state.lowest_event = state.caught_lowest;
    // The inner min keeps the unsigned subtraction from wrapping when the log has grown past its
    // limit. With 1540 entries it gives 1500 - 1500 = 0 room, and everything caught is dropped;
    // with 1450 entries the first 50 caught ones stay.
    if (caught.size() > most_entries - std::min(state.entries.size(), most_entries))
        caught.resize(most_entries - std::min(state.entries.size(), most_entries));
    if (caught.empty())
        return show_empty_text();
    // Counted before the records are moved into `entries`, as both pointer lists read them where
    // they are now. The unread count is of actions, which need not equal the number of lines
    // added.
    const int32_t actions = gui_adminlog_new_actions(entry_pointers(), pointers_of(caught), state.caught_actions);
    for (auto& entry : caught)
        entry->id = state.newer_id++;
    std::ranges::move(caught, std::back_inserter(state.entries));
    gui_adminlog_show_entries(ListChange::refreshed);
    state.new_entries += actions;
    view().set(MUIA_ChatView_UnreadCount, state.new_entries);
    gui_adminlog_reset_pending();
}

// Ends a page in either direction. Older pages are put before the log at once; newer ones are
// gathered in `caught` over as many requests as it takes and join the log together in
// add_caught_up.
void take_page_end(AdminLogPageEnd& reply) {
    if (!state.pages.waits(reply.generation))
        return;
    state.pages.done(reply.generation);
    // Has to come before the branches below, since ask_for_page refuses to go on with a look while
    // `loading` is set.
    state.loading = false;
    std::vector<std::unique_ptr<CVChatMsg>> arriving = std::exchange(state.arriving, {});
    const bool older = !reply.newer;
    if (reply.rc != 0) {
        // Newer actions are asked for again from where they were; older ones are not, lest the same error repeat.
        state.caught.clear();
        if (older) {
            // Stops further older requests until gui_adminlog_reset_filter clears it, through a
            // new filter, a new search or opening the log again. An error without a text is not
            // announced unless it came from the transport.
            state.oldest_reached = true;
            if (reply.rc == API_ERR_TRANSPORT)
                view().set(MUIA_ChatView_Notice, cat_text(Text::log_page_unanswered));
            else if (!reply.error.empty())
                view().set(MUIA_ChatView_Notice, reply.error);
        }
        show_empty_text();
        return;
    }
    if (!older) {
        // A page is oldest first, and each further page lies below the one before.
        if (reply.count > 0)
            state.caught_lowest = reply.lowest;
        state.caught_highest = std::max(state.caught_highest, reply.highest);
        state.caught_actions += static_cast<int32_t>(reply.built);
        // Put at the front, because this page lies below the ones already caught; the result stays
        // oldest first.
        state.caught.insert(state.caught.begin(), std::make_move_iterator(arriving.begin()),
                            std::make_move_iterator(arriving.end()));
        // Say the log ends at event 500 and 501 to 750 are new. The first page holds 651 to 750:
        // it is full and its lowest is above 500, so the next is asked for below 651. That brings
        // 551 to 650, and then 501 to 550, only 50 actions, which ends the look.
        const bool room = state.entries.size() + state.caught.size() < most_entries;
        if (reply.count >= actions_per_page && reply.lowest > state.highest_event && room && gui_has_worker())
            return ask_for_page(Direction::newer, reply.lowest);
        return add_caught_up();
    }
    if (reply.count == 0)
        state.oldest_reached = true;
    if (reply.count > 0) {
        state.lowest_event = state.lowest_event == 0 ? reply.lowest : std::min(state.lowest_event, reply.lowest);
        state.highest_event = std::max(state.highest_event, reply.highest);
    }
    // A page may count actions and yet bring no entry to show. The bounds above have moved all the
    // same, so the next older request goes on below it.
    if (arriving.empty()) {
        show_empty_text();
        return;
    }
    // Numbered from the newest backwards, so that ids rise with the order of the log. For a first
    // page of three, oldest to newest, they are 0x3FFFFFFD, 0x3FFFFFFE and 0x3FFFFFFF.
    for (auto entry = arriving.rbegin(); entry != arriving.rend(); ++entry)
        (*entry)->id = --state.older_id;
    state.entries.insert(state.entries.begin(), std::make_move_iterator(arriving.begin()),
                         std::make_move_iterator(arriving.end()));
    // Moving the pointers out leaves `arriving` at its old size, so the sizes match only if the
    // log was empty before: 0 + 80 against 80, but 100 + 80 against 80 for a later page.
    const bool first_page = state.entries.size() == arriving.size();
    gui_adminlog_show_entries(first_page ? ListChange::new_chat : ListChange::older_prepended);
    if (first_page)
        view().call(MUIM_ChatView_ScrollToEnd);
}

// Searches the loaded entries only. A summary line made by the folding is not among them and gives
// null.
const CVChatMsg* loaded_entry(int32_t id) {
    const auto found = std::ranges::find(state.entries, id, [](const auto& entry) { return entry->id; });
    return found == state.entries.end() ? nullptr : found->get();
}

void copy_entry(int32_t id) {
    const CVChatMsg* entry = loaded_entry(id);
    if (!entry)
        return;
    const int32_t start = view().get(MUIA_ChatView_SelStart);
    const int32_t end = view().get(MUIA_ChatView_SelEnd);
    // The selection counts only if it lies in the entry that the action names and within its text;
    // otherwise the whole text is copied. A selection from 3 to 8 copies the five bytes from
    // offset 3.
    const bool selected = view().get(MUIA_ChatView_SelMsgId) == id && start >= 0 && end > start
                          && static_cast<size_t>(end) <= entry->text.size();
    gui_copy_message_text(selected ? std::string_view(entry->text).substr(start, end - start) : entry->text);
}

// Works by the run's key and not its index, as indices shift when older entries are put in front.
// A message that stands for no run gives key 0 and nothing happens.
void toggle_run(int32_t message_id) {
    if (const uint32_t key = gui_adminlog_run_key(state.display, message_id); key != 0) {
        state.opened.toggle(key);
        gui_adminlog_show_entries(ListChange::refreshed);
    }
}

void act_on_entry() {
    const ChatViewAction action = view().get(MUIA_ChatView_Action);
    const int32_t id = view().get(MUIA_ChatView_ActionMsgId);
    switch (action) {
    case ChatViewAction::copy_text:
        return copy_entry(id);
    case ChatViewAction::copy_code:
        gui_copy_message_text(view().get(MUIA_ChatView_LinkCopy));
        return;
    // The button under the first deleted message of a folded run arrives as a keyboard button, the
    // summary line as a toggle; both open or close the run.
    case ChatViewAction::keyboard_button:
    case ChatViewAction::toggle_log_group:
        return toggle_run(id);
    case ChatViewAction::log_sender_menu:
        gui_adminlog_member_menu(id, {});
        return;
    case ChatViewAction::log_actor_menu:
        gui_adminlog_member_menu(id, std::string(view().get(MUIA_ChatView_LinkCopy)));
        return;
    default:
        return;
    }
}

constexpr std::string_view chat_link_prefix = "tg://chat?id=";

/// A group or channel that an action names is opened from the chat list, or by the worker when the list lacks it.
void open_chat_link(std::string_view id_text) {
    // Compared as decimal text. Users and thread views are passed over, so that a row of another
    // sort with the same id text is not opened in place of the group.
    const std::vector<ChatListRow*> rows = gui_chat_rows();
    const auto found = std::ranges::find_if(rows, [&](const ChatListRow* row) {
        return !row->is_user() && !row->has(RowFlag::thread_view) && row->id_text == id_text;
    });
    if (found != rows.end())
        gui_select_chat((*found)->id);
    else
        session.send(OpenChatById{.chat_id = std::string(id_text)});
}

constexpr std::string_view copy_invite_prefix = "tg://invcopy?";
constexpr std::string_view group_toggle_link = "tg://altoggle";

/// Tags and bot commands belong to the chat they were written in, not to its log: they do nothing here.
bool is_chat_only_link(std::string_view link) {
    // The toggle link is ignored here because the view reports that click as an action as well,
    // which act_on_entry handles.
    return link.starts_with('#') || link.starts_with('$') || link.starts_with('/') || link == group_toggle_link;
}

void open_link() {
    const std::string link(view().get(MUIA_ChatView_ClickedLink));
    if (link.empty() || is_chat_only_link(link))
        return;
    if (link.starts_with(copy_invite_prefix)) {
        // The notice appears only if the text really reached the clipboard.
        if (gui_copy_message_text(std::string_view(link).substr(copy_invite_prefix.size())))
            view().set(MUIA_ChatView_Notice, cat_text(Text::share_invite_link_copied));
        return;
    }
    if (link.starts_with(chat_link_prefix))
        return open_chat_link(std::string_view(link).substr(chat_link_prefix.size()));
    // People named in the log open as they do from a message: from the chat list, or through the worker.
    gui_follow_link(link, std::string(view().get(MUIA_ChatView_ClickedLinkText)));
}

// Asked for again while the row is open, it only puts the cursor back into the field; closing is
// left to gui_adminlog_search_cancel.
void gui_adminlog_show_search() {
    if (!state.search_shown) {
        state.search_shown = true;
        show_object(state.page.search_group, true);
        state.page.header->set(MUIA_ChatList_SearchToggle, true);
    }
    parts.window->set(MUIA_Window_ActiveObject, state.page.search_field);
}

void gui_adminlog_redraw_timer(bool on) {
    state.redraw_timer.stop();
    if (on)
        state.redraw_timer.start_once(search_recheck, [] {
            if (ListPanel* list = gui_adminlog_filter_list())
                list->call(MUIM_ListPanel_RequestRedraw);
        });
}

// Each tick bumps the view's counter, whose notification leads through RID_ADMINLOG_CHANGED to
// catch_up. Any call stops the old timer first, so there is never more than one.
void gui_adminlog_view_timer(bool on) {
    state.view_timer.stop();
    if (on)
        state.view_timer.start(catch_up_period, [] {
            if (state.page.view)
                view().call(MUIM_ChatView_BumpCounter);
        });
}

void gui_adminlog_search_changed() {
    gui_adminlog_redraw_timer(false);
    std::string text(state.page.search_field->get(MUIA_String_Contents));
    // Enter after typing, or the close of an already empty field, finds the same text and does not
    // load the log anew.
    if (text == state.query.search)
        return;
    state.query.search = std::move(text);
    gui_adminlog_reset_filter();
}

// Works in two steps: with text in the field it clears the text, reloads the log and keeps the row
// open; with an empty field it hides the row. False means that there was no search to cancel,
// which lets Escape go on to other handlers.
bool gui_adminlog_search_cancel() {
    if (!state.search_shown)
        return false;
    if (!std::string_view(state.page.search_field->get(MUIA_String_Contents)).empty()) {
        // Set quietly so that the change is handled once, by the direct call below, and not a
        // second time through the notification.
        state.page.search_field->set_quietly(MUIA_String_Contents, "");
        parts.window->set(MUIA_Window_ActiveObject, state.page.search_field);
        gui_adminlog_search_changed();
        return true;
    }
    state.search_shown = false;
    gui_adminlog_redraw_timer(false);
    show_object(state.page.search_group, false);
    state.page.header->set(MUIA_ChatList_SearchToggle, false);
    parts.window->set(MUIA_Window_ActiveObject, nullptr);
    return true;
}

void open_filter() {
    // The window lists the administrators, so it waits for them: the wish is noted, and
    // admins_done calls this again when their list has ended.
    if (!state.admins_loaded) {
        state.filter_wanted = true;
        return;
    }
    gui_adminlog_filter_fill({.broadcast = state.broadcast,
                              .type_mask = state.query.type_mask,
                              .admins_only = state.query.admins_only,
                              .admin_ids = &state.query.admin_ids,
                              .admins = &state.admins});
}

/// "Settings" opens the filter, "?" says what the page is.
void filter_button() {
    if (state.page.filter_buttons->get(MUIA_PanelButton_Value) == 0) {
        open_filter();
        return;
    }
    Requester_Message(gui_main_window(), {}, cat_text(Text::recent_actions), cat_text(Text::ok_button), "%s",
                      cat_text(Text::recent_actions_about));
}

// The tag sorts out rows from an earlier opening of the page, which may have been for another
// chat.
void take_admin(int32_t tag, const ChatListRow& row) {
    if (state.admins_asked.waits(tag) && state.admins.size() < most_admins)
        state.admins.push_back(row);
}

void admins_done(int32_t tag) {
    if (!state.admins_asked.waits(tag))
        return;
    state.admins_asked.done(tag);
    state.admins_loaded = true;
    // The exchange clears the wish before the window opens, so one click opens it once.
    if (std::exchange(state.filter_wanted, false))
        open_filter();
}

auto make_page() {
    Page& page = state.page;
    // Made before the view, which is given a pointer to it; both then move into the same row.
    auto bar = mui::make<ScrollBar>(MUIA_ScrollBar_Background(Slot::chat_bg));
    auto log =
        mui::make<ChatView>(keep(page.view), MUIA_ChatView_ScrollPane(bar.get()), MUIA_ChatView_LogMode(true),
                            MUIA_ChatView_ShowNames(true), MUIA_ChatView_ReactionHooks(gui_adminlog_menu_hooks()));
    return tight_column(
        keep(page.group),
        mui::make<ChatList>(keep(page.header), MUIA_ChatList_Mode(ChatListMode::header), MUIA_ChatList_Title(""),
                            MUIA_ChatList_BackArrow(true)),
        button_row(page.filter_buttons, {Text::filter_settings, Text::filter_explain}, RID_ADMINLOG_INFO),
        search_group(keep(page.search_group), MUIA_ShowMe(false), search_field(page.search_field),
                     glyph_button(page.search_close, GlyphKind::close, Slot::field_bg)),
        tight_row(std::move(log), std::move(bar)));
}

void build_page(const MainWindow& window) {
    parts.window = window.win_main;
    parts.chat_area_pages = window.chat_area_pages;
    mui::Group& pages = *parts.chat_area_pages;
    // Taken before the page is added, when the number of children equals the index it will get:
    // with three pages there already, this one is number 3.
    state.page.page_index = static_cast<int>(pages.children().size());
    pages.add(make_page());
    Page& page = state.page;
    page.header->on(MUIA_ChatList_BackClicked, raises(RID_ADMINLOG_HEADER_ACTION));
    page.header->on(MUIA_ChatList_MenuClicked, raises(RID_ADMINLOG_SEARCH_TOGGLE));
    page.header->on(MUIA_ChatList_SearchClicked, raises(RID_ADMINLOG_SEARCH_TOGGLE));
    page.search_field->on(MUIA_String_Acknowledge, raises(RID_ADMINLOG_SEARCH_ENTER));
    page.search_field->on(MUIA_String_Contents, raises(RID_ADMINLOG_SEARCH_CHANGED));
    page.search_close->on(MUIA_Pressed, false, raises(RID_ADMINLOG_SEARCH_CLOSE));
    page.view->on(MUIA_ChatView_NeedOlder, true, raises(RID_ADMINLOG_NEED_OLDER));
    page.view->on(MUIA_ChatView_ClickedLink, raises(RID_ADMINLOG_LINK));
    page.view->on(MUIA_ChatView_AtEnd, raises(RID_ADMINLOG_AT_END));
    page.view->on(MUIA_ChatView_Action, raises(RID_ADMINLOG_ENTRY_ACTION));
    page.view->on(MUIA_ChatView_ChangeCounter, raises(RID_ADMINLOG_CHANGED));
    page.view->on(MUIA_ChatView_OpenMedia, raises(RID_ADMINLOG_OPEN_MEDIA));
}

/// A picture of an entry, fetched first when need be.
void open_media() {
    const PictureKey photo = view().get(MUIA_ChatView_OpenMedia);
    // Put back to 0 without a notification, which would otherwise lead straight back here.
    view().set_quietly(MUIA_ChatView_OpenMedia, 0);
    if (photo == 0)
        return;
    // A picture that is already on disk opens even without a worker; one that has to be fetched
    // needs both its kind enabled and a worker to fetch it.
    if (img_ready_path(PictureKind::photo, photo) || (img_kind_enabled(PictureKind::photo) && gui_has_worker()))
        open_photo(photo);
}

void catch_up() {
    ask_for_page(Direction::newer);
    // Starts the period afresh, so the next look comes a full period after this one. If a page was
    // still loading, the ask above did nothing and that next look makes up for it.
    gui_adminlog_view_timer(true);
}

// Closing does nothing when the page is not up, but the chat is forgotten in either case, and
// without a chat ask_for_page sends nothing.
void forget_chat() {
    gui_adminlog_page_close();
    state.chat = no_dialog;
}

} // namespace

void register_admin_log(Registry& app) {
    app.on(recent_actions_shown, gui_adminlog_is_shown);
    app.owns(state);
    app.owns(parts);
    app.on(open_recent_actions, gui_adminlog_open);
    on_main_window(app, build_page);
    app.on_id(RID_ADMINLOG_NEED_OLDER, [] { ask_for_page(Direction::older); });
    app.on_id(RID_ADMINLOG_INFO, filter_button);
    app.on_id(RID_ADMINLOG_SEARCH_ENTER, gui_adminlog_search_changed);
    // The order matters: gui_adminlog_search_changed stops the timer, so it can only be started
    // after it.
    app.on_id(RID_ADMINLOG_SEARCH_CHANGED, [] {
        gui_adminlog_search_changed();
        gui_adminlog_redraw_timer(true);
    });
    app.on_id(RID_ADMINLOG_FILTER_KEY, gui_adminlog_search_changed);
    app.on_id(RID_ADMINLOG_CHANGED, catch_up);
    app.on_id(RID_ADMINLOG_OPEN_MEDIA, open_media);
    app.on_id(RID_ADMINLOG_SEARCH_TOGGLE, gui_adminlog_show_search);
    app.on_id(RID_ADMINLOG_HEADER_ACTION, gui_adminlog_page_close);
    app.on_id(RID_ADMINLOG_LINK, open_link);
    app.on_id(RID_ADMINLOG_SEARCH_CLOSE, [] { gui_adminlog_search_cancel(); });
    app.on_id(RID_ADMINLOG_AT_END, gui_adminlog_reset_pending);
    app.on_id(RID_ADMINLOG_ENTRY_ACTION, act_on_entry);
    app.on_pictures(Rank::chat_view_pictures, [](const PictureRefresh& refresh) {
        if (refresh.concerns(state.page.view))
            view().call(MUIM_ChatView_UpdateRedraw);
    });
    app.on<AdminLogEntry>(take_entry);
    app.on<AdminLogPageEnd>(take_page_end);
    // Takes Escape only while the cursor is in the search field; with the cursor elsewhere the
    // handler below closes the whole page, even if the search row is open.
    app.on_escape(Rank::escape_focused_search, [] {
        return gui_adminlog_is_shown() && parts.window->active_object() == state.page.search_field
               && gui_adminlog_search_cancel();
    });
    app.on_escape(Rank::escape_chat, [] {
        if (!gui_adminlog_is_shown())
            return false;
        gui_adminlog_page_close();
        return true;
    });
    app.on(chat_opened, [](DialogIndex) { forget_chat(); });
    // The log of a chat that was deleted, or that the user was removed from, can no longer be asked for.
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.chat)
            forget_chat();
    });
    register_member_rows(app, take_admin, admins_done);
    register_log_filter(app);
    register_user_menu(app);
}

const std::vector<std::unique_ptr<CVChatMsg>>& gui_adminlog_entries() {
    return state.entries;
}

const std::vector<ChatListRow>& gui_adminlog_admins() {
    return state.admins;
}

// The chat stays in `state` after the page is closed, so being shown is tested as well.
const ChatListRow* gui_adminlog_chat_row() {
    return gui_adminlog_is_shown() && state.chat != no_dialog ? &state.row : nullptr;
}

ChatView& gui_adminlog_view() {
    return view();
}

// The group is tested first: before build_page there is no chat_area_pages to ask.
bool gui_adminlog_is_shown() {
    const Page& page = state.page;
    return page.group && parts.chat_area_pages->get(MUIA_Group_ActivePage) == page.page_index;
}

// Starts the page afresh even for the chat it showed last: query, opened runs, administrators and
// entries all go. The chat has to be set before gui_adminlog_reset_filter, whose request needs it.
// An unknown chat leaves everything as it was.
void gui_adminlog_open(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    if (!row)
        return;
    if (chat != state.chat)
        gui_adminlog_menu_forget();
    state.chat = chat;
    state.row = *row;
    state.broadcast = row->has(RowFlag::broadcast);
    state.query = {};
    state.opened.clear();
    state.admins.clear();
    state.admins_loaded = state.filter_wanted = false;
    state.search_shown = false;
    state.page.search_field->set_quietly(MUIA_String_Contents, "");
    show_object(state.page.search_group, false);
    state.page.header->set(MUIA_ChatList_SearchToggle, false);
    gui_adminlog_ask_admins(chat, state.admins_asked.renew());
    parts.chat_area_pages->set(MUIA_Group_ActivePage, state.page.page_index);
    gui_adminlog_reset_filter();
    gui_adminlog_view_timer(true);
    // Opened from Edit group, whose window would otherwise stay over the page.
    open_dialog(parts.window, state.page.view);
}

// Stops the timers and returns to the first page of the chat area. The entries and the chat stay
// in `state` until the next opening or forget_chat.
void gui_adminlog_page_close() {
    if (!gui_adminlog_is_shown())
        return;
    gui_adminlog_redraw_timer(false);
    gui_adminlog_view_timer(false);
    close_dialog(gui_adminlog_filter_window());
    parts.window->set(MUIA_Window_ActiveObject, nullptr);
    parts.chat_area_pages->set(MUIA_Group_ActivePage, 0);
}

void gui_adminlog_apply_filter(LogQuery query) {
    // The filter window does not decide the search, so the text in force replaces whatever the
    // query brought.
    query.search = state.query.search;
    state.query = std::move(query);
    gui_adminlog_reset_filter();
}
