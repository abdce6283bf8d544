// Auto-delete: the account's default period for new chats, its window, the period of one chat, and the periods as
// text.

#include "gui/features/settings/auto_delete.h"

#include "base/format.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/features/settings/settings.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/list_pictures.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chat_picker.h"
#include "texts/settings.h"
#include "worker/protocol/records/auto_delete.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace {

constexpr int32_t hour = 3'600;
constexpr int32_t day = 86'400;
constexpr int32_t week = 604'800;
constexpr int32_t month = 2'678'400; ///< Of 31 days.
// 365 days. Eleven months of 31 days make 341 days, so a period between the two is already told in
// years.
constexpr int32_t year = 31'536'000;

// In rising order, which gui_ttl_choices_build relies on when it inserts a custom period. 0 stands
// for off.
constexpr std::array<int32_t, 4> base_choices = {0, day, week, month};

/// The rows of the window: a choice's index, or one of these.
constexpr int32_t custom_row = -2;
// Both are negative, so that neither can be taken for an index into `choices`.
constexpr int32_t existing_chats_row = -3;

/// Chats chosen together to take one period. They are counted as the service takes it, and told at the last answer.
struct ChatsBeingSet {
    int32_t period = 0;
    // The chats whose request went out and whose answer is still due. The batch ends when this is
    // empty.
    std::vector<DialogIndex> waiting;
    int32_t taken = 0;
    std::vector<ChatTtlSet> failures;
};

constexpr size_t most_failure_lines = 6;

struct {
    // -1 until the service has told it. Code that needs a period takes the larger of this and 0,
    // so unknown counts as off.
    int32_t default_ttl = -1;
    /// The default before the one on its way to the service, which it gets back when the service refuses.
    std::optional<int32_t> before_set;
    DialogIndex chat_being_set = no_dialog; ///< Whose new period is shown in the message view once it is set.
    int32_t period_being_set = 0;
    mui::Weak<mui::Window> chat_asker; ///< The window that asked for the period of `chat_being_set`.
    std::vector<ChatsBeingSet> applying;
    // Kept so that the pending display is switched only on a change, not again for each further
    // batch.
    bool pending_shown = false; ///< The window waits for the chats it applied its period to.
    // The periods offered in the window, in rising order. A radio row carries its index in here,
    // so the rows have to be filled again when this changes.
    std::vector<int32_t> choices;
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    RowActions<int32_t> rows;
} state;

/// A period that is not yet a whole unit counts as one.
std::string counted(int32_t number, TextId one, TextId many) {
    // For example, 1,800 seconds arrive as 1,800 / 3,600 = 0 hours and are told as one, with the
    // singular text.
    number = std::max(number, 1);
    return cat_format(number == 1 ? one : many, number);
}

// Rounds to the nearest year: 550 days are 47,520,000 seconds, plus half a year 63,288,000, which
// gives 2. The sum is made in 64 bits because a period near the top of int32_t would overflow.
int32_t years_of(int32_t seconds) {
    return static_cast<int32_t>((int64_t{seconds} + year / 2) / year);
}

// Runs once, at the first opening; the rows come from gui_ttl_settings_fill. A click on a row
// raises the id that click_row answers.
void build() {
    state.window =
        add_dialog({.title = Text::settings_auto_delete, .id = "CVTT", .width = 30, .height = 60},
                   list_row(state.list, MUIA_ListPanel_PictureCallback(gui_picture_hook(Artwork::auto_delete)),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_AUTO_DELETE_ENTRY))),
                   closing_button_row(Text::button_close));
}

// One text per step in the order of ttl_steps, so the index that a requester returns is also the
// index of the step.
std::vector<std::string> step_texts() {
    std::vector<std::string> texts;
    for (const int32_t step : ttl_steps)
        texts.push_back(gui_ttl_long_text(step));
    return texts;
}

