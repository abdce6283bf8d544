// "Jump to date": a month of the open chat, to go to a day of, or to choose days of history to clear.

#include "gui/features/calendar/calendar_window.h"

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/features/calendar/calendar.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/system/locale.h"
#include "texts/people.h"
#include "worker/protocol/records/chat_history.h"
#include "worker/protocol/records/shared_media.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t longest_peer_name = 95;
// Marks an entry as free. Real months lie far from -1: with year * 12 + month - 1, January 2024 is
// 24288.
constexpr int32_t no_month = -1;

/// The photos of one month, as the worker found them: one for each day that has any.
struct CalendarMonth {
    int32_t month = no_month; ///< year * 12 + month - 1
    UnixTime key = 0;         ///< The start of its first day; the answer carries it back.
    // Set by the first answer, even one without a single day; a second answer with the same key
    // then finds no entry to fill.
    bool filled = false;
    std::vector<std::pair<DayNumber, uint32_t>> days;
};

// `chat` also tells the handlers whether there is anything to do: it is no_dialog until
// calwin_open and again after calwin_close. It is set only once the window has been built, so a
// set chat means that the widget pointers are set too.
struct {
    mui::Window* window = nullptr;
    Calendar* calendar = nullptr;
    PanelButton* buttons = nullptr;
    CalendarMode mode = CalendarMode::jump;
    DialogIndex chat = no_dialog;
    /// The months asked for since the window was opened; the oldest makes room for the next.
    std::array<CalendarMonth, 8> months;
    // The entry that the next request takes; after 7 it goes back to 0.
    size_t next_month = 0;
} state;

// Turns a local day into the time at which it starts, by taking the zone offset off local
// midnight: an hour ahead, day 1 gives 86400 - 3600 = 82800. The product is widened first, since
// day 25000 already gives 2160000000, more than 32 signed bits hold.
UnixTime day_start(DayNumber day) {
    const int64_t local = static_cast<int64_t>(day) * seconds_per_day;
    return static_cast<UnixTime>(local - time_zone_offset(local));
}

// Entries are found by month alone and do not name their chat, so they have to go before another
// chat is shown, or its days would get the former chat's photos.
void forget_months() {
    state.months.fill({});
    state.next_month = 0;
}

/// Asks for each month once while the window is open.
void ask_for_month(int32_t month) {
    // Leaves before an entry is taken, so the month does not count as asked for and a later draw
    // can try again.
    if (state.chat == no_dialog || !gui_has_worker() || !img_kind_enabled(PictureKind::photo))
        return;
    CalendarMonth& entry = state.months[state.next_month];
    state.next_month = (state.next_month + 1) % state.months.size();
    // The entry is taken before any answer comes: day_picture then finds the month for its other
    // days and does not ask again. The assignment also clears `filled` and the days of the month
    // that had this place, so a ninth month pushes out the first.
    entry = {.month = month, .key = day_start(Calendar::first_day_of(month))};
    const UnixTime end = day_start(Calendar::first_day_of(month + 1));
    session.send(
        MediaMonthWanted{.chat = state.chat, .start = entry.key, .end = end, .zone_offset = time_zone_offset(end)});
}

// Gives 0 in three cases: the month was not asked for, its answer has not come yet, or the day has
// no photo. Only the first may send a request; calwin_set_month redraws the calendar when the
// answer is in.
uint32_t day_picture(DayNumber day, bool may_ask) {
    const int32_t month = Calendar::month_of(day);
    const auto entry = std::ranges::find(state.months, month, &CalendarMonth::month);
    if (entry == state.months.end()) {
        if (may_ask)
            ask_for_month(month);
        return 0;
    }
    const auto found = std::ranges::find(entry->days, day, &std::pair<DayNumber, uint32_t>::first);
    return found != entry->days.end() ? found->second : 0;
}

/// Pictures have come that the calendar missed.
void calwin_redraw(const PictureRefresh& refresh) {
    if (state.chat != no_dialog && refresh.concerns(state.calendar))
        state.calendar->redraw();
}

