// "User permissions": the administrator rights of one member, or the restrictions on one, with the period that they
// hold for; and "Restricted until", where a date is typed.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/features/members/parts.h"
#include "gui/features/members/until_date.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/restriction_rows.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/screen.h"
#include "texts/members.h"
#include "worker/protocol/records/profile_actions.h"

#include <algorithm>

namespace {

// Bounds the end dates that the editor accepts from the service: 3650 days of 86,400 seconds. An
// end further ahead is taken as forever. A typed date has its own, shorter bound, longest_until.
constexpr int64_t ten_years = 315'360'000;
constexpr int32_t one_week = 7 * seconds_per_day;
// The field is made one larger than this, just as the date field asks for 11 where "31.12.2025"
// has ten characters.
constexpr size_t most_title_bytes = 16;

// This right has no row in restriction_rows; choose_table adds one only for a chat with the forum
// flag.
constexpr uint32_t create_topics_restriction = bits_of({BannedRight::manage_topics});

// The order here is the order in the list, and list entry n stands for row n - rights_first_row. A
// heading has bit 0, so it never meets a mask, and save_rights passes over it by its role.
constexpr RightRow channel_admin_rows[] = {
    {bits_of({AdminRight::change_info}), Text::right_change_channel_info},
    {bits_of({AdminRight::manage_welcome}), Text::right_welcome_messages},
    {0, Text::right_manage_messages, RightRole::heading},
    {bits_of({AdminRight::post_messages}), Text::right_post_messages, RightRole::child},
    {bits_of({AdminRight::edit_messages}), Text::right_edit_messages, RightRole::child},
    {bits_of({AdminRight::delete_messages}), Text::right_delete_messages_others, RightRole::child},
    {0, Text::right_manage_stories, RightRole::heading},
    {bits_of({AdminRight::post_stories}), Text::right_post_stories, RightRole::child},
    {bits_of({AdminRight::edit_stories}), Text::right_edit_stories, RightRole::child},
    {bits_of({AdminRight::delete_stories}), Text::right_delete_stories, RightRole::child},
    {bits_of({AdminRight::invite_users}), Text::right_add_members},
    {bits_of({AdminRight::manage_call}), Text::right_manage_live_streams},
    {bits_of({AdminRight::manage_direct_messages}), Text::right_manage_direct_messages},
    {bits_of({AdminRight::add_admins}), Text::right_add_admins},
    {bits_of({AdminRight::ban_users}), Text::right_ban_users},
};

// It has a name because fill_rights looks for this row by its bit to change the label.
constexpr uint32_t add_members_right = bits_of({AdminRight::invite_users});

constexpr RightRow group_admin_rows[] = {
    {bits_of({AdminRight::change_info}), Text::right_change_group_info},
    {bits_of({AdminRight::manage_welcome}), Text::right_welcome_messages},
    {bits_of({AdminRight::delete_messages}), Text::right_delete_messages},
    {bits_of({AdminRight::ban_users}), Text::right_ban_users},
    {add_members_right, Text::right_add_members},
    {bits_of({AdminRight::pin_messages}), Text::right_pin_messages},
    {0, Text::right_manage_stories, RightRole::heading},
    {bits_of({AdminRight::post_stories}), Text::right_post_stories, RightRole::child},
    {bits_of({AdminRight::edit_stories}), Text::right_edit_stories, RightRole::child},
    {bits_of({AdminRight::delete_stories}), Text::right_delete_stories, RightRole::child},
    {bits_of({AdminRight::manage_call}), Text::right_manage_video_chats},
    {bits_of({AdminRight::manage_ranks}), Text::right_edit_member_tags},
    {bits_of({AdminRight::anonymous}), Text::right_remain_anonymous},
    {bits_of({AdminRight::add_admins}), Text::right_add_admins},
};

// These rows start checked for a new channel administrator when the caller gave no preset.
// add_admins and ban_users are left out, so the user has to grant them on purpose.
constexpr uint32_t new_channel_admin_rights =
    bits_of({AdminRight::change_info, AdminRight::post_messages, AdminRight::edit_messages, AdminRight::delete_messages,
             AdminRight::invite_users, AdminRight::manage_call, AdminRight::post_stories, AdminRight::edit_stories,
             AdminRight::delete_stories, AdminRight::manage_direct_messages, AdminRight::manage_welcome});
// Here ban_users starts checked, while anonymous and add_admins do not. manage_topics has no row
// in group_admin_rows, so its bit checks nothing here and is sent only by way of
// kept_for_new_admins.
constexpr uint32_t new_group_admin_rights = bits_of(
    {AdminRight::change_info, AdminRight::delete_messages, AdminRight::ban_users, AdminRight::invite_users,
     AdminRight::pin_messages, AdminRight::manage_call, AdminRight::manage_topics, AdminRight::post_stories,
     AdminRight::edit_stories, AdminRight::delete_stories, AdminRight::manage_ranks, AdminRight::manage_welcome});
/// Rights that a new administrator has whatever the editor shows.
constexpr uint32_t kept_for_new_admins = bits_of({AdminRight::other, AdminRight::manage_topics});

/// The choices of the period section; a larger value is a date.
enum Period : int64_t { forever = 0, one_day = 1, one_week_period = 2, custom = 3 };

// The steps between a table index and a list entry add or subtract this, so fill_rights must add
// exactly two entries before the first right.
constexpr int32_t rights_first_row = 2; // After the member and the heading.

// One editor and one date window are built on first use and then kept, so opening the editor for
// another member overwrites these fields. The widget pointers stay null until the window they
// belong to has been built.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    InputGroup* title_group = nullptr;
    TextEdit* title = nullptr;
    PanelButton* buttons = nullptr;

