// "New Link" and "Edit Link": a link's name, how long it holds, how many may use it, and whether joining needs an
// administrator's approval; with "Expire after" for a custom number of users.

#include "base/ascii.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/features/invite_links/parts.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/invite_links.h"

#include <algorithm>
#include <utility>

namespace {

// The largest signed 32-bit value, so one marker fits the 64-bit expiry as well as the 32-bit
// usage limit and row values. It stays inside the editor: press_editor_button() sends 0 in its
// place, and gui_invitelink_editor_open() turns a 0 from the service back into it.
constexpr int32_t no_limit = 0x7FFFFFFF;
// Zero collides with no real choice: periods are negative, dates positive, and user counts start
// at 1.
constexpr int32_t custom = 0; ///< The "Custom" row of either section.
constexpr int32_t most_users = 200'000;
// Tested on the raw flag bits. ring_of() in link_row.cpp tests the same bit as a literal, so both
// places have to change together.
constexpr uint32_t subscription_flag = 0x200;
// Rows from this number on get no role and ignore clicks. The fullest list has 18 rows: two
// headers, three notes, the switch, and two sections of five choices plus one inserted value.
constexpr size_t most_option_rows = 24;

enum class Option : uint8_t { none = 0, time = 1, usage = 2, approval = 3 };

// What a click on a row means. For a time row the value is no_limit, a negative period, a date or
// custom; for a usage row it is no_limit, a user count or custom.
struct OptionRole {
    Option option = Option::none;
    int32_t value = 0;
};

// The one editor and its custom limit window. Both are built once and reused, so
// gui_invitelink_editor_open() has to set the fields that describe the link and its chat each
// time.
struct {
    mui::Window* window = nullptr;
    ListPanel* options = nullptr;
    TextEdit* name = nullptr;
    PanelButton* buttons = nullptr;

    mui::Window* limit_window = nullptr;
    InputGroup* limit_group = nullptr;
    TextEdit* limit_field = nullptr;
    PanelButton* limit_buttons = nullptr;

    // A copy of the edited row, so the editor does not depend on the list that take_links() may
    // replace meanwhile. An empty link text in it means that a new link is being made.
    InviteLinkRow link;
    bool editing = false;
    int64_t expiry = no_limit; ///< Negative: a period from the moment of saving; positive: a date.
    int32_t usage_limit = no_limit;
    bool approval = false;
    bool public_chat = false;
    bool chat_approval = false;
    bool is_group = true;
    // Set once a save has been sent and cleared by its answer or by opening the editor again.
    // While it is set, the Save button does nothing.
    bool busy = false;
    // The index is the entry number in the options list, so the two are cleared together.
    std::vector<OptionRole> roles;
} state;

// For such a link the editor changes the name alone: the options list stays empty, and the edit is
// sent with title_only.
bool is_subscription() {
    return (state.link.flags.bits() & subscription_flag) != 0;
}

// Runs at the start of each opening, but builds the windows on the first one. The handlers below
// test the window pointers because they rely on the gadgets made here.
void build_windows() {
    if (state.window)
        return;
    auto hint = mui::make<ListPanel>(MUIA_ListPanel_FitContent(true));
    hint->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::link_name_hint)));
    state.window =
        add_dialog({.title = Text::new_link, .id = "CVIE", .width = 28, .height = 75},
                   list_row(state.options, mui::when(MUIA_ListPanel_EventCount, raises(RID_LINK_EDIT_OPTION))),
                   labelled_group(Text::link_name_label, text_field(state.name, 33)), std::move(hint),
                   button_row(state.buttons, {Text::button_create, Text::button_cancel}, RID_LINK_EDIT_BUTTONS));

    auto field = text_field(state.limit_field, 7, MUIA_String_Accept("0123456789"),
                            MUIA_TextEdit_Placeholder(cat_text(Text::enter_custom_limit)));
    // Enter in the field selects button 0, which press_limit_button() takes as Save.
    field->on(MUIA_String_Acknowledge, [] { state.limit_buttons->set(MUIA_PanelButton_Value, 0); });
    state.limit_window =
        add_dialog({.title = Text::expire_after, .id = "CVIC"},
                   labelled_group(Text::enter_custom_limit, mui::keep(state.limit_group), std::move(field)),
                   button_row(state.limit_buttons, {Text::button_save, Text::button_cancel}, RID_LINK_LIMIT_BUTTONS));
}

