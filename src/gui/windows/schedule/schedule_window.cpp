/*
 * Runs two windows: one where a date and time are typed for a message, and one that lists a chat's
 * scheduled messages. Both work on the single `sched` state and are built together on first use. A
 * list from the worker is stored, merged with the messages still waiting, counted for the tracked
 * chat and shown if the list window is on that chat. A click on a row leads through a menu to a
 * command for the worker or to the entry window, whose buttons then either move that message or
 * pass the chosen time on.
 */
#include "gui/windows/schedule/schedule_window.h"

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/screen.h"
#include "texts/schedule.h"
#include "worker/protocol/message_lists.h"

#include <array>

#include <map>

namespace {

constexpr int64_t default_delay = 600; ///< Seconds ahead that an entry without a preset proposes.
// Limits the rows that can be clicked, not those that are shown: show_list goes on adding rows,
// but `row_map` has no place for later ones.
constexpr size_t most_rows = 200;

enum class Entry : int32_t { send_now = 1, reschedule = 2, remove = 3 };

struct {
    // The entry window
    mui::Window* entry_window = nullptr;
    TextEdit* date = nullptr;
    TextEdit* clock = nullptr;
    PanelButton* entry_buttons = nullptr;
    // The chat that the typed time is for. It is kept apart from `list_chat`, as the entry window
    // also opens without the list.
    DialogIndex entry_chat = no_dialog;
    SchedulePurpose purpose = SchedulePurpose::none;
    // Decides what the Schedule button does: move `rescheduled_id`, or report a new time through
    // schedule_chosen.
    bool rescheduling = false;
    int32_t rescheduled_id = 0;

    // The list window
    mui::Window* list_window = nullptr;
    ListPanel* list = nullptr;
    // The chat whose rows are in the list, `no_dialog` once the window is closed.
    // schedwin_set_list redraws for this chat alone.
    DialogIndex list_chat = no_dialog;
    ScheduledList shown; ///< The service's messages and the waiting ones, by date.
    ScheduledList held;  ///< The service's, of `held_chat`.
    DialogIndex held_chat = no_dialog;
    std::map<DialogIndex, std::vector<MessageDigest>> waiting; ///< Each chat's that the service does not have yet.
    std::array<int32_t, most_rows> row_map{};                  ///< Each row's message in `shown`, -1 for a caption.

    // The chat whose number of messages is reported, whether or not a window is open.
    DialogIndex tracked = no_dialog;
    // -1 until a list for the tracked chat has come, which differs from 0, a chat with none.
    int32_t count = -1;
} sched;

std::unique_ptr<InputGroup> framed(std::unique_ptr<TextEdit> field) {
    return mui::make<InputGroup>(MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(10), MUIA_InputGroup_Inset(8),
                                 MUIA_Group_Spacing(8), std::move(field));
}

/// Both windows, when either is first wanted.
void schedwin_build() {
    // The entry window stands for both, since the two are made in the same call.
    if (sched.entry_window)
        return;
    sched.entry_window = add_dialog(
        {.title = Text::schedwin_schedule_title, .id = "CVSA", .width = 20},
        framed(text_field(sched.date, 11, MUIA_TextEdit_Placeholder(cat_text(Text::date_placeholder)))),
        framed(text_field(sched.clock, 6, MUIA_TextEdit_Placeholder(cat_text(Text::time_placeholder)))),
        button_row(sched.entry_buttons, {Text::schedwin_schedule, Text::button_cancel}, RID_SCHEDULE_ACTION));
    sched.date->on(MUIA_String_Acknowledge, [] { sched.entry_window->set(MUIA_Window_ActiveObject, sched.clock); });
    // Return in the time is "Schedule".
    sched.clock->on(MUIA_String_Acknowledge, [] { sched.entry_buttons->set(MUIA_PanelButton_Value, 0); });

    sched.list_window =
        add_dialog({.title = Text::tip_scheduled_messages, .id = "CVSL", .width = 30, .height = 50},
                   list_row(sched.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_SCHEDULE_LIST_ROW))),
                   closing_button_row(Text::button_close));
    // Forgetting the chat makes the next schedwin_open_list fill the rows anew, and keeps lists
    // that arrive meanwhile from being drawn.
    sched.list_window->on(MUIA_Window_CloseRequest, [](auto&&...) { sched.list_chat = no_dialog; });
}