    mui::Window* date_window = nullptr;
    TextEdit* date = nullptr;
    TextEdit* clock = nullptr;
    PanelButton* date_buttons = nullptr;
    // Dropped on Cancel and taken out before it runs, so one question gets at most one answer.
    std::function<void(UnixTime)> date_accepted;

    RightsMode mode = RightsMode::restrictions;
    ChatListRow chat;
    ChatListRow member;
    bool existing_admin = false;
    bool view_only = false;
    uint32_t current = 0; ///< Administrator rights, or banned rights.
    uint32_t preset = 0;  ///< The rights that a new administrator starts with, when not 0.
    UnixTime until = 0;
    // Holds a Period value or a date. The two cannot be confused, because a date is listed only
    // when it is above `custom`.
    int64_t period = forever;
    // All bits for the creator of the chat, otherwise the rights that the user holds there.
    uint32_t own_rights = 0xFFFFFFFF;
    // Bits that the chat itself decides. Their rows are disabled: unchecked among restrictions,
    // checked among administrator rights.
    uint32_t locked = 0;
    std::vector<RightRow> rows;
    // The list entry of the "Restricted until" heading, or -1 while administrator rights are
    // shown. The 16 rows of restriction_rows put it at 16 + 2 = 18; the extra row of a forum makes
    // it 19.
    int32_t first_period_row = -1;
    bool saving = false;                          ///< The editor waits, asleep, for the service to take its change.
    TextId window_title = Text::user_permissions; ///< As the window shows it while it does not wait.
} state;

// The flag also guards the round trip: press_rights_button ignores presses while it is set, and
// take_own_answer ignores answers while it is not.
void show_saving(bool saving) {
    state.saving = saving;
    gui_show_pending(state.window, cat_text(state.window_title), saving);
}

// This decides only whether the title field is shown. The choice of table and labels goes by
// RowFlag::broadcast instead.
bool is_channel_type(const ChatListRow& chat) {
    return chat.kind == PeerKind::channel;
}

