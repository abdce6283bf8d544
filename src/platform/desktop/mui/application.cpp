/*
 * Runs the program's event loop and owns its windows. Each call for input handles waiting
 * messages, pushed methods and due timers; it hands back a return id as soon as one waits, or else
 * finishes drawing, serves the screen and, if idle, names the signals to wait for. A waiting
 * return id holds back further jobs until the caller has taken it. A second entry does similar
 * work beside another wait, but leaves window messages in the port. A global pointer gives access
 * to the one application while it exists.
 */
#include "platform/desktop/mui/application.h"

#include "base/ascii.h"
#include "platform/desktop/mui/group.h"

#include "platform/desktop/mui/layout_store.h"
#include "platform/desktop/mui/pushed_methods.h"
#include "platform/desktop/mui/text.h"
#include "platform/desktop/mui/timer.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"
#include "platform/system/timer.h"

#include <algorithm>
#include <deque>

namespace mui {

namespace {

/// A loop that always finds work never waits, and would leave the screen and the user's input unserved.
constexpr Duration longest_unserved_time = 25ms;
constexpr int note_margin = 20;
constexpr std::string_view version_marker = "$VER: ";

Application* the_application = nullptr;

std::string settings_text() {
    return "There is nothing to set here: the interface follows your desktop.\n\nFont: " + screen().font().family()
           + ", " + std::to_string(screen().font().height()) + " pixels\nScale: " + std::to_string(screen().scaled(100))
           + " %\n\nThe colours come from the theme in the program's settings.";
}

// Kept outside the application, so both can be read even when there is none.
Duration last_user_input{};
uint64_t keys_pressed_so_far = 0;

} // namespace

struct Application::Loop {
    WindowPort port;
    TimerRequest alarm;
    // What the alarm was last armed for, empty if no timer waited; `arm_alarm` compares it with
    // the next timer.
    std::optional<Duration> alarm_due;
    std::deque<int32_t> return_ids;
    Duration last_served{};
};

Application::Application() : m_loop(std::make_unique<Loop>()) {
    VERIFY(!the_application, "There is only one application");
    the_application = this;
}

Application::~Application() {
    // All close before any is destroyed, since one window's objects may use another's while they clean up.
    while (!m_open_windows.empty())
        m_open_windows.back()->close();
    // However the program ends, its windows come back where they were.
    if (m_layout_store)
        m_layout_store->save();
    // The note is held apart from `m_windows`, so the loop below would not reach it.
    m_note.reset();
    while (!m_windows.empty())
        remove(*m_windows.back());
    // Cleared last, so that `application()` still works for windows being destroyed above.
    the_application = nullptr;
}

// The pointer returned does not own the window; it is good until the window is removed and
// destroyed.
Window* Application::add(std::unique_ptr<Window> window) {
    VERIFY(window, "The application cannot take a null window");
    return m_windows.emplace_back(std::move(window)).get();
}

// Closes the window, then passes ownership to the caller. Dropping the result destroys the window,
// as the destructor does.
std::unique_ptr<Window> Application::remove(Window& window) {
    window.close();
    const auto place = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&window](const auto& candidate) { return candidate.get() == &window; });
    VERIFY(place != m_windows.end(), "The window is not the application's");
    std::unique_ptr<Window> removed = std::move(*place);
    m_windows.erase(place);
    return removed;
}

// The list is a copy, so windows may be added or removed while a caller goes through it.
std::vector<Window*> Application::windows() const {
    std::vector<Window*> list;
    for (const auto& window : m_windows)
        list.push_back(window.get());
    return list;
}

void Application::set_icon(Size size, std::span<const uint32_t> pixels) {
    screen().host().set_program_icon(size, pixels);
}

void Application::wake_up() {
    if (the_application)
        the_application->port().raise();
}

void Application::dispatch(Request& request) {
    request.method(MUIM_Application_NewInput, [this](SignalMask& signals) { return new_input(signals); });
    // Id 0 is what `new_input` returns for nothing, so it is not queued, but the loop is woken all
    // the same.
    request.method(MUIM_Application_ReturnID, [this](int32_t id) {
        if (id != 0)
            m_loop->return_ids.push_back(id);
        wake_up();
    });
    request.method(MUIM_Application_Save, [this] { save(); });
    request.method(MUIM_Application_AboutMUI, [this](Window* over) { show_note("About MUI", about_text(), over); });
    request.method(MUIM_Application_OpenConfigWindow, [this] { show_note("MUI Settings", settings_text(), nullptr); });
    request.getter(MUIA_Application_Iconified, [this] { return m_iconified; });
    request.setter(MUIA_Application_Iconified, [this](bool iconified) { set_iconified(iconified); });
    request.getter(MUIA_Application_Sleep, [this] { return m_sleep_count > 0; });
    request.setter(MUIA_Application_Sleep, [this](bool asleep) { set_sleep(asleep); });
    request.field(MUIA_Application_Title, m_title);
    request.field(MUIA_Application_Version, m_version);
    request.field(MUIA_Application_Copyright, m_copyright);
    request.field(MUIA_Application_Author, m_author);
    request.field(MUIA_Application_Description, m_description);
    // The store's file name comes from the base, so the old store is dropped and the next use
    // makes another.
    request.field(MUIA_Application_Base, m_base, [this] { m_layout_store.reset(); });
}