void calwin_set_month(const MediaMonth& month_days) {
    if (month_days.chat != state.chat || state.chat == no_dialog || !state.calendar)
        return;
    const UnixTime key = month_days.start;
    // The start time sent with the request finds the entry again. An answer whose month has since
    // been pushed out or forgotten matches nothing and is dropped.
    const auto entry = std::ranges::find_if(state.months, [&](const CalendarMonth& month) {
        return month.month != no_month && month.key == key && !month.filled;
    });
    if (entry == state.months.end())
        return;
    entry->filled = true;
    entry->days.clear();
    if (const MediaCalendar* calendar = month_days.days.get()) {
        for (const MediaCalendar::Day& day : calendar->days) {
            // A key of 0 is left out because day_picture uses 0 for "no photo".
            if (entry->days.size() < MediaCalendar::most_days && day.thumbnail_key != 0)
                entry->days.emplace_back(time_local_day(day.date), day.thumbnail_key);
        }
    }
    state.calendar->redraw();
}

// Reads the range mode and the range from the calendar, so it has to run after either changes. The
// mask is set in each case, as the one from the case before would stay otherwise; bit 0 stands for
// the first button, so 1 keeps "Clear history" disabled until there is a range.
void update_buttons() {
    if (state.mode == CalendarMode::jump) {
        state.buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::button_close)});
        state.buttons->set(MUIA_PanelButton_DisabledMask, 0u);
    } else if (!state.calendar->in_range_mode()) {
        state.buttons->set(MUIA_PanelButton_Labels,
                           PanelLabels{cat_text(Text::select_days), cat_text(Text::button_close)});
        state.buttons->set(MUIA_PanelButton_DisabledMask, 0u);
    } else {
        state.buttons->set(MUIA_PanelButton_Labels,
                           PanelLabels{cat_text(Text::clear_history), cat_text(Text::compose_cancel)});
        state.buttons->set(MUIA_PanelButton_DisabledMask, state.calendar->range() ? 0u : 1u);
    }
}

std::string day_text(DayNumber day) {
    return time_without_leading_zeros(time_format_date(cat_text(Text::day_year_template), day));
}

/// The names in a requester's buttons cannot hold its separators and marks.
std::string button_name(const ChatListRow& peer) {
    std::string name = txt_to_plain(peer.title.view(), longest_peer_name);
    // "A_B|C" becomes "A B C"; left in, the "|" would split the name over two buttons.
    for (char& c : name) {
        if (c == '|' || c == '_' || c == '*')
            c = ' ';
    }
    return name;
}

// Asks first, then closes the window and sends the request. Both end days are cleared whole: for
// days 100 to 102 the bounds are one second before day 100 starts and the start of day 103.
void clear_days(DayRange range) {
    const ChatListRow* chat = gui_chat_row(state.chat);
    if (!chat || !gui_is_current_chat(state.chat))
        return;
    const std::string question = range.days() == 1 ? cat_format(Text::ask_clear_day, day_text(range.first))
                                                   : cat_format(Text::ask_clear_days, range.days());
    const bool for_both_possible =
        chat->is_user() && !chat->flags.has_any({RowFlag::saved_messages, RowFlag::self, RowFlag::bot});
    const std::string buttons = for_both_possible ? cat_format(Text::buttons_clear_for_both, button_name(*chat))
                                                  : std::string(cat_text(Text::buttons_delete_cancel));
    // The last button, "Cancel", answers 0.
    const int answer = Requester_Message(state.window, {}, cat_text(Text::clear_history), buttons, "%s", question);
    if (answer == 0)
        return;
    // Answer 1 alone does not decide: in the requester with just "Delete" and "Cancel" it is the
    // plain "Delete", which must not reach the other side.
    const bool for_both = for_both_possible && answer == 1;
    close_dialog(state.window);
    // The service takes both bounds as exclusive.
    session.send(ClearHistory{.chat = state.chat,
                              .for_everyone = for_both,
                              .after = day_start(range.first) - 1,
                              .before = day_start(range.last + 1)});
}

// Outside range mode a click on a day comes here in both window modes, so a window that offers
// clearing still jumps until "Select days" is pressed.
void jump_to_day() {
    if (state.chat == no_dialog)
        return;
    const int32_t day = state.calendar->get(MUIA_Calendar_Day);
    close_dialog(state.window);
    if (!gui_is_current_chat(state.chat))
        gui_select_chat_directly(state.chat);
    gui_jump_to_date(state.chat, day_start(day));
}