// The views point into `texts`, which must therefore outlive the requester. The callers keep the
// strings in a variable of their own for that reason.
std::vector<std::string_view> views_of(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

// The chat picker has its own copy of the account's period, so changes to default_ttl go through
// here to keep both alike.
void set_default(int32_t seconds) {
    state.default_ttl = seconds;
    gui_picker_set_account_ttl(seconds);
}

/// Shown at once; the service's answer may still take it back.
void send_default(int32_t seconds) {
    // Read before set_default overwrites it. If an earlier change is still unanswered, its old
    // value is kept: from off to a month and then to a week at once, before_set remains 0, the
    // last period that did not come from a pending change.
    const int32_t before = state.before_set.value_or(std::max(state.default_ttl, 0));
    set_default(seconds);
    if (session.send(SetDefaultTtl{.seconds = seconds}))
        state.before_set = before;
}

/// "Off" is taken at once, without a question.
void switch_off() {
    send_default(0);
    gui_ttl_choices_build(0);
    gui_ttl_settings_fill();
    gui_settings_refresh_if_open();
}

void choose_custom_time() {
    const std::vector<std::string> texts = step_texts();
    int selected = gui_ttl_nearest_index(std::max(state.default_ttl, 0));
    // Comes round again when the user declines the question in gui_default_ttl_apply; the list
    // then opens with the declined step selected.
    for (;;) {
        const int chosen = Requester_ListChoiceSimple(state.window, {.title = cat_text(Text::settings_auto_delete),
                                                                     .items = views_of(texts),
                                                                     .selected = selected,
                                                                     .confirm = cat_text(Text::button_save),
                                                                     .cancel = cat_text(Text::button_cancel)});
        // Leaves on any result that is not an index into ttl_steps, such as a negative one.
        if (chosen < 0 || chosen >= std::ssize(ttl_steps))
            return;
        if (gui_default_ttl_apply(ttl_steps[chosen]))
            return;
        selected = chosen;
    }
}

// Basic groups and channels that do not broadcast can be chosen here without a further test.
// Broadcast channels and users need can_change_info, and two user ids are excluded even with it.
bool may_set_period(const ChatListRow& row) {
    switch (row.kind) {
    case PeerKind::user:
        return row.id_text.view() != "1271266957" && row.id_text.view() != "489000"
               && row.has(RowFlag2::can_change_info);
    case PeerKind::chat:
        return true;
    case PeerKind::channel:
        return !row.has(RowFlag::broadcast) || row.has(RowFlag2::can_change_info);
    default:
        return row.has(RowFlag2::can_change_info);
    }
}

/// The chats whose period can be shown, not archived ones first; those that may not be changed cannot be chosen.
void apply_to_existing_chats() {
    std::vector<ChatListRow> rows;
    // Two passes over the same rows, the first for chats outside the archive and the second for
    // those in it; within a pass the order of the chat list stays.
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->has(RowFlag::archived) != archived
                || row->flags.has_any({RowFlag::thread_view, RowFlag::direct_messages, RowFlag::saved_messages}))
                continue;
            if (row->kind == PeerKind::user && (row->id_text.view() == "1271266957" || row->id_text.view() == "489000"))
                continue;
            // A copy, as the flags and the preview are changed for the picker and the chat list's
            // own row must keep its values. The reference holds until the next emplace_back, which
            // may move the rows.
            ChatListRow& copy = rows.emplace_back(*row);
            copy.flags.set(RowFlag::chosen, false);
            copy.flags.set(RowFlag::locked_choice, false);
            copy.flags2.set(RowFlag2::auto_delete_row);
            copy.flags2.set(RowFlag2::plain_subtitle);
            copy.flags2.set(RowFlag2::not_pickable, !may_set_period(*row));
            gui_ttl_status_text(copy);
        }
    }
    // The chosen chats come back through auto_delete_chats_chosen, which calls apply_to_chats.
    gui_picker_open({.mode = PickerMode::auto_delete,
                     .title = std::string(cat_text(Text::settings_auto_delete)),
                     .buttons = {std::string(cat_text(Text::picker_apply)), std::string(cat_text(Text::button_cancel))},
                     .rows = std::move(rows)});
}

