/*
 * Shows the people who reacted to a message, and those who read or played it, as a list with tabs.
 * `reactwin_open_list` takes the request prepared in the shared `ReactionsState`, `select_tab`
 * draws the people already held, and `request_page` asks the session for more, one page at a time.
 * `take_page` accepts just the answer to the last request and appends its people.
 * `reactions_list_shown` puts the list into the info panel and `close_overlay` puts the panel
 * back.
 */
#include "core/catalog.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/reactions/reactions.h"
#include "gui/features/reactions/reactions_state.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/reactions.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/reactions.h"

#include <algorithm>

namespace {

// The bound on `state.all` and `state.one`; people on later pages are passed over once a list is
// full.
constexpr size_t most_people = 1000;
constexpr size_t longest_tab_text = 255;
constexpr size_t longest_entry_text = 127;

enum class ListMenu { delete_reaction = 1 };

ReactionsState& state = reactions();

/// The info panel's parts, in which the list takes the place of the members, from when the main window is built.
struct {
    mui::Group* panel = nullptr;
    ChatList* header = nullptr;
    mui::Group* info_list_group = nullptr;
    mui::Group* media_group = nullptr;
} parts;

ListPanel& list() {
    return *state.list;
}

// The readers' tab comes after the last reaction's: with 3 chips, tab 0 is everybody, 1 to 3 are
// the reactions and 4 is the readers. Without readers the result is -1, which equals no tab that
// can be chosen.
int32_t read_tab() {
    return state.readers ? static_cast<int32_t>(state.tabs.chips.size()) + 1 : -1;
}

bool is_reaction_tab(int32_t tab) {
    return tab > 0 && tab != read_tab() && tab <= static_cast<int32_t>(state.tabs.chips.size());
}

// Returns a reference into the state, which holds only until that list is changed or forgotten.
// Person rows are drawn in this same order, which is what lets a click find its person by number.
const std::vector<ReactionUser>& shown_people() {
    static const std::vector<ReactionUser> none;
    if (state.current_tab == read_tab())
        return state.readers ? *state.readers : none;
    return state.current_tab == 0 ? state.all : state.one;
}

// Fills a passing chat row with the person's status, so that the wording is the same as for other
// last-seen texts. Someone without an id gets no status.
std::string status_text(const ReactionUser& user) {
    if (user.id_text.empty())
        return {};
    ChatListRow row;
    row.kind = PeerKind::user;
    row.status_kind = user.status;
    row.status_time = user.last_seen;
    row.flags.set(RowFlag::bot, user.is_bot);
    row.flags.set(RowFlag::self, user.is_self);
    return gui_last_seen_text(row);
}

void add_user_row(const ReactionUser& user, bool with_emoji) {
    const std::string status = status_text(user);
    const std::string detail = format_text("%s\t%s", status, with_emoji ? user.emoji.view() : "");
    list().call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::person,
                                                 .value = -1,
                                                 .data = user.peer_key,
                                                 .flags = 0x2000,
                                                 .text = user.name.view(),
                                                 .text2 = detail});
    // Counts the person rows alone, not the tab row or the loading note; `set_loading` and the
    // click both rely on that.
    ++state.rows_shown;
}

/// The labels joined by tabs; one that would pass the longest text is left out, and the next are still tried.
void add_tab_row() {
    std::vector<std::string> labels;
    int32_t sum = 0;
    for (const auto& [emoji, count] : state.tabs.chips)
        sum += count;
    // The first label stands for tab 0 and sums the chips: counts of 3 and 2 give 5. Each later
    // label brings its own leading tab character.
    labels.push_back(format_text("%c%ld", chip_reacted_mark, sum));
    for (const auto& [emoji, count] : state.tabs.chips)
        labels.push_back(format_text("\t%s %ld", emoji.view(), count));
    if (state.readers) {
        const char mark = state.list_played ? chip_played_mark : chip_seen_mark;
        labels.push_back(format_text("\t%c%ld", mark, static_cast<long>(state.readers->size())));
    }
    std::string joined;
    for (const std::string& label : labels) {
        if (joined.size() + label.size() <= longest_tab_text)
            joined += label;
    }
    std::string text = joined;
    std::string text2;
    // Too long for one field, the text is cut at the last tab character at or before position 127,
    // so that no label is broken. With tab characters at 118 and 131, `text` gets the first 118
    // characters and `text2` starts with the tab character at 118. If there is none to cut at, all
    // of it goes into `text2`.
    if (joined.size() > longest_entry_text) {
        const size_t tab = joined.rfind('\t', longest_entry_text);
        text = tab == std::string::npos ? std::string() : joined.substr(0, tab);
        text2 = tab == std::string::npos ? joined : joined.substr(tab);
    }
    list().call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::chips,
                                                 .value = -1,
                                                 .flags = ChipsFlag::selected(static_cast<unsigned>(state.current_tab)),
                                                 .text = text,
                                                 .text2 = text2});
}

