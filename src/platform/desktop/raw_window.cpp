#include "platform/desktop/raw_window.h"

#include "base/verify.h"

#include "platform/desktop/screen.h"
#include "platform/system/charset.h"
#include "platform/system/input_handler.h"
#include "platform/system/paths.h"
#include "platform/system/timer.h"

#include <algorithm>
#include <utility>

namespace {

using Kind = host::Event::Kind;

constexpr Duration tick_period = 100ms;
constexpr uint32_t opaque_black = 0xFF000000;

InputTime input_time_now() {
    return {std::chrono::duration_cast<std::chrono::milliseconds>(GetUpTime()).count()};
}

/// The desktop's editing keys are Ctrl with a letter; the program knows them with the right Amiga key.
uint16_t program_qualifier(const host::Event& event) {
    constexpr std::string_view editing_letters = "acxv";
    constexpr uint16_t modifiers = IEQUALIFIER_SHIFT | IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND;
    const bool is_editing_key = event.kind == Kind::key && (event.qualifier & modifiers) == IEQUALIFIER_CONTROL
                                && editing_letters.find(event.characters.plain) != std::string_view::npos;
    return is_editing_key ? (event.qualifier & ~IEQUALIFIER_CONTROL) | IEQUALIFIER_RCOMMAND : event.qualifier;
}

Size at_least_one_pixel(Size size) {
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

} // namespace

WindowPort::WindowPort() = default;
WindowPort::~WindowPort() = default;

SignalMask WindowPort::signals() const {
    return m_signal.mask() | (m_tick_timer ? m_tick_timer->signal() : 0);
}

std::optional<IntuiMessage> WindowPort::GetMsg() {
    if (!m_messages.empty()) {
        IntuiMessage oldest = std::move(m_messages.front());
        m_messages.erase(m_messages.begin());
        return oldest;
    }
    if (!m_ticking_window || !CheckIO(*m_tick_timer))
        return std::nullopt;
    WaitIO(*m_tick_timer);
    SendIO(*m_tick_timer, tick_period);
    return IntuiMessage{.kind = IDCMP_INTUITICKS,
                        .qualifier = screen().m_qualifier,
                        .mouse = m_ticking_window->mouse(),
                        .time = input_time_now(),
                        .window = m_ticking_window};
}

void WindowPort::post(IntuiMessage message) {
    // A reader that lags behind needs only the latest position or size.
    const bool supersedes_last = (message.kind & (IDCMP_MOUSEMOVE | IDCMP_NEWSIZE)) && !m_messages.empty()
                                 && m_messages.back().kind == message.kind
                                 && m_messages.back().window == message.window;
    if (supersedes_last)
        m_messages.pop_back();
    m_messages.push_back(std::move(message));
    raise();
}

void WindowPort::start_ticks(RawWindow& window) {
    m_ticking_window = &window;
    if (m_tick_timer)
        return;
    m_tick_timer = std::make_unique<TimerRequest>();
    SendIO(*m_tick_timer, tick_period);
}

void WindowPort::forget(const RawWindow& window) {
    std::erase_if(m_messages, [&window](const IntuiMessage& message) { return message.window == &window; });
    if (m_ticking_window == &window)
        m_ticking_window = nullptr;
}

RawWindow::RawWindow(WindowSpec spec)
    : m_spec(std::move(spec)), m_rast_port{.bitmap = &m_bitmap, .layer = &m_layer, .font = &screen().font()} {
    const bool waits_for_box = kind() == WindowKind::normal && box().empty();
    m_spec.box = Rect::at(box().origin(), at_least_one_pixel(box().size()));
    // A normal window starts black in the pixels that its host lends, where it can, and has none of its own.
    if (kind() != WindowKind::normal) {
        m_bitmap = BitMap(box().size(), screen().depth());
        copy_pixels_beneath();
    }
    m_host_window = screen().host().create_window({.kind = kind(),
                                                   .box = box(),
                                                   .title = utf8_from_latin1(m_spec.title),
                                                   .parent = m_spec.parent ? &m_spec.parent->host_window() : nullptr,
                                                   .has_close_button = m_spec.has_close_gadget,
                                                   .accepts_files = (m_spec.events & IDCMP_DROPPEDFILES) != 0,
                                                   .is_dialog = m_spec.is_dialog},
                                                  *this);
    // One opened without a box is given one before it draws: it takes pixels only then, so that the host makes its
    // window and buffer once, at the size that they are shown at.
    if (waits_for_box)
        m_starts_unset = true;
    else
        begin_pass();
    screen().m_windows.push_back(this);
    if (m_spec.port && (m_spec.events & IDCMP_INTUITICKS))
        m_spec.port->start_ticks(*this);
}

RawWindow::~RawWindow() {
    std::erase(screen().m_windows, this);
    if (screen().m_flashing == this)
        screen().m_flashing = nullptr;
    m_host_window.reset();
    if (m_spec.port)
        m_spec.port->forget(*this);
}

Point RawWindow::mouse() const {
    return screen().pointer() - box().origin();
}

void RawWindow::ChangeWindowBox(Rect box) {
    take_box(box);
    m_host_window->set_box(m_spec.box);
    if (m_bitmap.empty())
        begin_pass();
}

void RawWindow::to_front() {
    std::erase(screen().m_windows, this);
    screen().m_windows.push_back(this);
    m_host_window->to_front();
}

void RawWindow::take_box(Rect box) {
    m_spec.box = Rect::at(box.origin(), at_least_one_pixel(box.size()));
    if (m_spec.box.size() == m_bitmap.size())
        return;
    if (m_on_screen || kind() != WindowKind::normal || m_flash) {
        // The host may show the new part before it is drawn; the corner's colour flickers least. A popup keeps what
        // lay beneath it.
        BitMap resized = BitMap::to_paint_over(m_spec.box.size(), m_bitmap.depth());
        host::fill_pixels(resized.surface().pixels, m_bitmap.surface().pixels.back());
        BltBitMap(m_bitmap, m_bitmap.bounds(), resized, {});
        m_bitmap = std::move(resized);
    } else {
        // A normal window that has not appeared yet is drawn whole before it does. It lets its pixels go, and takes
        // the host's at the new size when its next pass begins, with nothing in them to keep: the host then makes
        // its window and its buffer once, at the size that they are shown at, and nothing is copied.
        m_bitmap = BitMap();
        m_starts_unset = true;
    }
    m_layer.damage = Rect::at({}, m_spec.box.size());
    // The host may show the flash before the next presenting; it must have the new size.
    if (m_flash)
        draw_flash();
    post(IDCMP_NEWSIZE, {});
}

void RawWindow::receive(const host::Event& event) {
    switch (event.kind) {
    case Kind::key:
    case Kind::button:
    case Kind::pointer_moved:
    case Kind::pointer_left:
        return receive_input(event);
    case Kind::box_changed:
        return take_box(event.box);
    case Kind::activated:
        m_active = true;
        if (!screen().top_popup() && std::erase(screen().m_windows, this) > 0)
            screen().m_windows.push_back(this);
        return post(IDCMP_ACTIVEWINDOW, event);
    case Kind::deactivated:
        m_active = false;
        screen().m_qualifier = 0;
        if (RawWindow* popup = screen().top_popup(); popup && popup != this)
            popup->post(IDCMP_INACTIVEWINDOW, event);
        return post(IDCMP_INACTIVEWINDOW, event);
    case Kind::close_requested:
        return post(IDCMP_CLOSEWINDOW, event);
    case Kind::minimized:
        return post(IDCMP_MINIMIZED, event);
    case Kind::restored:
        return post(IDCMP_RESTORED, event);
    case Kind::menu_picked:
        return post(IDCMP_MENUPICK, event);
    case Kind::files_dropped:
        return post(IDCMP_DROPPEDFILES, event);
    case Kind::pixels_withdrawn:
        return keep_own_pixels();
    }
}

void RawWindow::receive_input(const host::Event& event) {
    RawWindow* popup = screen().top_popup();
    if (event.kind == Kind::pointer_left) {
        // The pointer may still be inside the box, over a window in front, so the move reports a point outside.
        if (!popup)
            post(IDCMP_MOUSEMOVE, {.qualifier = screen().m_qualifier, .position = to_screen({-1, -1})});
        return;
    }
    report_user_input();
    screen().m_qualifier = event.qualifier;
    const IdcmpFlags kind = event.kind == Kind::key      ? IDCMP_RAWKEY
                            : event.kind == Kind::button ? IDCMP_MOUSEBUTTONS
                                                         : IDCMP_MOUSEMOVE;
    (popup ? popup : this)->post(kind, event);
}

void RawWindow::pass_button_on(const IntuiMessage& button) const {
    const Point at = to_screen(button.mouse);
    const auto& windows = screen().m_windows;
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (*window == this || (*window)->kind() != WindowKind::normal || !(*window)->box().contains(at))
            continue;
        (*window)->post(IDCMP_MOUSEBUTTONS,
                        {.kind = Kind::button, .code = button.code, .qualifier = button.qualifier, .position = at});
        return;
    }
}

