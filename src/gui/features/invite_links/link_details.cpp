// "Invite link": one link with its buttons and state, who made it, who asks to join through it and who joined.

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/invite_links/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/requests.h"
#include "gui/session/share_hooks.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/invite_links.h"
#include "worker/protocol/records/opening.h"

#include <algorithm>

namespace {

// Bounds the roles kept for clicks. Two full lists take 2 * 500 = 1000 entries, and the headings,
// notes, spacers and link rows come to 13 at most, so 32 more are enough.
constexpr size_t most_rows = 1032;
// For each of the two lists separately; people beyond it are dropped by take_person().
constexpr size_t most_people = 500;
// The first page is small, to show somebody soon; the later ones, asked for as the list is
// scrolled, are larger.
constexpr int32_t first_page_size = 20;
constexpr int32_t page_size = 100;

// What a list entry stands for, so that a click on it can be told apart. Spacers, headings and
// notes are `none` and take no click.
enum class DetailsRow : uint8_t {
    none = 0,
    link = 1,
    buttons = 2,
    reactivate = 3,
    remove = 4,
    creator = 5,
    request = 6,
    joiner = 7,
};

// People of one kind, gathered page by page. One page is under way at a time, and none is asked
// for after `at_end`.
struct PeopleList {
    std::vector<std::unique_ptr<ChatListRow>> rows;
    // 0 until the first page is asked for; then kept for all pages of this list, so that arriving
    // rows find it.
    int32_t tag = 0;
    bool loading = false;
    bool at_end = false;
    int32_t failure = 0; ///< Why a page did not come: the list is not whole, and the window says so.
};

// The values double as the ids of the request's popup menu, whose result is cast to this type; 0
// answers nothing.
enum class Decision : int32_t { none = 0, accept = 1, dismiss = 2 };

// There is one details window, so opening another link replaces all of this. The people and the
// wait for them are dropped by gui_invite_links_clear(), the link and its creator are overwritten
// at opening.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    InviteLinkRow link;
    FixedText<96> creator_name;
    FixedText<24> creator_id_text;
    PeerKey creator_key = 0;
    bool read_only = false;
    PeopleList requests;
    PeopleList joiners;
    Requests pages{window}; ///< Of both lists, each under its own tag.
    // Indexed by list entry: the row's kind and, for people, the index into their list. It must be
    // rebuilt together with the list, or clicks reach the wrong person.
    std::vector<std::pair<DetailsRow, uint16_t>> roles;
    std::string decision_under_way; ///< The user whose request is being answered.
} state;

// Built at the first opening and then kept. Until then the window and list are null, so functions
// that can run earlier test the window first.
void build_window() {
    if (state.window)
        return;
    state.window = add_dialog({.title = Text::invite_link_title,
                               .id = "CVID",
                               .width = 28,
                               .height = 60,
                               .close_id = RID_LINK_DETAILS_DONE,
                               .covers_opener = true},
                              list_row(state.list, MUIA_ListPanel_ContextRequests(true),
                                       mui::when(MUIA_ListPanel_EventCount, raises(RID_LINK_DETAILS_ENTRY)),
                                       mui::when(MUIA_ListPanel_NeedMore, true, raises(RID_LINK_DETAILS_MORE))),
                              button_row(state.buttons, {Text::button_done}, RID_LINK_DETAILS_DONE));
}

// Adds the row and notes its role under the entry number that the list returned. A negative
// number, or one past the bound, gets no role, and click_details_row() then ignores it. Entries
// skipped by the resize become `none`.
void add_row(const ListRow& row, DetailsRow kind = DetailsRow::none, size_t index = 0) {
    const int32_t entry = state.list->call(MUIM_ListPanel_AddEntry, row);
    if (entry >= 0 && static_cast<size_t>(entry) < most_rows) {
        state.roles.resize(std::max(state.roles.size(), static_cast<size_t>(entry) + 1));
        state.roles[static_cast<size_t>(entry)] = {kind, static_cast<uint16_t>(index)};
    }
}