// The note is the last row and is not counted in `rows_shown`, so cutting the list back to the
// counted rows takes just the note away: with 1 tab row and 20 people, 21 entries stay. It must
// therefore be removed before people are added.
void set_loading(bool on) {
    if (state.loading_shown == on)
        return;
    state.loading_shown = on;
    if (on)
        list().call(MUIM_ListPanel_AddEntry,
                    ListRow{.kind = ListKind::note, .value = -1, .text = cat_text(Text::loading)});
    else
        list().call(MUIM_ListPanel_Truncate, state.rows_before + state.rows_shown);
}

void request_page(std::string_view emoji, std::string_view offset) {
    if (session.send(ReactorsPageWanted{.chat = state.list_dialog,
                                        .message = state.list_msg_id,
                                        .emoji = std::string(emoji),
                                        .offset = std::string(offset)})) {
        // Remembered only when the request was really sent. `take_page` compares the answer with
        // these values, and a failed send leaves the way free for another try.
        state.request_pending = true;
        state.requested_emoji = emoji;
        state.requested_offset = offset;
    }
}

// Draws the chosen tab from the start, first with the people already known and then with what the
// session sends.
void select_tab(int32_t tab) {
    list().set(MUIA_ListPanel_Quiet, true);
    state.current_tab = tab;
    list().call(MUIM_ListPanel_Clear);
    // The clearing above took the loading note along. With the flag left on, `set_loading` would
    // believe the note still there and not add it again.
    state.loading_shown = false;
    state.rows_shown = 0;
    add_tab_row();
    state.rows_before = 1;
    if (is_reaction_tab(tab)) {
        state.tab_emoji = state.tabs.chips[static_cast<size_t>(tab - 1)].first.view();
        state.one.clear();
        state.tab_next_offset = "";
        // People known from the general list are shown at once under their reaction, before its
        // own first page comes; `take_page` leaves out those who come twice.
        for (const ReactionUser& user : state.all) {
            if (user.emoji.view() == state.tab_emoji.view() && state.one.size() < most_people)
                state.one.push_back(user);
        }
    }
    const bool with_emoji = tab != read_tab();
    for (const ReactionUser& user : shown_people())
        add_user_row(user, with_emoji);
    // The former tab's request is given up, so that the new tab can ask. A late answer for another
    // reaction is then turned away in `take_page`.
    state.request_pending = false;
    // A reaction's tab was just refilled and asks from its beginning, while the other tabs go on
    // where the general list had stopped.
    if (is_reaction_tab(tab))
        request_page(state.tab_emoji.view(), "");
    else
        reactwin_load_more();
    // The note is only for a tab that has nobody to show yet and waits for an answer.
    if (shown_people().empty())
        set_loading(state.request_pending);
    list().set(MUIA_ListPanel_Quiet, false);
}

// Drops the people and the link to the message, after which answers still under way no longer
// count as ours. The panel's parts are left as they are; `close_overlay` sees to those.
void forget_list() {
    state.list_open = false;
    state.request_pending = false;
    state.list_dialog = no_dialog;
    if (state.list)
        list().call(MUIM_ListPanel_Clear);
    state.all.clear();
    state.one.clear();
    state.readers.reset();
}

