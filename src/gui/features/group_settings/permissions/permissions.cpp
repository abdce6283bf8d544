// "Permissions": what every member of a group may do, slow mode, the boosters' exemption, and the way to exceptions.

#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/boosts/boost_window.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/restriction_rows.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"
#include "worker/protocol/message.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/group_rights.h"
#include "worker/protocol/records/profile_actions.h"

namespace {

/// How near the member limit a supergroup must come before it is offered to become a broadcast group.
constexpr int32_t broadcast_margin = 1000;
// Counted in bytes after the bold marks are converted, so the markup uses up part of it.
constexpr size_t longest_warning = 397;
/// Banned rights that keep members from sending; with any of them, boosters may be exempted.
constexpr Flags<BannedRight> sending_rights{
    BannedRight::send_stickers,     BannedRight::send_gifs,     BannedRight::send_games,  BannedRight::send_inline,
    BannedRight::embed_links,       BannedRight::send_polls,    BannedRight::send_photos, BannedRight::send_videos,
    BannedRight::send_round_videos, BannedRight::send_audios,   BannedRight::send_voices, BannedRight::send_documents,
    BannedRight::send_plain,        BannedRight::send_reactions};
// The top of the boosters' slider, whose stops 0 to 4 stand for 1 to 5 boosts.
constexpr int32_t most_booster_count = 5;
/// Pinning and changing the group's information, which a public or discussion group cannot give to every member.
constexpr Flags<BannedRight> public_locked_rights{BannedRight::pin_messages, BannedRight::change_info};
// This right and the next are tied together in toggle_right().
constexpr uint32_t send_text_right = to_underlying(BannedRight::send_plain);
constexpr uint32_t embed_links_right = to_underlying(BannedRight::embed_links);

/// The choices of slow mode, in seconds.
constexpr int32_t slow_mode_steps[] = {0, 5, 10, 30, 60, 300, 900, 3600};

enum class Tag { right, booster_switch, booster_count, slow_mode, exceptions, removed_users, convert };

// What a click on a list row acts on. The bit has a meaning for Tag::right only, and a right row
// whose bit is 0 does nothing when clicked.
struct Row {
    Tag tag = Tag::right;
    uint32_t bit = 0;
    bool operator==(const Row&) const = default;
};

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Row> rows;
    // The rights as edited so far. A set bit takes the right away, so it shows as a row without a
    // tick.
    uint32_t banned = 0;
    // A place in slow_mode_steps, not seconds. It is used as an index without a check, so whatever
    // sets it must keep it in range.
    int32_t slow_mode_index = 0;
    // 0 means that the boosters' switch is off; there is no separate flag for it.
    int32_t booster_count = 0;
    int32_t opening_slow_mode = 0; ///< Seconds, as the window opened.
    int32_t opening_boosts = -1;   ///< -1 while the service has not said.
    DialogIndex chat = no_dialog;  ///< Whose permissions the window shows.
    // While this or converting is set, click() ignores the list. take_answer() relies on that,
    // since it reads the ticks again once the save has succeeded.
    bool saving = false;
    bool converting = false;
    // Of the save that waits: what it asked for after the rights, and what failed of that once the rights took.
    uint32_t saved_banned = 0;
    bool asked_slow_mode = false;
    bool asked_boosts = false;
    // Filled by take_saved_in_part() and used up by take_answer(), which needs both records to
    // tell a partial save from a plain refusal.
    std::optional<RightsFollowUp> failed_after_rights;
} state;

void build_window() {
    state.window =
        add_dialog({.title = Text::permissions, .id = "CVPM", .width = 30, .height = 70},
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PERMISSIONS_ENTRY))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_PERMISSIONS_BUTTONS));
}

// Supergroups are channels to the service, while basic groups are another kind of peer and have no
// slow mode.
bool offers_slow_mode() {
    return edit_state().row.kind == PeerKind::channel;
}

// One label for each stop of the slider, separated by tabs and in the order of the steps. 30 takes
// the seconds label, 300 the minutes label with 5, and 3600 the hours label with 1.
std::string slow_mode_labels() {
    std::string labels;
    for (const int32_t seconds : slow_mode_steps) {
        if (!labels.empty())
            labels += '\t';
        if (seconds == 0)
            labels += cat_text(Text::slow_mode_off);
        else if (seconds < 60)
            labels += cat_format(Text::slow_mode_seconds_label, seconds);
        else if (seconds >= 3600)
            labels += cat_format(Text::slow_mode_hours_label, seconds / 3600);
        else
            labels += cat_format(Text::slow_mode_minutes_label, seconds / 60);
    }
    return labels;
}

