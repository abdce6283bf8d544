// "Active sessions": this device, the others, ending them, and the period after which unused ones end.

#include "worker/protocol/records/sessions.h"
#include "base/ascii.h"
#include "core/service_results.h"
#include "core/system_info.h"
#include "core/text_encoding.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/settings.h"
#include "worker/protocol/account.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Session indexes and these row codes travel in the same int32_t. Indexes start at 0, so each code
// must stay negative and distinct, or a click would be taken for a session. This one is never
// given to a row: it is the argument that makes gui_session_terminate_ask end every session but
// this one.
constexpr int32_t all_others = -1;
constexpr int32_t rename_row = -2;
constexpr int32_t terminate_all_row = -3;
constexpr int32_t period_row = -4;
constexpr size_t device_name_size = 64;
constexpr std::string_view device_name_key = "devicename";
constexpr std::string_view fresh_reset_error = "FRESH_RESET_AUTHORISATION_FORBIDDEN";

// Shared by all the functions below. The window and its list are made at the first opening and
// then reused, so `list` is null until then. `sessions` outlives a failed request: the old list
// stays on view while `failure` says why no newer one came.
struct {
    std::unique_ptr<SessionList> sessions; ///< None until the worker has sent them.
    int32_t failure = 0;                   ///< Why the list last asked for did not come.
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    // An index is good only for the list it was drawn from, so the rows must be filled again
    // whenever `sessions` is replaced.
    RowActions<int32_t> rows; ///< The session's index, or one of the rows above.
} state;

constexpr std::array<int32_t, 8> android_apps = {5, 6, 24, 1026, 1083, 2458, 2521, 21724};
constexpr std::array<int32_t, 4> ios_apps = {1, 7, 10840, 16352};
constexpr std::array<int32_t, 3> desktop_apps = {2040, 17349, 611335};
constexpr std::array<int32_t, 3> web_apps = {2496, 739222, 1025907};
constexpr int32_t macos_app = 2834;

bool is_in(std::span<const int32_t> apps, int32_t app) {
    return std::ranges::find(apps, app) != apps.end();
}

// The order decides. Browser identification strings commonly name their relatives too: one with
// "Edg/" usually holds "Chrome" and "Safari" as well, and one with "Chrome" usually holds
// "Safari". Testing "safari" first would give all of them the same icon. The words are in lower
// case because session_text_contains folds the text only.
std::optional<Icon> browser_of(std::string_view device) {
    if (session_text_contains(device, "edg/") || session_text_contains(device, "edgios/")
        || session_text_contains(device, "edga/"))
        return Icon::device_edge;
    if (session_text_contains(device, "chrome"))
        return Icon::device_chrome;
    if (session_text_contains(device, "safari"))
        return Icon::device_safari;
    if (session_text_contains(device, "firefox"))
        return Icon::device_firefox;
    return std::nullopt;
}

// Either field may name the system, so both are searched for each word. The distribution is tried
// before "linux": platform "Linux" with version "Ubuntu" gives the Ubuntu icon, where the reverse
// order would stop at the plain Linux one.
std::optional<Icon> system_of(std::string_view platform, std::string_view version) {
    const auto either = [&](std::string_view word) {
        return session_text_contains(platform, word) || session_text_contains(version, word);
    };
    if (either("windows"))
        return Icon::device_windows;
    if (either("macos"))
        return Icon::device_apple_desktop;
    if (either("ubuntu") || either("unity"))
        return Icon::device_ubuntu;
    if (either("linux"))
        return Icon::device_linux;
    return std::nullopt;
}

// Expects the small icon that icon_of returns. The large variants that show_details puts in later
// are not listed and would fall to 3, so the colour has to be settled before the icon is
// exchanged: device_web gives 5, and its large form keeps that 5.
unsigned color_of(Icon icon) {
    switch (icon) {
    case Icon::device_android:
        return 1;
    case Icon::device_linux:
        return 4;
    case Icon::device_web:
    case Icon::device_chrome:
    case Icon::device_edge:
    case Icon::device_firefox:
    case Icon::device_safari:
        return 5;
    case Icon::device_iphone:
    case Icon::device_ipad:
        return 6;
    case Icon::device_ubuntu:
        return 7;
    default:
        return 3;
    }
}