void take_page(const ReactorsPage& answer) {
    const ReactionList* page = answer.page.get();
    // The answer must be for the open list's own chat and message, and one must be awaited.
    const bool ours = state.list_open && state.request_pending && answer.chat == state.list_dialog
                      && answer.message == state.list_msg_id;
    // No page means that the request failed. Waiting ends, but the offset is kept, so the same
    // page can be asked for again.
    if (!page) {
        if (ours) {
            state.request_pending = false;
            set_loading(false);
        }
        return;
    }
    // The same message can have had several requests, so the filter and offset must match the last
    // one too. Otherwise a late page would be added to the wrong tab or out of order.
    if (!ours || page->filter.view() != state.requested_emoji.view()
        || page->offset.view() != state.requested_offset.view())
        return;
    state.request_pending = false;
    const bool by_emoji = !page->filter.empty();
    if (by_emoji && page->filter.view() != state.tab_emoji.view())
        return;
    // A negative total brings no people. For the general list, `all_loaded` with an empty offset
    // keeps `reactwin_load_more` from asking again.
    if (page->total < 0) {
        if (by_emoji) {
            state.tab_next_offset = "";
        } else {
            state.all_next_offset = "";
            state.all_loaded = true;
        }
        set_loading(false);
        return;
    }
    // A page of the general list can arrive while the readers are shown. Its people are then
    // stored, but not drawn.
    const bool show_now = by_emoji ? is_reaction_tab(state.current_tab) : state.current_tab == 0;
    std::vector<ReactionUser>& target = by_emoji ? state.one : state.all;
    set_loading(false);
    list().set(MUIA_ListPanel_Quiet, true);
    for (const ReactionRow& row : page->rows) {
        const ReactionUser user = reaction_user(row, row.reaction.view());
        // One person may stand in the list with several reactions, so only the same person with
        // the same reaction counts as known.
        const bool known = std::ranges::any_of(target, [&](const ReactionUser& other) {
            return other.peer_key == user.peer_key && other.emoji.view() == user.emoji.view();
        });
        if (known || target.size() >= most_people)
            continue;
        target.push_back(user);
        if (show_now)
            add_user_row(user, true);
    }
    if (by_emoji) {
        state.tab_next_offset = page->next_offset.view();
    } else {
        state.all_next_offset = page->next_offset.view();
        // Says that a first page has come, not that everybody has: the general list is complete
        // only when the next offset is empty as well.
        state.all_loaded = true;
    }
    list().set(MUIA_ListPanel_Quiet, false);
    list().call(MUIM_ListPanel_Relayout);
    // The list tells only when it comes to need more; while it still does, the next page follows at once.
    if (!page->next_offset.empty() && list().get(MUIA_ListPanel_NeedMore))
        reactions_post(ReactAction::list_more);
}

void person_menu(const ReactionUser& user) {
    // The right to delete is read from the state of the current chat, so it says something about
    // this list only while both are the same chat. `reactwin_open_member` tests the rights once
    // more.
    const bool may_delete = (state.kind == ChatKind::basic_group || state.kind == ChatKind::supergroup)
                            && state.chat_flags.has(RowFlag::can_delete_others)
                            && state.list_dialog == state.current_dialog;
    if (state.current_tab == read_tab() || user.is_self || user.id_text.empty() || !may_delete)
        return;
    const PopupMenuItem items[] = {
        menu_item(cat_text(Text::delete_this_reaction), Icon::trash, ListMenu::delete_reaction, PMF_DANGER)};
    if (PopupMenu_Open(list(), items) == to_underlying(ListMenu::delete_reaction))
        reactwin_open_member(state.list_dialog, state.list_msg_id, user);
}

// Puts the info panel back as it was before the list, and returns false when no list was open.
bool close_overlay() {
    if (!state.list_open)
        return false;
    reactwin_close_list();
    show_object(parts.info_list_group, true);
    show_object(state.list_group, false);
    parts.header->set(MUIA_ChatList_Title(""), MUIA_ChatList_BackButton(false));
    show_object(parts.header, state.header_was_shown);
    return true;
}

void build_list(const MainWindow& window) {
    parts = {.panel = window.info_panel,
             .header = window.info_header,
             .info_list_group = window.info_list_group,
             .media_group = window.media_group};
    auto row = list_row(state.list, MUIA_ListPanel_Compact(true),
                        mui::when(MUIA_ListPanel_EventCount, [] { reactions_post(ReactAction::list_click); }),
                        mui::when(MUIA_ListPanel_NeedMore, true, [] { reactions_post(ReactAction::list_more); }));
    state.list_group = row.get();
    row->set(MUIA_ShowMe, false);
    parts.panel->add(std::move(row));
    // Back from the list, beside what the info panel itself does then.
    parts.header->on(MUIA_ChatList_BackClicked, [] { close_overlay(); });
}

} // namespace

bool reactwin_open_list() {
    if (!state.list || state.request_dialog != state.current_dialog || state.current_dialog == no_dialog)
        return false;
    // Must come before the new values are set, since it resets the chat and the readers.
    forget_list();
    state.tabs = state.tab_source;
    state.list_dialog = state.request_dialog;
    state.list_msg_id = state.request_msg_id;
    // Moved out, so that the readers prepared for this message cannot turn up in a list opened
    // later for another.
    state.readers = std::exchange(state.prepared_readers, std::nullopt);
    state.list_played = state.request_played;
    state.tab_next_offset = "";
    state.all_next_offset = "";
    state.all_loaded = false;
    state.tab_emoji = "";
    int32_t first = 0;
    // Without a wanted reaction the readers come first, if there are any. Otherwise the wanted
    // reaction's chip gives the tab, the chip at index 1 being tab 2; a reaction that has no chip
    // leaves tab 0.
    if (state.request_filter.empty() && state.readers) {
        first = read_tab();
    } else {
        for (size_t index = 0; index < state.tabs.chips.size(); ++index) {
            if (state.tabs.chips[index].first.view() == state.request_filter.view())
                first = static_cast<int32_t>(index) + 1;
        }
    }
    state.list_open = true;
    select_tab(first);
    return true;
}

