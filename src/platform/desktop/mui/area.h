#pragma once

#include "platform/desktop/input.h"
#include "platform/desktop/mui/look.h"
#include "platform/desktop/mui/object.h"
#include "platform/desktop/rast_port.h"
#include "platform/host/pointer_shape.h"

namespace mui {

class Area;
class Group;
class Window;

enum class FontChoice { inherit, normal, fixed };
enum class Frame { none, read_list };
enum class InputMode { none, release_verify };
enum class DrawKind { object, update };
enum class EventResult { pass, eat };

/// The files that were dropped on an object.
struct AppMessage {
    std::vector<std::string> paths;
};

} // namespace mui

/// The largest size: "no limit".
inline constexpr int MUI_MAXMAX = 10'000;

/// Draw everything, the background included.
inline constexpr auto MADF_DRAWOBJECT = mui::DrawKind::object;
/// Draw what the class knows to have changed; the old pixels are still there.
inline constexpr auto MADF_DRAWUPDATE = mui::DrawKind::update;

inline constexpr auto MUIV_Font_Fixed = mui::FontChoice::fixed;
inline constexpr auto MUIV_Frame_None = mui::Frame::none;
inline constexpr auto MUIV_Frame_ReadList = mui::Frame::read_list;
inline constexpr auto MUIV_InputMode_RelVerify = mui::InputMode::release_verify;

// Lengths in these attributes are for an unscaled desktop: the layout multiplies them by the desktop's scale.

