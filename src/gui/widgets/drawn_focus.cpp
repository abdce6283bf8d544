/*
 * Moves an index over targets that the caller owns and counts anew for each key. The nested result
 * has three forms: empty leaves the key to others, an empty inner value eats it, and an inner
 * index names the target to act on.
 */
#include "gui/widgets/drawn_focus.h"

#include "gui/draw/shapes.h"

std::optional<std::optional<size_t>> DrawnFocus::take_key(const IntuiMessage& message, bool active, size_t count) {
    if (!message.is_key_down())
        return std::nullopt;
    // Noted even while inactive, so that enter() can start at the right end.
    if (message.is_key(RAWKEY_TAB))
        m_backwards = message.holds(IEQUALIFIER_SHIFT);
    if (!active || count == 0 || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return std::nullopt;
    // The targets may have become fewer since the last key.
    if (!m_index || *m_index >= count)
        enter(count);
    if (message.is_key(RAWKEY_TAB)) {
        // From the last target, or back from the first, Tab goes on to the window's next object.
        if (m_backwards ? *m_index == 0 : *m_index + 1 >= count)
            return std::nullopt;
        m_index = m_backwards ? *m_index - 1 : *m_index + 1;
        return std::optional<size_t>{};
    }
    const bool acts = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE);
    if (!acts)
        return std::nullopt;
    // A held key acts once.
    if (message.holds(IEQUALIFIER_REPEAT))
        return std::optional<size_t>{};
    return std::optional<size_t>{m_index};
}

void DrawnFocus::enter(size_t count) {
    // Of three targets, Tab enters at 0 and Shift+Tab at 2.
    m_index = count == 0 ? std::nullopt : std::optional<size_t>(m_backwards ? count - 1 : 0);
}

std::optional<size_t> DrawnFocus::index(size_t count) const {
    return m_index && *m_index < count ? m_index : std::nullopt;
}

void draw_key_ring(RastPort& port, Rect target, int thickness, int gap) {
    // A negative inset enlarges the box.
    draw_frame(port, target.inset(-gap), Slot::accent_in, thickness);
}