// Goes from the surest sign to the vaguest: first the application id, then words in the device
// model, then the platform and version. The first match returns, so moving a test changes the icon
// of every session that fits two of them.
Icon icon_of(const SessionRow& session) {
    const std::string_view device = session.device_model.view();
    const std::string_view platform = session.platform.view();
    const std::string_view version = session.system_version.view();
    const std::optional<Icon> browser = browser_of(device);
    const std::optional<Icon> system = system_of(platform, version);
    if (is_in(android_apps, session.api_id))
        return Icon::device_android;
    // This device runs this program, a desktop one, whatever application id it was given: the local service's
    // is also that of a phone's app.
    if (is_in(desktop_apps, session.api_id) || session.flags.has(SessionFlag::current))
        return system.value_or(Icon::device_linux);
    if (is_in(web_apps, session.api_id))
        return browser.value_or(Icon::device_web);
    if (session.api_id == macos_app)
        return Icon::device_apple_desktop;
    // Has to come before the browser is used: "chromebook" contains "chrome", so browser_of has
    // already found a browser for such a device.
    if (session_text_contains(device, "chromebook"))
        return Icon::device_other;
    if (browser)
        return *browser;
    // The model is asked before the list of application ids, since the ids give one icon for all
    // their devices. An iPad whose application is in ios_apps still gets its own icon this way.
    if (session_text_contains(device, "iphone"))
        return Icon::device_iphone;
    if (session_text_contains(device, "ipad"))
        return Icon::device_ipad;
    if (is_in(ios_apps, session.api_id))
        return Icon::device_iphone;
    if (system)
        return *system;
    if (session_text_contains(platform, "android") || session_text_contains(version, "android"))
        return Icon::device_android;
    if (session_text_contains(platform, "ios") || session_text_contains(version, "ios"))
        return Icon::device_iphone;
    return Icon::device_other;
}

// Gives "name version", or the name alone when there is no version, so no blank is left at the
// end. For an unofficial application, version "1.2 (Base 3)" is cut to "(Base 3)"; the bracket
// itself stays. An official one keeps its version whole, as does one without a bracket.
std::string gui_session_app_text(const SessionRow& session) {
    const std::string_view name = session.app_name.view();
    std::string_view version = session.app_version.view();
    // An unofficial application tells in brackets what it is built on; that is what its version says.
    if (const size_t bracket = version.find('(');
        !session.flags.has(SessionFlag::official_app) && bracket != std::string_view::npos)
        version.remove_prefix(bracket);
    return version.empty() ? std::string(name) : format_text("%s %s", name, version);
}

// The name kept in the preferences belongs to this computer, so it replaces the model for the
// current session alone. It is read at each call, which is why a new name shows as soon as the
// list is filled again, before the service has sent anything.
std::string device_name(const SessionRow& session) {
    const std::string_view own = gui_prefs_get(device_name_key);
    if (session.flags.has(SessionFlag::current) && !own.empty())
        return std::string(own);
    return txt_to_plain(session.device_model.view());
}

// The index must be valid in the present list; it is stored with the row and comes back through
// click_row.
void gui_session_row_add(int32_t index) {
    const SessionRow& session = state.sessions->rows[index];
    const SessionLook look = classify_session(session);
    const std::string place(session.country.view());
    const bool current = session.flags.has(SessionFlag::current);
    // A session without a recorded last use is dated by its creation. If that is 0 too, the line
    // below leaves the date out.
    const UnixTime active = session.last_active != 0 ? session.last_active : session.created;
    // The current session shows its place alone, as its last use is now. For the others the middle
    // dot (\xB7) joins place and date only when both exist; with an empty place the date stands by
    // itself.
    const std::string second_line = current || active == 0 ? place
                                    : place.empty()        ? gui_session_date_text(active)
                                                    : format_text("%s \xB7 %s", place, gui_session_date_text(active));
    const std::string details = format_text("%s\t%s", gui_session_app_text(session), second_line);
    const std::string name = device_name(session);
    // Without a close button the current session cannot raise the button event that leads to the
    // question about ending it. The sheet of show_details offers no such button for it either.
    state.rows.add({.kind = ListKind::site,
                    .value = look.icon,
                    .flags = (current ? 0 : SiteFlag::close_button) | ListFlag::color(look.color),
                    .text = name,
                    .text2 = details},
                   index);
}