// Builds the sentence in two parts: the interval first, then the note around it. 60 takes the
// singular minute and 300 gives 5 minutes; 3600 is worded as 60 minutes, since there is no hour
// form here.
std::string slow_mode_note() {
    const int32_t seconds = slow_mode_steps[state.slow_mode_index];
    if (seconds == 0)
        return std::string(cat_text(Text::slow_mode_note_off));
    std::string every;
    if (seconds < 60)
        every = cat_format(seconds == 1 ? Text::every_second : Text::every_seconds, seconds);
    else
        every = cat_format(seconds == 60 ? Text::every_minute : Text::every_minutes, seconds / 60);
    return cat_format(Text::slow_mode_note, every);
}

/// The chat has come near the member limit of a supergroup, and only its creator may lift it.
bool offers_conversion() {
    const EditState& edit = edit_state();
    const int32_t limit = worker_megagroup_size_max();
    // A limit of 0 or less offers nothing. With a limit of 200000 the offer appears from 199000
    // members on.
    return edit.is_creator() && limit > 0 && edit.row.member_count >= limit - broadcast_margin;
}

/// The rights that the account may not give to every member, since its own administrator rights lack them.
uint32_t fixed_rights() {
    const EditState& edit = edit_state();
    // The creator is held back by no administrator rights, so nothing is fixed for them here;
    // locked_rights() may still lock rows because of the kind of group.
    if (edit.is_creator())
        return 0;
    const Flags<AdminRight> own = edit.row.admin_rights;
    uint32_t fixed = 0;
    if (!own.has(AdminRight::pin_messages))
        fixed |= to_underlying(BannedRight::pin_messages);
    if (!own.has(AdminRight::change_info))
        fixed |= to_underlying(BannedRight::change_info);
    if (!own.has(AdminRight::invite_users))
        fixed |= add_members_restriction;
    return fixed;
}

bool is_discussion_group() {
    const EditState& edit = edit_state();
    // A linked chat alone is not enough, since a channel can have one too; only on the group's
    // side does it mean a discussion group.
    return edit.row.is_group() && edit.row.has(RowFlag2::has_linked_chat);
}

bool is_public_group() {
    return !edit_state().row.username.empty();
}

/// Rows that show why they cannot change instead of changing.
uint32_t locked_rights() {
    // Joins two causes: what the account itself may not give, and what the kind of group rules
    // out. The second applies to the creator as well. explain_locked() tells them apart again by
    // testing fixed_rights().
    uint32_t locked = fixed_rights();
    if (is_discussion_group() || is_public_group())
        locked |= public_locked_rights.bits();
    return locked;
}

