// The "New poll" window: question, description, up to twelve answers, the settings, and in a quiz the correct answers
// and an explanation. Its deadline and countries windows live in poll_limits.cpp.

#include "gui/app/registry.h"
#include "gui/features/poll/parts.h"
#include "gui/features/poll/poll.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "texts/poll.h"

namespace pollwin_parts {

// Holds the one poll state and runs the life of the window around it. pollwin_open builds the
// dialogs on first use, resets the state to a fresh poll and shows it; from then on buttons and
// menus raise ids that register_poll_window ties to their handlers. While sending is set, the user
// can't close the window, and another pollwin_open merely shows it again with the poll it holds.
PollState poll;

} // namespace pollwin_parts

using namespace pollwin_parts;

namespace {

// Send goes through its id even during a send, where pollwin_send turns it down; the other button
// has to be held back here.
void press_buttons() {
    if (!poll.window)
        return;
    if (poll.buttons->get(MUIA_PanelButton_Value) == 0)
        app_return_id(RID_POLL_SEND);
    else if (!poll.sending)
        pollwin_close();
}

void open_for_bot(DialogIndex chat) {
    pollwin_open(chat, false);
}

void open_from_attach_menu(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    // A chat without a row counts as no channel.
    pollwin_open(chat, row && row->has(RowFlag::broadcast));
}

} // namespace

PollState& poll_state() {
    return poll;
}

void pollwin_close() {
    close_dialog(poll.window);
    gui_poll_close_limits();
    // Without a chat neither pollwin_send nor the send menu does anything. The fields keep their
    // text until pollwin_open clears them.
    poll.chat = no_dialog;
}

DialogIndex pollwin_current_chat() {
    return is_open(poll.window) ? poll.chat : no_dialog;
}

void pollwin_open(DialogIndex chat, bool is_channel) {
    if (!poll.window) {
        pollwin_build();
        gui_poll_build_limits();
        poll.window->on(MUIA_Window_CloseRequest, [](auto&&...) {
            if (!poll.sending)
                pollwin_close();
        });
    }
    if (poll.sending)
        return open_dialog(poll.window); // the poll on its way stays until the service has it or refuses it
    pollwin_close();
    // Only a fresh poll gets a new number; a retry from the open window sends the old one, which
    // marks it as the same send.
    ++poll.attempt;
    poll.is_channel = is_channel;
    poll.public_voters = poll.allow_adding = !is_channel;
    poll.multiple_answers = poll.allow_revoting = poll.shuffle = true;
    poll.quiz = poll.subscribers_only = poll.limit_by_country = poll.limit_duration = poll.hide_results = false;
    poll.country_count = 0;
    poll.correct_mask = 0;
    poll.deadline = 0;
    poll.duration = seconds_per_day;
    poll.last_hint = poll.drag_origin = -1;
    poll.chat = chat;
    for (int field = 0; field < field_count; ++field)
        clear_field(field);
    refresh_counter(question_field);
    poll.visible_options = 0;
    show_options(1);
    show_quiz_parts();
    refresh_ticks();
    refresh_hint();
    gui_poll_fill_settings();
    poll.page->set(MUIA_ScrollPane_Top, 0);
    open_dialog(poll.window, poll.field[question_field]);
}

std::string pollwin_duration_text(int32_t seconds) {
    // Counts whole hours and drops the rest. 25 hours stay hours, as 25 % 24 is 1, while 72 hours
    // become 3 days.
    const int32_t hours = seconds / seconds_per_hour;
    if (hours % 24 != 0)
        return hours == 1 ? std::string(cat_text(Text::poll_one_hour)) : cat_format(Text::poll_hours, hours);
    return hours == 24 ? std::string(cat_text(Text::poll_one_day)) : cat_format(Text::poll_days, hours / 24);
}

void register_poll_window(Registry& app) {
    app.owns(poll);
    app.on_id(RID_POLL_SEND, [] { pollwin_send(); });
    app.on_id(RID_POLL_BUTTONS, press_buttons);
    app.on_id(RID_POLL_SETTING, click_setting);
    app.on_id(RID_POLL_EMOJI, pick_emoji);
    app.on_id(RID_POLL_SEND_OPTIONS, [] {
        if (is_open(poll.window) && poll.chat != no_dialog)
            send_menu_offered(*poll.buttons, poll.chat, SchedulePurpose::poll, RID_POLL_SEND, std::nullopt);
    });
    app.on(bot_wants_poll, open_for_bot);
    app.on(attach_poll_requested, open_from_attach_menu);
    app.on(poll_window_for, [](DialogIndex chat) { return pollwin_current_chat() == chat; });
    register_poll_limits(app);
    register_poll_sending(app);
}
