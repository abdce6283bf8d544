/*
 * Opens the windows of a modal popup and reads their input from one shared port. Only windows from
 * `open_window` are given that port; overlays ask for no events, so a popup with several windows
 * still needs a single message loop. The waiting functions return a queued message before they
 * look at signals or the clock.
 */
#include "gui/widgets/popups/popup_context.h"

#include "gui/draw/avatar.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/screen.h"

#include <algorithm>

PopupContext::PopupContext(const mui::Area& owner) : m_font(owner.font()) {
    if (owner.window() && owner.window()->is_open())
        m_owner_window = owner.window()->box();
    draw_obtain_pens(m_pens);
}

std::unique_ptr<RawWindow> PopupContext::open_window(Rect box, IdcmpFlags more_events) {
    constexpr IdcmpFlags events = IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY | IDCMP_INACTIVEWINDOW;
    return open({.kind = WindowKind::popup, .box = box, .port = &m_port, .events = events | more_events});
}

std::unique_ptr<RawWindow> PopupContext::open_overlay(Rect box) {
    return open({.kind = WindowKind::overlay, .box = box});
}

std::unique_ptr<RawWindow> PopupContext::open(WindowSpec spec) const {
    spec.box = moved_into_screen(spec.box);
    auto window = std::make_unique<RawWindow>(std::move(spec));
    // Popups measure text with `m_font` but paint with the port's font, so the two have to be the
    // same.
    SetFont(window->rast_port(), m_font);
    return window;
}

IntuiMessage PopupContext::wait_for_message() {
    // With no signals to look for, the loop ends only with a message, so there is a value to take.
    return *wait_for_message_or(0);
}

std::optional<IntuiMessage> PopupContext::wait_for_message_or(SignalMask signals) {
    for (;;) {
        if (std::optional<IntuiMessage> message = m_port.GetMsg())
            return message;
        // If a signal and a message arrive together, the message stays queued for the next call.
        if (Wait(m_port.signals() | signals) & signals)
            return std::nullopt;
    }
}

std::optional<IntuiMessage> PopupContext::wait_for_message_or(SignalMask signals, Duration timeout) {
    // The deadline is fixed once, so waking up without a message does not extend it: after 200 of
    // 500 ms, the next wait is for 300.
    const Duration until = GetUpTime() + timeout;
    for (;;) {
        if (std::optional<IntuiMessage> message = m_port.GetMsg())
            return message;
        const Duration now = GetUpTime();
        if (now >= until)
            return std::nullopt;
        const SignalMask arrived = Wait(m_port.signals() | signals, until - now);
        if (arrived == 0 || (arrived & signals) != 0)
            return std::nullopt;
    }
}

void PopupContext::drop_messages() {
    while (!m_port.empty())
        m_port.GetMsg();
}

void PopupContext::pass_buttons_on(const RawWindow& popup) {
    while (const std::optional<IntuiMessage> message = m_port.GetMsg()) {
        if (message->kind == IDCMP_MOUSEBUTTONS)
            popup.pass_button_on(*message);
    }
}

Rect moved_into_screen(Rect box) {
    // The limit of 0 is applied last, so a box larger than the screen keeps its left and top edges
    // in sight: 1920 - 2000 = -80 becomes 0.
    box.x = std::max(std::min(box.x, screen().width() - box.width), 0);
    box.y = std::max(std::min(box.y, screen().height() - box.height), 0);
    return box;
}

void draw_chat_picture(RastPort& port, Rect square, uint32_t peer, std::string_view name, bool is_saved) {
    if (is_saved)
        draw_bookmark_badge(port, square.origin(), square.width);
    else
        draw_avatar_round(port, square.origin(), square.width, peer, name);
}