// Notes and headers keep Option::none, so click_option() passes over them. The role is stored
// under the number the list returned rather than under a count of its own, which keeps rows and
// roles in step even if an entry is not added.
void add_option(const ListRow& row, Option option = Option::none, int32_t value = 0) {
    const int32_t entry = state.options->call(MUIM_ListPanel_AddEntry, row);
    if (entry >= 0 && static_cast<size_t>(entry) < most_option_rows) {
        state.roles.resize(std::max(state.roles.size(), static_cast<size_t>(entry) + 1));
        state.roles[static_cast<size_t>(entry)] = {option, value};
    }
}

std::string period_text(int64_t option) {
    // The markers are tested first: no_limit is a positive number and would otherwise be printed
    // as a date.
    if (option == no_limit)
        return std::string(cat_text(Text::no_limit));
    if (option == custom)
        return std::string(cat_text(Text::custom_limit));
    if (option > 0)
        return gui_format_date_at_time(static_cast<UnixTime>(option));
    // Whole units, with the remainder dropped. 3,600 seconds give 1 hour; 86,400 are past the
    // hours branch but short of a week and give 1 day; 604,800 give 1 week.
    const int64_t seconds = -option;
    if (seconds <= seconds_per_day - 1)
        return format_count_text(seconds / seconds_per_hour, Text::link_n_hour, Text::link_n_hours);
    if (seconds >= 7 * seconds_per_day)
        return format_count_text(seconds / (7 * seconds_per_day), Text::link_n_week, Text::link_n_weeks);
    return format_count_text(seconds / seconds_per_day, Text::link_n_day, Text::link_n_days);
}

std::vector<int64_t> time_options(UnixTime now) {
    std::vector<int64_t> options = {no_limit, -seconds_per_hour, -seconds_per_day, -7 * seconds_per_day, custom};
    // An expiry that is already one of the rows, or is a period, adds nothing. What remains is a
    // date, which needs a row of its own to be shown as chosen.
    if (std::ranges::find(options, state.expiry) != options.end() || state.expiry <= 0)
        return options;
    // The periods run from short to long, so the date goes before the first one that ends no
    // earlier than it does. A date two days ahead lands between the day and the week; one three
    // weeks ahead lands before "Custom". The loop has to stop after the insertion, which
    // invalidates its iterators.
    for (auto place = options.begin(); place != options.end(); ++place) {
        if (*place == custom || (*place < 0 && state.expiry <= now - *place)) {
            options.insert(place, state.expiry);
            break;
        }
    }
    return options;
}

std::vector<int32_t> usage_options() {
    std::vector<int32_t> options = {no_limit, 1, 10, 100, custom};
    if (std::ranges::find(options, state.usage_limit) != options.end())
        return options;
    // Starts after no_limit, which is larger than a real limit and would draw the new row to the
    // top. A limit of 50 goes before 100, and 500 goes before "Custom".
    for (auto place = options.begin() + 1; place != options.end(); ++place) {
        if (*place == custom || *place > state.usage_limit) {
            options.insert(place, state.usage_limit);
            break;
        }
    }
    return options;
}