void close_entry() {
    close_dialog(sched.entry_window);
    sched.entry_chat = no_dialog;
    sched.rescheduling = false;
}

// Leaves `rescheduling` alone, so each caller sets it after this call.
void open_entry(DialogIndex chat, TextId title, SchedulePurpose purpose, UnixTime preset) {
    schedwin_build();
    sched.entry_chat = chat;
    sched.purpose = purpose;
    int64_t time = preset;
    // Neither a missing preset nor "when online" is a moment that could be shown. The fields then
    // propose ten minutes from now: 14:10 when it is 14:00.
    if (time <= 0 || preset == schedule_when_online)
        time = int64_t{time_now()} + default_delay;
    const CivilDate day = time_civil_from_days(time_local_day(time));
    sched.date->set(MUIA_String_Contents,
                    std::string_view(format_text("%02ld.%02ld.%04ld", day.day, day.month, day.year)));
    sched.clock->set(MUIA_String_Contents, std::string_view(time_format_hm(time)));
    sched.entry_window->set(MUIA_Window_Title, cat_text(title));
    open_dialog(sched.entry_window, sched.date);
}

void schedwin_list_action() {
    if (!is_open(sched.entry_window))
        return;
    // Button 0 is Schedule, which Return in the time field also triggers; another value cancels.
    if (sched.entry_buttons->get(MUIA_PanelButton_Value) != 0)
        return close_entry();
    const auto time = schedwin_time_from_text(sched.date->get(MUIA_String_Contents),
                                              sched.clock->get(MUIA_String_Contents), time_now());
    // The window stays open with the typed text, so the user can correct it.
    if (!time)
        return DisplayBeep();
    // Copied first, because close_entry resets the chat and the rescheduling flag. It leaves
    // `rescheduled_id` as it is, which is why that can still be read below.
    const DialogIndex chat = sched.entry_chat;
    const bool rescheduling = sched.rescheduling;
    const SchedulePurpose purpose = sched.purpose;
    close_entry();
    // One command serves three changes to a scheduled message, told apart by the first letter of
    // its text: "r" with the new time here, "s" and "d" from the menu in click_row.
    if (rescheduling)
        gui_send_cmd(WCMD_SCHEDULED_DELETE, chat, sched.rescheduled_id, format_text("r%ld", *time));
    else
        schedule_chosen(chat, purpose, *time);
}

/// "May 05" reads "May 5": a nought that begins a word before another digit is dropped.
std::string without_leading_noughts(std::string_view text) {
    std::string cut;
    for (size_t index = 0; index < text.size(); ++index) {
        // In "10" the nought follows a digit and stays. In "00" the first is followed by no digit
        // from 1 to 9 and the second begins no word, so both stay.
        const bool starts_word = index == 0 || text[index - 1] == ' ';
        if (text[index] == '0' && starts_word && index + 1 < text.size() && text[index + 1] >= '1'
            && text[index + 1] <= '9')
            continue;
        cut += text[index];
    }
    return cut;
}

std::string day_caption(DayNumber day) {
    const CivilDate civil = time_civil_from_days(day);
    const bool this_year = civil.year == time_civil_from_days(time_today()).year;
    std::string text = time_format_date(cat_text(this_year ? Text::day_template : Text::day_year_template), day);
    // An empty result from the template falls back to plain numbers, so the caption still names
    // the day.
    if (text.empty())
        text = format_text("%ld.%ld.%ld", civil.day, civil.month, civil.year);
    return cat_format(Text::schedwin_scheduled_for, without_leading_noughts(text));
}