void click_row() {
    const std::optional<int32_t> row = state.rows.clicked();
    if (!row)
        return;
    const int32_t current = std::max(state.default_ttl, 0);
    // Values from 0 are indexes into `choices`, checked against its present size. Clicking the
    // period that already holds does nothing.
    if (*row >= 0 && *row < std::ssize(state.choices)) {
        const int32_t period = state.choices[*row];
        if (period == current)
            return;
        if (period == 0)
            return switch_off();
        gui_default_ttl_apply(period);
    } else if (*row == custom_row) {
        choose_custom_time();
    } else if (*row == existing_chats_row && state.list->get(MUIA_ListPanel_EventKind) == ListEvent::entry) {
        apply_to_existing_chats();
    }
}

void take_default(DefaultTtl& answer) {
    // Answers with a tag other than 0 leave the state here as it is.
    if (answer.tag != 0)
        return;
    // A refused change comes back with the period that was asked for; the one before it is shown again.
    const bool refused = answer.rc != 0;
    // A refusal counts only while a change is pending and its period is still the one shown. If a
    // month is refused after the user went on to a week, 2,678,400 differs from 604,800 and the
    // refusal is dropped.
    if (refused && !(state.before_set && answer.seconds == state.default_ttl))
        return;
    // Has to be read before the reset in the next step empties before_set.
    const int32_t period = refused ? *state.before_set : answer.seconds;
    state.before_set.reset();
    set_default(period);
    gui_ttl_choices_build(period);
    gui_ttl_settings_fill();
    gui_settings_refresh_if_open();
    if (refused && state.list) {
        // The line ends with the service's error name, when it gave one.
        const std::string_view line = answer.line;
        // Takes what follows the last space. Without a space rfind gives npos, and npos + 1 wraps
        // round to 0, so the whole line is taken; a line that ends in a space gives an empty name,
        // shown as "-".
        const std::string_view error = line.substr(line.rfind(' ') + 1);
        state.list->set(MUIA_ListPanel_InfoText, cat_format(Text::sessions_failed, error.empty() ? "-" : error));
    }
}

std::string chat_title(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return row && !row->title.empty() ? std::string(row->title.view()) : std::string("?");
}

/// The reason in a few words: the service's error name, how long to wait, or that no answer came.
std::string short_reason(const ChatTtlSet& failure) {
    return gui_refusal_text(failure.rc, failure.error, "%s", cat_text(Text::chats_ttl_no_answer));
}

// Two failures without an answer count as the same whatever their error texts are; refusals are
// the same when the error names match.
bool same_reason(const ChatTtlSet& one, const ChatTtlSet& other) {
    return (one.rc == API_ERR_TRANSPORT) == (other.rc == API_ERR_TRANSPORT)
           && (one.rc == API_ERR_TRANSPORT || one.error == other.error);
}

/// One reason for all the chats that did not take the period, or a short line for each where they differ.
std::string failure_text(const std::vector<ChatTtlSet>& failures) {
    // Needs at least one failure; end_applying calls it only with a list that is not empty.
    const ChatTtlSet& first = failures.front();
    const auto count = static_cast<int32_t>(failures.size());
    const bool one_reason =
        std::ranges::all_of(failures, [&](const ChatTtlSet& other) { return same_reason(first, other); });
    if (one_reason && first.rc == API_ERR_TRANSPORT)
        return count == 1 ? cat_format(Text::chats_ttl_unanswered_one, chat_title(first.chat))
                          : cat_format(Text::chats_ttl_unanswered_many, count);
    if (one_reason)
        return count == 1 ? cat_format(Text::chats_ttl_refused_one, chat_title(first.chat), short_reason(first))
                          : cat_format(Text::chats_ttl_refused_many, count, short_reason(first));
    std::string text(cat_text(Text::chats_ttl_refused_each));
    for (size_t i = 0; i < std::min(failures.size(), most_failure_lines); ++i)
        text += format_text("\n%s: %s", chat_title(failures[i].chat), short_reason(failures[i]));
    // With eight failures, six get a line of their own and the last line tells of 2 more.
    if (failures.size() > most_failure_lines)
        text += "\n" + cat_format(Text::chats_ttl_more, static_cast<int32_t>(failures.size() - most_failure_lines));
    return text;
}

