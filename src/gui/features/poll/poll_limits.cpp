// When a poll closes, and in which countries a channel's poll may be voted in.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/features/poll/parts.h"
#include "gui/features/poll/poll.h"
#include "gui/session/session.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/schedule/schedule_window.h"
#include "platform/desktop/screen.h"
#include "texts/poll.h"
#include "worker/protocol/records/countries.h"

namespace {

// Edits the two limits of a poll, its end and its countries, inside the state that the whole poll
// window shares. gui_poll_build_limits must have made both dialogs first; until then the open
// functions do nothing. Menus, buttons and list clicks raise ids, which register_poll_limits ties
// to the handlers here. The countries dialog works on a draft, chosen and chosen_count, which
// replaces the real countries only on Save. Each accepted change ends in gui_poll_fill_settings,
// so that the settings show it.
PollState& poll = poll_state();

/// The choices of the duration menu, in hours.
constexpr int32_t menu_hours[] = {1, 3, 8, 24, 72};
// One past the numbers of menu_hours, whose five entries take 1 to 5. A sixth duration needs a
// higher number here, because choose_duration tests the durations first and would take 6 for one
// of them.
constexpr int32_t custom_choice = 6;

void choose_duration() {
    std::vector<std::string> texts;
    for (const int32_t hours : menu_hours)
        texts.push_back(pollwin_duration_text(hours * seconds_per_hour));
    std::vector<PopupMenuItem> items;
    for (size_t index = 0; index < texts.size(); ++index)
        items.push_back(menu_item(texts[index], Icon::duration, static_cast<int32_t>(index + 1)));
    items.push_back(menu_item(cat_text(Text::poll_custom), Icon::custom_time, custom_choice));
    const int32_t choice = PopupMenu_Open(*poll.settings, items);
    // Items count from 1, so choice 3 reads menu_hours[2], 8 hours. Any result outside 1 to 6
    // leaves the poll as it was.
    if (choice >= 1 && choice <= static_cast<int32_t>(std::size(menu_hours))) {
        // A deadline other than 0 wins over the duration, in the text as in the request, so it
        // must go for the new duration to count.
        poll.deadline = 0;
        poll.duration = menu_hours[choice - 1] * seconds_per_hour;
        gui_poll_fill_settings();
    } else if (choice == custom_choice) {
        pollwin_open_deadline();
    }
}

// Button 0 sets the deadline and the other one only closes. Text that gives no valid time beeps
// and leaves the dialog open, with the entry still there to correct.
void set_deadline() {
    if (poll.deadline_buttons->get(MUIA_PanelButton_Value) != 0)
        return close_dialog(poll.deadline_window);
    const auto deadline = poll_deadline_from_text(poll.date->get(MUIA_String_Contents),
                                                  poll.clock->get(MUIA_String_Contents), time_now());
    if (!deadline)
        return DisplayBeep();
    close_dialog(poll.deadline_window);
    // The deadline takes over from the duration: one of the two is 0 whenever the other is in
    // force.
    poll.duration = 0;
    poll.deadline = *deadline;
    gui_poll_fill_settings();
}

bool is_chosen(const CountryCode& code) {
    for (size_t index = 0; index < poll.chosen_count; ++index) {
        if (poll.chosen[index] == code)
            return true;
    }
    return false;
}

// Rebuilds the rows from the known countries, the search text and the draft. Before the list has
// arrived the panel just stays empty; pollwin_set_country_list calls this again once it is there.
void fill_countries() {
    if (!poll.countries_window)
        return;
    const std::string search(trim(poll.search->get(MUIA_String_Contents)).substr(0, 63));
    ListPanel& list = *poll.country_list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    if (poll.known_countries) {
        const auto& rows = poll.known_countries->countries;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!poll_name_contains(rows[row].name.view(), search))
                continue;
            // The row carries its index in the full list, not its place among the matches, so
            // click_country finds the right country however the search has narrowed the view.
            list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::check,
                                                       .value = -1,
                                                       .data = static_cast<uint32_t>(row),
                                                       .flags = is_chosen(rows[row].code) ? ListFlag::checked : 0u,
                                                       .text = rows[row].name.view()});
        }
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void click_country() {
    if (!poll.known_countries)
        return;
    const int32_t entry = poll.country_list->get(MUIA_ListPanel_EventEntry);
    const ListPanelEntry* shown = poll.country_list->call(MUIM_ListPanel_GetEntry, entry);
    const auto& rows = poll.known_countries->countries;
    if (!shown || shown->data >= rows.size())
        return;
    const CountryCode& code = rows[shown->data].code;
    for (size_t index = 0; index < poll.chosen_count; ++index) {
        if (poll.chosen[index] == code) {
            // Closes the gap and keeps the order: taking A out of A, B, C moves B and C down, then
            // the freed last slot is cleared and the count drops to 2.
            std::move(poll.chosen.begin() + index + 1, poll.chosen.begin() + poll.chosen_count,
                      poll.chosen.begin() + index);
            poll.chosen[--poll.chosen_count] = {};
            poll.country_list->call(MUIM_ListPanel_SetChecked, entry, false);
            return;
        }
    }
    // Tested only after the search for an existing entry, so a full draft still lets a country be
    // unticked.
    if (poll.chosen_count >= PollRequest::most_countries) {
        // A notice from within the list's own notification would nest; it waits for the loop.
        app_return_id(RID_POLL_ACTION);
        return;
    }
    poll.chosen[poll.chosen_count++] = CountryCode(code.view().substr(0, 3));
    poll.country_list->call(MUIM_ListPanel_SetChecked, entry, true);
}

