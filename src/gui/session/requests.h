#pragma once

// The requests that one window has out, so that each answer reaches the window that asked, and none reaches it once
// the window is closed.
//
//     const int32_t tag = state.pages.ask();     // sent in the field that the answer brings back
//     if (!state.pages.waits(answer.tag)) return; // another window's, a stale one, or the window has closed
//
// The contract:
// - Tags are unique among every window's while the program runs (never 0, and below 2^30, so that one fits beside a
//   flag bit in the field that carries it), so two windows that share a code
//   never take each other's answers, nor one window an answer to a request that it had let go.
// - `waits(tag)` is true for a tag that this object asked for and has not let go, while its window is open in the
//   opening that it was asked in. A window that closes lets all its tags go, so the answers to them are dropped even
//   if it opens again.
// - `ask` adds a tag beside those that wait (a window with several lists out at once); `renew` lets every other tag go
//   first, for a window that wants only the answer to its newest request (a new search, another chat shown).
// - A tag waits for all the answers that it brings (the rows of a page and its end) until `done(tag)` lets it go, or
//   `forget` lets all go (the window shows something else now).
// - A window asks while it is open, or just before it opens, before the loop takes the next event; the window is
//   read at each call, so it may be built after this object. Without a window (null), nothing ever waits.
// - A page of the main window gives in place of a window a function that says whether the page is shown. A page that
//   is hidden lets its tags go when it is next asked about; shown again, it lets them go itself (`forget`, `renew`).
// - The object refers to the window pointer that it was given, which lives beside it: it is neither copied nor moved.

#include <cstdint>
#include <vector>

namespace mui {
class Window;
}

class Requests {
public:
    explicit Requests(mui::Window* const& window) : m_window(&window) {}
    explicit Requests(bool (*shown)()) : m_shown(shown) {}
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;

    /// A new tag, which waits from now on beside the others.
    int32_t ask();
    /// A new tag, which alone waits from now on.
    int32_t renew() {
        m_waiting.clear();
        return ask();
    }
    bool waits(int32_t tag);
    /// True when any tag waits.
    bool busy();
    void done(int32_t tag);
    void forget() { m_waiting.clear(); }

private:
    /// Lets every tag go once the window has closed since they were asked for; `asking` before a new one.
    void forget_when_closed(bool asking);

    mui::Window* const* m_window = nullptr;
    bool (*m_shown)() = nullptr;
    uint32_t m_opening = 0; ///< Of the window, that the tags belong to.
    std::vector<int32_t> m_waiting;
};

/// A tag that no other request of the program has, for the requests that no window asks; never 0, below 2^30.
int32_t next_request_tag();