/// A hidden object is set up, but takes no room and gets no input. A change lays the window out again.
inline constexpr mui::Attribute<bool> MUIA_ShowMe{0x8000'0101};
/// Null, the default, takes the parent's.
inline constexpr mui::Attribute<const mui::PenSpec*> MUIA_Background{0x8000'0102};
/// False for a class that paints every one of its pixels itself.
inline constexpr mui::Attribute<bool> MUIA_FillArea{0x8000'0103};
inline constexpr mui::Attribute<mui::Frame> MUIA_Frame{0x8000'0104};
inline constexpr mui::Attribute<mui::FontChoice> MUIA_Font{0x8000'0105};
/// The margins, 0 by default. `MUIA_InnerSpacing` sets all four.
inline constexpr mui::Attribute<int> MUIA_InnerLeft{0x8000'0106};
inline constexpr mui::Attribute<int> MUIA_InnerTop{0x8000'0107};
inline constexpr mui::Attribute<int> MUIA_InnerRight{0x8000'0108};
inline constexpr mui::Attribute<int> MUIA_InnerBottom{0x8000'0109};
inline constexpr mui::Attribute<int> MUIA_InnerSpacing{0x8000'010A};
inline constexpr mui::Attribute<int> MUIA_FixWidth{0x8000'010B};
inline constexpr mui::Attribute<int> MUIA_FixHeight{0x8000'010C};
/// Fixes the inner width at that of a text.
inline constexpr mui::Attribute<std::string_view> MUIA_FixWidthTxt{0x8000'010D};
/// The share of its group's room, 100 by default; 0 keeps the object at its minimum.
inline constexpr mui::Attribute<int> MUIA_HorizWeight{0x8000'010E};
inline constexpr mui::Attribute<int> MUIA_VertWeight{0x8000'010F};
/// A name under which the weights of the object and its siblings are saved.
inline constexpr mui::Attribute<std::string_view> MUIA_ObjectID{0x8000'0110};
/// A disabled object is drawn faded, and neither it nor its children get input.
inline constexpr mui::Attribute<bool> MUIA_Disabled{0x8000'0111};
/// Whether Tab stops here.
inline constexpr mui::Attribute<bool> MUIA_CycleChain{0x8000'0112};
/// The tooltip.
inline constexpr mui::Attribute<std::string_view> MUIA_ShortHelp{0x8000'0113};
/// Whether right clicks reach `context_menu_build`.
inline constexpr mui::Attribute<bool> MUIA_ContextMenu{0x8000'0114};
/// `MUIV_InputMode_RelVerify` makes a push button.
inline constexpr mui::Attribute<mui::InputMode> MUIA_InputMode{0x8000'0115};
/// True when a push button goes down; false is notified only when it is released with the pointer over it.
inline constexpr mui::Attribute<bool> MUIA_Pressed{0x8000'0116};
/// Announced by the innermost object under a drop that has a notification on it.
inline constexpr mui::Attribute<const mui::AppMessage*> MUIA_AppMessage{0x8000'0117};
inline constexpr mui::Attribute<PointerShape> MUIA_PointerShape{0x8000'0118};
inline constexpr mui::Attribute<mui::Group*> MUIA_Parent{0x8000'0119};

// Standard keys that the program's own scroll bars and text fields answer.
inline constexpr mui::Attribute<int32_t> MUIA_Prop_Entries{0x8000'0201};
inline constexpr mui::Attribute<int32_t> MUIA_Prop_Visible{0x8000'0202};
inline constexpr mui::Attribute<int32_t> MUIA_Prop_First{0x8000'0203};
inline constexpr mui::Attribute<std::string_view> MUIA_String_Contents{0x8042'8FFD};
inline constexpr mui::Attribute<std::string_view> MUIA_String_Acknowledge{0x8042'026C};
inline constexpr mui::Attribute<int32_t> MUIA_String_MaxLen{0x8042'4984};
inline constexpr mui::Attribute<int32_t> MUIA_String_BufferPos{0x8042'8B6C};
inline constexpr mui::Attribute<std::string_view> MUIA_String_Accept{0x8000'0301};

namespace mui {

/// The smallest, the preferred and the largest length in one direction.
struct Extent {
    int min = 0;
    int def = 0;
    int max = 0;

    constexpr void add(int to_min, int to_default, int to_max) {
        *this = {min + to_min, def + to_default, max + to_max};
    }
    constexpr void add_fixed(int length) { add(length, length, length); }
    /// At least `length`, and as much more as there is.
    constexpr void add_stretching(int length) { add(length, length, MUI_MAXMAX); }
    constexpr int clamped(int length) const { return length < min ? min : length > max ? max : length; }
};

struct MinMax {
    Extent width;
    Extent height;
};

/// A rectangle in a window. While the window is open an object lives through
///
///     setup, { ask_min_max, [layout], show, draw..., hide }..., cleanup
///
/// The inner round repeats at every new layout. Children are set up and shown before their group, and hidden and
/// cleaned up after it. Of these functions only `draw` needs a call of its superclass's, unless that is a custom class.
class Area : public Object {
public:
    ~Area() override;

    Group* parent() const { return m_parent; }
    /// From `setup` to `cleanup`, else null.
    Window* window() const { return m_window; }
    bool is_set_up() const { return m_window != nullptr; }
    /// From `show` to `hide`.
    bool is_shown() const { return m_shown; }
    /// The value of `MUIA_ShowMe`.
    bool takes_room() const { return m_show_me; }
    bool is_disabled() const { return m_disabled; }
    /// Whether it is its window's active object.
    bool is_active() const;
    /// Whether Tab stops here: `MUIA_CycleChain`, and every push button, which Space and Return then press.
    bool takes_keyboard() const { return m_cycle_chain || m_input_mode != InputMode::none; }
    /// Whether its event handler hears any of `events`.
    bool listens_to(IdcmpFlags events) const { return (m_events & events) != 0; }

    /// In window coordinates; valid while shown.
    Rect box() const { return m_box; }
    /// The box without frame and margins.
    Rect inner_box() const;
    /// The part of the box that no parent cuts off; empty unless shown.
    Rect visible_box() const;
    /// As of the latest layout, margins included.
    const MinMax& min_max() const { return m_min_max; }

    /// The screen's font unless `MUIA_Font` says otherwise.
    const TextFont& font() const;
    /// The window's; only while set up. Inside `draw` it is clipped to the object and has the object's font.
    RastPort& rast_port() const;
    Rgb background_color() const;

    /// Draws at once; does nothing unless shown.
    void redraw(DrawKind kind = MADF_DRAWOBJECT);
    /// Lays the window out again, like an empty change of the parent group; does nothing unless set up.
    void relayout();

    void dispatch(Request& request) override;

protected:
    Area() = default;

    virtual void setup() {}
    virtual void cleanup() {}
    /// Adds the size of the contents to `size`, which holds that of frame and margins.
    virtual void ask_min_max(MinMax& /*size*/) {}
    virtual void show() {}
    virtual void hide() {}
    /// This one fills the background and draws the frame, for `MADF_DRAWOBJECT`.
    virtual void draw(DrawKind kind);

    /// Makes `handle_event` this object's event handler for `events`; 0 for none. May be called at any time, from the
    /// constructor on. A shown object hears those events from all over its window, except that the wheel goes only to
    /// objects under the pointer. Higher priorities hear first, and of equal ones a child before its group.
    void listen(IdcmpFlags events, int priority = 0);
    virtual EventResult handle_event(const IntuiMessage& /*message*/) { return EventResult::pass; }

    /// The object became, or ceased to be, its open window's active object.
    virtual void go_active() {}
    virtual void go_inactive() {}
    /// A right click at `mouse` that no event handler ate; needs `MUIA_ContextMenu`.
    virtual void context_menu_build(Point /*mouse*/) {}

    /// The ring round an object that has the keyboard, which a push button gets by itself.
    void draw_focus_ring();

    /// For a constructor: `MUIA_FillArea` false.
    void paint_own_background() { m_fill_area = false; }
    /// For a constructor of a class whose every drawing covers each pixel of its inner box: besides
    /// `paint_own_background`, nothing beneath that box is filled first, by its group or its window.
    void paint_all_of_inner_box() {
        m_fill_area = false;
        m_covers_inside = true;
    }

private:
    friend class Group;
    friend class Virtgroup;
    friend class Window;
    friend class WindowInput;

    struct Margins {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    virtual std::span<const std::unique_ptr<Area>> child_areas() const { return {}; }
    /// Gives the children their boxes once this object has its own.
    virtual void arrange() {}
    virtual bool has_open_change() const { return false; }

    void dispatch_size(Request& request);
    void dispatch_input(Request& request);
    Margins margins() const;
    void set_up_tree(Window& window);
    void clean_up_tree();
    void measure_tree();
    void show_tree();
    void hide_tree();
    void move_tree(Point by);
    void paint(DrawKind kind);
    void fade();

    Group* m_parent = nullptr;
    Window* m_window = nullptr;
    Rect m_box;
    MinMax m_min_max;
    Margins m_inner;
    Size m_fixed_size;
    int m_horiz_weight = 100;
    int m_vert_weight = 100;
    const PenSpec* m_background = nullptr;
    std::string m_fix_width_text;
    std::string m_object_id;
    std::string m_short_help;
    IdcmpFlags m_events = 0;
    int m_event_priority = 0;
    FontChoice m_font = FontChoice::inherit;
    Frame m_frame = Frame::none;
    InputMode m_input_mode = InputMode::none;
    PointerShape m_pointer_shape = PointerShape::arrow;
    bool m_show_me = true;
    bool m_placed = false;
    bool m_shown = false;
    bool m_fill_area = true;
    bool m_covers_inside = false;
    bool m_disabled = false;
    bool m_cycle_chain = false;
    bool m_context_menu = false;
    bool m_pressed = false;
};

/// Empty space that stretches both ways.
class Rectangle : public Area {
protected:
    void ask_min_max(MinMax& size) override;
};

} // namespace mui

inline constexpr auto MUI_EventHandlerRC_Eat = mui::EventResult::eat;

inline void MUI_Redraw(mui::Area& object, mui::DrawKind kind) {
    object.redraw(kind);
}