// Rebuilds the whole list from `state`, so every change to the sessions, the period, the device
// name or the failure has to be followed by a call. It may be called before the window was ever
// opened and then does nothing.
void gui_sessions_list_fill() {
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    const bool unanswered = state.failure == API_ERR_TRANSPORT;
    // A list that never came is not one still loading; one that did not come again is not up to date.
    if (!state.sessions) {
        const TextId text = state.failure == 0 ? Text::loading
                            : unanswered       ? Text::sessions_load_unanswered
                                               : Text::sessions_load_refused;
        state.rows.add(note_row(cat_text(text), NoteFlag::plain | NoteFlag::grey));
        return;
    }
    // Here an older list is at hand although the last request failed. The note goes above it and
    // the old rows are still drawn and can still be chosen.
    if (state.failure != 0) {
        state.rows.add(note_row(cat_text(unanswered ? Text::list_not_updated_unanswered : Text::list_not_updated),
                                NoteFlag::plain | NoteFlag::grey));
    }
    const std::vector<SessionRow>& rows = state.sessions->rows;
    state.rows.add({.kind = ListKind::header,
                    .flags = HeaderFlag::link | HeaderFlag::no_line,
                    .text = cat_text(Text::sessions_this_device),
                    .text2 = cat_text(Text::sessions_rename)},
                   rename_row);
    bool others = false;
    bool incomplete = false;
    // This first pass draws this device and finds out which of the two groups have members, so
    // that no heading is added over an empty group. The order of the service's list does not
    // matter.
    for (int32_t index = 0; index < std::ssize(rows); ++index) {
        if (rows[index].flags.has(SessionFlag::current))
            gui_session_row_add(index);
        else if (rows[index].flags.has(SessionFlag::password_pending))
            incomplete = true;
        else
            others = true;
    }
    // Sessions still waiting for the password count too, so the row is offered even when they are
    // the only others.
    if (others || incomplete) {
        state.rows.add({.kind = ListKind::action,
                        .value = Icon::info_block,
                        .flags = ActionFlag::danger,
                        .text = cat_text(Text::sessions_terminate_all)},
                       terminate_all_row);
        state.rows.add(note_row(cat_text(Text::sessions_terminate_all_note)));
    }
    // Walks all the sessions again for each group. One that is not current has password_pending
    // either set or clear, so it lands in exactly one group. The rows keep their index in the full
    // list, not their place in the group, because the click looks them up there.
    const auto add_group = [&](TextId caption, bool pending, TextId note) {
        state.rows.add(header_row(cat_text(caption)));
        for (int32_t index = 0; index < std::ssize(rows); ++index) {
            if (!rows[index].flags.has(SessionFlag::current)
                && rows[index].flags.has(SessionFlag::password_pending) == pending)
                gui_session_row_add(index);
        }
        state.rows.add(note_row(cat_text(note)));
    };
    if (incomplete)
        add_group(Text::sessions_incomplete, true, Text::sessions_incomplete_note);
    if (others)
        add_group(Text::sessions_active_devices, false, Text::sessions_active_note);
    state.rows.add(header_row(cat_text(Text::sessions_auto_terminate), others ? HeaderFlag::no_line : 0));
    state.rows.add({.kind = ListKind::key_value,
                    .text = cat_text(Text::sessions_if_inactive),
                    .text2 = gui_days_period_text(state.sessions->ttl_days)},
                   period_row);
    if (!others && !incomplete)
        state.rows.add(note_row(cat_text(Text::sessions_only_this_device)));
}

