/*
 * Runs the dialog that deletes a person's reaction and can also report them, delete their
 * messages, and ban or restrict them. `reactwin_open_member` fills the shared `member` state and
 * `reactwin_build_options` draws the rows from it; a click changes the state and, where other rows
 * depend on it, draws them again. Delete sends the chosen actions and notes them in the state's
 * `action_` fields, because the answer reaches `take_action_result` after the window has closed.
 * The rights' switches are kept in the rows themselves, so `save_rights` must read them before the
 * list is cleared or the rights are used.
 */
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/reactions/reactions_state.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/kit.h"
#include "texts/people.h"
#include "texts/reactions.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/reactions.h"

#include <algorithm>

namespace {

ReactionsState& state = reactions();
ReactionsState::Member& member = state.member;

// What a row of the options stands for, kept by entry number in `member.row_codes`. The value 0 is
// also what clearing that array leaves, so an entry without a code ignores clicks.
enum class RowCode : uint8_t {
    none = 0,
    info = 1,
    report = 2,
    delete_all_from = 3,
    delete_messages = 4,
    delete_reactions = 5,
    ban = 6,
    restrict_switch = 7,
    rights_caption = 8,
    right = 9,
};

enum class RightKind { plain, media_header, media };

struct Right {
    TextId text;
    uint32_t mask;
    RightKind kind;
};

// The order ties three things together: entry `first_rights_row + n` of the list,
// `member.rights[n]` and row n here. The 16 rows fill the 16 places that `click_right` copies. A
// mask holds what is forbidden when its row is not checked; the media header has none, as it only
// groups the rows after it.
const Right rights_table[] = {
    {Text::right_send_messages, 0x2000000, RightKind::plain},
    {Text::right_send_media, 0, RightKind::media_header},
    {Text::right_photos, 0x80000, RightKind::media},
    {Text::right_video_files, 0x100000, RightKind::media},
    {Text::right_video_messages, 0x200000, RightKind::media},
    {Text::right_music, 0x400000, RightKind::media},
    {Text::right_voice_messages, 0x800000, RightKind::media},
    {Text::right_files, 0x1000000, RightKind::media},
    {Text::right_stickers_gifs, 0x78, RightKind::media},
    {Text::right_embed_links, 0x80, RightKind::media},
    {Text::right_polls, 0x100, RightKind::media},
    {Text::right_reactions, 0x8000000, RightKind::media},
    {Text::right_add_members, 0x8000, RightKind::plain},
    {Text::right_pin_messages, 0x20000, RightKind::plain},
    {Text::right_edit_own_tag, 0x4000000, RightKind::plain},
    {Text::right_change_group_info, 0x400, RightKind::plain},
};

// The masks of pinning messages (0x20000) and of changing the group's info (0x400) together.
constexpr uint32_t public_chat_restrictions = 0x20400;
// The whole mask of the row for stickers and GIFs, of which 0x08 is one bit.
constexpr uint32_t sticker_restrictions = 0x78;
constexpr int32_t list_end = 0x10000;

constexpr int32_t restrict_icon = 37;
constexpr int32_t ban_icon = 36;

enum class MemberButton { delete_ = 0, cancel = 1 };

ListPanel& options() {
    return *member.options;
}

// The code is stored under the number that the list gave the entry, so clicks find it whatever
// rows stand above. A refused entry, with a negative number, stores nothing.
void add_row(RowCode code, ListRow row) {
    const int32_t index = options().call(MUIM_ListPanel_AddEntry, row);
    if (index >= 0 && index < std::ssize(member.row_codes))
        member.row_codes[static_cast<size_t>(index)] = to_underlying(code);
}

ListFlags checked_if(bool on) {
    return on ? ListFlag::checked : 0;
}

// Copies the rows' flags whole, not just the ticks, so that a rebuild also gives back how the
// group of media rows stood. While no rights are shown it keeps what was saved before.
void save_rights() {
    if (member.first_rights_row < 0)
        return;
    for (size_t row = 0; row < std::size(rights_table); ++row) {
        const ListPanelEntry* entry =
            options().call(MUIM_ListPanel_GetEntry, member.first_rights_row + static_cast<int32_t>(row));
        if (entry)
            member.rights[row] = entry->flags;
    }
}

// The title names the weightiest thing that Delete will do: messages come before reactions. With
// messages ticked, a count of 1 has its own wording, 5 reads as the counted text, and a negative
// count, not yet known, shows as dots.
void update_title() {
    std::string title;
    if (member.supergroup_mode && member.delete_msgs_checked) {
        title = member.message_count == 1
                    ? std::string(cat_text(Text::delete_this_message))
                    : cat_format(Text::delete_n_messages,
                                 member.message_count < 0 ? std::string("...") : std::to_string(member.message_count));
    } else {
        title = cat_text(member.delete_all_from && member.delete_reactions_checked ? Text::delete_all_reactions
                                                                                   : Text::delete_this_reaction);
    }
    member.window->set(MUIA_Window_Title, title);
}

// Everything starts as allowed except what the chat forbids to all, which is disabled and
// unchecked. With 0x20000 in `default_banned`, the row for pinning messages cannot be turned on,
// as `click_right` ignores disabled rows.
void first_rights() {
    for (size_t row = 0; row < std::size(rights_table); ++row) {
        const Right& right = rights_table[row];
        uint32_t flags = right.kind == RightKind::media_header  ? ListFlag::group_header
                         : (right.mask & member.default_banned) ? ListFlag::disabled
                                                                : ListFlag::checked;
        if (right.kind == RightKind::media)
            flags |= ListFlag::group_child;
        member.rights[row] = flags;
    }
    member.rights_ready = true;
}

// Rebuilds all rows from the `member` state. The rights are saved first, while the old rows and
// `first_rights_row` still fit together; after the clearing their switches would be lost.
void reactwin_build_options() {
    save_rights();
    member.first_rights_row = -1;
    member.row_codes.fill(0);
    options().set(MUIA_ListPanel_Quiet, true);
    options().call(MUIM_ListPanel_Clear);
    const std::string name(member.person.name.view());
    // With messages ticked the title speaks of those alone, so this note tells what happens to the
    // reactions.
    if (member.supergroup_mode && member.delete_msgs_checked) {
        const bool all = member.delete_all_from && member.delete_reactions_checked;
        add_row(RowCode::info,
                note_row(cat_text(all ? Text::also_delete_all_reactions : Text::also_delete_this_reaction)));
    }
    if (member.report_shown)
        add_row(
            RowCode::report,
            {.kind = ListKind::check, .flags = checked_if(member.report_checked), .text = cat_text(Text::report_spam)});
    if (member.supergroup_mode && member.delete_all_from) {
        const std::string header = cat_format(Text::delete_all_from, name);
        // The two rows for messages and reactions must follow this header directly, since
        // `reactwin_option_click` reads them as the next two entries.
        add_row(RowCode::delete_all_from,
                {.kind = ListKind::check,
                 .flags = ListFlag::group_header | (member.group_expanded ? ListFlag::expanded : 0),
                 .text = header});
        add_row(RowCode::delete_messages, {.kind = ListKind::check,
                                           .flags = ListFlag::group_child | checked_if(member.delete_msgs_checked),
                                           .text = cat_text(Text::delete_all_messages)});
        add_row(RowCode::delete_reactions,
                {.kind = ListKind::check,
                 .flags = ListFlag::group_child | checked_if(member.delete_reactions_checked),
                 .text = cat_text(Text::delete_all_reactions)});
    } else if (member.supergroup_mode) {
        add_row(RowCode::delete_messages, {.kind = ListKind::check,
                                           .flags = checked_if(member.delete_msgs_checked),
                                           .text = cat_text(Text::delete_all_messages)});
    } else if (member.delete_all_from) {
        // In a basic group this is the only row: reporting, deleting messages and banning are set
        // up for supergroups alone.
        add_row(RowCode::delete_reactions, {.kind = ListKind::check,
                                            .flags = checked_if(member.delete_reactions_checked),
                                            .text = cat_text(Text::delete_all_reactions)});
    }
    if (member.can_ban) {
        const std::string ban =
            member.restrict_mode ? std::string(cat_text(Text::restrict_user_row)) : cat_format(Text::ban_name, name);
        add_row(RowCode::ban, {.kind = ListKind::check, .flags = checked_if(member.ban_checked), .text = ban});
        add_row(RowCode::restrict_switch,
                {.kind = ListKind::action,
                 .value = member.restrict_mode ? ban_icon : restrict_icon,
                 .text = cat_text(member.restrict_mode ? Text::fully_ban : Text::partially_restrict)});
    }
    if (member.restrict_mode) {
        add_row(RowCode::rights_caption, header_row(cat_text(Text::what_can_this_user_do)));
        // Only on the first showing for this person. Later rebuilds use the saved flags, so the
        // choices outlast a change to the full ban and back.
        if (!member.rights_ready)
            first_rights();
        for (size_t row = 0; row < std::size(rights_table); ++row) {
            // The count before adding is the number that the new entry will get, so the first pass
            // gives where the rights begin.
            const int32_t before = options().count();
            add_row(RowCode::right,
                    {.kind = ListKind::toggle, .flags = member.rights[row], .text = cat_text(rights_table[row].text)});
            if (row == 0)
                member.first_rights_row = before;
        }
    }
    options().set(MUIA_ListPanel_Quiet, false);
    update_title();
}

void reactwin_build_delete() {
    member.window =
        add_dialog({.title = Text::delete_this_reaction,
                    .id = "CVMR",
                    .width = 25,
                    .height = 40,
                    .close_id = RID_REACTIONS_ACTION},
                   list_row(member.options,
                            mui::when(MUIA_ListPanel_EventCount, [] { reactions_post(ReactAction::option_click); })),
                   button_row(member.buttons, {Text::delete_entry, Text::files_cancel}, RID_REACTIONS_ACTION));
    // The buttons and the window's closing share one return id, so a bit in `pending` tells which
    // of them it was.
    member.buttons->on(MUIA_PanelButton_Value,
                       [] { reactions().pending |= to_underlying(ReactAction::delete_button); });
    member.window->on(MUIA_Window_CloseRequest,
                      [] { reactions().pending |= to_underlying(ReactAction::window_close); });
}

// Changes the single row in place; nothing else in the list depends on these ticks, so no rebuild
// is needed.
void toggle_checked(int32_t row, bool& flag) {
    flag = !flag;
    options().call(MUIM_ListPanel_SetChecked, row, flag);
}

void click_right(int32_t row, ListFlags flags) {
    if (flags & ListFlag::disabled)
        return;
    if (!(flags & ListFlag::group_header))
        options().call(MUIM_ListPanel_SetChecked, row, !(flags & ListFlag::checked));
    // The flags as last saved, to be compared with those that the rows have after the click.
    const std::array<uint32_t, 16> before = member.rights;
    save_rights();
    // The restrictions are sent only when the ban row is ticked, so a change to the rights ticks
    // it as well. Its row is searched for by code, because the rows above it vary.
    if (before != member.rights && !member.ban_checked) {
        member.ban_checked = true;
        for (size_t index = 0; index < member.row_codes.size(); ++index) {
            if (member.row_codes[index] == to_underlying(RowCode::ban))
                options().call(MUIM_ListPanel_SetChecked, static_cast<int32_t>(index), true);
        }
    }
}

// Gives what is to be forbidden to this person beyond what the chat forbids to all. If 0x20400 is
// forbidden by default and polls (0x100) are unchecked, the unchecked rows add up to 0x20500 and
// the result is 0x100. With no right taken away the result is 0.
uint32_t restriction_mask() {
    save_rights();
    uint32_t mask = 0;
    for (size_t row = 0; row < std::size(rights_table); ++row) {
        if (rights_table[row].kind != RightKind::media_header && !(member.rights[row] & ListFlag::checked))
            mask |= rights_table[row].mask;
    }
    return mask & ~member.default_banned;
}

void show_notice(std::string_view text) {
    if (!text.empty())
        gui_chatview_notice(text);
}

void take_message_count(const MemberMessages& answer) {
    // The dialog may have been opened for someone else since the question was sent; that person's
    // count must not be changed by this answer.
    if (member.window && answer.chat == member.dialog && answer.user == member.person.id_text.view()) {
        member.message_count = answer.count;
        if (is_open(member.window))
            update_title();
    }
}

/// What each action is called, and what its failure says, in the order in which the worker takes them.
struct ActionWords {
    PeerAction action;
    TextId title;
    TextId refused;
    TextId unanswered;
};

constexpr ActionWords action_words[] = {
    {PeerAction::report, Text::report_spam, Text::report_refused, Text::report_unanswered},
    {PeerAction::delete_all_messages, Text::delete_all_messages, Text::sender_messages_delete_refused,
     Text::sender_messages_delete_unanswered},
    {PeerAction::delete_all_reactions, Text::delete_all_reactions, Text::sender_reactions_delete_refused,
     Text::sender_reactions_delete_unanswered},
    {PeerAction::delete_reaction, Text::delete_this_reaction, Text::reaction_delete_refused,
     Text::reaction_delete_unanswered},
};

/// The first of the actions asked for that did not succeed, which is the one that the error is about; the last one
/// asked for when none is left out (the worker could not take any).
const ActionWords& first_failed(Flags<PeerAction> asked, Flags<PeerAction> done) {
    // Stands for the case that nothing is known to have been asked for, as with an answer for
    // another chat: the words are then those for deleting one reaction.
    const ActionWords* last_asked = &action_words[std::size(action_words) - 1];
    for (const ActionWords& words : action_words) {
        if (asked.has(words.action) && !done.has(words.action))
            return words;
        if (asked.has(words.action))
            last_asked = &words;
    }
    return *last_asked;
}

/// The member window has closed with the Delete: its failure is told over the main window, under the action's name.
void tell_action_failure(const SenderActedOn& result, Flags<PeerAction> asked) {
    const ActionWords& words = first_failed(asked, result.done);
    gui_tell_refusal(gui_main_window(), cat_text(words.title), result.rc, result.error.substr(0, 128),
                     cat_text(words.refused), cat_text(words.unanswered));
}

void take_action_result(const SenderActedOn& result) {
    const Flags<PeerAction> done = result.done;
    // An answer from a chat other than the one last acted in has no known request, so it touches
    // neither the notice nor the list, though its failure is still told below.
    const Flags<PeerAction> asked = result.chat == state.action_dialog ? state.action_bits : Flags<PeerAction>();
    if (result.chat == state.action_dialog) {
        // Only a report from a public chat carries `about_reaction`, so only that one is thanked
        // for here.
        if (state.action_bits.has(PeerAction::about_reaction) && done.has(PeerAction::report))
            show_notice(cat_text(Text::reaction_report_thanks));
        const bool deleted_all = done.has(PeerAction::delete_all_reactions);
        // One deleted reaction concerns the open list only if it was on the same message, while
        // deleting all of them concerns every message of the chat.
        const bool deleted_one = done.has(PeerAction::delete_reaction)
                                 && (state.action_msg_id == 0 || state.action_msg_id == state.list_msg_id);
        if ((deleted_all || deleted_one) && state.list_open && state.list_dialog == state.action_dialog)
            reactwin_remove_person(state.action_id_text.view());
        // The request is settled, so a further answer from this chat is not matched with it again.
        state.action_dialog = no_dialog;
    }
    if (!result.error.empty() || result.rc != 0)
        tell_action_failure(result, asked);
}

/// Asked for from the question over the main window, whose title names it.
void take_privacy_result(const ReadTimesShown& result) {
    if (result.error.empty() && result.rc == 0)
        return show_notice(cat_text(Text::read_times_visible));
    gui_tell_refusal(gui_main_window(), cat_text(Text::show_read_date_title), result.rc, result.error.substr(0, 128),
                     cat_text(Text::read_times_show_refused), cat_text(Text::read_times_show_unanswered));
}

} // namespace