// Draws the whole page from the state. The rows are also an input: gui_permissions_banned_mask()
// reads the ticks back from them, so the list must be filled again after each change to the state
// and before a save.
void gui_fill_permissions() {
    const EditState& edit = edit_state();
    const uint32_t locked = locked_rights();
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add(header_row(cat_text(Text::what_members_can_do)));
    for (const RightRow& right : restriction_rows) {
        ListFlags flags = right.role == RightRole::heading ? ListFlag::group_header : 0;
        if (right.role == RightRole::child)
            flags |= ListFlag::group_child;
        // A heading counts as allowed but is never ticked. For a right locked only by the kind of
        // group, the tick is then forced off, while a right that the account's own rights lock
        // keeps its real tick.
        bool allowed = right.role == RightRole::heading ? true : (state.banned & right.bit) == 0;
        // What no member of a public or discussion group may do shows as taken away.
        if ((right.bit & locked & ~fixed_rights()) != 0)
            allowed = false;
        if (allowed && right.role != RightRole::heading)
            flags |= ListFlag::checked;
        // Disabled affects the look; the row keeps its action, so that a click can explain the
        // lock.
        if ((right.bit & locked) != 0)
            flags |= ListFlag::disabled;
        state.rows.add({.kind = ListKind::check, .flags = flags, .text = cat_text(right.label)},
                       Row{Tag::right, right.bit});
    }
    state.rows.add(spacer_row());
    // Slow mode counts as a restriction too, even with every sending right given, so the exemption
    // for boosters is offered for it as well.
    const bool restricts_sending = (state.banned & sending_rights.bits()) != 0 || state.slow_mode_index > 0;
    if (offers_slow_mode() && restricts_sending) {
        state.rows.add({.kind = ListKind::toggle,
                        .flags = state.booster_count > 0 ? ListFlag::checked : 0,
                        .text = cat_text(Text::do_not_restrict_boosters)},
                       Row{Tag::booster_switch});
        if (state.booster_count > 0) {
            // Slider stops start at 0 and boosts at 1: a count of 3 is drawn at stop 2, and
            // click() adds the 1 back.
            state.rows.add({.kind = ListKind::slider,
                            .data = 1,
                            .flags = static_cast<ListFlags>(state.booster_count - 1),
                            .text = "1\t2\t3\t4\t5"},
                           Row{Tag::booster_count});
            state.rows.add(note_row(cat_text(Text::boosters_note)));
        }
    }
    if (offers_slow_mode()) {
        state.rows.add(header_row(cat_text(Text::slow_mode), HeaderFlag::no_line));
        const std::string labels = slow_mode_labels();
        state.rows.add({.kind = ListKind::slider,
                        .data = 2,
                        .flags = static_cast<ListFlags>(state.slow_mode_index),
                        .text = labels},
                       Row{Tag::slow_mode});
        const std::string note = slow_mode_note();
        state.rows.add(note_row(note));
        if (offers_conversion()) {
            state.rows.add(header_row(cat_text(Text::broadcast_group_header), HeaderFlag::no_line));
            state.rows.add(
                {.kind = ListKind::action, .flags = ActionFlag::setting, .text = cat_text(Text::convert_to_broadcast)},
                Row{Tag::convert});
            state.rows.add(note_row(cat_text(Text::broadcast_group_note)));
        }
        // Without a summary, or with a count of 0, the row still shows but carries no number.
        const std::string restricted =
            edit.summary && edit.summary->banned > 0 ? format_text("%ld", edit.summary->banned) : "";
        const std::string removed =
            edit.summary && edit.summary->kicked > 0 ? format_text("%ld", edit.summary->kicked) : "";
        state.rows.add({.kind = ListKind::action,
                        .flags = ActionFlag::setting,
                        .text = cat_text(Text::exceptions),
                        .text2 = restricted},
                       Row{Tag::exceptions});
        state.rows.add({.kind = ListKind::action,
                        .flags = ActionFlag::setting,
                        .text = cat_text(Text::removed_users),
                        .text2 = removed},
                       Row{Tag::removed_users});
    } else if (edit.is_creator()) {
        // In chats without slow mode only the creator gets a way to the exceptions, and there is
        // no row for removed users.
        state.rows.add({.kind = ListKind::action, .flags = ActionFlag::setting, .text = cat_text(Text::exceptions)},
                       Row{Tag::exceptions});
    }
}

// Finds the last step that is not above the given time, which relies on the steps being in
// ascending order. 45 seconds give index 3, the step of 30; 7200 give the last index, 7; a
// negative value gives 0.
int32_t slow_mode_index_of(int32_t seconds) {
    int32_t index = 0;
    for (int32_t step = 0; step < std::ssize(slow_mode_steps); ++step) {
        if (slow_mode_steps[step] <= seconds)
            index = step;
    }
    return index;
}

void open_page() {
    const EditState& edit = edit_state();
    if (!state.window)
        build_window();
    // Remembered apart from edit_state(), so that a change of the settings' chat can be compared
    // with the chat this window was opened for.
    state.chat = edit.chat;
    // Takes all the bits, including those without a row here, since save_or_cancel() must send the
    // latter back unchanged.
    state.banned = edit.row.default_banned_rights.bits();
    state.slow_mode_index = slow_mode_index_of(edit.summary ? edit.summary->slow_mode : 0);
    // Until the full information has come, the number is unknown: the switch shows as off, while
    // opening_boosts stays at -1 to keep "unknown" apart from a real 0.
    state.booster_count =
        edit.summary && edit.summary->info_complete ? std::max(edit.summary->boosts_unrestrict, 0) : 0;
    // Holds the rounded step, not the raw value. A group at 45 seconds opens at 30, and as both
    // sides of the later comparison are then 30, nothing is sent unless the slider moves.
    state.opening_slow_mode = slow_mode_steps[state.slow_mode_index];
    state.opening_boosts = edit.summary && edit.summary->info_complete ? edit.summary->boosts_unrestrict : -1;
    // A page closed while it waited wakes as it opens again; the late answer finds it no longer waiting.
    if (state.saving || state.converting)
        gui_show_pending(state.window, cat_text(Text::permissions), false);
    state.saving = false;
    state.converting = false;
    gui_fill_permissions();
    open_dialog(state.window);
}

