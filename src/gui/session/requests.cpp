/*
 * Gives out tags from one counter and keeps a list of those that still wait. Before a tag is added
 * or looked up, the list is emptied if the window's opening is no longer the one that the tags
 * belong to.
 */
#include "gui/session/requests.h"

#include "gui/kit/window_kit.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

int32_t next_request_tag() {
    constexpr int32_t highest = (int32_t{1} << 30) - 1;
    static int32_t last = 0;
    last = last == highest ? 1 : last + 1;
    return last;
}

int32_t Requests::ask() {
    // Stale tags go first; clearing after the new tag was added would drop it too.
    forget_when_closed(true);
    const int32_t tag = next_request_tag();
    m_waiting.push_back(tag);
    return tag;
}

bool Requests::waits(int32_t tag) {
    forget_when_closed(false);
    return std::ranges::find(m_waiting, tag) != m_waiting.end();
}

bool Requests::busy() {
    forget_when_closed(false);
    return !m_waiting.empty();
}

void Requests::done(int32_t tag) {
    std::erase(m_waiting, tag);
}

void Requests::forget_when_closed(bool asking) {
    if (m_shown) {
        if (!m_shown())
            m_waiting.clear();
        return;
    }
    const mui::Window* window = *m_window;
    // A window that is closed as it asks is about to open: the tag belongs to its next opening.
    const bool open = is_open(window);
    // A window on its third opening gives 3 while open and 4 once closed, so a tag asked for just
    // before the fourth opening still matches during it.
    const uint32_t opening = !window ? 1 : window->openings() + (open ? 0 : 1);
    if (asking) {
        if (opening != m_opening)
            m_waiting.clear();
        m_opening = opening;
    } else if (!open || opening != m_opening) {
        m_waiting.clear();
    }
}