// Button numbers follow the labels that update_buttons set last, so both functions must change
// together. In range mode 1 is "Cancel", which leaves the mode but not the window, and 0 clears
// the range if there is one.
void calwin_result() {
    if (state.chat == no_dialog)
        return;
    const int32_t button = state.buttons->get(MUIA_PanelButton_Value);
    if (state.mode == CalendarMode::jump) {
        close_dialog(state.window);
    } else if (!state.calendar->in_range_mode()) {
        if (button == 0)
            state.calendar->set_range_mode(true);
        else
            close_dialog(state.window);
    } else if (button == 1) {
        state.calendar->set_range_mode(false);
    } else if (const std::optional<DayRange> range = state.calendar->range()) {
        clear_days(*range);
    }
    update_buttons();
}

/// Users' chats can lose days of history; others can only be looked through.
void open_for_current_chat() {
    const ChatListRow* row = gui_current_row();
    if (!row)
        return;
    // The latest date serves both as the day to show and as the upper bound. A date of 0 means
    // today for the first and no bound for the second.
    const HistoryDates dates = gui_history_dates();
    const bool clearable = row->is_user() && !row->flags.has_any({RowFlag::bot, RowFlag::thread_view});
    calwin_open(row->id, dates.latest, dates.earliest, dates.latest,
                clearable ? CalendarMode::select_days : CalendarMode::jump);
}

void calwin_build() {
    state.window = add_dialog(
        {.title = Text::jump_to_date, .id = "CVCA"},
        mui::make<Calendar>(mui::keep(state.calendar), mui::when(MUIA_Calendar_Day, raises(RID_CALENDAR_RESULT)),
                            mui::when(MUIA_Calendar_RangeChanged, raises(RID_CALENDAR_RANGE_CHANGED))),
        button_row(state.buttons, {Text::button_close}, RID_CALENDAR_BUTTONS));
    state.calendar->set_day_pictures(day_picture);
}

} // namespace

void register_calendar(Registry& app) {
    app.owns(state);
    app.on_id(RID_CALENDAR_RESULT, jump_to_day);
    app.on_id(RID_CALENDAR_BUTTONS, calwin_result);
    app.on_id(RID_CALENDAR_RANGE_CHANGED, update_buttons);
    app.on_id(RID_MENU_JUMP_TO_DATE, open_for_current_chat);
    app.on<MediaMonth>(calwin_set_month);
    app.on_pictures(Rank::window_pictures, calwin_redraw);
    // A chat that is gone has no days to go to or to clear.
    app.on(open_calendar, [](DialogIndex chat, UnixTime shown, UnixTime earliest, UnixTime latest, bool may_clear) {
        calwin_open(chat, shown, earliest, latest, may_clear ? CalendarMode::select_days : CalendarMode::jump);
    });
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.chat)
            calwin_close();
    });
    app.on_shutdown(Rank::close_windows, calwin_close);
}

// Forgetting the chat makes calwin_set_month and calwin_redraw ignore what still comes in.
void calwin_close() {
    close_dialog(state.window);
    state.chat = no_dialog;
}

void calwin_open(DialogIndex chat, UnixTime initial, UnixTime earliest, UnixTime latest, CalendarMode mode) {
    if (chat == no_dialog)
        return;
    if (!state.window)
        calwin_build();
    state.chat = chat;
    state.mode = mode;
    const DayNumber shown = time_local_day(initial != 0 ? initial : time_now());
    const DayNumber first = earliest != 0 ? time_local_day(earliest) : Calendar::unbounded_before;
    // The upper bound never lies before the day shown: with the last message from yesterday and
    // today shown, it becomes today.
    const DayNumber last = latest != 0 ? std::max(time_local_day(latest), shown) : Calendar::unbounded_after;
    if (!state.window)
        calwin_build();
    forget_months();
    // Weeks start on 0 or 1 only; any other first day of the locale becomes 1. The reset comes
    // before update_buttons, which asks the calendar for its mode.
    state.calendar->reset(shown, first, last, OpenLocale().first_weekday == 0 ? 0 : 1);
    update_buttons();
    open_dialog(state.window);
}