void show_applying(bool pending) {
    // Nothing to do when the display already stands as wanted, as with a second batch while the
    // first one waits. It is not started while the window is closed.
    if (state.pending_shown == pending || (pending && !is_open(state.window)))
        return;
    state.pending_shown = pending;
    gui_show_pending(state.window, cat_text(Text::settings_auto_delete), pending);
}

/// The chats that the picker offered: each is asked for the period, and the window waits for the answers.
void apply_to_chats(int32_t period, std::span<const DialogIndex> chats) {
    ChatsBeingSet batch{.period = period};
    for (const DialogIndex chat : chats) {
        // Only chats whose request could be sent are waited for, since the others would get no
        // answer and the batch would never end.
        if (session.send(SetChatTtl{.chat = chat, .seconds = period}))
            batch.waiting.push_back(chat);
    }
    if (batch.waiting.empty())
        return;
    state.applying.push_back(std::move(batch));
    show_applying(true);
}

/// Only the chats that took the period are counted; those that did not are told over the window.
void end_applying(const ChatsBeingSet& batch) {
    // The ended batch has already been taken out of `applying`, so an empty list means that no
    // other batch is waiting.
    if (state.applying.empty())
        show_applying(false);
    // The user may have closed the window before the last answer came. Failures are then told over
    // the main window, and the count of successes is left out.
    mui::Window* over = is_open(state.window) ? state.window : gui_main_window();
    if (batch.taken > 0 && is_open(state.window)) {
        const int32_t count = batch.taken;
        const std::string text =
            batch.period == 0
                ? cat_format(count == 1 ? Text::picker_ttl_disabled_one : Text::picker_ttl_disabled_many, count)
                : cat_format(count == 1 ? Text::picker_ttl_enabled_one : Text::picker_ttl_enabled_many,
                             gui_ttl_long_text(batch.period), count);
        state.list->set(MUIA_ListPanel_InfoText, text);
    }
    if (!batch.failures.empty())
        Requester_Message(over, {}, cat_text(Text::settings_auto_delete), cat_text(Text::button_ok), "%s",
                          failure_text(batch.failures));
}

/// One chat's period, asked for in its own dialog: a failure is told over the window that asked.
bool take_own_answer(const ChatTtlSet& answer) {
    if (answer.chat != state.chat_being_set || answer.seconds != state.period_being_set)
        return false;
    // chat_being_set stays as it is on success, because the chat_ttl_changed handler recognises
    // the chat by it and clears it there.
    if (answer.ok())
        return true; // the notice waits for the chat's row
    // Cleared on failure, so that a later change of this chat's period does not bring up the
    // notice for the refused one.
    state.chat_being_set = no_dialog;
    mui::Window* asker = state.chat_asker.get();
    gui_tell_refusal(is_open(asker) ? asker : gui_main_window(), cat_text(Text::settings_auto_delete), answer.rc,
                     answer.error, cat_text(Text::chat_ttl_refused), cat_text(Text::chat_ttl_unanswered));
    return true;
}

void take_chat_ttl(ChatTtlSet& answer) {
    if (take_own_answer(answer))
        return;
    // The period is compared as well as the chat, since two batches with different periods may
    // both be waiting for the same chat.
    const auto batch = std::ranges::find_if(state.applying, [&](const ChatsBeingSet& chats) {
        return chats.period == answer.seconds && std::ranges::count(chats.waiting, answer.chat) != 0;
    });
    if (batch == state.applying.end())
        return;
    // Takes out a single entry, which the search above has proved to be there. A chat that was
    // listed twice would wait for two answers.
    batch->waiting.erase(std::ranges::find(batch->waiting, answer.chat));
    if (answer.ok())
        ++batch->taken;
    else
        batch->failures.push_back(std::move(answer));
    if (!batch->waiting.empty())
        return;
    // Moved out and erased before end_applying, which tells from `applying` whether anything still
    // waits. The iterator is not valid after the erase.
    const ChatsBeingSet ended = std::move(*batch);
    state.applying.erase(batch);
    end_applying(ended);
}