// Rebuilds the whole list from the state. Each change of a choice ends here, because one choice
// can move the check mark, add a row or hide a section.
void gui_invitelink_editor_fill() {
    ListPanel& list = *state.options;
    const UnixTime now = time_now();
    // Holds back redrawing while the rows change. Both ways out of this function have to switch it
    // off again, or the list would stay frozen.
    list.set(MUIA_ListPanel_Quiet, true);
    state.roles.clear();
    list.call(MUIM_ListPanel_Clear);
    if (is_subscription())
        return list.set(MUIA_ListPanel_Quiet, false);

    add_option(header_row(cat_text(Text::limit_by_time), HeaderFlag::no_line));
    for (const int64_t option : time_options(now)) {
        const std::string text = period_text(option);
        add_option({.kind = ListKind::radio, .flags = option == state.expiry ? ListFlag::checked : 0u, .text = text},
                   Option::time, static_cast<int32_t>(option));
    }
    add_option(note_row(cat_text(Text::limit_by_time_explained)));
    // A link that needs approval carries no user limit, so the section goes away while the switch
    // is on. The number stays in the state and is shown again when approval is switched off.
    if (!state.approval) {
        add_option(header_row(cat_text(Text::limit_by_users), HeaderFlag::no_line));
        for (const int32_t option : usage_options()) {
            const std::string text = option == no_limit ? std::string(cat_text(Text::no_limit))
                                     : option == custom ? std::string(cat_text(Text::custom_limit))
                                                        : format_grouped_number(option);
            add_option(
                {.kind = ListKind::radio, .flags = option == state.usage_limit ? ListFlag::checked : 0u, .text = text},
                Option::usage, option);
        }
        add_option(note_row(cat_text(Text::limit_by_users_explained)));
    }
    // A public chat that does not itself ask for approval to join cannot have links that do. The
    // switch is then disabled, and the note below it gives the reason.
    const bool unavailable = state.public_chat && !state.chat_approval;
    ListFlags flags =
        SwitchFlag::plain | (state.approval ? ListFlag::checked : 0u) | (unavailable ? ListFlag::disabled : 0u);
    add_option({.kind = ListKind::toggle,
                .flags = flags,
                .text = cat_text(state.is_group ? Text::approve_members : Text::approve_subscribers)},
               Option::approval, 0);
    TextId explained = Text::approval_explained;
    if (unavailable)
        explained = state.is_group ? Text::approval_unavailable_group : Text::approval_unavailable_channel;
    else if (state.approval)
        explained = state.is_group ? Text::approval_explained_group : Text::approval_explained_channel;
    add_option(note_row(cat_text(explained)));
    list.set(MUIA_ListPanel_Quiet, false);
}

void click_option() {
    if (!state.window)
        return;
    const int32_t entry = state.options->get(MUIA_ListPanel_EventEntry);
    // Entries without a role, and an event that names no entry, end here.
    if (entry < 0 || static_cast<size_t>(entry) >= state.roles.size())
        return;
    const OptionRole role = state.roles[static_cast<size_t>(entry)];
    const int64_t now = time_now();
    switch (role.option) {
    case Option::time:
        if (role.value == custom) {
            // The date the requester starts with: the chosen date if it is still ahead, the end of
            // a chosen period counted from now, or else one day ahead. With a week chosen, the
            // expiry is -604,800 and subtracting it gives now plus seven days.
            int64_t start = now + seconds_per_day;
            if (state.expiry > now && state.expiry != no_limit)
                start = state.expiry;
            else if (state.expiry < 0)
                start = now - state.expiry;
            // The state changes when a date comes back. Until then the earlier choice stands, and
            // its row keeps the check mark.
            ask_until_date(Text::expire_after, static_cast<UnixTime>(start), [](UnixTime chosen) {
                state.expiry = chosen;
                gui_invitelink_editor_fill();
            });
            return;
        }
        state.expiry = role.value;
        return gui_invitelink_editor_fill();
    case Option::usage:
        if (role.value == custom) {
            state.limit_field->set(MUIA_String_Contents,
                                   state.usage_limit == no_limit ? std::string() : std::to_string(state.usage_limit));
            // Removes the error mark that a rejected number may have left the last time.
            state.limit_group->set(MUIA_InputGroup_ErrorFrame, false);
            open_dialog(state.limit_window, state.limit_field);
            return;
        }
        state.usage_limit = role.value;
        return gui_invitelink_editor_fill();
    case Option::approval:
        // The same condition that disables the switch in gui_invitelink_editor_fill(), checked
        // again before the state changes.
        if (state.public_chat && !state.chat_approval)
            return;
        state.approval = !state.approval;
        return gui_invitelink_editor_fill();
    case Option::none:
        return;
    }
}

// Takes the custom number of users over into the editor. Cancel closes the window and leaves the
// earlier limit as it was.
void press_limit_button() {
    if (!state.limit_window)
        return;
    if (state.limit_buttons->get(MUIA_PanelButton_Value) != 0)
        return close_dialog(state.limit_window);
    // Empty or unreadable text counts as 0 and so fails the same range test as a number that is
    // too small. 1 and 200,000 are both accepted; 200,001 is not.
    const int32_t number = parse_integer(state.limit_field->get(MUIA_String_Contents)).value_or(0);
    if (number < 1 || number > most_users) {
        // The window stays open, so the number can be corrected.
        state.limit_group->set(MUIA_InputGroup_ErrorFrame, true);
        return;
    }
    close_dialog(state.limit_window);
    state.usage_limit = number;
    gui_invitelink_editor_fill();
}

// Reads the stored row, so state.link has to be set before a message uses this title.
std::string_view editor_title() {
    return cat_text(state.link.link.empty() ? Text::new_link : Text::edit_link);
}