int32_t Application::new_input(SignalMask& signals) {
    signals = 0;
    std::deque<int32_t>& return_ids = m_loop->return_ids;
    const bool did_jobs = run_jobs();
    if (!return_ids.empty()) {
        // One id for each call, in the order they came. Drawing waits until a pass ends with no id
        // left.
        const int32_t id = return_ids.front();
        return_ids.pop_front();
        return id;
    }
    // After any work the caller gets another pass before it sleeps, to follow up on what that work left.
    const bool did_drawing = finish_drawing();
    serve_host_now_and_then();
    // The caller may sleep only if this pass did nothing and the port is still empty after the
    // screen was served, which may have brought new messages.
    if (!did_jobs && !did_drawing && port().empty())
        signals = arm_signals();
    return 0;
}

/// Stops at the first return id, whose handler must see the state that its own event left.
bool Application::run_jobs() {
    const auto may_go_on = [this] { return m_loop->return_ids.empty(); };
    bool did_any = false;
    while (may_go_on() && handle_one_message())
        did_any = true;
    // The count is taken once, so a method that pushes another leaves it for the next pass and
    // cannot hold the loop for ever.
    for (size_t left = pushed_methods().size(); left > 0 && may_go_on(); --left)
        did_any |= pushed_methods().run_one();
    // The clock is read once, so timers that fall due while others run wait for the next pass.
    const Duration now = GetUpTime();
    while (may_go_on() && Timer::run_one_due(now))
        did_any = true;
    return did_any;
}

bool Application::handle_one_message() {
    const std::optional<IntuiMessage> message = port().GetMsg();
    if (!message)
        return false;
    // A message whose window is no longer open finds no match and goes no further, though it still
    // counts as user input below.
    const auto window = std::find_if(m_open_windows.begin(), m_open_windows.end(),
                                     [&message](const Window* open) { return open->raw() == message->window; });
    // Noted before the window handles the message, so its handlers already see this input. Ticks
    // and window events do not count.
    if (message->kind & (IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE))
        last_user_input = GetUpTime();
    if (message->is_key_down())
        ++keys_pressed_so_far;
    if (window != m_open_windows.end())
        (*window)->handle(*message);
    return true;
}

Duration last_input_time() {
    return last_user_input;
}

uint64_t keys_pressed() {
    return keys_pressed_so_far;
}

bool Application::finish_drawing() {
    bool did_any = false;
    // Goes by index and reads the size anew each time, so the loop stays valid should drawing open
    // or close a window.
    for (size_t index = 0; index < m_open_windows.size(); ++index)
        did_any |= m_open_windows[index]->finish_drawing();
    return did_any;
}

/// A window that has just opened appears at once, not only after the events that came meanwhile.
void Application::serve_host_now_and_then() {
    if (GetUpTime() - m_loop->last_served < longest_unserved_time && !screen().has_window_to_show())
        return;
    screen().serve();
    // Taken after serving, so the time that serving took does not use up the 25 ms of work allowed
    // before the next.
    m_loop->last_served = GetUpTime();
}

// Unlike `new_input`, it leaves window messages in the port and return ids in their queue, where
// an id only stops further methods and timers. Drawing goes on even then.
bool Application::serve_beside_input(SignalMask& signals) {
    const auto may_go_on = [this] { return m_loop->return_ids.empty(); };
    bool did_any = false;
    for (size_t left = pushed_methods().size(); left > 0 && may_go_on(); --left)
        did_any |= pushed_methods().run_one();
    const Duration now = GetUpTime();
    while (may_go_on() && Timer::run_one_due(now))
        did_any = true;
    did_any |= finish_drawing();
    serve_host_now_and_then();
    // Once an id waits the timers wait with it: an alarm for one that is due would only wake the caller again and
    // again.
    signals = may_go_on() ? arm_alarm() : 0;
    return did_any;
}

SignalMask Application::arm_signals() {
    // A signal left over from messages already taken would end the wait at once.
    SetSignal(0, m_loop->port.signals());
    return m_loop->port.signals() | arm_alarm();
}