/// Asks for the next page of people who asked to join, or who joined.
void gui_link_joiners_more(bool requested) {
    PeopleList& people = requested ? state.requests : state.joiners;
    // Makes repeated calls harmless: while a page is under way, after the last one, or without a
    // chat, nothing is sent.
    if (people.loading || people.at_end || links_state().chat.id < 0)
        return;
    if (people.tag == 0)
        people.tag = state.pages.ask();
    // The last person kept marks where the next page starts, by date and user. With nobody yet,
    // date 0 and user "0" ask for the first 20; after that, the last one's date and id ask for 100
    // more.
    const ChatListRow* last = people.rows.empty() ? nullptr : people.rows.back().get();
    // If the request could not be sent, `loading` stays false and the next call tries again.
    people.loading = session.send(JoinersWanted{.chat = links_state().chat.id,
                                                .tag = people.tag,
                                                .requests = requested,
                                                .after_date = last ? int64_t{last->member_date} : 0,
                                                .after_user = last ? std::string(last->id_text.view()) : "0",
                                                .page_size = last ? page_size : first_page_size,
                                                .link = std::string(state.link.link.view())});
}

// Puts one arriving person into the list whose tag the answer bears. The result tells whether the
// row belonged to this window, even when it was a duplicate or came after the list was full.
bool take_person(MemberRow& answer) {
    // Tags forgotten by gui_invite_links_clear() no longer wait, so late rows of the link shown
    // before do not mix with this one's.
    if (!state.pages.waits(answer.tag))
        return false;
    for (PeopleList* people : {&state.requests, &state.joiners}) {
        if (answer.tag != people->tag)
            continue;
        auto row = std::move(answer.row);
        // Pages may overlap, so a person already listed is not added twice; an answer without a
        // row adds nothing.
        const bool known = row && std::ranges::any_of(people->rows, [&](const auto& kept) {
                               return kept->id_text.view() == row->id_text.view();
                           });
        if (row && !known && people->rows.size() < most_people)
            people->rows.push_back(std::move(row));
        return true;
    }
    return false;
}

// Closes a page: its rows have come one by one through take_person(), and now the window is drawn
// once for all of them.
void end_page(const MembersPageEnd& end) {
    if (!state.pages.waits(end.tag))
        return;
    for (PeopleList* people : {&state.requests, &state.joiners}) {
        if (end.tag != people->tag)
            continue;
        people->loading = false;
        // A short page is not taken for the last: after 20 and then 7 people, a further page with
        // no entries ends the list. An error ends it too, so that scrolling does not repeat a
        // failing request.
        people->at_end = end.rc != 0 || end.entries < 1;
        if (end.rc != 0)
            people->failure = end.rc;
        // Joiners stand below the requests, so once those are complete the joiners go on. If their
        // page is still under way, the call does nothing.
        if (people == &state.requests && people->at_end)
            gui_link_joiners_more(false);
        // People who come after the window was closed are kept but not drawn.
        if (is_open(state.window))
            gui_invitelink_details_fill();
    }
}

std::string without_scheme(std::string_view link) {
    // 8 is the length of the prefix. The short form is for display; copying, sharing and requests
    // use the whole link.
    if (link.starts_with("https://"))
        link.remove_prefix(8);
    return std::string(link);
}

// Sends the decision about one person. One answer is awaited at a time, and further decisions are
// ignored until it comes, since the answer's handler takes the person from `decision_under_way`.
void answer_request(const ChatListRow& user, Decision decision) {
    if (!state.decision_under_way.empty() || decision == Decision::none)
        return;
    state.decision_under_way = std::string(user.id_text.view());
    const std::string link(state.link.link.view());
    const bool sent = decision == Decision::accept
                          ? gui_invitelink_save(ApproveLinkRequest{.link = link, .user = state.decision_under_way})
                          : gui_invitelink_save(DeclineLinkRequest{.link = link, .user = state.decision_under_way});
    // Without a request no answer will come to clear the name, and every later decision would be
    // blocked.
    if (!sent)
        state.decision_under_way.clear();
}

void open_profile(std::string_view id_text) {
    // The creator's id is empty for the account's own link, so a click there opens nothing.
    if (!id_text.empty())
        session.send(OpenUser{.mode = OpenUserMode::profile, .user = std::string(id_text)});
}