// Takes all_others or a valid index; no other negative value is checked for here. Both the close
// button of a row and the details sheet lead here, so no session is ended without the question.
void gui_session_terminate_ask(int32_t index) {
    const bool all = index == all_others;
    const std::string title =
        all ? std::string(cat_text(Text::sessions_terminate_all)) : device_name(state.sessions->rows[index]);
    const TextId question = all ? Text::sessions_terminate_all_question : Text::sessions_terminate_one;
    if (Requester_Message(state.window, RequesterFlag::warning, title, cat_text(Text::sessions_terminate_buttons), "%s",
                          cat_text(question))
        != 1)
        return;
    // A hash of 0 asks for all the other sessions to be ended. The row is not removed here: it
    // goes when take_sessions receives a list without it.
    const uint64_t hash = all ? 0 : static_cast<uint64_t>(state.sessions->rows[index].hash);
    session.send(EndSession{.hash = hash});
}

void rename_device() {
    const std::string_view stored = gui_prefs_get(device_name_key);
    // Without a name of its own the device goes by this computer's model, as the list shows it.
    const std::string current = stored.empty() ? sys_device_model() : std::string(stored);
    const std::optional<std::string> name =
        Requester_TextInput(state.window, {.title = cat_text(Text::sessions_rename_title),
                                           .message = cat_text(Text::sessions_rename_text),
                                           .initial_text = current,
                                           .size = static_cast<int>(device_name_size),
                                           .confirm = cat_text(Text::button_save),
                                           .cancel = cat_text(Text::button_cancel)});
    if (!name)
        return;
    // Drops leading blanks and tabs; trailing ones stay. For "  Desk" the first other character is
    // at 2, which leaves "Desk". For three blanks the search gives npos, which std::min turns into
    // 3, so substr yields an empty view instead of throwing. The result points into `name`.
    const std::string_view taken =
        std::string_view(*name).substr(std::min(name->find_first_not_of(" \t"), name->size()));
    // Must be stored before the list is filled, since device_name reads it from the preferences.
    // An empty name is stored and sent as well, and the row then goes back to the device model.
    gui_prefs_store(device_name_key, taken);
    session.send(SetDeviceName{.name = std::string(taken)});
    gui_sessions_list_fill();
}

void choose_period() {
    const int32_t days = gui_self_destruct_period_ask(state.window, state.sessions->ttl_days, false);
    // A negative number means that nothing was chosen, so neither the list nor the service is
    // touched.
    if (days < 0)
        return;
    // The row shows the new period at once, without waiting for the service's answer. click_row
    // has made sure that `sessions` is not null.
    state.sessions->ttl_days = days;
    session.send(SetSessionTtl{.days = days});
    gui_sessions_list_fill();
}

void show_details(int32_t index) {
    const SessionRow& session = state.sessions->rows[index];
    SessionLook look = classify_session(session);
    // The sheet has larger pictures for these two icons only. The colour was worked out from the
    // small icon and is kept.
    if (look.icon == Icon::device_web)
        look.icon = Icon::device_web_large;
    else if (look.icon == Icon::device_other)
        look.icon = Icon::device_other_large;
    const UnixTime active = session.last_active != 0 ? session.last_active : session.created;
    // The text is cut to 80 characters first and trimmed after that. The trim removes the blank
    // left over when the platform or the version is empty: an empty platform with version "11"
    // gives " 11" and then "11".
    const std::string system =
        format_text("%s %s", session.platform.view(), session.system_version.view()).substr(0, 80);
    const DetailLine lines[] = {
        {Icon::devices, Text::details_application, gui_session_app_text(session)},
        {Icon::info, Text::details_system, std::string(trim(system))},
        {Icon::websites, Text::details_ip_address, std::string(session.ip.view())},
        {Icon::location, Text::details_location, std::string(session.country.view())},
    };
    const bool current = session.flags.has(SessionFlag::current);
    const std::optional<int> answer = gui_detail_sheet(
        state.window,
        {.icon = look.icon,
         .color = look.color,
         .title = device_name(session),
         .subtitle = gui_format_date_at_time(active)},
        lines, cat_text(current ? Text::done_button : Text::sessions_terminate_done), current ? 0u : 1u);
    // On the sheet of another session, answer 0 is the button that ends it. An empty optional does
    // not equal 0, so leaving without an answer ends nothing. For the current session the same
    // button just says "Done", hence the first test.
    if (!current && answer == 0)
        gui_session_terminate_ask(index);
}

