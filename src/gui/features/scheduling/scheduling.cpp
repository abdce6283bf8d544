/*
 * Offers the ways of sending other than at once, and carries out what was chosen. A send menu or a
 * hook opens the scheduling window with a chat and a purpose; the chosen time comes back through
 * schedule_chosen to send_scheduled. A reminder is forwarded from there directly, while for the
 * other purposes the date is stored as a send option and the return id of the matching send is
 * raised. The code also keeps the compose bar's button in step with the open chat's number of
 * scheduled messages.
 */
#include "gui/features/scheduling/scheduling.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_chat/view_actions.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/location/location_window.h"
#include "platform/desktop/screen.h"
#include "texts/compose.h"
#include "texts/schedule.h"
#include "worker/protocol/records/scheduled.h"

namespace {

struct {
    // The message that a reminder forwards into Saved Messages.
    DialogIndex reminder_source = no_dialog;
    // Set together with reminder_source, as the scheduling window hands back a chat, a purpose and
    // a time but no message.
    int32_t reminder_message = 0;
    DialogIndex saved_messages = no_dialog; ///< Of the latest reminder, for the link of its notice.

    // The main window's parts, from when it is built.
    GlyphButton* schedule_button = nullptr;
    ChatView* chat_view = nullptr;
} state;

/// Whether what the date was chosen for still waits to be sent into `chat`: the user may have gone to another chat,
/// or closed or reopened the window, while the date was being chosen.
bool still_for(DialogIndex chat, SchedulePurpose purpose) {
    switch (purpose) {
    case SchedulePurpose::message:
    case SchedulePurpose::stash:
        return gui_is_current_chat(chat);
    case SchedulePurpose::file:
        return files_window_for(chat);
    case SchedulePurpose::location:
        return locwin_current_chat() == chat;
    case SchedulePurpose::poll:
    case SchedulePurpose::none:
    case SchedulePurpose::reminder:
        break;
    }
    // Reached for a poll only: send_scheduled has returned for none and reminder before it asks.
    return poll_window_for(chat);
}

// The return id that sends what the purpose stands for. As in still_for, the poll is what remains
// after the switch, since none and reminder do not come this far.
ReturnId send_id_of(SchedulePurpose purpose) {
    switch (purpose) {
    case SchedulePurpose::stash:
        return RID_STASH_SEND_SCHEDULED;
    case SchedulePurpose::message:
        return RID_SEND_MESSAGE;
    case SchedulePurpose::file:
        return RID_SENDFILE_SEND;
    case SchedulePurpose::location:
        return RID_LOCATION_SEND;
    case SchedulePurpose::poll:
    case SchedulePurpose::none:
    case SchedulePurpose::reminder:
        break;
    }
    return RID_POLL_SEND;
}

void send_scheduled(DialogIndex chat, SchedulePurpose purpose, UnixTime time) {
    if (purpose == SchedulePurpose::none)
        return;
    if (purpose == SchedulePurpose::reminder) {
        // For a reminder `chat` is the target, Saved Messages; the source chat and the message are
        // those that set_reminder stored.
        if (state.reminder_source != no_dialog)
            session.send(ForwardLater{
                .source = state.reminder_source, .message = state.reminder_message, .target = chat, .date = time});
        return;
    }
    // The purpose's content may be gone or belong to another chat by now. Nothing is sent then,
    // and the beep tells the user so.
    if (!still_for(chat, purpose))
        return DisplayBeep();
    // The options go in before the return id is raised, so that the date is in place when the send
    // is handled.
    gui_set_send_options({.schedule_date = time});
    app_return_id(send_id_of(purpose));
}

void set_reminder(DialogIndex saved_messages, DialogIndex chat, int32_t message, UnixTime at) {
    // Stored before the window opens, because send_scheduled reads them once a time is chosen. A
    // later reminder replaces them, so one reminder is held at a time.
    state.reminder_source = chat;
    state.reminder_message = message;
    state.saved_messages = saved_messages;
    schedwin_open_entry(saved_messages, true, SchedulePurpose::reminder, at);
}

void show_count(DialogIndex chat, int32_t count) {
    // The button speaks for the open chat, so counts of other chats are passed over; the
    // chat_opened handler looks up the count when such a chat is opened.
    if (gui_is_current_chat(chat))
        show_object(state.schedule_button, count > 0);
}

void open_current_list() {
    if (const ChatListRow* row = gui_current_row())
        schedwin_open_list(row->id, row->has(RowFlag::saved_messages));
}

void open_reminders() {
    if (state.saved_messages >= 0)
        schedwin_open_list(state.saved_messages, true);
}

/// A day's date in the messages: the calendar at that day. Users' chats can lose days of history there.
void calendar_at_action_day() {
    const ChatListRow* row = gui_current_row();
    if (!row)
        return;
    // For this action the attribute carries the day as a time, although it is named after a
    // message id.
    const auto day = static_cast<UnixTime>(state.chat_view->get(MUIA_ChatView_ActionMsgId));
    const HistoryDates dates = gui_history_dates();
    const bool clearable = row->is_user() && !row->flags.has_any({RowFlag::bot, RowFlag::thread_view});
    open_calendar(row->id, day, dates.earliest, dates.latest, clearable);
}

// Until this has run, both pointers are null. Pressing the button raises the id that
// open_current_list answers.
void connect_button(const MainWindow& parts) {
    state.schedule_button = parts.schedule_button;
    state.chat_view = parts.chat_view;
    state.schedule_button->on(MUIA_Pressed, false, raises(RID_SCHEDULED_BUTTON));
}

/// Over the window where the user sent, rescheduled or deleted: the list that follows shows what the service holds.
void show_change_failure(DialogIndex, int32_t rc, std::string_view error) {
    const FixedText<160> shown(error);
    gui_tell_refusal(gui_front_window(), cat_text(Text::tip_scheduled_messages), rc, shown.view(), "%s",
                     cat_text(Text::scheduled_change_unanswered));
}

} // namespace

