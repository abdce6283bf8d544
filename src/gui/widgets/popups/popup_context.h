#pragma once

#include "gui/draw/pens.h"
#include "gui/draw/scale.h"
#include "platform/desktop/raw_window.h"

namespace mui {
class Area;
}

/// Pixels for sizes that were designed for a font of 13. Popups round them down.
struct PopupScale {
    int font_height = design_font_height;

    constexpr int operator()(int size) const { return font_height * size / design_font_height; }
};

/// What every modal popup needs while it runs: its owner's font, the theme's pens and a port for its windows, which it
/// must outlive.
class PopupContext {
public:
    explicit PopupContext(const mui::Area& owner);

    const TextFont& font() const { return m_font; }
    PopupScale scale() const { return {m_font.height()}; }
    /// The owner's window on the screen, as it was at the start.
    Rect owner_window() const { return m_owner_window; }

    /// A window that takes all input for as long as it lives. `box` is moved into the screen.
    std::unique_ptr<RawWindow> open_window(Rect box, IdcmpFlags more_events = 0);
    /// A window that is only looked at.
    std::unique_ptr<RawWindow> open_overlay(Rect box);

    IntuiMessage wait_for_message();
    /// The same, but returns nothing when one of the signals arrives first.
    std::optional<IntuiMessage> wait_for_message_or(SignalMask signals);
    /// The same, and returns nothing too once `timeout` has passed on the clock.
    std::optional<IntuiMessage> wait_for_message_or(SignalMask signals, Duration timeout);
    void drop_messages();
    /// Drops what is left too, but hands the button events on to the windows under them: for a popup that a press
    /// beside it closed, so that the release reaches the window that heard the press.
    void pass_buttons_on(const RawWindow& popup);

private:
    std::unique_ptr<RawWindow> open(WindowSpec spec) const;

    const TextFont& m_font;
    Rect m_owner_window;
    ThemePens m_pens;
    WindowPort m_port;
};

/// The box, moved as little as it takes to lie on the screen.
Rect moved_into_screen(Rect box);

/// Whether a message is a press of either button.
inline bool is_button_press(const IntuiMessage& message) {
    return message.is_button(SELECTDOWN) || message.is_button(MENUDOWN);
}

/// The whole of a window, in its own coordinates.
inline Rect bounds_of(const RawWindow& window) {
    return Rect::at({}, window.box().size());
}

/// A peer's round avatar, or the badge of the saved messages.
void draw_chat_picture(RastPort& port, Rect square, uint32_t peer, std::string_view name, bool is_saved);