/// Twice, since the members lose for good their right to write.
void ask_to_convert() {
    // Only the result 1, the convert button, goes on; any other result leaves the group as it is.
    if (Requester_Message(state.window, {}, cat_text(Text::broadcast_groups_title),
                          cat_text(Text::buttons_convert_cancel), "%s", cat_text(Text::broadcast_groups_explained))
        != 1)
        return;
    std::string warning = gui_bold_pairs_to_mui(cat_text(Text::convert_warning));
    if (warning.size() > longest_warning)
        warning.resize(longest_warning);
    if (Requester_Message(state.window, {}, cat_text(Text::convert_are_you_sure),
                          cat_text(Text::buttons_convert_cancel), "%s", warning)
        != 1)
        return;
    // The window is put to waiting only if the request really went out; otherwise it stays usable.
    state.converting = session.send(ConvertToGigagroup{.chat = edit_state().chat});
    if (state.converting)
        gui_show_pending(state.window, cat_text(Text::permissions), true);
}

/// Every right that the list shows.
uint32_t shown_rights() {
    // The union of the rows' bits. Its complement picks the banned rights that the page does not
    // show.
    uint32_t shown = 0;
    for (const RightRow& right : restriction_rows)
        shown |= right.bit;
    return shown;
}

/// The rights that the ticks leave out, read back from the list. A locked row stays as the group has it.
uint32_t gui_permissions_banned_mask() {
    const uint32_t locked = locked_rights();
    uint32_t banned = 0;
    // List entries and row actions share the same index, and the loop ends at the first index
    // without an entry.
    for (int32_t index = 0; const auto* entry = state.list->call(MUIM_ListPanel_GetEntry, index); ++index) {
        const auto row = state.rows.at(index);
        // Passes over headers, notes, sliders and switches, as well as right rows without a bit.
        if (!row || row->tag != Tag::right || row->bit == 0)
            continue;
        // The tick of a locked row may differ from the truth. In a public group that lets members
        // pin, the pin row is drawn without a tick; reading that would ban pinning, so the bit is
        // taken from the state.
        if ((row->bit & locked) != 0)
            banned |= state.banned & row->bit;
        else if ((entry->flags & ListFlag::checked) == 0)
            banned |= row->bit;
    }
    return banned;
}

void explain_locked(uint32_t bit) {
    TextId why = Text::cannot_change_permission;
    // The account's own lack of a right is named first. A group that is both a discussion group
    // and public gets the reason about discussion groups.
    if ((bit & fixed_rights()) == 0)
        why =
            is_discussion_group() ? Text::permissions_not_in_discussion_groups : Text::permissions_not_in_public_groups;
    state.list->set(MUIA_ListPanel_InfoText, cat_text(why));
}

/// Links need text: taking text away takes links with it, and giving links gives text.
void toggle_right(uint32_t bit) {
    state.banned ^= bit;
    // Starting with both allowed, taking text away bans both. Giving text back later clears only
    // the text bit, so links stay banned until they are ticked themselves.
    if (bit == send_text_right && (state.banned & send_text_right) != 0)
        state.banned |= embed_links_right;
    // The reverse case: with both banned, ticking links clears both bits.
    if (bit == embed_links_right && (state.banned & embed_links_right) == 0)
        state.banned &= ~send_text_right;
}

// The position of a moved slider is kept in the flags of its list entry, not in the state, so it
// must be read before the page is filled again. A missing entry counts as stop 0.
int32_t stop_of(int32_t index) {
    const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
    return entry ? SliderFlag::stop_of(entry->flags) : 0;
}

