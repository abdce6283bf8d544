// The two Members windows: a list of the chat's members, administrators, exceptions or removed users, and the picker
// through which the first adds to its list. Rows arrive page by page.

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/status_texts.h"
#include "gui/features/members/parts.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/requests.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/members.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/profile_actions.h"

#include <map>

namespace {

// A longer search text is cut to this before it is compared and sent.
constexpr size_t most_search_bytes = 63;

// What the first window shows for one mode: its title, and the kind that tells the list widget
// which rows it holds.
struct ListLook {
    TextId title;
    MemberListKind kind;
};

/// By MemberListMode; the members of a channel are its subscribers.
constexpr ListLook list_looks[] = {
    {Text::members_title, MemberListKind::members},
    {Text::administrators, MemberListKind::administrators},
    {Text::exceptions, MemberListKind::restricted},
    {Text::removed_users, MemberListKind::removed},
};

/// What the service last said of a chat's member switches and the group sizes that they need.
struct SwitchFacts {
    int32_t abilities = 0; ///< `ChatAbility` bits.
    int32_t hidden_members_min = 0;
    int32_t antispam_min = 0;
};

// Stands in where the service named no group size, see min_or_default.
constexpr int32_t default_switch_min = 100;

/// An action that a Members window asked for, until it is answered.
struct Asked {
    // Index into the window array. The number is kept rather than a pointer, so the window is
    // looked up when the answer comes.
    int number = first_members_window;
    ProfileAction action{};
    DialogIndex chat = no_dialog;
};

struct {
    std::array<MemberWindow, 2> windows;
    // Filled whenever a chat's summary arrives. A chat may be missing here, so readers fall back
    // on default facts.
    std::map<DialogIndex, SwitchFacts> facts;
    // In the order of asking; gui_members_asker takes out the first entry that fits.
    std::vector<Asked> asked;
} state;

// The mode is used as an index, so the table must keep the order of the enum. A value past its end
// gets the look of the members list.
const ListLook& look_of(MemberListMode kind) {
    const auto index = static_cast<size_t>(kind);
    return index < std::size(list_looks) ? list_looks[index] : list_looks[0];
}

bool is_channel(const ChatListRow& chat) {
    return chat.has(RowFlag::broadcast);
}

bool is_basic_group(const ChatListRow& chat) {
    return chat.kind == PeerKind::chat;
}

// Broadcast channels and supergroups share one peer kind; the broadcast flag alone tells them
// apart.
bool is_supergroup(const ChatListRow& chat) {
    return chat.kind == PeerKind::channel && !is_channel(chat);
}

bool has_any(const ChatListRow& row, std::initializer_list<RowFlag> flags) {
    return row.flags.has_any(flags);
}

// Builds each window once. Both run the same code, and everything that differs hangs on the
// number.
void build_window(int number) {
    MemberWindow& record = state.windows[number];
    if (record.window)
        return;
    // Each window raises the base id plus its own number, and register_member_windows adds the
    // same number when it binds the handlers. The two must stay in step.
    const auto id = [number](ReturnId first) { return static_cast<ReturnId>(first + number); };
    // The settings panel starts hidden and raises one id without a number, because only the first
    // window is ever given a switch.
    record.window = add_dialog(
        {.title = Text::members_title,
         .id = number == first_members_window ? "CVMB" : "CVMA",
         .width = 25,
         .height = 60,
         .close_id = id(RID_MEMBERS_CLOSE),
         .covers_opener = true},
        search_group(search_field(record.search)),
        mui::make<ListPanel>(mui::keep(record.settings), MUIA_ListPanel_FitContent(true), MUIA_ShowMe(false),
                             mui::when(MUIA_ListPanel_EventCount, raises(RID_MEMBERS_SETTINGS)),
                             mui::when(MUIA_ListPanel_RefreshCount, raises(id(RID_MEMBERS_LIST_KEY)))),
        chat_list_row(record.list, ChatListMode::info_panel, MUIA_ChatList_MemberListKind(MemberListKind::members)),
        button_row(record.buttons, {Text::button_close}, id(RID_MEMBERS_BUTTONS)));
    record.search->on(MUIA_String_Contents, raises(id(RID_MEMBERS_SEARCH)));
    // Down in the field brings the keyboard to the list; typing in the list goes on to the field.
    record.list->set(MUIA_ChatList_SearchField, record.search);
    record.list->on(MUIA_ChatList_MemberAction, raises(id(RID_MEMBERS_ACTION)));
    // Raised when the attribute becomes true, which leads to a request for the next page.
    record.list->on(MUIA_ChatList_NeedMore, true, raises(id(RID_MEMBERS_NEED_MORE)));
    record.list->on(MUIA_ChatList_FootNoteClicked, raises(id(RID_MEMBERS_FOOT_NOTE)));
}

/// Under the rows: why the page after them did not come, or that it is loading once asked for again; else nothing.
void show_foot_note(MemberWindow& record) {
    std::string_view note;
    // Without a failure the note stays empty, and setting it takes an old line away.
    if (record.rest_failed)
        note = cat_text(record.loading ? Text::list_loading : *record.rest_failed);
    record.list->set(MUIA_ChatList_FootNote, note);
}

// Zero or less means that no size was given: 0 becomes 100, while 200 stays 200.
int32_t min_or_default(int32_t value) {
    return value > 0 ? value : default_switch_min;
}

/// The one switch above the list, with its explanation; hidden where none applies.
void gui_fill_member_settings(MemberWindow& record) {
    if (!record.settings)
        return;
    ListPanel& list = *record.settings;
    // Quiet while the panel is emptied and filled, so that it is drawn once; it has to be lifted
    // again below.
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    if (record.switch_letter != 0) {
        // The letter is 'A' for antispam and 'H' for hidden members; 0 means no switch.
        const bool antispam = record.switch_letter == 'A';
        const ListFlags flags = ActionFlag::has_switch | ActionFlag::setting
                                | (record.switch_on ? ActionFlag::switch_on : 0)
                                | (record.switch_locked ? ActionFlag::switch_locked : 0);
        // Has to be the first entry: click_switch takes clicks on entry 0 only, and the
        // explanation follows as entry 1.
        list.call(MUIM_ListPanel_AddEntry,
                  ListRow{.kind = ListKind::action,
                          .value = antispam ? ListValue(Icon::anti_spam) : ListValue(),
                          .flags = flags,
                          .text = cat_text(antispam ? Text::aggressive_antispam : Text::hide_members)});
        list.call(MUIM_ListPanel_AddEntry,
                  note_row(cat_text(antispam ? Text::aggressive_antispam_note : Text::hide_members_note)));
    }
    list.set(MUIA_ListPanel_Quiet, false);
    // Without a switch the emptied panel is hidden, so it takes no room above the list.
    show_object(&list, record.switch_letter != 0);
}

/// Which switch the first window shows, from the list, the account's standing and the group's size.
void choose_switch(MemberWindow& record) {
    // Cleared first, so that each early return or unmatched case leaves the window without a
    // switch.
    record.switch_letter = 0;
    record.switch_on = false;
    record.switch_locked = false;
    const ChatListRow& chat = record.chat_row;
    if (!is_supergroup(chat))
        return;
    // For a chat that no summary has described yet, both abilities count as off and both sizes as
    // 100.
    const auto known = state.facts.find(record.chat);
    const SwitchFacts facts = known != state.facts.end() ? known->second : SwitchFacts{};
    const int32_t hidden_min = min_or_default(facts.hidden_members_min);
    const int32_t antispam_min = min_or_default(facts.antispam_min);
    // The two switches treat a small group differently. With 60 members and a minimum of 100, the
    // administrators list shows antispam but locked, while the members list does not show its
    // switch at all.
    if (record.kind == MemberListMode::admins && has_any(chat, {RowFlag::creator, RowFlag::admin})) {
        record.switch_letter = 'A';
        record.switch_on = (facts.abilities & to_underlying(ChatAbility::antispam)) != 0;
        record.switch_locked = chat.member_count < antispam_min;
    } else if (record.kind == MemberListMode::recent && has_any(chat, {RowFlag::creator, RowFlag::can_ban})
               && chat.member_count >= hidden_min) {
        record.switch_letter = 'H';
        record.switch_on = (facts.abilities & to_underlying(ChatAbility::members_hidden)) != 0;
    }
}

/// A click on the switch turns it over at the service, or says why it cannot be turned on yet.
void click_switch() {
    // Only the first window has a switch, so the event carries no window number.
    MemberWindow& record = state.windows[first_members_window];
    if (!record.settings || record.switch_letter == 0 || record.chat < 0)
        return;
    // The explanation under the switch does not react, nor does a click that asks for a context
    // menu.
    if (record.settings->get(MUIA_ListPanel_EventEntry) != 0
        || record.settings->get(MUIA_ListPanel_EventKind) == ListEvent::context)
        return;
    // The lock holds only against turning on: a switch that is on can be turned off even in a
    // group that is now too small.
    if (!record.switch_on && record.switch_locked) {
        const auto known = state.facts.find(record.chat);
        // Worked out as in choose_switch, so the number in the text is the one that locked the
        // switch.
        const int32_t least = min_or_default(known != state.facts.end() ? known->second.antispam_min : 0);
        const std::string text =
            cat_format(least == 1 ? Text::antispam_needs_member : Text::antispam_needs_members, least);
        gui_fill_member_settings(record); // Before the info text, which clearing the panel takes away.
        record.settings->set(MUIA_ListPanel_InfoText, std::string_view(text).substr(0, 160));
        return;
    }
    // The switch turns once the service has taken it; till then the window waits.
    if (record.switch_pending != no_dialog
        || !session.send(
            SetMemberSwitch{.chat = record.chat, .which = MemberSwitch{record.switch_letter}, .on = !record.switch_on}))
        return;
    // Holds the chat rather than a mere flag, so the answer can be matched even if the window
    // shows another chat by then.
    record.switch_pending = record.chat;
    gui_show_pending(record.window, record.title, true);
}

TextId switch_name(char letter) {
    return letter == 'A' ? Text::aggressive_antispam : Text::hide_members;
}

/// The service's answer on the switch: it turns, or stays as it was and the refusal is told over the window.
void take_switch_answer(const ProfileActionDone& answer) {
    // Called for every finished profile action, so it first sorts out those that are not the
    // awaited switch.
    MemberWindow& record = state.windows[first_members_window];
    if (answer.action != ProfileAction::set_member_switch || record.switch_pending != answer.chat)
        return;
    // The waiting ends whatever the answer says and whichever chat is shown now; otherwise the
    // window would stay blocked.
    record.switch_pending = no_dialog;
    gui_show_pending(record.window, record.title, false);
    // The window has moved on to another chat or to a list without a switch: there is nothing to
    // turn and no place to tell a refusal.
    if (record.chat != answer.chat || record.switch_letter == 0)
        return;
    if (!answer.ok()) {
        return gui_tell_refusal(record.window, cat_text(switch_name(record.switch_letter)), answer.rc, answer.error,
                                cat_text(Text::member_setting_refused), cat_text(Text::chat_change_unanswered));
    }
    // The switch still holds the state from before the request, so turning it over gives what the
    // service accepted.
    record.switch_on = !record.switch_on;
    // The stored facts follow, since choose_switch reads them when the list is opened again and
    // would show the old state. Only the bit of this switch changes, the others stay.
    if (auto known = state.facts.find(record.chat); known != state.facts.end()) {
        const int32_t bit =
            to_underlying(record.switch_letter == 'A' ? ChatAbility::antispam : ChatAbility::members_hidden);
        known->second.abilities = record.switch_on ? known->second.abilities | bit : known->second.abilities & ~bit;
    }
    gui_fill_member_settings(record);
}

/// The label of the first window's add button, when the account may add to the list.
std::optional<TextId> add_label(const MemberWindow& record) {
    // No label means no right to add: the window then gets just its Close button, and press_button
    // reads segment 0 as closing.
    const ChatListRow& chat = record.chat_row;
    switch (record.kind) {
    case MemberListMode::admins:
        if (has_any(chat, {RowFlag::creator, RowFlag::can_add_admins}))
            return Text::add_administrator;
        return std::nullopt;
    case MemberListMode::restricted:
    case MemberListMode::removed:
        // Exceptions and removed users need the same right and differ only in the label.
        if (has_any(chat, {RowFlag::creator, RowFlag::can_ban}))
            return record.kind == MemberListMode::restricted ? Text::add_exception : Text::remove_user;
        return std::nullopt;
    case MemberListMode::recent:
        if (!has_any(chat, {RowFlag::creator, RowFlag::can_invite}))
            return std::nullopt;
        if (!is_channel(chat))
            return Text::add_members_button;
        // A channel takes users by hand only below the size that the worker gives; a group is not
        // measured here.
        if (chat.member_count < worker_chat_size_max())
            return Text::add_users_button;
        return std::nullopt;
    }
    return std::nullopt;
}

// Modes other than exceptions and removed users open the picker to appoint an administrator.
TextId picker_title(MemberListMode picker_mode) {
    if (picker_mode == MemberListMode::restricted)
        return Text::add_exception;
    if (picker_mode == MemberListMode::removed)
        return Text::remove_user;
    return Text::add_administrator;
}

void set_buttons(PanelButton& buttons, std::initializer_list<TextId> labels) {
    PanelLabels texts;
    for (const TextId label : labels)
        texts.push_back(cat_text(label));
    buttons.set(MUIA_PanelButton_Labels, texts);
}

// The hint about rejoining belongs to the whole removed-users list. A search without a hit, the
// picker and the other lists just say that nobody was found.
std::string_view empty_text_after_page(const MemberWindow& record, int number) {
    if (number == first_members_window && record.kind == MemberListMode::removed && record.search_text.empty())
        return cat_text(is_channel(record.chat_row) ? Text::removed_rejoin_channel : Text::removed_rejoin_group);
    return cat_text(Text::no_users_found);
}

/// The second line of a row in the administrators, exceptions or removed-users list.
void add_list_line(const MemberWindow& record, ChatListRow& row) {
    const std::string promoter = txt_to_plain(row.promoter.view());
    std::string line;
    switch (record.kind) {
    case MemberListMode::admins:
        // Such a list keeps the line that its rows came with.
        if (record.plain_rows)
            return;
        // A known promoter is named, even for the owner; without one the line tells the owner from
        // everybody else.
        if (!promoter.empty())
            line = cat_format(Text::promoted_by, promoter);
        else
            line = cat_text(row.has(RowFlag::creator) ? Text::owner_line : Text::not_admin_line);
        break;
    case MemberListMode::restricted:
    case MemberListMode::removed: {
        // These lists always name somebody, so a missing name is replaced by the text for an
        // unknown person.
        const std::string who = promoter.empty() ? std::string(cat_text(Text::unknown_person)) : promoter;
        line = cat_format(record.kind == MemberListMode::removed ? Text::removed_by : Text::restricted_by, who);
        break;
    }
    // Returns before the flag and the line are set, so the rows of the members list keep their
    // usual second line.
    case MemberListMode::recent:
        return;
    }
    row.flags2.set(RowFlag2::plain_subtitle);
    row.preview = line;
}

// Rows carry the tag of the request that they answer. A window that waits for this tag takes the
// row; rows that neither window waits for go on to member_row_arrived.
void gui_member_row_event(MemberRow& answer) {
    for (int number : {first_members_window, second_members_window}) {
        MemberWindow& record = state.windows[number];
        if (!record.pages.waits(answer.tag))
            continue;
        auto row = std::move(answer.row);
        if (!row)
            return;
        // Must come before the row is moved into the list. The picker's rows stay as they came.
        if (number == first_members_window)
            add_list_line(record, *row);
        record.list->call(MUIM_ChatList_AddChats, std::move(row));
        return;
    }
    member_row_arrived(answer);
}

// Unlike a single row, the end of a page goes on to member_page_done even when a window took it.
void gui_members_page_done(MembersPageEnd& end) {
    const int32_t entries = end.entries;
    const int32_t total = end.total;
    for (int number : {first_members_window, second_members_window}) {
        MemberWindow& record = state.windows[number];
        if (!record.pages.waits(end.tag))
            continue;
        record.loading = false;
        // A later page that did not come is no end of the list, which would look whole: the line under the rows says
        // so, and the page is asked for again when the user asks.
        const bool is_later_page = record.loaded > 0;
        record.rest_failed.reset();
        if (end.rc != 0 && is_later_page)
            record.rest_failed = end.rc == API_ERR_TRANSPORT ? Text::list_rest_unanswered : Text::list_rest_refused;
        // Added only after is_later_page was read, which has to see the count from before this
        // page.
        record.loaded += entries;
        // Keeps the largest total heard, so a later page with a smaller number does not end the
        // list early.
        record.total = std::max(record.total, total);
        // With 200 rows of 450 the list goes on; at 450 it has ended. A basic group ends after its
        // first good page. After an error, a first page ends the list, so that scrolling does not
        // ask again and again, while a later one leaves it open to be asked for once more.
        record.at_end = end.rc != 0 ? !is_later_page
                                    : entries < 1 || is_basic_group(record.chat_row) || record.loaded >= record.total;
        // Needs the new values of loading and rest_failed, so it follows both.
        show_foot_note(record);
        // Members that did not come, also when asked for again after a change, are not a list without any.
        if (end.rc != 0 && record.loaded == 0) {
            // Nothing came at all, so the empty list says why instead of claiming that nobody was
            // found.
            record.list->set(
                MUIA_ChatList_EmptyText,
                cat_text(end.rc == API_ERR_TRANSPORT ? Text::members_load_unanswered : Text::members_load_refused));
        } else {
            record.list->set(MUIA_ChatList_EmptyText, empty_text_after_page(record, number));
        }
    }
    member_page_done(end);
}

void press_button(int number) {
    MemberWindow& record = state.windows[number];
    if (!record.window)
        return;
    const int32_t segment = record.buttons->get(MUIA_PanelButton_Value);
    // Segment 0 is the add button only when one was offered; otherwise it is Close or Cancel, and
    // the window closes below.
    if (number == first_members_window && record.may_add && segment == 0) {
        if (record.kind == MemberListMode::recent) {
            // The picker is told who is in the list already. These are the rows loaded so far,
            // read until the list has no row at the next index.
            std::vector<PeerKey> members;
            for (int32_t index = 0; const ChatListRow* row = record.list->call(MUIM_ChatList_GetByIndex, index);
                 ++index)
                members.push_back(row->peer_key);
            // The picker stands in for the list a while: it covers it whole. What it adds is told over the list.
            open_over(record.window, [&] { open_add_members(record.chat_row, members); });
            // Noted as the picker opens, so that the answer to an add can be told over this
            // window.
            gui_members_asked(record.window, ProfileAction::add_members, record.chat);
            return;
        }
        // Has to be set before the window opens, which takes its title from it. The second window
        // itself lists the chat's members, whatever the mode.
        state.windows[second_members_window].picker_mode = record.kind;
        gui_member_window_open(second_members_window, MemberListMode::recent, record.chat_row);
        return;
    }
    close_dialog(record.window);
}

// What the account may do to member r of chat p.

bool may_act_on(const ChatListRow& p, const ChatListRow& r) {
    // The account needs the right to appoint, and nobody acts on himself or the owner. A plain
    // member passes then; somebody who is an administrator already passes only if the service
    // marked him as editable.
    return p.has(RowFlag::can_add_admins) && !has_any(r, {RowFlag::self, RowFlag::creator})
           && (!r.has(RowFlag::member_is_admin) || r.has(RowFlag::member_editable));
}

// Administrators are left out here, editable or not: their rights are changed by promoting or
// dismissing them.
bool may_restrict(const ChatListRow& p, const ChatListRow& r) {
    return !has_any(r, {RowFlag::self, RowFlag::creator, RowFlag::member_is_admin})
           && has_any(p, {RowFlag::creator, RowFlag::can_ban});
}

// Narrower than may_act_on, which also lets plain members through.
bool is_editable_admin(const ChatListRow& p, const ChatListRow& r) {
    return r.has(RowFlag::member_is_admin) && may_act_on(p, r);
}

// Takes the full title even where a short name exists, unlike the questions of the member menu.
std::string plain_name(const ChatListRow& member) {
    return txt_to_plain(member.title.view(), 96);
}

// The picker's click in removed-users mode: asks, closes the picker and sends the removal.
void ban_picked(MemberWindow& picker, const ChatListRow& r) {
    const ChatListRow& p = picker.chat_row;
    if (r.has(RowFlag::self))
        return;
    const std::string_view title = cat_text(Text::remove_user);
    int answer = 0;
    if (has_any(r, {RowFlag::member_is_admin, RowFlag::creator})) {
        // The owner is refused even with the editable mark, an administrator only without it. An
        // editable one gets a question of its own below.
        if (!(r.has(RowFlag::member_editable) && !r.has(RowFlag::creator))) {
            Requester_Message(picker.window, {}, title, cat_text(Text::button_ok), "%s",
                              cat_text(Text::cannot_ban_admin));
            return;
        }
        answer = Requester_Message(picker.window, {}, title, cat_text(Text::buttons_ok_cancel), "%s",
                                   cat_text(Text::ask_restrict_admin));
    } else {
        const TextId question = is_channel(p) ? Text::ask_remove_from_channel : Text::ask_remove_from_group;
        answer = Requester_Message(picker.window, {}, title, cat_text(Text::buttons_ok_cancel), "%s",
                                   cat_format(question, plain_name(r)));
    }
    if (answer != 1)
        return;
    // Closing here does not harm the row: act_on_member passes its own copy, not the one in the
    // list.
    close_dialog(picker.window);
    // The picker has closed: its refusal is told over the list that it added to.
    if (session.send(RemoveMember{.chat = picker.chat, .user = std::string(r.id_text.view())}))
        gui_members_asked(state.windows[first_members_window].window, ProfileAction::remove_member, picker.chat);
}

// What a plain click on a row means in the first window. Where the account may change nothing, it
// opens the profile.
MemberAction click_in_first(const MemberWindow& record, const ChatListRow& r) {
    const ChatListRow& p = record.chat_row;
    switch (record.kind) {
    case MemberListMode::restricted:
        // Restricting comes first in the exceptions list, and only a supergroup has it; promoting
        // is the second choice.
        if (is_supergroup(p) && may_restrict(p, r))
            return MemberAction::restrict_member;
        return is_editable_admin(p, r) ? MemberAction::promote : MemberAction::view_profile;
    case MemberListMode::admins:
        // Here may_act_on is enough, without asking whether the row is still an administrator.
        return may_act_on(p, r) ? MemberAction::promote : MemberAction::view_profile;
    case MemberListMode::recent:
        // An administrator leads to his rights, a plain member of a supergroup to his
        // restrictions.
        if (is_editable_admin(p, r))
            return MemberAction::promote;
        if (!has_any(r, {RowFlag::self, RowFlag::creator, RowFlag::member_is_admin}) && is_supergroup(p)
            && p.has(RowFlag::can_ban))
            return MemberAction::restrict_member;
        return MemberAction::view_profile;
    case MemberListMode::removed:
        return is_editable_admin(p, r) ? MemberAction::promote : MemberAction::view_profile;
    }
    return MemberAction::view_profile;
}

// A click that the account's rights do not allow does nothing and leaves the picker open for
// another choice.
void pick_in_second(MemberWindow& picker, const ChatListRow& r) {
    const ChatListRow& p = picker.chat_row;
    if (picker.picker_mode == MemberListMode::removed)
        return ban_picked(picker, r);
    if (picker.picker_mode == MemberListMode::restricted) {
        // Exceptions exist for groups, so a broadcast channel is left out even where the account
        // may ban.
        if (may_restrict(p, r) && (is_supergroup(p) || is_basic_group(p))) {
            close_dialog(picker.window);
            gui_admin_rights_open(RightsMode::restrictions, p, r);
        }
        return;
    }
    if (may_act_on(p, r)) {
        close_dialog(picker.window);
        // In a basic group this asks a yes or no question, elsewhere it opens the rights window.
        gui_member_admin_action(picker.window, MemberAction::promote, p, r);
    }
}

void delete_from_list(MemberWindow& record, const ChatListRow& r) {
    // Copied before a question is shown, so the request goes to the chat that the question was
    // about.
    const DialogIndex chat = record.chat;
    if (record.kind == MemberListMode::restricted || record.kind == MemberListMode::removed) {
        // Both lists send the same request, with nothing set but chat and user, and without asking
        // first.
        if (session.send(RestrictMember{.chat = chat, .user = std::string(r.id_text.view())}))
            gui_members_asked(record.window, ProfileAction::restrict_member, chat);
        return;
    }
    if (record.kind == MemberListMode::admins) {
        const int answer =
            Requester_Message(record.window, {}, cat_text(Text::administrators), cat_text(Text::buttons_remove), "%s",
                              cat_format(Text::ask_remove_from_admins, plain_name(r)));
        if (answer != 1)
            return;
        PromoteMember dismissal{.chat = chat, .user = std::string(r.id_text.view())};
        // Outside a basic group the title is sent along as an empty text; in a basic group the
        // field is left unset.
        if (!is_basic_group(record.chat_row))
            dismissal.title = "";
        if (session.send(dismissal))
            gui_members_asked(record.window, ProfileAction::promote_member, chat);
        return;
    }
    // The members list removes through the member menu's own path, with its question and its
    // exception for deleted accounts.
    gui_member_admin_action(record.window, MemberAction::remove_from_group, record.chat_row, r);
}

void act_on_member(int number) {
    MemberWindow& record = state.windows[number];
    if (!record.window)
        return;
    const auto code = record.list->get(MUIA_ChatList_MemberAction);
    // Set quietly, because a loud change would raise this same event again.
    record.list->set_quietly(MUIA_ChatList_MemberAction, MemberAction::none); // Taken, even when asked twice.
    const ChatListRow* action_row = record.list->get(MUIA_ChatList_ActionRow);
    // Requests name a member by this id, so a row without one cannot be acted on.
    if (!action_row || action_row->id_text.empty())
        return;
    const ChatListRow r = *action_row; // The list may change under the requesters.
    switch (code) {
    case MemberAction::add_to_group:
        if (session.send(AddMembers{.chat = record.chat, .users = {std::string(r.id_text.view())}}))
            gui_members_asked(record.window, ProfileAction::add_members, record.chat);
        return;
    case MemberAction::delete_from_list:
        return delete_from_list(record, r);
    case MemberAction::member_clicked:
        // In the picker a click chooses the member for what the picker was opened for.
        if (number == second_members_window)
            return pick_in_second(record, r);
        // An administrator whom the user may not edit shows his rights, which cannot be changed here.
        if (record.kind == MemberListMode::admins && !may_act_on(record.chat_row, r)
            && record.chat_row.kind == PeerKind::channel && has_any(r, {RowFlag::creator, RowFlag::member_is_admin}))
            return gui_admin_rights_open(RightsMode::administrator, record.chat_row, r, {.view_only = true});
        return gui_member_admin_action(record.window, click_in_first(record, r), record.chat_row, r);
    // Codes from the row's menu go on unchanged, to be carried out as in other places that show
    // it.
    default:
        return gui_member_admin_action(record.window, code, record.chat_row, r);
    }
}

void gui_members_search_changed(int number) {
    MemberWindow& record = state.windows[number];
    if (!record.window)
        return;
    const std::string_view typed = record.search->get(MUIA_String_Contents);
    // A basic group comes whole in one page, so the list filters the rows it has. Larger chats are
    // searched at the service.
    if (is_basic_group(record.chat_row)) {
        record.list->set(MUIA_ChatList_Filter, typed);
        return;
    }
    std::string text(trim(typed).substr(0, most_search_bytes));
    // The same text does not load again: a blank typed after "ann" is trimmed away and asks for
    // nothing. This also covers the second event that is bound to this function.
    if (text == record.search_text)
        return;
    record.search_text = std::move(text);
    gui_members_request(record, true);
}

} // namespace