void build_editor() {
    if (state.window)
        return;
    state.window = add_dialog(
        {.title = Text::user_permissions, .id = "CVRT", .width = 25, .height = 45, .covers_opener = true},
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_USER_RIGHTS_ENTRY))),
        mui::make<InputGroup>(mui::keep(state.title_group), MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8),
                              MUIA_InputGroup_Inset(8),
                              text_field(state.title, most_title_bytes + 1,
                                         MUIA_TextEdit_Placeholder(cat_text(Text::custom_title_placeholder)))),
        button_row(state.buttons, {Text::button_save, Text::button_cancel}, RID_USER_RIGHTS_BUTTONS));
}

void build_date_window() {
    if (state.date_window)
        return;
    const auto field_group = [](TextEdit*& field, TextId placeholder, int32_t size) {
        return labelled_group(placeholder, text_field(field, size, MUIA_TextEdit_Placeholder(cat_text(placeholder))));
    };
    state.date_window = add_dialog(
        {.title = Text::restricted_until, .id = "CVRU"}, field_group(state.date, Text::date_placeholder, 11),
        field_group(state.clock, Text::time_placeholder, 6),
        button_row(state.date_buttons, {Text::button_save, Text::button_cancel}, RID_RESTRICTED_UNTIL_BUTTONS));
}

/// "31.12.2025" and "23:59" in local time.
std::pair<std::string, std::string> local_texts(int64_t time) {
    const CivilDate date = time_civil_from_days(time_local_day(time));
    return {format_text("%02ld.%02ld.%04ld", date.day, date.month, date.year), time_format_hm(time)};
}

// The editor and the users of ask_until_date share this window, so a new question replaces the
// callback of one that is still open. On Cancel the asker hears nothing.
void ask_date(TextId title, UnixTime start, std::function<void(UnixTime)> accepted) {
    build_date_window();
    const auto [date, clock] = local_texts(start);
    state.date_window->set(MUIA_Window_Title, cat_text(title));
    state.date->set(MUIA_String_Contents, date);
    state.clock->set(MUIA_String_Contents, clock);
    state.date_accepted = std::move(accepted);
    open_dialog(state.date_window, state.date);
}

void press_date_button() {
    if (!state.date_window)
        return;
    // Save is button 0; every other value counts as Cancel.
    if (state.date_buttons->get(MUIA_PanelButton_Value) != 0) {
        state.date_accepted = nullptr;
        close_dialog(state.date_window);
        return;
    }
    const std::optional<UnixTime> chosen =
        until_from_text(state.date->get(MUIA_String_Contents), state.clock->get(MUIA_String_Contents), time_now());
    // The window and its callback stay in place, so the user can correct the text and press Save
    // again.
    if (!chosen) {
        DisplayBeep();
        state.date_window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.date));
        return;
    }
    close_dialog(state.date_window);
    // The callback leaves the state before it runs. It may then ask for another date itself
    // without its new callback being cleared afterwards.
    if (auto accepted = std::exchange(state.date_accepted, nullptr))
        accepted(*chosen);
}

// Among restrictions a check means that the member may do the thing, so banned bits are read the
// other way round. For an administrator a check means that the right is held, and only there does
// `base` count.
ListFlags row_flags(const RightRow& row, uint32_t base) {
    if (row.role == RightRole::heading)
        return ListFlag::group_header;
    ListFlags flags = row.role == RightRole::child ? ListFlag::group_child : 0;
    const bool is_locked = (row.bit & state.locked) != 0;
    if (state.mode == RightsMode::restrictions) {
        // One banned bit is enough to uncheck a row that covers several. For the stickers row,
        // 0x78, a current value of 0x08 gives 0x08, which is not 0, so the row shows unchecked.
        if (!is_locked && (row.bit & state.current) == 0)
            flags |= ListFlag::checked;
        if (is_locked || state.view_only)
            flags |= ListFlag::disabled;
        return flags;
    }
    if ((row.bit & base) != 0 || is_locked)
        flags |= ListFlag::checked;
    if ((row.bit & state.own_rights) != row.bit || is_locked || state.view_only)
        flags |= ListFlag::disabled;
    return flags;
}