SignalMask Application::arm_alarm() {
    Loop& loop = *m_loop;
    const std::optional<Duration> due = Timer::next_due();
    // A running alarm is left alone while the next timer is unchanged. If that has changed, or the
    // alarm has gone off, the request is aborted and waited for, since it must be finished before
    // it can be sent again.
    if (loop.alarm.in_use() && (due != loop.alarm_due || CheckIO(loop.alarm))) {
        AbortIO(loop.alarm);
        WaitIO(loop.alarm);
    }
    // An overdue timer gets no negative wait: due at 500 ms with 520 ms on the clock, it gets 0
    // and wakes the caller at once.
    if (due && !loop.alarm.in_use())
        SendIO(loop.alarm, std::max(*due - GetUpTime(), Duration::zero()));
    loop.alarm_due = due;
    return loop.alarm.signal();
}

void Application::set_iconified(bool iconified) {
    if (std::exchange(m_iconified, iconified) == iconified)
        return;
    for (Window* window : m_open_windows)
        window->raw()->host_window().set_minimized(iconified);
}

void Application::set_sleep(bool asleep) {
    // Sleep is counted: two calls to sleep need two to wake. Waking once too often leaves the
    // count at 0, so the next sleep still takes effect.
    m_sleep_count = std::max(0, m_sleep_count + (asleep ? 1 : -1));
    for (Window* window : m_open_windows)
        window->update_menus();
}

void Application::restyle_menus() {
    for (Window* window : m_open_windows)
        window->update_menus();
}

void Application::save() {
    // The windows hand over their layouts before the store is saved, or the saved file would lack
    // the latest.
    for (Window* window : m_open_windows)
        window->save_layout();
    layout_store().save();
}

std::string Application::about_text() const {
    std::string text = "This program's windows are drawn by its own small object system,\n"
                       "on top of Qt for the desktop and FreeType for the letters.\n";
    // The version string is made for the version command, and may carry the notice and the author too.
    std::string version = m_version;
    if (version.starts_with(version_marker))
        version.erase(0, version_marker.size());
    // Cuts the notice and the space before it: "Tool 1.2 (c) Us" with the notice "(c) Us" leaves
    // "Tool 1.2".
    if (!m_copyright.empty() && version.ends_with(m_copyright))
        version.resize(trim(std::string_view(version).substr(0, version.size() - m_copyright.size())).size());
    // The author gets a line only if the notice does not contain the name already; empty fields
    // get none.
    const bool author_in_notice = !m_author.empty() && m_copyright.find(m_author) != std::string::npos;
    for (const std::string& line :
         {m_title, m_description, version, author_in_notice ? std::string() : m_author, m_copyright}) {
        if (!line.empty())
            text += '\n' + line;
    }
    return text;
}

void Application::show_note(std::string_view title, std::string_view text, Window* over) {
    Button* button = nullptr;
    // There is one note at a time: assigning a new one destroys the one before. `button` only
    // points into the note, which owns it.
    m_note = make<Window>(
        MUIA_Window_Title(title), MUIA_Window_RefWindow(over), MUIA_Window_SizeGadget(false),
        vgroup(MUIA_InnerSpacing(note_margin), MUIA_Group_Spacing(note_margin), make<Text>(MUIA_Text_Contents(text)),
               hgroup(make<Rectangle>(), make<Button>(keep(button), MUIA_Text_Contents("OK")), make<Rectangle>())));
    // The note goes once the event that closes it is over, since the button is inside it.
    const auto dismiss = [this] { push([this] { m_note.reset(); }); };
    // `MUIA_Pressed` turning false is the button's release. Any input event that the note reports
    // dismisses it as well.
    button->on(MUIA_Pressed, false, dismiss);
    m_note->on(MUIA_Window_CloseRequest, dismiss);
    m_note->on(MUIA_Window_InputEvent, dismiss);
    m_note->set(MUIA_Window_Open, true);
}

WindowPort& Application::port() {
    return m_loop->port;
}

LayoutStore& Application::layout_store() {
    // Made at first use, so a base set before then counts: "Demo" gives "ENVARC:Demo.layout".
    // Without a base the store gets an empty name.
    if (!m_layout_store)
        m_layout_store = std::make_unique<LayoutStore>(m_base.empty() ? "" : "ENVARC:" + m_base + ".layout");
    return *m_layout_store;
}

Application& application() {
    VERIFY(the_application, "The application has not been made");
    return *the_application;
}

// For callers that may run without an application, where `application()` would fail its check.
bool application_exists() {
    return the_application != nullptr;
}

} // namespace mui