// The text for a user has a place for the first name, which gui_chat_ttl_dialog fills in; the
// texts for channels and groups are used as they are.
TextId chat_question(const ChatListRow& chat) {
    if (chat.kind == PeerKind::user)
        return Text::auto_delete_chat_user;
    return chat.has(RowFlag::broadcast) ? Text::auto_delete_chat_channel : Text::auto_delete_chat_group;
}

} // namespace

// The short form, with one unit only. The limits lie a unit below the next larger one, and a
// period between them takes the larger: 23.5 hours are 84,600 seconds, above 23 hours, and 84,600
// / 86,400 = 0 is raised to one day by `counted`.
std::string gui_ttl_period_text(int32_t seconds) {
    if (seconds <= 23 * hour)
        return counted(seconds / hour, Text::period_short_hour, Text::period_short_hours);
    if (seconds <= 6 * day)
        return counted(seconds / day, Text::period_short_day, Text::period_short_days);
    if (seconds <= 3 * week)
        return counted(seconds / week, Text::period_short_week, Text::period_short_weeks);
    if (seconds <= 11 * month)
        return counted(seconds / month, Text::period_short_month, Text::period_short_months);
    return counted(years_of(seconds), Text::period_short_year, Text::period_short_years);
}

std::string gui_ttl_long_text(int32_t seconds) {
    if (seconds < day)
        return counted(seconds / hour, Text::period_long_hour, Text::period_long_hours);
    if (seconds < week)
        return counted(seconds / day, Text::period_long_day, Text::period_long_days);
    // Weeks with the days left over: 864,000 seconds are 10 days, told as one week and 3 days. 30
    // days still come out as 4 weeks and 2 days, since a month begins at 31.
    if (seconds < month) {
        const int32_t days = seconds / day;
        std::string text = counted(days / 7, Text::period_one_week, Text::period_n_weeks);
        if (days % 7 != 0)
            text += " " + counted(days % 7, Text::period_long_day, Text::period_long_days);
        return text;
    }
    if (seconds <= 11 * month)
        return counted(seconds / month, Text::period_one_month, Text::period_n_months);
    return counted(years_of(seconds), Text::period_long_year, Text::period_long_years);
}

// Overwrites the row's preview, so it is meant for a copy made for the picker and not for a row of
// the chat list.
void gui_ttl_status_text(ChatListRow& row) {
    row.preview = row.ttl > 0 ? cat_format(Text::auto_delete_status, gui_ttl_period_text(row.ttl))
                              : std::string(cat_text(Text::auto_delete_status_off));
}

// Makes the base choices plus `current` if it is not among them. The new list replaces the old one
// only if it is no shorter: after 3 days (five entries), choosing a week gives four and the 3 days
// stay on offer, while choosing 2 weeks gives five and they go.
void gui_ttl_choices_build(int32_t current) {
    std::vector<int32_t> choices(base_choices.begin(), base_choices.end());
    // Inserted at its place in the rising order: 3 days, 259,200 seconds, land between a day and a
    // week.
    if (std::ranges::find(choices, current) == choices.end())
        choices.insert(std::ranges::upper_bound(choices, current), current);
    // A custom period chosen before stays offered while the new one is a usual one.
    if (choices.size() >= state.choices.size())
        state.choices = std::move(choices);
}

const std::vector<int32_t>& gui_ttl_choices() {
    return state.choices;
}

