#pragma once

#include "platform/desktop/color_map.h"
#include "platform/desktop/font.h"
#include "platform/host/host.h"

class RawWindow;
class TimerRequest;

/// The desktop as the program sees it. There is one, made on the GUI thread before anything is drawn; while it exists,
/// `Wait` on that thread shows what was drawn and collects input.
class Screen final : private WaitHook {
public:
    explicit Screen(host::Host& host);
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    /// All monitors together.
    int width() const { return m_info.size.width; }
    int height() const { return m_info.size.height; }
    /// The main monitor without its panels: what "a share of the screen" refers to.
    Rect work_area() const { return m_info.work_area; }
    int depth() const { return m_info.depth; }
    bool records_text() const { return m_info.records_text; }
    /// Pixels for a length that is given for an unscaled desktop.
    int scaled(int length) const { return (length * m_info.scale_percent + 50) / 100; }
    int scale_percent() const { return m_info.scale_percent; }

    /// 13 pixels times the desktop's scale.
    const TextFont& font() const;
    const TextFont& fixed_font() const;
    ColorMap& color_map() { return m_color_map; }

    /// Where the pointer is now.
    Point pointer() const { return m_host.pointer_position(); }
    /// Whether one of the program's windows has the keyboard.
    bool has_active_window() const;

    /// Shows what was drawn and collects input now. Only work that goes on without a `Wait` needs this.
    void serve();
    /// Whether a window has opened that has not appeared yet.
    bool has_window_to_show() const;

    host::Host& host() { return m_host; }
    /// Draws the active window inverted for a moment; see `DisplayBeep`.
    void flash();

private:
    friend class RawWindow;
    friend class WindowPort;

    void sleep(std::optional<Duration> timeout) override;
    void wake() override { m_host.wake(); }
    /// Ends the pass of drawing in every window, and shows it.
    void present();
    void begin_passes();
    RawWindow* top_popup() const;
    void end_flash_when_due();

    host::Host& m_host;
    host::ScreenInfo m_info;
    ColorMap m_color_map;
    std::vector<RawWindow*> m_windows; ///< Back to front.
    uint16_t m_qualifier = 0;          ///< As of the latest input.
    RawWindow* m_flashing = nullptr;   ///< Drawn inverted until `m_flash_timer` comes back.
    std::unique_ptr<TimerRequest> m_flash_timer;
};

/// The screen, which must exist.
Screen& screen();
bool screen_exists();

/// Tells the user that an input was refused: the desktop's bell, and the active window drawn inverted for a moment.
void DisplayBeep();