// Opens the dialog afresh for one person. It tests the chat, the person and the right to delete
// itself, so callers need not, and does nothing when one of them does not fit.
void reactwin_open_member(DialogIndex dialog, int32_t msg_id, const ReactionUser& person) {
    const bool is_group = state.kind == ChatKind::basic_group || state.kind == ChatKind::supergroup;
    if (dialog < 0 || dialog != state.current_dialog || person.id_text.empty() || person.is_self || !is_group
        || !state.chat_flags.has(RowFlag::can_delete_others))
        return;
    if (!member.window)
        reactwin_build_delete();
    mui::Window* window = member.window;
    ListPanel* list = member.options;
    PanelButton* buttons = member.buttons;
    // Resets every choice made for the person before, which would also lose the window and its
    // parts. They are built only once, so their pointers are kept aside and put back.
    member = {};
    member.window = window;
    member.options = list;
    member.buttons = buttons;
    member.person = person;
    member.dialog = dialog;
    member.msg_id = msg_id;
    if (state.kind == ChatKind::supergroup) {
        member.report_shown = true;
        member.report_public = state.is_public;
        member.supergroup_mode = true;
        member.delete_all_from = true;
        member.can_ban = state.chat_flags.has(RowFlag::can_ban);
    } else {
        member.delete_all_from = true;
    }
    member.default_banned = state.default_banned;
    // In a public group these two rights are shown as disabled for members, whatever the chat's
    // own defaults say.
    if (state.is_public)
        member.default_banned |= public_chat_restrictions;
    // The row's bits are treated as one. With only 0x08 forbidden by default the row is disabled
    // and unchecked, and `restriction_mask` would leave 0x70 as if it had been chosen for this
    // person; with all of 0x78 added, nothing is left.
    if (state.default_banned & 0x08)
        member.default_banned |= sticker_restrictions;
    reactwin_build_options();
    // The number of messages is only known later; `take_message_count` then puts it into the
    // title.
    if (member.supergroup_mode)
        session.send(MemberMessagesWanted{.chat = dialog, .user = std::string(person.id_text.view())});
    open_dialog(member.window);
}