void click() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const auto row = state.rows.at(index);
    if (!row || state.saving || state.converting)
        return;
    const EditState& edit = edit_state();
    switch (row->tag) {
    case Tag::right:
        // Tested before anything is toggled, so a locked right stays untouched in the state.
        if ((row->bit & locked_rights()) != 0)
            return explain_locked(row->bit);
        if (row->bit != 0)
            toggle_right(row->bit);
        break;
    case Tag::booster_switch:
        // Switching on starts at 1 boost; an earlier count is not remembered.
        state.booster_count = state.booster_count > 0 ? 0 : 1;
        break;
    case Tag::booster_count:
        state.booster_count = std::clamp(stop_of(index) + 1, 1, most_booster_count);
        break;
    case Tag::slow_mode:
        // Clamped because the value becomes an index: with eight steps, only 0 to 7 are allowed.
        state.slow_mode_index = std::clamp<int32_t>(stop_of(index), 0, std::ssize(slow_mode_steps) - 1);
        break;
    case Tag::exceptions:
        // Returns at once, since opening another window changes nothing on this page and needs no
        // new fill.
        return open_members(edit.row, MemberListMode::restricted);
    case Tag::removed_users:
        return open_members(edit.row, MemberListMode::removed);
    case Tag::convert:
        return ask_to_convert();
    }
    // Read before the fill and set again after it, so that the list does not lose its place when
    // its rows are replaced.
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_fill_permissions();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}

void save_or_cancel() {
    // The values follow the order of the labels: 0 saves and anything else cancels. Cancel is
    // handled before the check for a running save, so the page can be closed while it waits.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0) {
        close_dialog(state.window);
        return;
    }
    if (state.saving)
        return;
    const EditState& edit = edit_state();
    // What the list does not show stays as the group had it.
    const uint32_t banned = (state.banned & ~shown_rights()) | gui_permissions_banned_mask();
    // A value left empty stays as the service has it, so that an unchanged one is not sent again.
    std::optional<int32_t> slow_mode;
    std::optional<int32_t> boosts;
    if (offers_slow_mode()) {
        // Compared as seconds with the step the page opened at; moving the slider away and back
        // again therefore sends nothing.
        if (slow_mode_steps[state.slow_mode_index] != state.opening_slow_mode)
            slow_mode = slow_mode_steps[state.slow_mode_index];
        const bool restricts_sending = (banned & sending_rights.bits()) != 0 || state.slow_mode_index > 0;
        // With nothing restricted there is nothing to exempt boosters from, so the wanted number
        // falls to 0 whatever the switch last said.
        const int32_t wanted_boosts = restricts_sending ? state.booster_count : 0;
        // Opened at 3 and now 0, it sends 0. Opened as unknown, a 0 is not sent, as it is merely
        // the default shown, while a 2 is.
        if (wanted_boosts != state.opening_boosts && !(wanted_boosts == 0 && state.opening_boosts < 0))
            boosts = wanted_boosts;
    }
    // Kept for tell_saved_in_part(), which must know what this request asked for after the rights.
    state.saved_banned = banned;
    state.asked_slow_mode = slow_mode.has_value();
    state.asked_boosts = boosts.has_value();
    // A partial failure left from an earlier save must not be taken for the result of this one.
    state.failed_after_rights.reset();
    state.saving = session.send(SetDefaultRights{
        .chat = edit.chat, .banned = Flags<BannedRight>::from_bits(banned), .slow_mode = slow_mode, .boosts = boosts});
    if (state.saving)
        gui_show_pending(state.window, cat_text(Text::permissions), true);
}

