#pragma once

#include "platform/desktop/mui/area.h"

namespace mui {

class Menustrip;
class WindowInput;

/// A first width or height: pixels of an unscaled desktop, or a share of the screen. Zero is the contents' default.
struct WindowLength {
    int pixels = 0;
    int percent_of_screen = 0;
};

enum class CloseCause { close_gadget, escape_key };

} // namespace mui

class RawWindow;

constexpr mui::WindowLength MUIV_Window_Width_Screen(int percent) {
    return {.percent_of_screen = percent};
}
constexpr mui::WindowLength MUIV_Window_Height_Screen(int percent) {
    return {.percent_of_screen = percent};
}
inline constexpr mui::Area* MUIV_Window_ActiveObject_None = nullptr;
/// For `MUIA_Window_DisableKeys`: Tab and Shift+Tab.
inline constexpr uint32_t MUIKEYF_GADGET_NEXT = 0x4000;
inline constexpr uint32_t MUIKEYF_GADGET_PREV = 0x8000;

/// A window opens where it was last, if it has an id; else centred on its reference window or on the screen.
inline constexpr mui::Attribute<bool> MUIA_Window_Open{0x8000'0901};
inline constexpr mui::Attribute<std::string_view> MUIA_Window_Title{0x8000'0902};
/// The name under which its place and size are remembered: "CVMN".
inline constexpr mui::Attribute<std::string_view> MUIA_Window_ID{0x8000'0903};
inline constexpr mui::Attribute<mui::WindowLength> MUIA_Window_Width{0x8000'0904};
inline constexpr mui::Attribute<mui::WindowLength> MUIA_Window_Height{0x8000'0905};
/// The window to open over, and to stay in front of. A window without menus that has none, or whose reference is
/// closed, stays in front of the program's window with menus. Either way it closes when that window closes.
inline constexpr mui::Attribute<mui::Window*> MUIA_Window_RefWindow{0x8000'0906};
/// Both true by default. Without a size gadget the window always has its contents' default size.
inline constexpr mui::Attribute<bool> MUIA_Window_CloseGadget{0x8000'0907};
inline constexpr mui::Attribute<bool> MUIA_Window_SizeGadget{0x8000'0908};
/// Whether files can be dropped on it; see `MUIA_AppMessage`.
inline constexpr mui::Attribute<bool> MUIA_Window_AppWindow{0x8000'0909};
/// Whether it has the keyboard. Every change is notified; setting it true asks the desktop for the keyboard.
inline constexpr mui::Attribute<bool> MUIA_Window_Activate{0x8000'090A};
/// Every change is notified, those by Tab too.
inline constexpr mui::Attribute<mui::Area*> MUIA_Window_ActiveObject{0x8000'090B};
/// Announced, as true, for the close gadget and for an Esc that no handler ate. The window stays open.
inline constexpr mui::Attribute<bool> MUIA_Window_CloseRequest{0x8000'090C};
/// What caused the latest close request.
inline constexpr mui::Attribute<mui::CloseCause> MUIA_Window_CloseCause{0x8000'090D};
/// A sleeping window takes no input. It needs as many sets to false as there were to true.
inline constexpr mui::Attribute<bool> MUIA_Window_Sleep{0x8000'090E};
inline constexpr mui::Attribute<uint32_t> MUIA_Window_DisableKeys{0x8000'090F};
/// Announced as "return" for a Return or Enter that no handler ate.
inline constexpr mui::Attribute<std::string_view> MUIA_Window_InputEvent{0x8000'0910};
/// Null while it is closed.
inline constexpr mui::Attribute<RawWindow*> MUIA_Window_Window{0x8000'0911};
/// Its contents follow the font, so that a box kept at another scale comes back grown or shrunk with the font as
/// well as kept as the same share of the work area (see `LayoutStore::window_box`).
inline constexpr mui::Attribute<bool> MUIA_Window_GrowsWithFont{0x8000'0912};

inline constexpr mui::Method<void()> MUIM_Window_ToFront{0x8000'0981};

namespace mui {

/// A window round a tree of objects. Its children are its root object and, if it has one, its menu strip:
/// `make<Window>(MUIA_Window_Title("Log"), vgroup(...))`. It costs nothing on the host until it opens, for which the
/// application must exist.
class Window : public Object {
public:
    Window();
    ~Window() override;

    void add(std::unique_ptr<Area> root);
    void add(std::unique_ptr<Menustrip> strip);
    Area* root() const { return m_root.get(); }

    bool is_open() const { return m_raw != nullptr; }
    /// How often it has opened: a window that shows the same count is still in the opening that it was in.
    uint32_t openings() const { return m_openings; }
    bool is_asleep() const;
    /// Null while it is closed.
    RawWindow* raw() const { return m_raw.get(); }
    /// In screen coordinates; while it is open.
    Rect box() const;
    /// Moves and resizes an open window, within the limits of its contents.
    void ChangeWindowBox(Rect box);
    /// Where its box may lie for the whole window to stay inside the work area: that less the frame and the menu bar.
    /// The work area itself while it is closed.
    Rect room() const;
    Area* active_object() const { return m_active_object.get(); }

    void dispatch(Request& request) override;

private:
    friend class Application;
    friend class Area;
    friend class Group;
    friend class Menustrip;
    friend class WindowInput;

    void open();
    void close();
    Rect opening_box() const;
    /// The open window with menus, which is the program's own, other than this one.
    const Window* program_window() const;
    Size fitting_size(Size wanted) const;
    /// Gives the window system new limits; returns whether they changed.
    bool limit(Size smallest, Size largest);
    void save_layout();

    void dispatch_options(Request& request);
    void handle(const IntuiMessage& message);
    void request_close(CloseCause cause);
    void activate_object(Area* object);
    void set_sleep(bool asleep);
    void update_menus();

    void relayout();
    void lay_out_once();
    bool measure();
    void redraw(Area& area, DrawKind kind);
    bool finish_drawing();

    std::unique_ptr<Area> m_root;
    std::unique_ptr<Menustrip> m_menu_strip;
    std::unique_ptr<RawWindow> m_raw;
    std::unique_ptr<WindowInput> m_input;
    Weak<Area> m_active_object;
    Weak<Window> m_reference;
    /// While it is open: the window that it stays in front of, and closes with.
    Weak<Window> m_owner;
    /// The window that had the keyboard when this one opened, which gets it back when this one closes with it.
    Weak<Window> m_opener;
    std::string m_title;
    std::string m_id;
    WindowLength m_width;
    WindowLength m_height;
    bool m_grows_with_font = false;
    CloseCause m_close_cause = CloseCause::close_gadget;
    uint32_t m_disabled_keys = 0;
    uint32_t m_openings = 0;
    int m_sleep_count = 0;
    bool m_close_gadget = true;
    bool m_size_gadget = true;
    bool m_app_window = false;

    Size m_smallest;
    Size m_largest;
    /// A layout that is asked for while the tree is being arranged or drawn has to wait.
    bool m_arranging = false;
    bool m_drawing = false;
    bool m_needs_layout = false;
    /// A new layout is drawn only when somebody could see it, so that a row of changes costs one drawing.
    bool m_needs_drawing = false;
};

} // namespace mui