// Handles each click, button and menu of the list. The event id carries no details, so the entry
// and the kind of event are read back from the list, and `roles` tells what was hit.
void click_details_row() {
    if (!state.window)
        return;
    const int32_t entry = state.list->get(MUIA_ListPanel_EventEntry);
    const ListEvent kind = state.list->get(MUIA_ListPanel_EventKind);
    if (entry < 0 || static_cast<size_t>(entry) >= state.roles.size())
        return;
    const bool is_menu = kind == ListEvent::context || kind == ListEvent::button;
    // Role, index and link are copied, because a menu or an answer below may lead to a refill that
    // clears `roles`.
    const auto [role, index] = state.roles[static_cast<size_t>(entry)];
    const std::string link(state.link.link.view());
    switch (role) {
    case DetailsRow::link:
        if (is_menu)
            return gui_invitelink_menu(state.window, *state.list, state.link, false, state.read_only);
        return gui_copy_invite_link(link, *state.list);
    case DetailsRow::buttons:
        // The row's two buttons are counted from 0: item 1 is sharing, and anything else on the
        // row copies the link.
        if (kind == list_item_event(1)) {
            return share_link_to_chats(ShareSource::invite_link, link);
        }
        return gui_copy_invite_link(link, *state.list);
    case DetailsRow::reactivate:
        return gui_invitelink_editor_open(&state.link);
    case DetailsRow::remove: {
        const int answer =
            Requester_Message(state.window, {}, cat_text(Text::invite_links_title), cat_text(Text::buttons_ok_cancel),
                              "%s", cat_text(Text::ask_delete_revoked));
        // In the requester OK is 1; any other result leaves the link alone.
        if (answer == 1)
            gui_invitelink_save(DeleteRevokedLink{.link = link});
        return;
    }
    case DetailsRow::creator:
        // A context click has no menu here and must not open the profile either.
        if (kind != ListEvent::context)
            open_profile(state.creator_id_text.view());
        return;
    case DetailsRow::request: {
        if (index >= state.requests.rows.size())
            return;
        // A copy, so that the person decided about stays the same if the list changes while the
        // menu is open.
        const ChatListRow user = *state.requests.rows[index];
        if (!is_menu)
            return open_profile(user.id_text.view());
        const bool channel = links_state().chat.has(RowFlag::broadcast);
        const std::vector<PopupMenuItem> items = {
            menu_item(cat_text(channel ? Text::add_to_channel : Text::add_to_group), Icon::add_member,
                      Decision::accept),
            menu_item(cat_text(Text::dismiss_request), Icon::remove, Decision::dismiss),
        };
        return answer_request(user, static_cast<Decision>(PopupMenu_Open(*state.list, items)));
    }
    case DetailsRow::joiner:
        if (kind != ListEvent::context && index < state.joiners.rows.size())
            open_profile(state.joiners.rows[index]->id_text.view());
        return;
    case DetailsRow::none:
        return;
    }
}

} // namespace

mui::Window* gui_link_details_window() {
    return state.window;
}

// Takes the answers to single operations on the shown chat's links; one that carries a list of
// links, or belongs to another chat, is not for this window.
void gui_link_details_answered(const InviteLinksAnswer& answer) {
    const InviteLinkOp operation = answer.operation;
    if (answer.links || answer.chat != links_state().chat.id)
        return;
    if (operation == InviteLinkOp::approve_request || operation == InviteLinkOp::decline_request) {
        // Taken and cleared whether the answer is good or bad, so that the next request can be
        // answered.
        const std::string user = std::exchange(state.decision_under_way, {});
        if (answer.ok()) {
            std::erase_if(state.requests.rows, [&](const auto& row) { return row->id_text.view() == user; });
            // The heading shows the link's own count, not the number of loaded rows, so it is
            // lowered by hand: 3 becomes 2, and 0 stays 0.
            state.link.requests = std::max(0, state.link.requests - 1);
            if (state.window && is_open(state.window))
                gui_invitelink_details_fill();
        } else if (!user.empty() && state.window && is_open(state.window)) {
            // The request stays to be answered again.
            const std::string told = gui_refusal_text(answer.rc, answer.error, cat_text(Text::request_not_answered),
                                                      cat_text(Text::request_answer_unanswered));
            // The reason goes into the list's info text, cut to 199 bytes, and the rows stay as
            // they are.
            state.list->set(MUIA_ListPanel_InfoText, told.substr(0, 199));
        }
    } else if (operation == InviteLinkOp::delete_revoked && answer.ok()) {
        // A deleted link has nothing left to show.
        gui_close_link_details();
    }
}

// Drops the people and whatever is still awaited for them. Resetting the lists also sets their
// tags to 0, so the next request gets a new tag that old answers cannot match. The window itself
// is not touched.
void gui_invite_links_clear() {
    state.requests = {};
    state.joiners = {};
    state.pages.forget();
    state.decision_under_way.clear();
}

void gui_close_link_details() {
    if (state.window)
        close_dialog(state.window);
}