void too_many_countries() {
    Requester_Message(poll.countries_window, {}, cat_text(Text::poll_countries), cat_text(Text::button_ok), "%s",
                      cat_format(Text::poll_country_limit, static_cast<int32_t>(PollRequest::most_countries)));
}

// Cancel needs no undo, since pollwin_open_countries overwrites the draft at the next opening. An
// empty draft may be saved; pollwin_send is what refuses a country limit without countries.
void press_country_buttons() {
    const bool save = poll.country_buttons->get(MUIA_PanelButton_Value) == 0;
    close_dialog(poll.countries_window);
    if (!save)
        return;
    poll.country_count = poll.chosen_count;
    poll.countries = poll.chosen;
    gui_poll_fill_settings();
}

void pollwin_set_country_list(const Countries& answer) {
    CountryList* list = answer.list.get();
    if (!list || list->countries.empty()) {
        // Lets the next opening of the dialog ask again, as no list came.
        poll.countries_requested = false;
        return;
    }
    poll.known_countries = std::move(*list);
    if (poll.known_countries->countries.size() > CountryList::most_countries)
        poll.known_countries->countries.resize(CountryList::most_countries);
    if (is_open(poll.countries_window))
        fill_countries();
    // Until the list is known gui_poll_country_name can only give the code, so settings filled
    // before now may lack the name.
    if (poll.window && poll.limit_by_country && poll.country_count == 1)
        gui_poll_fill_settings();
}

} // namespace

std::optional<UnixTime> poll_deadline_from_text(std::string_view date, std::string_view clock, UnixTime now) {
    // A deadline obeys the rules of a scheduled message's time.
    return schedwin_time_from_text(date, clock, now);
}

bool poll_name_contains(std::string_view name, std::string_view part) {
    const auto fold = [](unsigned char c) -> unsigned char {
        // A to Z and 0xC0 to 0xDE lie 0x20 below their small letters, so 0xC9 becomes 0xE9. 0xD7
        // is the multiplication sign, and adding 0x20 would make it equal to the division sign
        // 0xF7.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            return static_cast<unsigned char>(c + 0x20);
        return c;
    };
    if (part.empty())
        return true;
    if (part.size() > name.size())
        return false;
    for (size_t start = 0; start + part.size() <= name.size(); ++start) {
        size_t index = 0;
        while (index < part.size() && fold(name[start + index]) == fold(part[index]))
            ++index;
        if (index == part.size())
            return true;
    }
    return false;
}

std::string gui_poll_end_text() {
    if (poll.deadline == 0)
        return pollwin_duration_text(poll.duration);
    const DayNumber day = time_local_day(poll.deadline);
    std::string date = time_format_date(cat_text(Text::long_date_template), day);
    if (date.empty()) {
        const CivilDate civil = time_civil_from_days(day);
        date = format_text("%ld.%ld.%ld", civil.day, civil.month, civil.year);
    } else {
        date = time_without_leading_zeros(date);
    }
    std::string text = cat_format(Text::date_at_time, date, time_format_hm(poll.deadline));
    if (text.size() > 95)
        text.resize(95);
    return text;
}