// Expects `shown` sorted by date, as known_list leaves it, because a caption is added wherever the
// day changes. Messages on 5, 5 and 6 March give five rows, with `row_map` starting -1, 0, 1, -1,
// 2.
void show_list() {
    ListPanel& list = *sched.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    sched.row_map.fill(-1);
    size_t rows = 0;
    // Every row goes through here, captions included, so that `rows` stays in step with the list's
    // own numbering.
    const auto add = [&](const ListRow& row, int32_t message) {
        if (rows < most_rows)
            sched.row_map[rows] = message;
        ++rows;
        list.call(MUIM_ListPanel_AddEntry, row);
    };
    const std::string_view name =
        sched.shown.own_name.view().empty() ? cat_text(Text::you) : sched.shown.own_name.view();
    std::optional<DayNumber> previous_day;
    bool online_caption = false;
    for (size_t index = 0; index < sched.shown.messages.size(); ++index) {
        const MessageDigest& message = sched.shown.messages[index];
        std::string time;
        // These messages share one special date that is no real day. They get a single caption
        // between them and an empty time.
        if (message.date == schedule_when_online) {
            if (!std::exchange(online_caption, true))
                add(header_row(cat_text(Text::schedwin_until_online)), -1);
        } else {
            const DayNumber day = time_local_day(message.date);
            if (day != previous_day)
                add(header_row(day_caption(day)), -1);
            previous_day = day;
            time = time_format_hm(message.date);
        }
        if (message.id < 0) {
            // Not with the service yet: the clock says so, as a message in the chat would.
            add({.kind = ListKind::action, .value = Icon::sending_clock, .text = message.text.view(), .text2 = time},
                static_cast<int32_t>(index));
            continue;
        }
        const std::string text = format_text("%s\t%s", name, time);
        add({.kind = ListKind::avatar,
             .value = static_cast<int32_t>(message.thumbnail_key),
             .data = static_cast<uint32_t>(sched.shown.own_key),
             .flags = message.thumbnail_key != 0 ? AvatarFlag::photo : 0u,
             .text = text,
             .text2 = message.text.view()},
            static_cast<int32_t>(index));
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void ask_for_list(DialogIndex chat) {
    if (chat >= 0)
        gui_send_cmd(WCMD_SCHEDULED_LIST, chat);
}

void click_row() {
    if (!is_open(sched.list_window))
        return;
    const int32_t row = sched.list->get(MUIA_ListPanel_EventEntry);
    // The upper bound protects `row_map`, as the list can hold more rows than it has entries.
    if (row < 0 || row >= static_cast<int32_t>(most_rows))
        return;
    const int32_t index = sched.row_map[row];
    // Stops at captions, which are mapped to -1, and at an index that `shown` does not have.
    if (index < 0 || index >= static_cast<int32_t>(sched.shown.messages.size()))
        return;
    // A copy, as is the chat below: the choice then applies to the message that was clicked even
    // if `shown` is replaced in between.
    const MessageDigest message = sched.shown.messages[index];
    if (message.id < 0)
        return; // Until the service has it, there is nothing to change.
    const DialogIndex chat = sched.list_chat;
    const std::vector<PopupMenuItem> entries = {
        menu_item(cat_text(Text::schedwin_send_now), Icon::send_now, Entry::send_now),
        menu_item(cat_text(Text::schedwin_reschedule), Icon::reschedule, Entry::reschedule),
        menu_item(cat_text(Text::delete_entry), Icon::trash, Entry::remove, PMF_DANGER),
    };
    // The entries count from 1; a result that is none of the three matches no case and changes
    // nothing.
    const auto choice = static_cast<Entry>(PopupMenu_Open(*sched.list, entries));
    if (!gui_has_worker())
        return;
    switch (choice) {
    case Entry::send_now:
        gui_send_cmd(WCMD_SCHEDULED_DELETE, chat, message.id, "s");
        break;
    case Entry::reschedule:
        // Proposes the message's present time, or the default one if it waits for the user to be
        // online. The purpose is `none` because a rescheduled message does not go through
        // schedule_chosen.
        open_entry(chat, Text::schedwin_reschedule, SchedulePurpose::none, message.date);
        sched.rescheduling = true;
        sched.rescheduled_id = message.id;
        break;
    case Entry::remove:
        if (Requester_Message(sched.list_window, RequesterFlag::warning, cat_text(Text::tip_scheduled_messages),
                              cat_text(Text::schedwin_delete_buttons), "%s", cat_text(Text::schedwin_delete_question))
            == 1)
            gui_send_cmd(WCMD_SCHEDULED_DELETE, chat, message.id, "d");
        break;
    }
}

/// What is known of the chat's scheduled messages: those that the service gave, and those that wait for it.
ScheduledList known_list(DialogIndex chat) {
    ScheduledList known;
    // `held` belongs to one chat at a time; for another chat just the waiting messages are known.
    if (sched.held_chat == chat) {
        known.own_key = sched.held.own_key;
        known.own_name = sched.held.own_name;
        known.messages = sched.held.messages;
    }
    if (const auto waiting = sched.waiting.find(chat); waiting != sched.waiting.end())
        known.messages.insert(known.messages.end(), waiting->second.begin(), waiting->second.end());
    // Stable, so that with equal dates the service's messages stay ahead of the waiting ones,
    // which were appended after them.
    std::ranges::stable_sort(known.messages, {}, &MessageDigest::date);
    return known;
}

/// A list for a chat, or the error of a change (no record), after which the list follows anyway.
void schedwin_set_list(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    auto* list = event.data.get<ScheduledList>();
    // No record means no new list: the stored ones stay, and an error text, if there is one, is
    // reported.
    if (!list) {
        if (!event.text.view().empty())
            scheduled_change_failed(chat, event.rc, event.text.view());
        return;
    }
    if (list->waiting_only) {
        sched.waiting[chat] = std::move(list->messages);
        // `held_chat` is about to become this chat, so another chat's messages must go first, or
        // known_list would show them here.
        if (sched.held_chat != chat)
            sched.held = {};
    } else {
        sched.held = std::move(*list);
    }
    sched.held_chat = chat;
    ScheduledList merged = known_list(chat);
    // With no chat tracked yet, the first list to arrive decides which one is.
    if (sched.tracked == chat || sched.tracked < 0) {
        sched.tracked = chat;
        // Counted before `merged` is moved into `shown` below. Waiting messages are included:
        // three with the service and one waiting make 4.
        sched.count = static_cast<int32_t>(merged.messages.size());
        scheduled_count_changed(chat, sched.count);
    }
    if (sched.list_chat != chat || !sched.list_window)
        return;
    sched.shown = std::move(merged);
    show_list();
    // An empty list of waiting messages alone is no reason to close, as the service's own may not
    // have arrived yet.
    if (is_open(sched.list_window) && sched.shown.messages.empty() && !list->waiting_only) {
        close_dialog(sched.list_window); // the last one has been sent or deleted
        sched.list_chat = no_dialog;
    }
}

/// Pictures have arrived.
void schedwin_refresh(const PictureRefresh&) {
    if (is_open(sched.list_window))
        sched.list->call(MUIM_ListPanel_RedrawPictures);
}

} // namespace

void schedwin_open_entry(DialogIndex chat, bool reminder, SchedulePurpose purpose, UnixTime preset) {
    open_entry(chat, reminder ? Text::schedwin_reminder_title : Text::schedwin_schedule_title, purpose, preset);
    // Without this, an entry opened after a reschedule that was left open would move the old
    // message instead of scheduling a new one.
    sched.rescheduling = false;
}

void schedwin_open_list(DialogIndex chat, bool reminders) {
    schedwin_build();
    // For a new chat, what is already known is shown at once and the worker's answer replaces it
    // later. For the same chat the rows are kept.
    if (chat != sched.list_chat) {
        sched.shown = known_list(chat);
        sched.list_chat = chat;
        show_list();
    }
    sched.list_window->set(MUIA_Window_Title,
                           cat_text(reminders ? Text::schedwin_reminders : Text::tip_scheduled_messages));
    open_dialog(sched.list_window);
    ask_for_list(chat);
}

void schedwin_track_chat(DialogIndex chat) {
    if (chat != sched.tracked) {
        sched.tracked = chat;
        // The old number belongs to another chat. The request below goes out even if the chat is
        // unchanged, which refreshes its list.
        sched.count = -1;
    }
    ask_for_list(chat);
}

int32_t schedwin_count(DialogIndex chat) {
    // A chat that is not tracked gives the same -1 as one whose list has not come yet.
    return chat == sched.tracked ? sched.count : -1;
}

void schedwin_close() {
    close_entry();
    close_dialog(sched.list_window);
    sched.list_chat = no_dialog;
}

// Connects the ids raised by the widgets in schedwin_build with their handlers, and the worker's
// list event with schedwin_set_list.
void register_schedule_window(Registry& app) {
    app.owns(sched);
    app.on_id(RID_SCHEDULE_ACTION, schedwin_list_action);
    app.on_id(RID_SCHEDULE_LIST_ROW, click_row);
    app.on_event(WEVT_SCHEDULED_LIST, schedwin_set_list);
    app.on_pictures(Rank::window_pictures, schedwin_refresh);
    app.on_shutdown(Rank::close_windows, schedwin_close);
}