// The row carries its code in `data`, where click_right reads it back as the new period.
void add_period_row(std::string_view text, int64_t code) {
    const ListFlags flags = code == state.period ? ListFlag::checked : 0;
    state.list->call(
        MUIM_ListPanel_AddEntry,
        ListRow{.kind = ListKind::radio, .data = static_cast<uint32_t>(code), .flags = flags, .text = text});
}

// Rebuilds only the period section, so checks in the rights above that are not saved yet survive.
// It runs again after each choice, because both the checked radio and the dates listed follow from
// state.period.
void gui_restriction_period_fill() {
    if (state.first_period_row < 0)
        return;
    // The cut takes the heading away too, which is why it is added again.
    state.list->call(MUIM_ListPanel_Truncate, state.first_period_row);
    state.list->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::restricted_until), 0));
    const int64_t now = time_now();
    std::vector<int64_t> dates;
    // The stored end keeps its row after another date is chosen, so the user can go back to it.
    // When both are the same date, one row is enough. Zero and the codes 1 to 3 fail the test
    // against `custom`.
    for (const int64_t date : {int64_t{state.until}, state.period}) {
        if (date > custom && date - now <= ten_years && date > now && std::ranges::find(dates, date) == dates.end())
            dates.push_back(date);
    }
    std::ranges::sort(dates);
    // Puts the dates between the fixed choices in order of time, taking them from the front, so
    // they must be sorted. Ends 3 and 30 days ahead give: forever, one day, the 3-day date, one
    // week, the 30-day date, custom. The last bound equals the filter above, so no date is left
    // over.
    const auto add_dates_up_to = [&](int64_t end) {
        while (!dates.empty() && dates.front() <= end) {
            add_period_row(
                cat_format(Text::period_until, gui_format_date_at_time(static_cast<UnixTime>(dates.front()))),
                dates.front());
            dates.erase(dates.begin());
        }
    };
    add_period_row(cat_text(Text::period_forever), forever);
    add_dates_up_to(now + seconds_per_day);
    add_period_row(cat_text(Text::period_one_day), one_day);
    add_dates_up_to(now + one_week);
    add_period_row(cat_text(Text::period_for_one_week), one_week_period);
    add_dates_up_to(now + ten_years);
    add_period_row(cat_text(Text::period_custom), custom);
}

// Reads state.mode, which must be set before the call, and leaves the rows and locks that
// row_flags and save_rights work from.
void choose_table(const ChatListRow& chat) {
    const uint32_t default_banned = chat.default_banned_rights.bits();
    state.rows.clear();
    if (state.mode == RightsMode::restrictions) {
        for (const RightRow& row : restriction_rows) {
            state.rows.push_back(row);
            if (row.bit == add_members_restriction && chat.has(RowFlag2::forum))
                state.rows.push_back({create_topics_restriction, Text::right_create_topics});
        }
        state.locked = default_banned;
        // In a chat with a username these two stay locked whatever the defaults say. save_rights
        // removes locked bits, so they are not sent as a ban on the member.
        if (!chat.username.empty())
            state.locked |= bits_of({BannedRight::change_info, BannedRight::pin_messages});
        // One row stands for all four bits. Were send_stickers locked alone, the row would show
        // unchecked and save_rights would send the other three as the member's own ban.
        if ((state.locked & bits_of({BannedRight::send_stickers})) != 0)
            state.locked |= bits_of({BannedRight::send_stickers, BannedRight::send_gifs, BannedRight::send_games,
                                     BannedRight::send_inline});
        return;
    }
    if (chat.has(RowFlag::broadcast)) {
        state.rows.assign(std::begin(channel_admin_rows), std::end(channel_admin_rows));
        state.locked = 0;
        return;
    }
    state.rows.assign(std::begin(group_admin_rows), std::end(group_admin_rows));
    state.locked = 0;
    // What the defaults leave open to every member cannot be withheld from an administrator, so
    // the row is checked and fixed, and explain_locked tells why. The same goes for change_info
    // below.
    if ((default_banned & bits_of({BannedRight::pin_messages})) == 0)
        state.locked |= bits_of({AdminRight::pin_messages});
    if ((default_banned & bits_of({BannedRight::change_info})) == 0)
        state.locked |= bits_of({AdminRight::change_info});
}

