#include "gui/session/requests.h"

#include "gui/kit/window_kit.h"

#include <algorithm>
#include <limits>

int32_t next_request_tag() {
    static int32_t last = 0;
    last = last == std::numeric_limits<int32_t>::max() ? 1 : last + 1;
    return last;
}

int32_t Requests::ask() {
    forget_when_closed();
    const int32_t tag = next_request_tag();
    m_waiting.push_back(tag);
    return tag;
}

bool Requests::waits(int32_t tag) {
    forget_when_closed();
    return std::ranges::find(m_waiting, tag) != m_waiting.end();
}

bool Requests::busy() {
    forget_when_closed();
    return !m_waiting.empty();
}

void Requests::done(int32_t tag) {
    std::erase(m_waiting, tag);
}

void Requests::forget_when_closed() {
    if (!is_open(*m_window))
        m_waiting.clear();
}
