/*
 * Turns the messages of one window into clicks, key actions, menu choices and drops on its
 * objects. A message goes first to a pending button release, then to the menu's control keys, then
 * to the objects' own handlers, and what nobody ate gets the window's default action. Objects are
 * found by walking the tree with a test. Since notifications and handlers can destroy objects or
 * the window itself, results are held weakly and checked again after foreign code has run.
 */
#include "platform/desktop/mui/window_input.h"

#include "platform/desktop/mui/menu.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/raw_window.h"

#include <algorithm>

namespace mui {

namespace {

bool is_press(const IntuiMessage& message) {
    return message.is_button(SELECTDOWN) || message.is_button(MENUDOWN);
}

// The wheel counts only under the pointer. A press is refused only inside the object's box but
// outside its visible part: with a box 300 high of which the top 100 show, a press at 200 is
// refused, while one at 400, outside the box, is still offered. Other messages always pass.
bool concerns(const IntuiMessage& message, const Area& object) {
    const bool is_under_pointer = object.visible_box().contains(message.mouse);
    if (message.wheel() != 0)
        return is_under_pointer;
    // A part that is scrolled out of sight must not take a click meant for what is shown in its place.
    return !is_press(message) || is_under_pointer || !object.box().contains(message.mouse);
}

} // namespace

// A hidden or disabled object takes its whole subtree out of the search. Children are added before
// their parent, and both `innermost_at` and the order of handlers depend on that.
void WindowInput::collect(Area& tree, const AreaTest& test, std::vector<Weak<Area>>& found) {
    if (!tree.is_shown() || tree.is_disabled())
        return;
    for (const auto& child : tree.child_areas())
        collect(*child, test, found);
    if (test(tree))
        found.emplace_back(&tree);
}

std::vector<Weak<Area>> WindowInput::objects(const AreaTest& test) const {
    std::vector<Weak<Area>> found;
    collect(*m_window.root(), test, found);
    return found;
}

// The first match is the innermost, because descendants come before their ancestors in the list.
// The visible box is tested too, so that a part scrolled out of sight is not hit.
Area* WindowInput::innermost_at(Point point, const AreaTest& test) const {
    const auto found = objects([&](const Area& area) {
        return area.box().contains(point) && area.visible_box().contains(point) && test(area);
    });
    return found.empty() ? nullptr : found.front().get();
}

EventResult WindowInput::offer_to_handlers(Area& root, const IntuiMessage& message) {
    const AreaTest listens = [&message](const Area& area) {
        return (area.m_events & message.kind) && area.is_shown() && concerns(message, area);
    };
    std::vector<Weak<Area>> handlers;
    collect(root, listens, handlers);
    // The sort is stable, so that among equal priorities an inner object is still asked before the
    // one around it.
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const auto& a, const auto& b) { return a->m_event_priority > b->m_event_priority; });
    for (const Weak<Area>& handler : handlers) {
        // An earlier handler may have removed, hidden or destroyed this one.
        if (handler && listens(*handler.get()) && handler->handle_event(message) == EventResult::eat)
            return EventResult::eat;
    }
    return EventResult::pass;
}

void WindowInput::handle(const IntuiMessage& message) {
    if (message.is_move())
        follow_pointer(message.mouse);
    else
        m_short_help.dismiss();
    // The release belongs to the object that took the press, wherever the pointer is now, and
    // handlers do not see it. Without a pressed object it goes on to them like other messages.
    if (message.is_button(SELECTUP) && m_pressed)
        return release_button(message.mouse);

    // Comes before the handlers, so a control key that the menu accepts never reaches the object
    // with the keyboard.
    if (message.is_key_down() && choose_control_key(message))
        return;
    // A handler may close or destroy the window, so this is checked before any member is touched
    // again.
    const Weak<Window> window(&m_window);
    if (offer_to_handlers(*m_window.root(), message) == EventResult::eat || !window || !window->is_open())
        return;
    if (is_press(message))
        handle_button(message);
    else if (message.is_key_down())
        handle_key(message);
    else if (message.kind == IDCMP_DROPPEDFILES)
        drop_files(message);
    else if (message.kind == IDCMP_MENUPICK && m_window.m_menu_strip)
        m_window.m_menu_strip->choose_by_id(message.code);
    else if (message.kind == IDCMP_CLOSEWINDOW)
        m_window.request_close(CloseCause::close_gadget);
}

// Lets go of a held button without a click, then moves the pointer to a point outside the root's
// box, which starts at the origin, so that the help and the pointer shape are dropped. The shape
// is set on the host window, so `Window::close` calls this while the raw window still exists.
void WindowInput::interrupt() {
    if (const Weak<Area> pressed = std::exchange(m_pressed, {}))
        pressed->set_quietly(MUIA_Pressed, false);
    follow_pointer({-1, -1});
}