void click_row() {
    const std::optional<int32_t> row = state.rows.clicked();
    // While the list shows only a note about loading or failure there is nothing to act on, and
    // the functions below use `sessions` without a test of their own.
    if (!row || !state.sessions)
        return;
    switch (*row) {
    case rename_row:
        return rename_device();
    case terminate_all_row:
        return gui_session_terminate_ask(all_others);
    case period_row:
        return choose_period();
    default:
        // Keeps a row number that does not fit the present list from reading past it: with three
        // sessions 0 to 2 pass, while 3 or an unknown negative code is ignored.
        if (*row < 0 || *row >= std::ssize(state.sessions->rows))
            return;
        if (state.list->get(MUIA_ListPanel_EventKind) == ListEvent::button)
            return gui_session_terminate_ask(*row);
        return show_details(*row);
    }
}

void take_sessions(Sessions& answer) {
    // A list in the answer clears any earlier failure. An answer with neither a list nor an error
    // code still has to count as a failure, because with 0 the window would go on saying that it
    // is loading.
    state.failure = answer.list ? 0 : answer.rc != 0 ? answer.rc : API_ERR_UNEXPECTED;
    // A failed answer leaves the previous list in place. A new one makes the indexes in the drawn
    // rows out of date, so an open window is filled again right away; a closed one is filled by
    // gui_sessions_open.
    if (answer.list)
        state.sessions = std::move(answer.list);
    if (is_open(state.window))
        gui_sessions_list_fill();
    gui_settings_refresh_if_open();
}

/// A refusal names the service's reason; without an answer the session may have ended all the same.
void take_reset(SessionEnded& answer) {
    // Success needs no word, and the rows are left as they are until a new list arrives.
    if (answer.rc == 0)
        return;
    const std::string_view error = answer.error;
    // This one reason gets a text of its own, shown below. All others go through the general
    // refusal, with the service's text cut to 200 characters.
    if (error != fresh_reset_error)
        return gui_tell_refusal(state.window, cat_text(Text::settings_active_sessions), answer.rc, error.substr(0, 200),
                                cat_text(Text::sessions_failed), cat_text(Text::chat_change_unanswered));
    Requester_Message(state.window, {}, cat_text(Text::settings_active_sessions), cat_text(Text::done_button), "%s",
                      cat_text(Text::sessions_fresh_reset));
}

} // namespace

// Tells whether `word` occurs in `text`, ignoring case for A to Z. Only the text is folded, so the
// word has to be given in lower case: "iphone" is found in "iPhone 12", but "iPhone" would be
// found nowhere. An empty word is found in any text.
bool session_text_contains(std::string_view text, std::string_view word) {
    if (word.empty())
        return true;
    // The sum is compared, not text.size() - word.size(), which would wrap round to a huge number
    // for a word longer than the text. With "ab" and "abc", 0 + 3 <= 2 fails and the loop never
    // starts.
    for (size_t start = 0; start + word.size() <= text.size(); ++start) {
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i) {
            const char c = text[start + i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == word[i];
        }
        if (same)
            return true;
    }
    return false;
}

SessionLook classify_session(const SessionRow& session) {
    const Icon icon = icon_of(session);
    return {icon, color_of(icon)};
}

namespace {

// Holds the periods on offer, their labels and the question made from them. The three run in
// parallel: the position picked in the question is the index into `choices`.
struct PeriodQuestion {
    std::span<const int32_t> choices;
    std::vector<std::string> labels;
    OptionQuestion question;