// Loads a list from its start, or with restart false the page after the rows already there.
// gui_member_row_event and gui_members_page_done take in what comes back.
void gui_members_request(MemberWindow& record, bool restart) {
    if (!gui_has_worker() || record.chat < 0)
        return;
    if (restart) {
        record.list->call(MUIM_ChatList_Clear);
        record.loaded = 0;
        record.total = 0;
        record.at_end = false;
        record.rest_failed.reset();
        record.list->set(MUIA_ChatList_FootNote, "");
        // The new tag cuts off the request before it: rows of an old search or chat that arrive
        // late no longer fit and stay out of the list.
        record.tag = record.pages.renew();
        record.list->call(MUIM_ChatList_SetProfile, std::make_unique<ChatListRow>(record.chat_row));
        // The next page is not asked for while one is on its way or after the end. A restart
        // passes by both tests, since its new tag replaces the running request.
        record.list->set(MUIA_ChatList_EmptyText, cat_text(Text::list_loading));
    } else if (record.loading || record.at_end) {
        return;
    }
    record.loading = true;
    // The offset is the number of rows received: after a first page of 200 the next one starts at
    // 200.
    session.send(MembersWanted{.chat = record.chat,
                               .list = record.kind,
                               .tag = record.tag,
                               .offset = record.loaded,
                               .search = record.search_text});
    // A failed page was asked for again: with loading now true, the line under the rows changes to
    // the loading text. The failure itself is cleared when the page ends.
    if (record.rest_failed)
        show_foot_note(record);
}