bool gui_offer_send_options(mui::Area& owner, DialogIndex chat, SchedulePurpose purpose, ReturnId send,
                            const std::optional<SendMenuEntry>& extra) {
    // Starts at 1, so that 0 belongs to no entry.
    enum Choice { silently = 1, later, once_online, further };
    const ChatListRow* row = gui_chat_row(chat);
    if (!row)
        return false;
    // In Saved Messages scheduling becomes a reminder: the entries for sending without sound and
    // for when the other side is online are left out, and the remaining one gets another text.
    const bool own_chat = row->has(RowFlag::saved_messages);
    // Waiting until someone is online is offered just where the row's status is exactly online or
    // offline; other status kinds leave the entry out.
    const bool shows_status = row->status_kind == UserStatusKind::online || row->status_kind == UserStatusKind::offline;
    std::vector<PopupMenuItem> items;
    if (!own_chat)
        items.push_back(menu_item(cat_text(Text::send_without_sound), Icon::mute, silently));
    items.push_back(
        menu_item(cat_text(own_chat ? Text::set_a_reminder : Text::schedule_message), Icon::schedule, later));
    if (!own_chat && row->is_user() && !row->has(RowFlag::bot) && shows_status)
        items.push_back(menu_item(cat_text(Text::send_when_online), Icon::send_when_online, once_online));
    if (extra)
        items.push_back(menu_item(extra->text, extra->icon, further));
    const int32_t choice = PopupMenu_Open(owner, items);
    if (choice == silently || choice == once_online) {
        // Both fields are written for either choice: silently gives no date (0), once_online gives
        // the special date schedule_when_online with sound.
        gui_set_send_options(
            {.silent = choice == silently, .schedule_date = choice == once_online ? schedule_when_online : 0});
        app_return_id(send);
    } else if (choice == later) {
        // Nothing is sent yet. The chosen time arrives through schedule_chosen in send_scheduled,
        // with the same chat and purpose.
        schedwin_open_entry(chat, own_chat, purpose);
    }
    // The caller has to act itself only on its own extra entry; for the other choices the work was
    // started here.
    return choice == further;
}

void register_scheduling(Registry& app) {
    app.owns(state);
    register_schedule_window(app);
    app.on(send_menu_offered, gui_offer_send_options);
    on_main_window(app, connect_button);
    app.on_id(RID_SCHEDULED_BUTTON, open_current_list);
    app.on_id(RID_STASH_SEND_SCHEDULED, [] { stash_send_wanted(); });
    app.on(schedule_requested, [](DialogIndex chat, bool as_reminder) {
        schedwin_open_entry(chat, as_reminder, SchedulePurpose::message);
    });
    app.on(stash_schedule_requested,
           [](DialogIndex chat, bool as_reminder) { schedwin_open_entry(chat, as_reminder, SchedulePurpose::stash); });
    app.on(reminder_wanted, set_reminder);
    app.on(schedule_chosen, send_scheduled);
    app.on(scheduled_count_changed, show_count);
    app.on(scheduled_change_failed, show_change_failure);
    app.on(chat_opened, [](DialogIndex chat) {
        // Shows the count known at this moment; scheduled_count_changed corrects the button when
        // the number changes later.
        show_object(state.schedule_button, schedwin_count(chat) > 0);
        schedwin_track_chat(chat);
    });
    app.on(chat_closed, [] {
        show_object(state.schedule_button, false);
        schedwin_track_chat(no_dialog);
    });
    on_view_action(ChatViewAction::notice_link, open_reminders);
    on_view_action(ChatViewAction::jump_to_date, calendar_at_action_day);
}