void fill_rights() {
    const ChatListRow& chat = state.chat;
    const ChatListRow& member = state.member;
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::person,
                                               .data = member.peer_key,
                                               .text = member.title.view(),
                                               .text2 = member.rank.view()});
    const bool as_admin = state.mode == RightsMode::administrator;
    list.call(MUIM_ListPanel_AddEntry, header_row(cat_text(as_admin ? Text::admin_can_do : Text::member_can_do), 0));

    const uint32_t defaults = chat.has(RowFlag::broadcast) ? new_channel_admin_rights : new_group_admin_rights;
    // A preset of 0 means that none was given, so it cannot ask for an empty start.
    const uint32_t start = state.preset != 0 ? state.preset : defaults;
    const uint32_t base = (state.existing_admin ? state.current : start) & state.own_rights;
    const bool members_may_add = (chat.default_banned_rights.bits() & add_members_restriction) == 0;
    for (const RightRow& row : state.rows) {
        TextId label = row.label;
        // Only the label differs; the row keeps its bit. This applies to a group whose defaults do
        // not ban 0x8000, where members may add others without being administrators.
        if (as_admin && !chat.has(RowFlag::broadcast) && row.bit == add_members_right && members_may_add)
            label = Text::right_invite_via_link;
        list.call(MUIM_ListPanel_AddEntry,
                  ListRow{.kind = ListKind::toggle, .flags = row_flags(row, base), .text = cat_text(label)});
    }
    if (!as_admin) {
        // Must be set before the fill, which cuts the list at this entry and does nothing while it
        // is negative.
        state.first_period_row = static_cast<int32_t>(state.rows.size()) + rights_first_row;
        gui_restriction_period_fill();
    } else {
        state.first_period_row = -1;
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

// The order matters: mode, chat and current rights come first, choose_table derives rows and locks
// from them, the period is settled next, and fill_rights draws from all of these.
void open_editor(RightsMode mode, const ChatListRow& chat, const ChatListRow& member, RightsEditorOptions options) {
    build_editor();
    // An editor closed while it waited wakes as it opens again; the late answer finds it no longer waiting.
    if (state.saving)
        show_saving(false);
    state.mode = mode;
    state.chat = chat;
    state.member = member;
    state.view_only = options.view_only;
    state.preset = options.preset_rights;
    if (mode == RightsMode::administrator) {
        // Somebody who is still to be added counts as new even when flagged as an administrator,
        // and so gets the starting rights and no button for dismissal.
        state.existing_admin = member.has(RowFlag::member_is_admin) && !options.promote_after_adding;
        state.current = state.existing_admin ? member.admin_rights.bits() : 0;
        state.until = 0;
        if (state.view_only && member.has(RowFlag::creator)) {
            // The creator holds every right, whether or not the list of administrators says so.
            state.existing_admin = true;
            state.current = member.admin_rights.bits() != 0 ? member.admin_rights.bits() : 0xFFFFFFFF;
        }
    } else {
        state.existing_admin = false;
        // Without the flag, banned bits in the member's row are ignored and the editor starts with
        // nothing banned.
        state.current = member.has(RowFlag::member_restricted) ? member.member_banned_rights.bits() : 0;
        state.until = member.restricted_until;
    }
    state.own_rights = chat.has(RowFlag::creator) ? 0xFFFFFFFF : chat.admin_rights.bits();
    choose_table(chat);

    const int64_t now = time_now();
    if (mode == RightsMode::restrictions) {
        // An end that has passed, or lies more than ten years ahead, becomes 0. As 0 is also
        // `forever`, the copy into state.period checks that radio, while an end that counts checks
        // its own date row.
        const bool counts = int64_t{state.until} > now && int64_t{state.until} - now <= ten_years;
        if (!counts)
            state.until = 0;
        state.period = state.until;
    }
    fill_rights();

    if (mode == RightsMode::restrictions) {
        show_object(state.title_group, false);
        state.title->set_quietly(MUIA_String_Contents, "");
    } else {
        show_object(state.title_group, is_channel_type(chat));
        // The rank is loaded even where the field is hidden, because save_rights sends this text
        // with every promotion; an empty field would send an empty title.
        state.title->set_quietly(MUIA_String_Contents, member.rank.view());
    }
    state.title->set(MUIA_Disabled, state.view_only);

    PanelLabels labels;
    if (state.view_only) {
        labels = {cat_text(Text::button_plain_ok)};
    } else {
        labels = {cat_text(Text::button_save)};
        // Dismissal takes position 1 and moves Cancel to 2; without it Cancel is 1.
        // press_rights_button tells them apart by the same flag, so the two must change together.
        if (state.existing_admin)
            labels.push_back(cat_text(Text::dismiss_admin));
        labels.push_back(cat_text(Text::button_cancel));
    }
    state.buttons->set(MUIA_PanelButton_Labels, labels);
    state.window_title = Text::user_permissions;
    if (mode == RightsMode::administrator)
        state.window_title = state.existing_admin ? Text::edit_admin_rights : Text::promote_to_admin;
    state.window->set(MUIA_Window_Title, cat_text(state.window_title));
    // Its callback could still set state.period, which now belongs to another member.
    if (state.date_window)
        close_dialog(state.date_window);
    open_dialog(state.window, state.list);
}

// A right that all members have gets its own explanation; one that the user does not hold gets the
// general one. In a view-only editor nothing can be changed, so that reason goes first.
void explain_locked(uint32_t bit) {
    TextId why = Text::cannot_change_permission;
    if (state.mode == RightsMode::administrator) {
        if ((bit & state.locked) != 0 && !state.view_only)
            why = Text::enabled_for_all;
    } else {
        why = state.view_only ? Text::cannot_change_restrictions : Text::disabled_for_all;
    }
    state.list->set(MUIA_ListPanel_InfoText, cat_text(why));
}

/// The link-embedding right needs the text right: taking one away from a member takes the other.
void keep_restrictions_consistent(int32_t changed) {
    // Compares the whole mask, so it finds only a row made for exactly this right, and gives -1
    // when the table has none.
    const auto entry_of = [](uint32_t bit) -> int32_t {
        for (size_t index = 0; index < state.rows.size(); ++index) {
            if (state.rows[index].bit == bit)
                return static_cast<int32_t>(index) + rights_first_row;
        }
        return -1;
    };
    const int32_t text_row = entry_of(bits_of({BannedRight::send_plain})),
                  links_row = entry_of(bits_of({BannedRight::embed_links}));
    const auto checked = [](int32_t row) {
        const ListPanelEntry* entry = row >= 0 ? state.list->call(MUIM_ListPanel_GetEntry, row) : nullptr;
        return entry && entry->has(ListFlag::checked);
    };
    // A check means allowed here. Forbidding text also forbids links, and allowing links also
    // allows text; the two opposite changes leave the other row alone.
    if (changed == text_row && !checked(text_row) && links_row >= 0)
        state.list->call(MUIM_ListPanel_SetChecked, links_row, false);
    if (changed == links_row && checked(links_row) && text_row >= 0)
        state.list->call(MUIM_ListPanel_SetChecked, text_row, true);
}

void click_right() {
    if (!state.window)
        return;
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
    if (!entry || index < rights_first_row)
        return;
    // The heading itself is not above first_period_row. It falls through to the range check below:
    // entry 18 gives row 16, which is past the last of 16 rows.
    if (state.first_period_row >= 0 && index > state.first_period_row) {
        if (entry->kind != ListKind::radio || state.view_only)
            return;
        // state.period changes only when a date arrives, so Cancel in the date window keeps the
        // former choice.
        if (entry->data == custom) {
            const int64_t now = time_now();
            // The date window opens with the end that is chosen now: a week ahead, or the listed
            // date. For forever and one day it proposes 24 hours ahead.
            int64_t start = now + seconds_per_day;
            if (state.period == one_week_period)
                start = now + one_week;
            else if (state.period > custom)
                start = state.period;
            ask_date(Text::restricted_until, static_cast<UnixTime>(start), [](UnixTime chosen) {
                state.period = chosen;
                gui_restriction_period_fill();
            });
            return;
        }
        state.period = entry->data;
        gui_restriction_period_fill();
        return;
    }
    const size_t row = static_cast<size_t>(index - rights_first_row);
    if (row >= state.rows.size() || entry->has(ListFlag::group_header))
        return;
    if (entry->has(ListFlag::disabled))
        return explain_locked(state.rows[row].bit);
    // Only the list changes. state.current must keep the rights as they were on opening, because
    // save_rights takes from it the bits that have no row.
    state.list->call(MUIM_ListPanel_SetChecked, index, !entry->has(ListFlag::checked));
    if (state.mode == RightsMode::restrictions)
        keep_restrictions_consistent(index);
}

// Short periods count from Save, not from the click: one day chosen at 12:00 and saved at 12:10
// ends 24 hours after 12:10. Forever is sent as 0.
int64_t until_of_period() {
    const int64_t now = time_now();
    switch (state.period) {
    case one_day:
        return now + seconds_per_day;
    case one_week_period:
        return now + one_week;
    case forever:
    case custom:
        return 0;
    default:
        return state.period;
    }
}

/// Returns whether the change was sent.
bool save_rights(bool dismiss) {
    uint32_t shown = 0, result = 0;
    for (size_t row = 0; row < state.rows.size(); ++row) {
        const ListPanelEntry* entry =
            state.list->call(MUIM_ListPanel_GetEntry, static_cast<int32_t>(row) + rights_first_row);
        const RightRow& right = state.rows[row];
        if (!entry || right.role == RightRole::heading)
            continue;
        shown |= right.bit;
        const bool checked = entry->has(ListFlag::checked);
        // `result` gathers granted rights for an administrator but banned ones for a restriction,
        // so the check is read in opposite ways.
        if (state.mode == RightsMode::administrator ? checked : !checked)
            result |= right.bit;
    }
    const std::string id_text(state.member.id_text.view());
    if (state.mode == RightsMode::administrator) {
        // Rights without a row are carried over, so saving does not take them away unseen. With
        // current 1001, rows for 0011 and only 0010 checked, in binary, the result is 1000 | 0010
        // = 1010.
        uint32_t rights = (state.current & ~shown) | result;
        // A new administrator has no current rights to carry over, so the hidden ones come from
        // those that the user has in this chat.
        if (!state.existing_admin)
            rights |= state.chat.admin_rights.bits() & kept_for_new_admins;
        std::string title = txt_to_plain(state.title->get(MUIA_String_Contents));
        // Dismissing is sent as a promotion to no rights and no title, whatever the rows show.
        if (dismiss) {
            rights = 0;
            title.clear();
        }
        return session.send(PromoteMember{
            .chat = state.chat.id, .user = id_text, .rights = Flags<AdminRight>::from_bits(rights), .title = title});
    }
    // Locked rows show unchecked and so get into `result`. With 0x80 locked and photos, 0x80000,
    // unchecked, 0x80080 becomes 0x80000. When nothing is left, no restriction remains and the end
    // is 0.
    const uint32_t banned = result & ~state.locked;
    const int64_t until = banned == 0 ? 0 : until_of_period();
    return session.send(RestrictMember{
        .chat = state.chat.id, .user = id_text, .banned = Flags<BannedRight>::from_bits(banned), .until = until});
}

/// A change keeps the editor open, asleep, until the service has taken it; a refusal leaves it for another try.
void press_rights_button() {
    if (!state.window || state.saving)
        return;
    const int32_t button = state.buttons->get(MUIA_PanelButton_Value);
    if (state.date_window)
        close_dialog(state.date_window);
    const bool change = button == 0 || (state.existing_admin && button == 1);
    // save_rights stands last because it sends: the tests before it must first have found a real
    // change. When nothing was sent there is no answer to wait for, so the window closes.
    if (state.view_only || state.chat.id < 0 || !change || !save_rights(button == 1))
        return close_dialog(state.window);
    show_saving(true);
}

void take_own_answer(const ProfileActionDone& answer) {
    const bool own = answer.action == ProfileAction::promote_member || answer.action == ProfileAction::restrict_member;
    // Answers to changes asked for elsewhere pass through here too, and must not wake or close the
    // editor.
    if (!state.saving || !own || answer.chat != state.chat.id)
        return;
    show_saving(false);
    if (answer.ok())
        close_dialog(state.window);
}

/// The window that asked for a change of somebody's rights: this editor, while it waits for it, or a Members window.
mui::Window* asker_of(const ProfileActionDone& answer) {
    const bool own = answer.action == ProfileAction::promote_member || answer.action == ProfileAction::restrict_member;
    if (own && state.saving && answer.chat == state.chat.id)
        return state.window;
    if (answer.action == ProfileAction::remove_member)
        return nullptr;
    mui::Window* members = gui_members_asker(answer);
    // Else the info panel asked.
    return members || answer.action != ProfileAction::add_members ? members : gui_main_window();
}

void answer_arrived(const ProfileActionDone& answer) {
    // Must come before take_own_answer, which clears state.saving, the sign by which asker_of
    // knows that this editor asked.
    mui::Window* over = asker_of(answer);
    take_own_answer(answer);
    const ProfileAction action = answer.action;
    const bool about_members = action == ProfileAction::promote_member || action == ProfileAction::restrict_member
                               || action == ProfileAction::remove_member || action == ProfileAction::add_members;
    if (about_members) {
        if (!answer.ok() && action == ProfileAction::add_members)
            gui_show_action_error(over, answer.chat, answer.rc, answer.error);
        else if (!answer.ok() && action != ProfileAction::remove_member)
            gui_show_rights_error(over, answer.chat, answer.rc, answer.error);
        // The reload follows a refusal as well as a success.
        gui_members_reload(answer.chat);
    }
    if (action == ProfileAction::set_rank) {
        gui_member_tag_answered(answer);
        gui_members_reload(answer.chat);
    }
    // Every answer goes on to the general handler, also those dealt with above.
    profile_action_done(answer);
}

} // namespace

void gui_admin_rights_open(RightsMode mode, const ChatListRow& chat, const ChatListRow& member,
                           RightsEditorOptions options) {
    open_editor(mode, chat, member, options);
}

void register_rights_editor(Registry& app) {
    app.owns(state);
    app.on(open_member_rights, [](RightsMode mode, const ChatListRow& chat, const ChatListRow& member) {
        gui_admin_rights_open(mode, chat, member);
    });
    // Other features reach the date window through this, while click_right calls ask_date
    // directly.
    app.on(ask_until_date, ask_date);
    app.on_id(RID_USER_RIGHTS_ENTRY, click_right);
    app.on_id(RID_USER_RIGHTS_BUTTONS, press_rights_button);
    app.on_id(RID_RESTRICTED_UNTIL_BUTTONS, press_date_button);
    app.on<ProfileActionDone>(answer_arrived);
    close_with_chat(
        app, state.window, [] { return state.chat.id; }, [] { close_dialog(state.date_window); });
}