void WindowInput::follow_pointer(Point mouse) {
    m_short_help.hover(innermost_at(mouse, [](const Area& area) { return !area.m_short_help.empty(); }));

    // Objects with the plain arrow are passed over, so the shape of a surrounding object shows
    // through them.
    const Area* shaped =
        innermost_at(mouse, [](const Area& area) { return area.get(MUIA_PointerShape) != PointerShape::arrow; });
    const PointerShape shape = shaped ? shaped->get(MUIA_PointerShape) : PointerShape::arrow;
    // The host is told only when the shape changes, not on every move.
    if (std::exchange(m_pointer_shape, shape) != shape)
        m_window.raw()->host_window().set_pointer_shape(shape);
}

void WindowInput::handle_button(const IntuiMessage& message) {
    if (message.is_button(MENUDOWN)) {
        if (Area* object = innermost_at(message.mouse, [](const Area& area) { return area.m_context_menu; }))
            object->context_menu_build(message.mouse);
        return;
    }
    // Remembered before the notification goes out, so that an `interrupt` caused by it finds the
    // object and releases it.
    m_pressed = innermost_at(message.mouse, [](const Area& area) { return area.m_input_mode != InputMode::none; });
    if (m_pressed)
        m_pressed->set(MUIA_Pressed, true);
}

// Letting go outside the visible part cancels the click: the state is reset quietly.
void WindowInput::release_button(Point mouse) {
    Area& button = *std::exchange(m_pressed, {}).get();
    if (button.visible_box().contains(mouse))
        button.set(MUIA_Pressed, false);
    else
        button.set_quietly(MUIA_Pressed, false);
}

void WindowInput::handle_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_COMMAND)) {
        if (m_window.m_menu_strip && !message.holds(IEQUALIFIER_REPEAT))
            m_window.m_menu_strip->choose_by_shortcut(MapRawKey(message));
        // A Command key stops here even when no menu takes it, so Command with Return does not
        // press a button.
        return;
    }
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT))
        return;
    // Stands before the test for repeats, so a held Tab keeps moving on.
    if (message.is_key(RAWKEY_TAB))
        return cycle(message.holds(IEQUALIFIER_SHIFT) ? -1 : 1);
    // A held key must not go on to answer the next window too.
    if (message.holds(IEQUALIFIER_REPEAT))
        return;
    const bool is_return = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER);
    // The active button comes first; Return is announced as the window's input event only when
    // there is none to press.
    if ((is_return || message.is_key(RAWKEY_SPACE)) && press_active_button())
        return;
    if (message.is_key(RAWKEY_ESC))
        m_window.request_close(CloseCause::escape_key);
    else if (is_return)
        m_window.announce(MUIA_Window_InputEvent, "return");
}

/// Space or Return on a push button that has the keyboard is a click on it.
bool WindowInput::press_active_button() {
    const Weak<Area> button = m_window.active_object();
    if (!button || button->m_input_mode == InputMode::none || !button->is_shown() || button->is_disabled())
        return false;
    button->set(MUIA_Pressed, true);
    // The first change may have destroyed the button. The key counts as used all the same.
    if (button)
        button->set(MUIA_Pressed, false);
    return true;
}

bool WindowInput::choose_control_key(const IntuiMessage& message) {
    const bool is_control_key =
        message.holds(IEQUALIFIER_CONTROL) && !message.holds(IEQUALIFIER_ALT | IEQUALIFIER_COMMAND);
    if (!is_control_key || message.holds(IEQUALIFIER_REPEAT) || !m_window.m_menu_strip)
        return false;
    // Control is masked out, so that the key is mapped as if it were not held.
    const std::string typed = MapRawKey(message, message.qualifier & ~IEQUALIFIER_CONTROL);
    return m_window.m_menu_strip->choose_by_control_key(typed, message.holds(IEQUALIFIER_SHIFT));
}

void WindowInput::cycle(int direction) {
    if (m_window.m_disabled_keys & (direction > 0 ? MUIKEYF_GADGET_NEXT : MUIKEYF_GADGET_PREV))
        return;
    // The objects that take the keyboard, in the order of the tree, which is the order in which they are read.
    std::vector<Weak<Area>> chain = objects([](const Area& area) { return area.takes_keyboard(); });
    if (chain.empty())
        return;
    if (direction < 0)
        std::reverse(chain.begin(), chain.end());
    // Takes the one after the active object and wraps round: with A, B, C and C active, Tab gives
    // A. Backwards the chain is C, B, A, so from A it gives C. With none active it starts at the
    // first of the chain.
    auto next = std::find_if(chain.begin(), chain.end(), [](const Weak<Area>& area) { return area->is_active(); });
    if (next == chain.end() || ++next == chain.end())
        next = chain.begin();
    m_window.set(MUIA_Window_ActiveObject, next->get());
}

void WindowInput::drop_files(const IntuiMessage& message) {
    // Lives only until this method returns, so a receiver must not keep the pointer.
    const AppMessage dropped{message.paths};
    if (Area* target =
            innermost_at(message.mouse, [](const Area& area) { return area.has_notification(MUIA_AppMessage); }))
        target->announce(MUIA_AppMessage, &dropped);
}

} // namespace mui
