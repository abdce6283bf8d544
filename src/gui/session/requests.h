#pragma once

// The requests that one window has out, so that each answer reaches the window that asked, and none reaches it once
// the window is closed.
//
//     state.pages.ask() gives the tag to send, in the field that the answer brings back;
//     if (!state.pages.waits(event.b)) return;   // another window's, a stale one, or the window has closed
//
// Tags are unique among every window's while the program runs, so two windows that share a code never take each
// other's answers. `waits` is true for a tag that this window asked for, has not let go and, while the window is
// open; a closed window lets all its tags go, so that the answers to them are dropped even if it opens again. `done`
// lets one tag go (its last answer has come), `forget` all (the window shows something else now). A window asks while
// it is open, or just before it opens, before the loop takes the next event.

#include <cstdint>
#include <vector>

namespace mui {
class Window;
}

class Requests {
public:
    /// `window` is read at each answer: it may be built after this object.
    explicit Requests(mui::Window* const& window) : m_window(&window) {}

    /// A new tag, which waits from now on.
    int32_t ask();
    bool waits(int32_t tag);
    /// True when any tag waits.
    bool busy();
    void done(int32_t tag);
    void forget() { m_waiting.clear(); }

private:
    void forget_when_closed();

    mui::Window* const* m_window;
    std::vector<int32_t> m_waiting;
};

/// A tag that no other request of the program has, for the requests that no window asks; never 0.
int32_t next_request_tag();