// Shows a link at once from what its row knows, then asks for its people. The window must exist
// before the fill, and the old people must be gone before the new link is set, or they would
// appear under it.
void gui_invitelink_details_open(const InviteLinkRow& link) {
    build_window();
    gui_invite_links_clear();
    state.link = link;
    const InviteLinksState& links = links_state();
    if (links.shows_admin()) {
        state.creator_id_text = links.shown_admin.id_text;
        state.creator_name = links.shown_admin.name;
        state.creator_key = links.shown_admin.peer_key;
        state.read_only = links.read_only;
    } else {
        // The account's own link.
        const ChatListRow* self = gui_saved_messages_row();
        // Emptied on purpose: the id of an admin shown earlier would otherwise open that admin's
        // profile.
        state.creator_id_text = FixedText<24>{};
        state.creator_name = self ? FixedText<96>(self->short_name.view()) : FixedText<96>{};
        state.creator_key = self ? self->peer_key : 0;
        state.read_only = false;
    }
    // The link's counts decide what is worth asking for. With 0 requests and 5 joiners, the first
    // call below sends nothing and the second asks for the joiners. Set after the clearing, which
    // resets both flags.
    state.requests.at_end = link.requests <= 0;
    state.joiners.at_end = link.usage <= 0;
    gui_invitelink_details_fill();
    state.list->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(state.window, state.list);
    gui_link_joiners_more(true);
    gui_link_joiners_more(false);
}

/// The window's title: the link's own name, else what kind of link it is.
std::string_view details_title(const InviteLinkRow& link, UnixTime now) {
    // The first match wins: an own name goes before any state, and being revoked before having
    // expired, so a revoked link whose time is over has the plain title.
    if (!link.title.empty())
        return link.title.view();
    if (link.flags.has(InviteLinkRow::Flag::revoked))
        return cat_text(Text::invite_link_title);
    // An expiry date of 0 means no expiry, and a limit of 0 no limit. With a limit of 10, the
    // tenth joiner uses the link up.
    const bool expired = link.expiry_date != 0 && now >= link.expiry_date;
    const bool used_up = link.usage_limit > 0 && link.usage >= link.usage_limit;
    if (expired || used_up)
        return cat_text(Text::invite_link_expired_title);
    if (link.flags.has(InviteLinkRow::Flag::permanent))
        return cat_text(Text::invite_link_permanent_title);
    return cat_text(Text::invite_link_title);
}

// The title depends on the clock as well as on the link, so it can be renewed without filling the
// list again.
void gui_invitelink_title_update() {
    if (state.window)
        state.window->set(MUIA_Window_Title, details_title(state.link, time_now()));
}