void reactwin_option_click() {
    if (!member.window)
        return;
    const int32_t row = options().get(MUIA_ListPanel_EventEntry);
    if (row < 0 || row >= std::ssize(member.row_codes))
        return;
    const ListPanelEntry* entry = options().call(MUIM_ListPanel_GetEntry, row);
    if (!entry)
        return;
    const ListFlags flags = entry->flags;
    switch (static_cast<RowCode>(member.row_codes[static_cast<size_t>(row)])) {
    case RowCode::report:
        return toggle_checked(row, member.report_checked);
    case RowCode::delete_all_from: {
        // A click on the header can change the two rows under it as well, so the state is read
        // back from the list before the rebuild draws from it.
        member.group_expanded = flags & ListFlag::expanded;
        const ListPanelEntry* messages = options().call(MUIM_ListPanel_GetEntry, row + 1);
        const ListPanelEntry* reactions_row = options().call(MUIM_ListPanel_GetEntry, row + 2);
        member.delete_msgs_checked = messages && messages->has(ListFlag::checked);
        member.delete_reactions_checked = reactions_row && reactions_row->has(ListFlag::checked);
        return reactwin_build_options();
    }
    case RowCode::delete_messages:
        // These ticks change the title and the note at the top, so the whole list is drawn again.
        member.delete_msgs_checked = !member.delete_msgs_checked;
        return reactwin_build_options();
    case RowCode::delete_reactions:
        member.delete_reactions_checked = !member.delete_reactions_checked;
        return reactwin_build_options();
    case RowCode::ban:
        return toggle_checked(row, member.ban_checked);
    case RowCode::restrict_switch:
        member.restrict_mode = !member.restrict_mode;
        reactwin_build_options();
        // The rights are the last rows; scrolling past any possible entry brings them into view.
        if (member.restrict_mode)
            options().set(MUIA_ListPanel_Scroll, list_end);
        return;
    case RowCode::right:
        return click_right(row, flags);
    case RowCode::none:
    case RowCode::info:
    case RowCode::rights_caption:
        return;
    }
}