void RawWindow::post(IdcmpFlags kind, const host::Event& event) {
    if (!m_spec.port || !(m_spec.events & kind))
        return;
    IntuiMessage message{.kind = kind,
                         .code = event.code,
                         .qualifier = program_qualifier(event),
                         .mouse = event.position - box().origin(),
                         .time = input_time_now(),
                         .window = this,
                         .characters = event.characters};
    for (const std::string& path : event.paths)
        message.paths.push_back(program_path(path));
    m_spec.port->post(std::move(message));
}

void RawWindow::begin_pass() {
    // The flash shows a copy, and so needs pixels of the window's own.
    const std::span<uint32_t> lent = m_flash ? std::span<uint32_t>() : m_host_window->lend_pixels();
    const Size size = box().size();
    const bool starts_unset = std::exchange(m_starts_unset, false);
    if (lent.size() != static_cast<size_t>(size.width) * size.height) {
        VERIFY(!m_bitmap.is_lent(), "A window's host stopped lending pixels without withdrawing them");
        if (m_bitmap.empty())
            m_bitmap = starts_unset ? BitMap::to_paint_over(size, screen().depth()) : BitMap(size, screen().depth());
        return;
    }
    if (m_bitmap.surface().pixels.data() == lent.data())
        return;
    VERIFY(!m_bitmap.is_lent(), "A window's host moved the pixels that it lent without withdrawing them");
    BitMap borrowed = BitMap::over_lent(lent, size, screen().depth());
    if (!m_bitmap.empty())
        BltBitMap(m_bitmap, m_bitmap.bounds(), borrowed, {});
    else if (!starts_unset || borrowed.has_palette())
        host::fill_pixels(borrowed.surface().pixels, borrowed.has_palette() ? 0 : opaque_black);
    else
        borrowed.mark_unset();
    m_bitmap = std::move(borrowed);
}

