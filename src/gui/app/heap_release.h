#pragma once

// The heap keeps what is freed for the next allocations, which saves the start and large pictures from taking fresh
// pages. Once the start is over, and whenever much has been let go since (a chat left, a window closed), the free pages
// go back to the system. Less than that goes back too once the loop has been idle a moment after it was let go; an idle
// program with nothing to give back sleeps without a deadline.

#include <algorithm>
#include <cstddef>

/// How much more the heap must hold free than at its fullest since the last release.
inline constexpr size_t heap_release_step = size_t{2} << 20;

/// How much more than at the fullest is worth giving back when the loop pauses.
inline constexpr size_t heap_pause_step = size_t{256} << 10;

/// What the heap holds free, pass by pass, and when that has grown far enough to give the pages back.
class HeapWatch {
public:
    /// From now on, counting from what is free now.
    void start(size_t free) {
        m_watching = true;
        m_least_free = free;
    }

    /// True when the pages should go back now.
    bool freed_enough(size_t free) {
        if (!m_watching)
            return false;
        m_least_free = std::min(m_least_free, free);
        if (free - m_least_free < heap_release_step)
            return false;
        m_least_free = free; // what was given back still counts as free
        return true;
    }

    /// Blocks taken and freed again since the last pass, which the free room does not show.
    void reused(size_t bytes) { m_reused += bytes; }

    /// True when a pause should give back what is free now; `released` then says that it was.
    bool worth_a_pause(size_t free) const {
        return m_watching && (free >= m_least_free + heap_pause_step || m_reused >= heap_pause_step);
    }

    void released(size_t free) {
        m_least_free = free;
        m_reused = 0;
    }

private:
    bool m_watching = false;
    size_t m_least_free = 0;
    size_t m_reused = 0;
};

/// What the start took ahead and did not use goes back, and the watch begins.
void heap_start_is_over();

/// For the loop, before it sleeps.
void app_release_free_heap();

/// For the loop, before it sleeps: true when it should wake after a moment without work and call
/// `app_release_in_pause`.
bool app_heap_waits_for_pause();
void app_release_in_pause();