// Makes either window ready for a chat and shows it. Everything left from the chat before is
// reset, as the windows are reused.
void gui_member_window_open(int number, MemberListMode kind, const ChatListRow& chat) {
    build_window(number);
    MemberWindow& record = state.windows[number];
    record.kind = kind;
    record.chat = chat.id;
    record.chat_row = chat;
    // Set quietly, so that emptying the field does not start a search of its own.
    record.search->set_quietly(MUIA_String_Contents, "");
    record.search_text.clear();
    record.list->set(MUIA_ChatList_Filter, "");
    record.plain_rows = false;
    // A page still on its way belongs to the old tag; the restart below does not wait for it.
    record.loading = false;

    if (number == second_members_window) {
        record.title = cat_text(picker_title(record.picker_mode));
        record.window->set(MUIA_Window_Title, record.title);
        // The picker shows plain rows and only a Cancel button, so press_button closes it whatever
        // is pressed.
        record.list->set(MUIA_ChatList_MemberListKind, MemberListKind::plain);
        record.may_add = false;
        set_buttons(*record.buttons, {Text::button_cancel});
    } else {
        const ListLook& look = look_of(kind);
        // Only the list of everybody has a separate title in a channel; the other lists are called
        // the same in both.
        const TextId title = kind == MemberListMode::recent && is_channel(chat) ? Text::subscribers_title : look.title;
        record.title = cat_text(title);
        record.window->set(MUIA_Window_Title, record.title);
        record.list->set(MUIA_ChatList_MemberListKind, look.kind);
        const std::optional<TextId> label = add_label(record);
        // press_button relies on this to know whether its first segment is the add button, so it
        // must agree with the labels set next.
        record.may_add = label.has_value();
        if (label)
            set_buttons(*record.buttons, {*label, Text::button_close});
        else
            set_buttons(*record.buttons, {Text::button_close});
    }
    // Needs the chat, its row and the kind, all set above. The picker gets no switch.
    if (number == first_members_window)
        choose_switch(record);
    else
        record.switch_letter = 0;
    gui_fill_member_settings(record);
    // Asked for before the window opens, so it appears empty with the loading text rather than
    // with old rows.
    gui_members_request(record, true);
    open_dialog(record.window, record.search);
}