// Rebuilds the whole list from `state`, after each page and each answered request. It asks for
// nothing itself, so it may be called whenever the list exists.
void gui_invitelink_details_fill() {
    const InviteLinkRow& link = state.link;
    const UnixTime now = time_now();
    gui_invitelink_title_update();
    const bool revoked = link.flags.has(InviteLinkRow::Flag::revoked);
    const bool expired = link.expiry_date != 0 && now >= link.expiry_date;
    const bool used_up = link.usage_limit > 0 && link.usage >= link.usage_limit;
    // A permanent link in force gets no link box, buttons or state note; its window starts with
    // the creator.
    const bool active_primary = link.flags.has(InviteLinkRow::Flag::permanent) && !revoked;
    ListPanel& list = *state.list;
    // Keeps the list from redrawing for each row. It is switched back at the end, so a return in
    // between would leave the list quiet.
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    // Cleared with the list, since new entries are numbered from the start and old roles would no
    // longer fit.
    state.roles.clear();

    if (!active_primary) {
        add_row(
            {.kind = ListKind::link_box, .flags = LinkBoxFlag::more_button, .text = without_scheme(link.link.view())},
            DetailsRow::link);
        // What can be done depends on the state: a revoked link can be deleted, a working one
        // copied or shared, and one that expired or is used up reactivated, unless the window is
        // read-only.
        if (revoked) {
            add_row({.kind = ListKind::buttons, .value = Icon::trash, .text = cat_text(Text::delete_link)},
                    DetailsRow::remove);
        } else if (!expired && !used_up) {
            // The tab parts the two buttons, whose order click_details_row() relies on.
            const std::string buttons = format_text("%s\t%s", cat_text(Text::copy_link), cat_text(Text::share_link));
            add_row({.kind = ListKind::buttons, .value = Icon::copy, .text = buttons}, DetailsRow::buttons);
        } else if (!state.read_only) {
            add_row({.kind = ListKind::buttons, .value = Icon::link, .text = cat_text(Text::reactivate_link)},
                    DetailsRow::reactivate);
        }
        add_row(spacer_row());
        std::string line;
        ListFlags flags = 0;
        // A revoked link gets no words about its time or limit, even if it has expired too; the
        // branch keeps it from the ones below.
        if (revoked) {
        } else if (expired) {
            line = cat_text(Text::link_time_over);
            flags = NoteFlag::danger;
        } else if (used_up) {
            line = cat_text(Text::link_used_up);
        } else if (link.expiry_date != 0) {
            line = cat_format(Text::link_expires_on, gui_format_date_at_time(link.expiry_date));
        }
        add_row(note_row(line, flags));
    }
    add_row(header_row(cat_text(Text::link_created_by), HeaderFlag::no_line));
    const std::string created = gui_format_date_at_time(link.date);
    add_row({.kind = ListKind::person, .data = state.creator_key, .text = state.creator_name.view(), .text2 = created},
            DetailsRow::creator);

    // Goes by the link's count, so the heading stands there while the people are still loading.
    if (link.requests > 0) {
        add_row(spacer_row());
        const std::string caption = format_count_text(link.requests, Text::n_join_request_one, Text::n_join_requests);
        add_row(header_row(caption, HeaderFlag::no_line));
        for (size_t index = 0; index < state.requests.rows.size(); ++index) {
            const ChatListRow& user = *state.requests.rows[index];
            const std::string when = gui_join_request_date_text(user.member_date);
            // The index goes along as the row's role, so that a click finds the same person in
            // `state.requests`.
            add_row({.kind = ListKind::person,
                     .data = user.peer_key,
                     .flags = PersonFlag::more_button,
                     .text = user.title.view(),
                     .text2 = when},
                    DetailsRow::request, index);
        }
    }
    const bool limited = link.usage_limit > 0;
    // Shown once somebody has joined, or when a limit makes the free places worth telling. A
    // revoked link has no such heading.
    if (!revoked && (link.usage > 0 || (limited && !expired))) {
        add_row(spacer_row());
        const std::string caption = link.usage > 0 ? format_count_text(link.usage, Text::n_joined_one, Text::n_joined)
                                                   : std::string(cat_text(Text::no_one_joined));
        // With a limit of 10 and 3 joined, 7 remain. The count may exceed the limit, and then 0 is
        // shown instead of a negative number.
        const std::string remaining = limited ? format_count_text(std::max(0, link.usage_limit - link.usage),
                                                                  Text::n_remaining_one, Text::n_remaining)
                                              : std::string();
        add_row({.kind = ListKind::header,
                 .flags = HeaderFlag::no_line | (used_up ? HeaderFlag::danger : 0u),
                 .text = caption,
                 .text2 = remaining});
        // Nobody has joined yet, so the whole limit is still open and is told in a sentence.
        if (link.usage == 0 && limited && !expired)
            add_row(note_row(format_count_text(link.usage_limit, Text::n_person_can_join, Text::n_people_can_join),
                             NoteFlag::plain | NoteFlag::grey));
    }
    for (size_t index = 0; index < state.joiners.rows.size(); ++index) {
        const ChatListRow& user = *state.joiners.rows[index];
        // The second line tells that somebody came through a folder, or else when they were last
        // seen.
        const std::string seen =
            user.joined_via_folder ? std::string(cat_text(Text::joined_via_folder)) : gui_last_seen_text(user);
        add_row({.kind = ListKind::person, .data = user.peer_key, .text = user.title.view(), .text2 = seen},
                DetailsRow::joiner, index);
    }
    // People who did not come are not a link that nobody used.
    if (const int32_t failure = state.requests.failure ? state.requests.failure : state.joiners.failure) {
        add_row(spacer_row());
        add_row(note_row(
            cat_text(failure == API_ERR_TRANSPORT ? Text::link_people_load_unanswered : Text::link_people_load_refused),
            NoteFlag::plain | NoteFlag::grey));
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void register_link_details(Registry& app) {
    app.owns(state);
    app.on_id(RID_LINK_DETAILS_ENTRY, click_details_row);
    // The close gadget raises the same id as the button, so both ways drop the people and ignore
    // pages still on their way.
    app.on_id(RID_LINK_DETAILS_DONE, [] {
        gui_close_link_details();
        gui_invite_links_clear();
    });
    // Scrolling continues the requests until their end and only then the joiners, in the order in
    // which they stand in the list.
    app.on_id(RID_LINK_DETAILS_MORE, [] { gui_link_joiners_more(!state.requests.at_end); });
    app.on(member_row_arrived, [](MemberRow& answer) { take_person(answer); });
    app.on(member_page_done, end_page);
    // Without its chat the link can no longer be managed, so the window goes too.
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == links_state().chat.id)
            gui_close_link_details();
    });
}