    explicit PeriodQuestion(bool account) {
        // The arrays are static because `choices` only points at them and is used long after the
        // constructor has returned.
        static constexpr int32_t account_days[] = {30, 90, 180, 365, 548, 720};
        static constexpr int32_t session_days[] = {7, 30, 90, 180, 365};
        // The arrays differ in length, six and five, so one side has to be made a span for the two
        // to have a common type.
        choices = account ? std::span<const int32_t>(account_days) : session_days;
        for (const int32_t days : choices)
            labels.push_back(gui_days_period_text(days));
        // Comes after the loop because the question takes its labels from the finished vector.
        question = {.title = cat_text(account ? Text::settings_account_ttl_title : Text::settings_session_ttl_title),
                    .header = cat_text(account ? Text::settings_account_ttl_text : Text::settings_session_ttl_text),
                    .labels = {labels.begin(), labels.end()},
                    .confirm = cat_text(Text::button_save),
                    .cancel = cat_text(Text::button_cancel)};
    }

    // Finds the choice to select beforehand when the period in use is not itself on offer. The
    // comparison is strict, so a tie stays with the shorter one: with 60 days and the session
    // choices, 30 and 90 are both 30 away, and 30 is kept. A period of 0 gives the first choice.
    int nearest(int32_t current_days) const {
        int nearest = 0;
        for (size_t index = 0; index < choices.size(); ++index) {
            if (std::abs(choices[index] - current_days) < std::abs(choices[nearest] - current_days))
                nearest = static_cast<int>(index);
        }
        return nearest;
    }

    // Turns a position into days: position 2 of the session choices is 90. No choice, or a
    // position outside the list, gives -1, which callers test as a negative number.
    int32_t days_of(std::optional<int> chosen) const {
        return chosen && *chosen >= 0 && *chosen < std::ssize(choices) ? choices[*chosen] : -1;
    }
};

} // namespace

// Only asks; storing and sending the answer is left to the caller. Returns the days chosen, or -1
// for none.
int32_t gui_self_destruct_period_ask(mui::Window* over, int32_t current_days, bool account) {
    PeriodQuestion period(account);
    period.question.selected = period.nearest(current_days);
    return period.days_of(Requester_PickOption(over, period.question));
}

// The same question for a period not known yet. While current_days returns nothing the poll does
// too, and the text about loading stands in; once it returns a number, the nearest choice becomes
// the selected one.
int32_t gui_self_destruct_period_wait(mui::Window* over, const PeriodWait& wait, bool account) {
    const PeriodQuestion period(account);
    const OptionWait waiting{.text = cat_text(Text::loading), .signals = wait.signals, .poll = [&] {
                                 const std::optional<int32_t> days = wait.current_days();
                                 return days ? std::optional(period.nearest(*days)) : std::nullopt;
                             }};
    return period.days_of(Requester_PickOptionAsync(over, period.question, waiting));
}

// Returns -1 while no list has ever come, so that callers can tell "not known" from a count. After
// a failed request it still counts the older list.
int32_t gui_session_count() {
    return state.sessions ? static_cast<int32_t>(state.sessions->rows.size()) : -1;
}

void gui_sessions_open() {
    if (!state.window) {
        state.window =
            add_dialog({.title = Text::settings_active_sessions, .id = "CVDV", .width = 30, .height = 60},
                       list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_SESSIONS_ENTRY))),
                       closing_button_row(Text::button_close));
    }
    // Forgets the failure of an earlier request before the list is filled. Otherwise a reopened
    // window would report that failure while the new request is still on its way.
    state.failure = 0;
    gui_sessions_list_fill();
    open_dialog(state.window, state.list);
    // Sent at every opening, so a list already at hand is shown at once and then replaced when
    // take_sessions gets the answer.
    session.send(SessionsWanted{});
}

// Connects the two ways into this code: answers from the service go to take_sessions and
// take_reset, and a list event, raised as RID_SESSIONS_ENTRY by the window, goes to click_row.
void register_sessions(Registry& app) {
    app.owns(state);
    app.on<Sessions>(take_sessions);
    app.on<SessionEnded>(take_reset);
    app.on_id(RID_SESSIONS_ENTRY, click_row);
}