void gui_members_reload(DialogIndex chat) {
    for (MemberWindow& record : state.windows) {
        // Closed windows are passed over; they load anew when they are opened.
        if (record.window && record.chat == chat && is_open(record.window))
            gui_members_request(record, true);
    }
}

/// A list opened from a settings page replaces the picker that may still be open over the last one.
void gui_member_list_open(const ChatListRow& chat, MemberListMode list) {
    if (MemberWindow& picker = state.windows[second_members_window]; is_open(picker.window))
        close_dialog(picker.window);
    gui_member_window_open(first_members_window, list, chat);
}

void gui_members_asked(mui::Window* over, ProfileAction action, DialogIndex chat) {
    for (const int number : {first_members_window, second_members_window}) {
        // A window that is neither of the two leaves no entry, so callers can pass whichever
        // window they stand over.
        if (over && over == state.windows[number].window)
            state.asked.push_back({number, action, chat});
    }
}

// Finds the window over which an answer should be told, and uses up its entry, so two equal
// requests are matched with two answers.
mui::Window* gui_members_asker(const ProfileActionDone& answer) {
    const auto asked = std::ranges::find_if(
        state.asked, [&](const Asked& ask) { return ask.action == answer.action && ask.chat == answer.chat; });
    if (asked == state.asked.end())
        return nullptr;
    const MemberWindow& record = state.windows[asked->number];
    // The window was looked up first, because erasing makes the iterator invalid. The entry goes
    // even if the window has closed.
    state.asked.erase(asked);
    // A window that was closed or now shows another chat is no longer the place for this answer.
    return is_open(record.window) && record.chat == answer.chat ? record.window : nullptr;
}