void RawWindow::keep_own_pixels() {
    if (m_bitmap.is_lent())
        m_bitmap = BitMap(m_bitmap);
}

void RawWindow::copy_pixels_beneath() {
    screen().present();
    const std::vector<RawWindow*>& windows = screen().m_windows;
    const bool lies_within_own_window = std::any_of(
        windows.begin(), windows.end(), [this](const RawWindow* window) { return window->box().contains(box()); });
    if (!lies_within_own_window && !m_bitmap.has_palette())
        screen().host().read_screen(box().origin(), m_bitmap.surface());
    for (const RawWindow* window : windows)
        BltBitMap(window->m_bitmap, window->m_bitmap.bounds(), m_bitmap, window->box().origin() - box().origin());
    m_bitmap.surface().texts.clear();
    // The pass that opens this window goes on in the others.
    screen().begin_passes();
}

void RawWindow::set_flashing(bool on) {
    if (on == m_flash.has_value())
        return;
    if (on) {
        keep_own_pixels();
        m_flash.emplace();
    } else
        m_flash.reset();
    m_layer.damage = m_bitmap.bounds();
}

void RawWindow::draw_flash() {
    const host::Surface& pixels = m_bitmap.surface();
    m_flash->size = pixels.size;
    m_flash->texts = pixels.texts;
    m_flash->pixels.resize(pixels.pixels.size());
    // The top byte (a pen on a palette screen) stays; the host shows only the colour.
    std::transform(pixels.pixels.begin(), pixels.pixels.end(), m_flash->pixels.begin(),
                   [](uint32_t pixel) { return pixel ^ 0x00FFFFFF; });
}

void RawWindow::present() {
    if (m_spec.finish_drawing)
        m_spec.finish_drawing();
    if (m_flash && !m_layer.damage.empty())
        draw_flash();
    const Region damage = std::exchange(m_layer.damage, {});
    // A window appears only now, with its first picture, so that it never shows undrawn.
    if (!std::exchange(m_on_screen, true)) {
        VERIFY(m_bitmap.all_set(), "A window would appear with pixels that nothing drew");
        m_host_window->pass_done();
        return m_host_window->show();
    }
    for (const Rect area : damage.rects())
        m_host_window->present(area);
    m_host_window->pass_done();
}