void reactions_list_shown() {
    // Read before the header is shown below, as `close_overlay` returns it to this state.
    state.header_was_shown = parts.header->get(MUIA_ShowMe);
    parts.header->set(MUIA_ChatList_Title(cat_text(Text::reactions_title)), MUIA_ChatList_BackButton(true));
    // What comes is shown before what goes, so that the panel never has nothing that may grow, which would shrink
    // the window.
    show_object(parts.header, true);
    show_object(state.list_group, true);
    show_object(parts.info_list_group, false);
    show_object(parts.media_group, false);
    // The id toggles the panel, so it is sent only when the panel is hidden; an open one would be
    // closed by it.
    if (!parts.panel->get(MUIA_ShowMe))
        app_return_id(RID_INFO_PANEL_TOGGLE);
}

// Asks for the next page unless an answer is awaited. The readers' tab has no pages of its own and
// takes the second branch, so the general list is loaded on while it is shown.
void reactwin_load_more() {
    if (is_reaction_tab(state.current_tab)) {
        if (!state.request_pending)
            request_page(state.tab_emoji.view(), state.tab_next_offset.view());
    } else if (!(state.all_loaded && state.all_next_offset.empty()) && !state.request_pending) {
        request_page("", state.all_next_offset.view());
    }
    set_loading(state.request_pending && state.rows_shown == 0);
}

void reactwin_list_click() {
    const int32_t entry = list().get(MUIA_ListPanel_EventEntry);
    const ListEvent kind = list().get(MUIA_ListPanel_EventKind);
    // Entry 0 is the tab row, where the event's kind also tells which tab was hit. Choosing the
    // tab already shown does nothing, which spares a new request.
    if (entry == 0 && list_item_of(kind) >= 0) {
        if (list_item_of(kind) != state.current_tab)
            select_tab(list_item_of(kind));
        return;
    }
    // With one row before the people, entry 3 is person 2, counted from 0. A click on the loading
    // note falls out here: with nobody shown, entry 1 gives row 0, which is not below 0 rows.
    const int32_t row = entry - state.rows_before;
    const std::vector<ReactionUser>& people = shown_people();
    if (row < 0 || row >= state.rows_shown || row >= std::ssize(people))
        return;
    // A copy, since a reference into the list would not outlast a change of the list while the
    // menu is open.
    const ReactionUser user = people[static_cast<size_t>(row)];
    if (kind == ListEvent::context)
        person_menu(user);
    else if (!user.id_text.empty())
        session.send(OpenUser{.mode = OpenUserMode::chat, .user = std::string(user.id_text.view())});
}

void reactwin_close_list() {
    forget_list();
}

void reactwin_remove_person(std::string_view id_text) {
    if (!state.list_open)
        return;
    const auto is_person = [&](const ReactionUser& user) { return user.id_text.view() == id_text; };
    std::erase_if(state.all, is_person);
    std::erase_if(state.one, is_person);
    // The readers are not touched by a deleted reaction, so their tab needs no new drawing.
    if (state.current_tab == read_tab())
        return;
    list().set(MUIA_ListPanel_Quiet, true);
    list().call(MUIM_ListPanel_Clear);
    state.loading_shown = false;
    state.rows_shown = 0;
    add_tab_row();
    for (const ReactionUser& user : shown_people())
        add_user_row(user, true);
    list().set(MUIA_ListPanel_Quiet, false);
}

/// Also forgets the readers prepared for a list that never opened.
void reactwin_close() {
    reactwin_close_list();
    state.prepared_readers.reset();
}

void reactwin_redraw_list(const PictureRefresh& refresh) {
    if (state.list_open && refresh.concerns(state.list))
        list().call(MUIM_ListPanel_RedrawPictures);
}

const ListPanel* gui_reactions_list() {
    return state.list_open ? state.list : nullptr;
}

void register_reaction_list(Registry& app) {
    app.owns(parts);
    on_main_window(app, build_list);
    app.on<ReactorsPage>(take_page);
    app.on(chat_opened, [](DialogIndex) { close_overlay(); });
    app.on(chat_closed, [] {
        // The order matters: `reactwin_close` marks the list as closed, after which
        // `close_overlay` would return at once and leave the panel without its members.
        close_overlay();
        reactwin_close();
    });
    app.on_pictures(Rank::window_pictures, reactwin_redraw_list);
}
