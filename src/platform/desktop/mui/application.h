#pragma once

#include "platform/desktop/mui/window.h"
#include "platform/system/task.h"

inline constexpr int32_t MUIV_Application_ReturnID_Quit = -1;

// What "About MUI" tells of the program.
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Title{0x8000'0A01};
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Version{0x8000'0A02};
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Copyright{0x8000'0A03};
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Author{0x8000'0A04};
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Description{0x8000'0A05};
/// Names the file of saved window places, "ENVARC:BASE.layout". Without it nothing is saved.
inline constexpr mui::Attribute<std::string_view> MUIA_Application_Base{0x8000'0A06};
/// Minimises every window. It turns false, with a notification, when the user brings one back.
inline constexpr mui::Attribute<bool> MUIA_Application_Iconified{0x8000'0A07};
/// Puts every window to sleep; nests like `MUIA_Window_Sleep`.
inline constexpr mui::Attribute<bool> MUIA_Application_Sleep{0x8000'0A08};

/// The input call: runs pushed methods, timers and input until one of them yields a return id, which it returns, or
/// until there is nothing left, when it returns 0. `signals` becomes what to `Wait` for, or 0 for "call again at once".
/// It may be entered again from anything that it runs.
inline constexpr mui::Method<int32_t(SignalMask& signals)> MUIM_Application_NewInput{0x8000'0A81};
/// Queues an id other than 0 for the input call.
inline constexpr mui::Method<void(int32_t id)> MUIM_Application_ReturnID{0x8000'0A82};
/// Saves the places of the windows and the weights of the objects that have ids.
inline constexpr mui::Method<void()> MUIM_Application_Save{0x8000'0A83};
inline constexpr mui::Method<void(mui::Window* over)> MUIM_Application_AboutMUI{0x8000'0A84};
inline constexpr mui::Method<void()> MUIM_Application_OpenConfigWindow{0x8000'0A85};

class WindowPort;

namespace mui {

class LayoutStore;

/// The owner of the windows and of the input loop. There is one at a time, and it needs the screen.
class Application : public Object {
public:
    Application();
    ~Application() override;

    Window* add(std::unique_ptr<Window> window);
    /// Closes the window and hands it back.
    std::unique_ptr<Window> remove(Window& window);
    /// The window list, as it is now.
    std::vector<Window*> windows() const;

    /// The icon of every window; `pixels` are premultiplied 0xAARRGGBB.
    void set_icon(Size size, std::span<const uint32_t> pixels);
    /// The look's colours have changed: every open window's menu bar takes them.
    void restyle_menus();

    /// Makes the input call's caller come back for work that turned up after that call. Harmless without an
    /// application.
    static void wake_up();

    /// For a popup that holds the input in a loop of its own: the pushed methods and the timers that are due run, and
    /// the windows draw what changed, so that they go on showing what comes. The windows' input and the return ids
    /// wait for the input call, as do the timers once an id waits. `signals` becomes what to wait for until the next
    /// timer is due, none while an id waits. True when anything was done.
    bool serve_beside_input(SignalMask& signals);

    void dispatch(Request& request) override;

private:
    friend class Window;
    struct Loop;

    int32_t new_input(SignalMask& signals);
    bool run_jobs();
    bool handle_one_message();
    bool finish_drawing();
    void serve_host_now_and_then();
    SignalMask arm_signals();
    SignalMask arm_alarm();
    void set_iconified(bool iconified);
    void set_sleep(bool asleep);
    void save();
    void show_note(std::string_view title, std::string_view text, Window* over);
    std::string about_text() const;
    WindowPort& port();
    LayoutStore& layout_store();

    std::unique_ptr<Loop> m_loop;
    std::unique_ptr<LayoutStore> m_layout_store;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::vector<Window*> m_open_windows;
    std::unique_ptr<Window> m_note;
    std::string m_title;
    std::string m_version;
    std::string m_copyright;
    std::string m_author;
    std::string m_description;
    std::string m_base;
    int m_sleep_count = 0;
    bool m_iconified = false;
};

/// The uptime of the user's latest key, click or mouse move; 0 before the first.
Duration last_input_time();
/// How many keys have gone down in the program's windows so far: whether the user has typed since a moment.
uint64_t keys_pressed();

/// The application, which must exist.
Application& application();
bool application_exists();

} // namespace mui