// The index of the step closest to the period, for preselecting it in a list. Periods outside the
// range give the first or the last step. ttl_steps has to be in rising order for the search.
int32_t gui_ttl_nearest_index(int32_t seconds) {
    if (seconds <= ttl_steps.front())
        return 0;
    const auto above = std::ranges::lower_bound(ttl_steps, seconds);
    if (above == ttl_steps.end())
        return static_cast<int32_t>(ttl_steps.size()) - 1;
    // At least 1 here, because a period up to the first step has returned already; index - 1 is
    // therefore valid.
    const auto index = static_cast<int32_t>(above - ttl_steps.begin());
    const int64_t to_lower = int64_t{seconds} - ttl_steps[index - 1];
    const int64_t to_upper = int64_t{*above} - seconds;
    // A period halfway between two steps takes the upper one: between steps of 1 and 3 days, 2
    // days give 3. An exact step has a distance of 0 to itself and is kept.
    return to_lower < to_upper ? index - 1 : index;
}

void gui_ttl_settings_fill() {
    // Callers such as take_default may come before the window was ever built; there are no rows to
    // fill then.
    if (!state.list)
        return;
    if (state.choices.empty())
        gui_ttl_choices_build(std::max(state.default_ttl, 0));
    // Held in a variable so that it lives until the last row has been added.
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add({.kind = ListKind::picture, .value = 100, .flags = PictureFlag::on_band});
    state.rows.add(header_row(cat_text(Text::auto_delete_timer)));
    const int32_t current = std::max(state.default_ttl, 0);
    for (int32_t index = 0; index < std::ssize(state.choices); ++index) {
        const int32_t period = state.choices[index];
        const std::string label = period == 0 ? std::string(cat_text(Text::security_off))
                                              : cat_format(Text::auto_delete_after, gui_ttl_period_text(period));
        state.rows.add({.kind = ListKind::radio,
                        .flags = RadioFlag::one_line | (period == current ? ListFlag::checked : 0),
                        .text = label},
                       index);
    }
    state.rows.add({.kind = ListKind::action,
                    .value = Icon::duration,
                    .flags = ActionFlag::setting,
                    .text = cat_text(Text::auto_delete_custom)},
                   custom_row);
    const std::string link =
        format_text("%c%s%c", note_link_start, cat_text(Text::auto_delete_apply_existing), note_link_end);
    // The link's text, between its two marker characters, is put into the translated sentence, so
    // each language can place it where it fits.
    const std::string note = cat_format(Text::auto_delete_note, link);
    state.rows.add(note_row(note, NoteFlag::left_aligned), existing_chats_row);
}

void gui_ttl_window_open() {
    if (!state.window)
        build();
    gui_ttl_settings_fill();
    open_dialog(state.window, state.list);
    // The window opens with what is known so far. The service's answer reaches take_default, which
    // fills the rows again.
    session.send(DefaultTtlWanted{});
}

// False only when the user declined. The question is asked when the timer goes from off to a
// period; changing one period for another needs none, and a default that is not known yet counts
// as off.
bool gui_default_ttl_apply(int32_t seconds) {
    const int32_t old = std::max(state.default_ttl, 0);
    if (old == 0) {
        const std::string buttons =
            format_text("%s|%s", cat_text(Text::auto_delete_enable), cat_text(Text::button_cancel));
        // 1 is the first button, the one that enables; any other result leaves everything as it
        // was.
        if (Requester_Message(state.window, {}, cat_text(Text::settings_auto_delete), buttons,
                              cat_text(Text::auto_delete_confirm), gui_ttl_period_text(seconds))
            != 1)
            return false;
    }
    send_default(seconds);
    gui_ttl_choices_build(seconds);
    gui_ttl_settings_fill();
    gui_settings_refresh_if_open();
    if (state.list && seconds != old)
        state.list->set(MUIA_ListPanel_InfoText, cat_format(Text::auto_delete_enabled, gui_ttl_period_text(seconds)));
    return true;
}

// -1 while the service has not told it, which callers must tell apart from 0 for off.
int32_t gui_default_ttl() {
    return state.default_ttl;
}