std::string gui_poll_country_name(const CountryCode& code) {
    if (poll.known_countries) {
        for (const CountryEntry& country : poll.known_countries->countries) {
            if (country.code == code)
                return std::string(country.name.view());
        }
    }
    return std::string(code.view());
}

void gui_poll_build_limits() {
    if (!poll.deadline_window) {
        poll.deadline_window = add_dialog(
            {.title = Text::poll_deadline, .id = "CVPD"},
            labelled_group(Text::date_placeholder,
                           text_field(poll.date, 11, MUIA_TextEdit_Placeholder(cat_text(Text::date_placeholder)))),
            labelled_group(Text::time_placeholder,
                           text_field(poll.clock, 6, MUIA_TextEdit_Placeholder(cat_text(Text::time_placeholder)))),
            button_row(poll.deadline_buttons, {Text::poll_set_deadline, Text::button_cancel},
                       RID_POLL_DEADLINE_BUTTONS));
        poll.date->on(MUIA_String_Acknowledge,
                      [] { poll.deadline_window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(poll.clock)); });
        poll.clock->on(MUIA_String_Acknowledge, [] { poll.deadline_buttons->set(MUIA_PanelButton_Value, 0); });
    }
    if (!poll.countries_window) {
        auto search = search_field(poll.search, 49);
        search->on(MUIA_String_Contents, [] {
            // pollwin_open_countries empties the field itself and fills the list afterwards; the
            // flag spares a filling in between.
            if (!poll.suppress_hook)
                fill_countries();
        });
        poll.countries_window = add_dialog(
            {.title = Text::poll_countries, .id = "CVPC", .width = 25, .height = 60, .covers_opener = true},
            search_group(std::move(search)),
            list_row(poll.country_list, mui::when(MUIA_ListPanel_EventCount, raises(RID_POLL_COUNTRY))),
            button_row(poll.country_buttons, {Text::button_save, Text::button_cancel}, RID_POLL_COUNTRY_BUTTONS));
    }
}

void gui_poll_close_limits() {
    close_dialog(poll.deadline_window);
    close_dialog(poll.countries_window);
}

void pollwin_open_deadline() {
    if (!poll.deadline_window)
        return;
    // Starts from the deadline in force, or else from one day ahead.
    const int64_t time = poll.deadline != 0 ? int64_t{poll.deadline} : int64_t{time_now()} + seconds_per_day;
    const CivilDate civil = time_civil_from_days(time_local_day(time));
    poll.date->set(MUIA_String_Contents,
                   std::string_view(format_text("%02ld.%02ld.%04ld", civil.day, civil.month, civil.year)));
    poll.clock->set(MUIA_String_Contents, std::string_view(time_format_hm(time)));
    open_dialog(poll.deadline_window, poll.date);
}

void pollwin_open_countries() {
    if (!poll.countries_window)
        return;
    // The flag stays set while an answer is awaited, so reopening does not ask twice; if the send
    // fails it stays false and the next opening tries again.
    if (!poll.known_countries && !poll.countries_requested)
        poll.countries_requested = session.send(CountriesWanted{});
    // The draft must be loaded before fill_countries runs, which takes the ticks from it.
    poll.chosen_count = poll.country_count;
    poll.chosen = poll.countries;
    poll.suppress_hook = true;
    poll.search->set(MUIA_String_Contents, std::string_view{});
    poll.suppress_hook = false;
    fill_countries();
    open_dialog(poll.countries_window, poll.search);
}

// Only posts the id: choose_duration opens the menu later, from the loop, not inside the caller.
void gui_poll_duration_menu() {
    app_return_id(RID_POLL_DURATION);
}

void register_poll_limits(Registry& app) {
    app.on_id(RID_POLL_DURATION, choose_duration);
    app.on_id(RID_POLL_DEADLINE_BUTTONS, set_deadline);
    app.on_id(RID_POLL_COUNTRY, click_country);
    app.on_id(RID_POLL_COUNTRY_BUTTONS, press_country_buttons);
    app.on_id(RID_POLL_ACTION, too_many_countries);
    app.on<Countries>(pollwin_set_country_list);
}
