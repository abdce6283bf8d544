#pragma once

// The heap keeps what is freed for the next allocations, which saves the start and large pictures from taking fresh
// pages. Once the start is over, and whenever much has been let go since (a chat left, a window closed), the free pages
// go back to the system.

#include <algorithm>
#include <cstddef>

/// How much more the heap must hold free than at its fullest since the last release.
inline constexpr size_t heap_release_step = size_t{2} << 20;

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

private:
    bool m_watching = false;
    size_t m_least_free = 0;
};

/// What the start took ahead and did not use goes back, and the watch begins.
void heap_start_is_over();

/// For the loop, before it sleeps.
void app_release_free_heap();
