#pragma once

#include "platform/desktop/input.h"
#include "platform/desktop/rast_port.h"
#include "platform/host/host.h"

class TimerRequest;

using host::WindowKind;

/// Collects the messages of any number of windows, which it must outlive. A loop of one's own reads:
///
///     for (;;) {
///         while (const auto message = port.GetMsg())
///             ...
///         Wait(port.signals());
///     }
class WindowPort {
public:
    WindowPort();
    ~WindowPort();

    SignalMask signals() const;
    /// The oldest message. Nothing has to be replied, and a window that closes takes its messages along.
    std::optional<IntuiMessage> GetMsg();
    bool empty() const { return m_messages.empty(); }
    /// Ends the owner's `Wait` without a message.
    void raise() const { m_signal.raise(); }

private:
    friend class RawWindow;

    void post(IntuiMessage message);
    void start_ticks(RawWindow& window);
    void forget(const RawWindow& window);

    SignalBit m_signal;
    std::vector<IntuiMessage> m_messages;
    RawWindow* m_ticking_window = nullptr;
    std::unique_ptr<TimerRequest> m_tick_timer;
};

struct WindowSpec {
    /// While a `popup` is open it gets every key, button and move, wherever the pointer is, and IDCMP_INACTIVEWINDOW
    /// when the user turns to another program. An `overlay` takes no input of its own. Both are borderless and start
    /// with the pixels that lie beneath them.
    WindowKind kind = WindowKind::popup;
    Rect box; ///< In screen coordinates.
    WindowPort* port = nullptr;
    IdcmpFlags events = 0;

    // For normal windows only.
    std::string title;
    RawWindow* parent = nullptr;
    bool has_close_gadget = true;
    bool is_dialog = false; ///< See `host::WindowOptions`.
    /// Runs before the pixels are shown or copied, for drawing that was put off.
    std::function<void()> finish_drawing;
};

/// A window without objects: retained pixels and a stream of messages. It is open for as long as it lives; what is
/// drawn appears at the next `Wait`. Where the host lends the pixels that it shows, they are the window's bitmap.
class RawWindow final : private host::WindowClient {
public:
    explicit RawWindow(WindowSpec spec);
    ~RawWindow();
    RawWindow(const RawWindow&) = delete;
    RawWindow& operator=(const RawWindow&) = delete;

    WindowKind kind() const { return m_spec.kind; }
    /// The drawable area in screen coordinates. The frame and the menu bar lie outside it.
    Rect box() const { return m_spec.box; }
    Point to_screen(Point point) const { return point + box().origin(); }
    /// Where the pointer is now, relative to the window.
    Point mouse() const;
    bool is_active() const { return m_active; }
    /// It starts with the screen's font.
    RastPort& rast_port() { return m_rast_port; }
    /// Whether it draws into pixels that the host lends, and has none of its own.
    bool draws_into_host_pixels() const { return m_bitmap.is_lent(); }

    /// Moves and resizes. Pixels that are still inside stay.
    void ChangeWindowBox(Rect box);
    void to_front();
    /// For what only the window system knows about: title, menus, size limits, the pointer's shape.
    host::Window& host_window() { return *m_host_window; }
    /// Hands a button event that this popup heard outside itself on to the framed window under it: a press that closes
    /// the popup, and what follows it, then does there what it was aimed at.
    void pass_button_on(const IntuiMessage& button) const;

private:
    friend class Screen;

    const host::Surface& surface() const override { return m_flash ? *m_flash : m_bitmap.surface(); }
    void receive(const host::Event& event) override;
    void receive_input(const host::Event& event);
    void take_box(Rect box);
    void post(IdcmpFlags kind, const host::Event& event);
    void copy_pixels_beneath();
    /// Before a pass draws: into the host's own pixels where it lends them.
    void begin_pass();
    void keep_own_pixels();
    void present();
    /// While on, the host is shown the window's pixels with their colours inverted; the pixels themselves stay.
    void set_flashing(bool on);
    void draw_flash();

    WindowSpec m_spec;
    BitMap m_bitmap;
    Layer m_layer;
    RastPort m_rast_port;
    bool m_active = false;
    bool m_on_screen = false;
    bool m_starts_unset = false; ///< The pixels of its next pass are all drawn before any is shown; see `take_box`.
    std::unique_ptr<host::Window> m_host_window;
    std::optional<host::Surface> m_flash;
};