namespace {

/// The lists hear of no status after they are loaded: once the connection is lost, whoever they show as online is
/// last seen then. Once it is back, a list that showed somebody so is loaded again, which tells who is online now.
void follow_connection(bool connected) {
    for (MemberWindow& record : state.windows) {
        if (!record.list)
            continue;
        // The exchange clears the mark before the window is tested, so a closed window loses it
        // too; it loads anew when it opens anyway.
        if (connected && std::exchange(record.statuses_forgotten, false) && is_open(record.window)) {
            gui_members_request(record, true);
            continue;
        }
        // While connected the row is null at once and the loop does not run.
        for (int32_t index = 0;
             ChatListRow* row = connected ? nullptr : record.list->call(MUIM_ChatList_GetByIndex, index); ++index) {
            const UserStatusKind shown = row->status_kind;
            ChatList_ForgetOnline(*row, time_now());
            // The mark is set if at least one row changed, so a list that showed nobody online is
            // not loaded again later.
            record.statuses_forgotten |= row->status_kind != shown;
        }
        record.list->call(MUIM_ChatList_Redraw);
    }
}

} // namespace

void register_member_windows(Registry& app) {
    app.owns(state);
    app.on(open_members, gui_member_list_open);
    for (int number : {first_members_window, second_members_window}) {
        const auto id = [number](ReturnId first) { return static_cast<ReturnId>(first + number); };
        app.on_id(id(RID_MEMBERS_BUTTONS), [number] { press_button(number); });
        app.on_id(id(RID_MEMBERS_ACTION), [number] { act_on_member(number); });
        // False asks for the next page; the request itself turns away repeated events.
        app.on_id(id(RID_MEMBERS_NEED_MORE), [number] { gui_members_request(state.windows[number], false); });
        // A list too short to scroll cannot leave its end and come back: the line under it asks again when clicked.
        app.on_id(id(RID_MEMBERS_FOOT_NOTE), [number] {
            // Without a failed page the click does nothing.
            if (MemberWindow& record = state.windows[number]; record.rest_failed)
                gui_members_request(record, false);
        });
        app.on_id(id(RID_MEMBERS_SEARCH), [number] { gui_members_search_changed(number); });
        app.on_id(id(RID_MEMBERS_LIST_KEY), [number] { gui_members_search_changed(number); });
        app.on_id(id(RID_MEMBERS_CLOSE), [number] { close_dialog(state.windows[number].window); });
    }
    app.on_id(RID_MEMBERS_SETTINGS, click_switch);
    app.on(profile_action_done, take_switch_answer);
    // A removal is told with the panel's; over the window that asked for it.
    app.on(profile_action_asked, [](const ProfileActionDone& answer, mui::Window*& over) {
        if (answer.action != ProfileAction::remove_member)
            return;
        // The target is replaced only if a Members window asked; otherwise the one chosen before
        // stays.
        if (mui::Window* asker = gui_members_asker(answer))
            over = asker;
    });
    // Only a failure is told here, and without a window of its own to stand over.
    app.on<MembersInvited>([](MembersInvited& answer) {
        if (answer.rc != 0)
            gui_show_action_error(nullptr, answer.chat, answer.rc, answer.error);
    });
    app.on(chat_summary_arrived, [](DialogIndex chat, int32_t abilities, const ChatMemberSummary& summary) {
        // Replaces the whole entry, so the newest summary also overrides a bit that
        // take_switch_answer changed.
        state.facts[chat] = {abilities, summary.hidden_members_min, summary.antispam_min};
    });
    // The lists of a chat that was deleted, or that the user was removed from, would only show what is gone.
    for (MemberWindow& record : state.windows)
        close_with_chat(app, record.window, [&record] { return record.chat; });
    app.on<MemberRow>(gui_member_row_event);
    app.on<MembersPageEnd>(gui_members_page_done);
    app.on(connection_changed, follow_connection);
}