/// A refusal says why and leaves the page as it was, its row still offered.
void take_conversion(const ProfileActionDone& answer) {
    // Cleared before the outcome is looked at, so that the page works again after a refusal.
    state.converting = false;
    gui_show_pending(state.window, cat_text(Text::permissions), false);
    if (!answer.ok()) {
        gui_tell_refusal(state.window, cat_text(Text::broadcast_groups_title), answer.rc, answer.error,
                         cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
        return;
    }
    EditState& edit = edit_state();
    // Updates the local copy at once. Both this window and the group's edit window then close, and
    // the notice appears in the chat.
    edit.row.flags2.set(RowFlag2::gigagroup, true);
    close_dialog(state.window);
    close_dialog(edit_group_window());
    gui_chatview_notice(cat_text(Text::permissions_now_broadcast));
}

void take_saved_in_part(const DefaultRightsSavedInPart& saved) {
    // Only takes note of the failure; the message and the end of the wait come with the
    // ProfileActionDone that follows. A note for another chat, or without a save running, is
    // ignored.
    if (state.saving && saved.chat == edit_state().chat)
        state.failed_after_rights = saved.failed;
}

/// The rights took, and what came after them did not: the group keeps the new rights, and the box says what was not
/// set. The page stays for another try.
void tell_saved_in_part(const ProfileActionDone& answer, RightsFollowUp failed) {
    EditState& edit = edit_state();
    edit.row.default_banned_rights = Flags<BannedRight>::from_bits(state.saved_banned);
    // Slow mode is set before the boosts, so a failure at the boosts means that a requested slow
    // mode took. It becomes the new opening value, and another try sends only the boosts.
    if (failed == RightsFollowUp::boosts && state.asked_slow_mode) {
        state.opening_slow_mode = slow_mode_steps[state.slow_mode_index];
        if (edit.summary)
            edit.summary->slow_mode = state.opening_slow_mode;
    }
    gui_chat_settings_fill();
    // A failure at slow mode means the boosts were not reached either, so if both were asked for,
    // the box names both.
    const bool both = failed == RightsFollowUp::slow_mode && state.asked_boosts;
    const TextId refused = both                                  ? Text::rights_saved_not_slow_mode_boosts
                           : failed == RightsFollowUp::slow_mode ? Text::rights_saved_not_slow_mode
                                                                 : Text::rights_saved_not_boosts;
    const TextId unanswered = both                                  ? Text::rights_saved_slow_mode_boosts_unanswered
                              : failed == RightsFollowUp::slow_mode ? Text::rights_saved_slow_mode_unanswered
                                                                    : Text::rights_saved_boosts_unanswered;
    gui_tell_refusal(state.window, cat_text(Text::permissions), answer.rc, answer.error, cat_text(refused),
                     cat_text(unanswered));
}

void take_answer(const ProfileActionDone& answer) {
    // Conversion answers are handled apart, as they wait on another flag. One that comes when no
    // conversion is waiting falls through to the next test and is dropped there.
    if (answer.action == ProfileAction::convert_to_gigagroup && answer.chat == edit_state().chat && state.converting)
        return take_conversion(answer);
    if (answer.action != ProfileAction::set_default_rights || answer.chat != edit_state().chat || !state.saving)
        return;
    state.saving = false;
    gui_show_pending(state.window, cat_text(Text::permissions), false);
    // The exchange empties the note whatever the answer is, so a note never outlives its save. It
    // counts only together with a failed answer.
    if (const auto failed = std::exchange(state.failed_after_rights, std::nullopt); failed && !answer.ok())
        return tell_saved_in_part(answer, *failed);
    // A refusal, or a wait that the service asks for, leaves the page as it was for another try.
    if (!answer.ok())
        return gui_tell_refusal(state.window, cat_text(Text::permissions), answer.rc, answer.error,
                                cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
    EditState& edit = edit_state();
    // Puts the mask together in the same way as the save did, from the hidden bits and the ticks.
    // The window must therefore still hold the rows that were sent, which is why this comes before
    // it closes.
    edit.row.default_banned_rights =
        Flags<BannedRight>::from_bits((state.banned & ~shown_rights()) | gui_permissions_banned_mask());
    // The summary may not have arrived yet; then only the rights in the chat's row are updated.
    if (edit.summary) {
        edit.summary->slow_mode = slow_mode_steps[state.slow_mode_index];
        edit.summary->boosts_unrestrict = state.booster_count;
    }
    close_dialog(state.window);
    // Fills the settings page behind this one from the values just written, so it has to come
    // after them.
    gui_chat_settings_fill();
}

} // namespace

void register_permissions_page(Registry& app) {
    app.owns(state);
    app.on(settings_chat_changed, [](DialogIndex chat) {
        // The window is left open if the settings move to the same chat again.
        if (is_open(state.window) && state.chat != chat)
            close_dialog(state.window);
    });
    app.on_id(RID_PERMISSIONS_ENTRY, click);
    app.on_id(RID_PERMISSIONS_BUTTONS, save_or_cancel);
    // Answers to all profile actions come this way, so take_answer() sorts them by action, chat
    // and waiting flag.
    app.on(profile_action_done, take_answer);
    app.on<DefaultRightsSavedInPart>(take_saved_in_part);
    // A group that was deleted, or that the user was removed from, has no permissions left to set.
    close_with_chat(app, state.window, [] { return state.chat; });
    // Ties the page to its row in the settings, so open_page() runs when that row is chosen.
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::permissions, open_page); });
}