void gui_chat_ttl_dialog(mui::Window* over, const ChatListRow& chat) {
    const std::string_view first_name = chat.short_name.empty() ? chat.title.view() : chat.short_name.view();
    const std::string first = chat.kind == PeerKind::user ? cat_format(chat_question(chat), first_name)
                                                          : std::string(cat_text(chat_question(chat)));
    const std::string_view link = cat_text(Text::auto_delete_chat_link);
    const std::string second = cat_format(Text::auto_delete_chat_default, link);
    const std::string text = first + "\n\n" + second;
    // The link's place in the joined text: the first part, 2 for the line breaks, and the offset
    // in the second part. With a first part of 40 bytes and the link at 10 it is 52. The search
    // succeeds because the link was just put into that text.
    const size_t link_start = first.size() + 2 + second.find(link);
    const std::vector<std::string> texts = step_texts();
    const int chosen =
        Requester_ListChoice(over, {.text = text, .link_start = link_start, .link_length = link.size()},
                             {.title = cat_text(Text::settings_auto_delete),
                              .items = views_of(texts),
                              .selected = gui_ttl_nearest_index(std::max(chat.ttl, 0)),
                              .confirm = cat_text(Text::button_save),
                              .cancel = cat_text(Text::button_cancel),
                              .extra = chat.ttl > 0 ? cat_text(Text::auto_delete_disable) : std::string_view()});
    if (chosen == requester_link_clicked)
        return gui_ttl_window_open();
    // Stays 0, which is off, for the extra button. That button is offered only while the chat has
    // a period; any result that is neither a step nor this button changes nothing.
    int32_t seconds = 0;
    if (chosen >= 0 && chosen < std::ssize(ttl_steps))
        seconds = ttl_steps[chosen];
    else if (chosen != list_choice_extra)
        return;
    // Noted before the request goes out, as take_own_answer knows the answer by chat and period.
    // One such change is held at a time.
    state.chat_being_set = chat.id;
    state.period_being_set = seconds;
    state.chat_asker = over;
    // Until the answer a notice says that the change waits; the new period's notice, or a box, follows.
    if (session.send(SetChatTtl{.chat = chat.id, .seconds = seconds}))
        gui_chatview_notice(cat_text(Text::chat_ttl_waiting));
}

void gui_ttl_notice_show(const ChatListRow& chat) {
    if (chat.ttl <= 0)
        return gui_chatview_notice(cat_text(Text::auto_delete_notice_off));
    // Spelled out here because gui_ttl_long_text has no unit below an hour: 5 / 3,600 is 0, which
    // it would tell as one hour.
    const std::string period = chat.ttl == 5 ? std::string("5 seconds") : gui_ttl_long_text(chat.ttl);
    gui_chatview_notice(
        cat_format(chat.has(RowFlag::broadcast) ? Text::auto_delete_notice_channel : Text::auto_delete_notice, period));
}

void register_auto_delete(Registry& app) {
    app.owns(state);
    app.on<DefaultTtl>(take_default);
    app.on_id(RID_AUTO_DELETE_ENTRY, click_row);
    app.on(chat_ttl_changed, [](DialogIndex chat) {
        const ChatListRow* row = gui_chat_row(chat);
        if (!row || chat != state.chat_being_set)
            return;
        // Cleared even when the user has moved to another chat meanwhile; the notice belongs in
        // the message view of the chat it speaks of, so it is shown only if that chat is still
        // open.
        state.chat_being_set = no_dialog;
        if (chat == gui_current_chat())
            gui_ttl_notice_show(*row);
    });
    // The list that offered the chats tells in how many the period now holds.
    app.on(auto_delete_chats_chosen, apply_to_chats);
    app.on<ChatTtlSet>(take_chat_ttl);
    app.on(info_auto_delete, [](const ChatListRow& chat) { gui_chat_ttl_dialog(gui_main_window(), chat); });
    app.on(auto_delete_notice_wanted, gui_ttl_notice_show);
}