void press_editor_button() {
    if (!state.window)
        return;
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return close_dialog(state.window);
    if (state.busy)
        return;
    const int64_t now = time_now();
    // A period becomes a date at the moment of saving, not when it was picked: with now at
    // 1,700,000,000 and a period of -86,400 the link expires at 1,700,086,400. No limit is sent as
    // 0.
    const int64_t expiry = state.expiry == no_limit ? 0 : state.expiry < 0 ? now - state.expiry : state.expiry;
    // With approval on, a limit chosen earlier is left out of the terms, just as its section is
    // left out of the list.
    const int32_t usage = state.usage_limit == no_limit || state.approval ? 0 : state.usage_limit;
    const LinkTerms terms{
        .expires = static_cast<UnixTime>(expiry), .usage_limit = usage, .needs_approval = state.approval};
    const std::string title(state.name->get(MUIA_String_Contents));
    // An empty link text decides for creating; otherwise the link text names the link to edit.
    const bool saved = state.link.link.empty()
                           ? gui_invitelink_save(CreateInviteLink{.terms = terms, .title = title})
                           : gui_invitelink_save(EditInviteLink{.link = std::string(state.link.link.view()),
                                                                .terms = terms,
                                                                .title_only = is_subscription(),
                                                                .title = title});
    // If the command was not sent, no answer will come, so the editor must not start to wait.
    if (saved) {
        state.busy = true;
        gui_show_pending(state.window, editor_title(), true);
    }
}

} // namespace

// Null opens the editor for a new link. The chat is taken from links_state(), which therefore has
// to hold the right one before this call.
void gui_invitelink_editor_open(const InviteLinkRow* link) {
    build_windows();
    state.link = link ? *link : InviteLinkRow{};
    // The service's 0 for "no limit" becomes the marker that the first row of each section
    // carries, so that row is checked.
    state.expiry = link && link->expiry_date != 0 ? int64_t{link->expiry_date} : no_limit;
    state.usage_limit = link && link->usage_limit > 0 ? link->usage_limit : no_limit;
    state.approval = link && link->flags.has(InviteLinkRow::Flag::needs_approval);
    const ChatListRow& chat = links_state().chat;
    state.is_group = !chat.has(RowFlag::broadcast);
    state.public_chat = chat.kind == PeerKind::channel && !chat.username.empty();
    state.chat_approval = chat.has(RowFlag2::join_request);
    // An editor closed while it waited wakes as it opens again; the late answer finds it no longer waiting.
    if (std::exchange(state.busy, false))
        gui_show_pending(state.window, editor_title(), false);
    state.window->set(MUIA_Window_Title, cat_text(link ? Text::edit_link : Text::new_link));
    const PanelLabels labels = {cat_text(link ? Text::button_save : Text::button_create),
                                cat_text(Text::button_cancel)};
    state.buttons->set(MUIA_PanelButton_Labels, labels);
    state.name->set(MUIA_String_Contents, link ? link->title.view() : std::string_view{});
    gui_invitelink_editor_fill();
    state.options->set(MUIA_ListPanel_Scroll, 0);
    open_dialog(state.window, state.name);
}

// Called by take_links() when a create or edit was answered. It does nothing unless the editor is
// waiting, so a late answer cannot close an editor that was opened anew.
void gui_invitelink_editor_answered(int32_t rc, std::string_view error) {
    if (!std::exchange(state.busy, false))
        return;
    gui_show_pending(state.window, editor_title(), false);
    // The user may have closed the window while it waited; then neither closing nor a message is
    // needed.
    if (!is_open(state.window))
        return;
    if (rc == API_OK)
        return close_dialog(state.window);
    // After a refusal the window stays open with what was entered, ready for another try.
    gui_tell_refusal(state.window, editor_title(), rc, error, "%s", cat_text(Text::link_save_unanswered));
}

void register_link_editor(Registry& app) {
    app.owns(state);
    app.on_id(RID_LINK_EDIT_OPTION, click_option);
    app.on_id(RID_LINK_EDIT_BUTTONS, press_editor_button);
    app.on_id(RID_LINK_LIMIT_BUTTONS, press_limit_button);
    // The chat is asked for through a function because links_state() changes from chat to chat.
    // The last callback closes the custom limit window, which belongs to the editor.
    close_with_chat(
        app, state.window, [] { return links_state().chat.id; }, [] { close_dialog(state.limit_window); });
}
