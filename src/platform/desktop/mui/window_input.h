#pragma once

#include "platform/desktop/mui/short_help.h"

namespace mui {

/// Takes the user's input to the objects of one window: first to the event handlers, and what none of them eats to
/// the standard behaviour of buttons, context menus, Tab, Esc, Return and menu shortcuts.
class WindowInput {
public:
    explicit WindowInput(Window& window) : m_window(window) {}

    /// The window may be closed or destroyed when this returns.
    void handle(const IntuiMessage& message);
    /// Ends what the pointer had begun, because the window closes or falls asleep.
    void interrupt();

private:
    using AreaTest = std::function<bool(const Area&)>;

    static void collect(Area& tree, const AreaTest& test, std::vector<Weak<Area>>& found);
    static EventResult offer_to_handlers(Area& root, const IntuiMessage& message);

    /// The shown and enabled objects that pass `test`, children before their groups.
    std::vector<Weak<Area>> objects(const AreaTest& test) const;
    Area* innermost_at(Point point, const AreaTest& test) const;

    void follow_pointer(Point mouse);
    void handle_button(const IntuiMessage& message);
    bool choose_control_key(const IntuiMessage& message);
    void release_button(Point mouse);
    void handle_key(const IntuiMessage& message);
    bool press_active_button();
    void cycle(int direction);
    void drop_files(const IntuiMessage& message);

    Window& m_window;
    Weak<Area> m_pressed;
    PointerShape m_pointer_shape = PointerShape::arrow;
    ShortHelp m_short_help;
};

} // namespace mui