// Sends what was chosen and closes the window without waiting for the answer; Cancel only closes
// it.
void reactwin_delete_button() {
    if (!member.window)
        return;
    const int32_t value = member.buttons->get(MUIA_PanelButton_Value);
    if (value == to_underlying(MemberButton::delete_)) {
        Flags<PeerAction> bits;
        if (member.report_shown && member.report_checked) {
            bits = PeerAction::report;
            if (member.report_public)
                bits |= PeerAction::about_reaction;
        }
        if (member.supergroup_mode && member.delete_msgs_checked)
            bits |= PeerAction::delete_all_messages;
        // One of the two is always included, so Delete with nothing ticked still deletes the one
        // reaction.
        bits |= member.delete_all_from && member.delete_reactions_checked ? PeerAction::delete_all_reactions
                                                                          : PeerAction::delete_reaction;
        const std::string id(member.person.id_text.view());
        if (session.send(ActOnSender{.chat = member.dialog, .message = member.msg_id, .user = id, .actions = bits})) {
            // Noted apart from `member`, which may already belong to another person when the
            // answer comes, and only when the request was sent.
            state.action_bits = bits;
            state.action_dialog = member.dialog;
            state.action_msg_id = member.msg_id;
            state.action_id_text = id;
        }
        // Banning is a request of its own and does not wait for the one above. It removes the
        // member, or in the restricting mode sends the mask read from the rows.
        if (member.can_ban && member.ban_checked) {
            if (!member.restrict_mode)
                session.send(RemoveMember{.chat = member.dialog, .user = id});
            else
                session.send(RestrictMember{
                    .chat = member.dialog, .user = id, .banned = Flags<BannedRight>::from_bits(restriction_mask())});
        }
    }
    close_dialog(member.window);
}

void reactwin_close_member() {
    if (member.window)
        close_dialog(member.window);
}

// The first button asks the worker to show read times, whose answer goes to `take_privacy_result`;
// the second only tells that its choice is not available, and any other answer does nothing.
void reactwin_read_prompt() {
    const std::string title(state.chat_title.view());
    const int answer =
        Requester_Message(gui_main_window(), {}, cat_text(Text::show_read_date_title),
                          cat_text(Text::show_read_date_buttons), cat_text(Text::show_read_date_text), title, title);
    if (answer == 1)
        session.send(ShowReadTimes{});
    else if (answer == 2)
        Requester_Message(gui_main_window(), {}, cat_text(Text::show_read_date_title), cat_text(Text::done_button),
                          cat_text(Text::not_available_yet));
}

void register_member_actions(Registry& app) {
    app.on<MemberMessages>(take_message_count);
    app.on<SenderActedOn>(take_action_result);
    app.on<ReadTimesShown>(take_privacy_result);
}
