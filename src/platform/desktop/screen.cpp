/*
 * Joins the program's waiting to its windows. As the wait hook, the screen presents what was
 * drawn, lets the host sleep, and then begins a new drawing pass in its windows; `serve` takes the
 * same steps without sleeping. A beep inverts one window and sends a timer, which a later present
 * checks to end the flash. The single instance registers itself on construction, and its windows
 * must be gone before it is destroyed.
 */
#include "platform/desktop/screen.h"

#include "base/verify.h"
#include "platform/desktop/raw_window.h"
#include "platform/system/timer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int unscaled_font_height = 13;
constexpr int palette_pens = 256;
constexpr int true_color_pens = 1024;
constexpr Duration flash_time = 120ms;

Screen* the_screen = nullptr;

} // namespace

// The colour map's size depends on `m_info.depth`, so `m_info` has to stay declared before
// `m_color_map`.
Screen::Screen(host::Host& host)
    : m_host(host), m_info(host.screen_info()),
      m_color_map(m_info.depth <= BitMap::palette_depth ? palette_pens : true_color_pens) {
    VERIFY(!the_screen, "There is only one screen");
    the_screen = this;
    set_wait_hook(this);
}

Screen::~Screen() {
    VERIFY(m_windows.empty(), "Every window must be closed before the screen");
    m_flash_timer.reset();
    set_wait_hook(nullptr);
    the_screen = nullptr;
}

const TextFont& Screen::font() const {
    // The height is rounded to the nearest pixel: at 150 percent, 13 becomes (1950 + 50) / 100 =
    // 20.
    return OpenDiskFont(default_font_family, scaled(unscaled_font_height));
}

const TextFont& Screen::fixed_font() const {
    return OpenDiskFont(fixed_font_family, scaled(unscaled_font_height));
}

bool Screen::has_active_window() const {
    return std::any_of(m_windows.begin(), m_windows.end(), [](const RawWindow* window) { return window->is_active(); });
}

bool Screen::has_window_to_show() const {
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [](const RawWindow* window) { return !window->m_on_screen; });
}

void Screen::serve() {
    present();
    m_host.serve();
    begin_passes();
}

void Screen::sleep(std::optional<Duration> timeout) {
    present();
    m_host.sleep(timeout);
    begin_passes();
}

void Screen::begin_passes() {
    for (size_t index = 0; index < m_windows.size(); ++index)
        m_windows[index]->begin_pass();
}

void Screen::present() {
    // Comes before the windows are presented, so that the restored colours appear in this same
    // pass.
    end_flash_when_due();
    // By index: a window's last-minute drawing may open or close others.
    for (size_t index = 0; index < m_windows.size(); ++index)
        m_windows[index]->present();
}

RawWindow* Screen::top_popup() const {
    // The list runs back to front, so searching it in reverse finds the frontmost popup first.
    const auto popup = std::find_if(m_windows.rbegin(), m_windows.rend(),
                                    [](const RawWindow* window) { return window->kind() == WindowKind::popup; });
    return popup == m_windows.rend() ? nullptr : *popup;
}

void Screen::flash() {
    // Beeps that come while a flash is on belong to it.
    if (m_flash_timer && m_flash_timer->in_use())
        return;
    const auto is_normal = [](const RawWindow* window) { return window->kind() == WindowKind::normal; };
    // The active normal window is preferred, then the frontmost normal one. With neither, no timer
    // is sent and nothing flashes.
    auto window = std::find_if(m_windows.rbegin(), m_windows.rend(),
                               [&](const RawWindow* window) { return is_normal(window) && window->is_active(); });
    if (window == m_windows.rend())
        window = std::find_if(m_windows.rbegin(), m_windows.rend(), is_normal);
    if (window == m_windows.rend())
        return;
    m_flashing = *window;
    m_flashing->set_flashing(true);
    if (!m_flash_timer)
        m_flash_timer = std::make_unique<TimerRequest>();
    SendIO(*m_flash_timer, flash_time);
}

// The inversion is lifted only when a present comes round, so a program that stays busy past the
// 120 ms shows it for longer.
void Screen::end_flash_when_due() {
    if (!m_flash_timer || !m_flash_timer->in_use() || !CheckIO(*m_flash_timer))
        return;
    // Takes the finished request back, so that the next flash can send it again.
    WaitIO(*m_flash_timer);
    // A window that closed meanwhile has taken itself off.
    if (RawWindow* window = std::exchange(m_flashing, nullptr))
        window->set_flashing(false);
}

Screen& screen() {
    VERIFY(the_screen, "The screen has not been opened");
    return *the_screen;
}

bool screen_exists() {
    return the_screen != nullptr;
}

// The bell is asked for on each call, even when a flash already under way absorbs the visible
// part.
void DisplayBeep() {
    screen().host().beep();
    screen().flash();
}
