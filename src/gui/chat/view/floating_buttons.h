#pragma once

#include "gui/chat/view/metrics.h"
#include "platform/system/clock.h"

#include <array>

/// From the lowest up.
enum class FloatingButton : uint8_t { scroll_down, mentions, stashed_draft };

/// The round buttons that slide in at the bottom right of the messages. `area` is always that of the messages.
class FloatingButtons {
public:
    static constexpr size_t count = 3;

    int32_t unread_count = 0;
    int32_t mention_count = 0;
    bool muted = false;
    bool offers_stash = false;

    /// Moves the buttons towards where they belong now. True while something still moves.
    bool advance(bool offers_scroll_down);
    /// Makes the next `advance` put them there at once.
    void stop() { m_placed = false; }

    /// Empty for a button that is not in sight.
    Rect box(FloatingButton button, const ViewMetrics& metrics, Rect area) const;
    /// All that `draw` may touch.
    Rect bounds(const ViewMetrics& metrics, Rect area) const;
    std::optional<FloatingButton> at(Point point, const ViewMetrics& metrics, Rect area) const;

    void draw(RastPort& port, const ViewMetrics& metrics, Rect area) const;

private:
    /// Progress runs from 0, hidden, to `complete`.
    static constexpr int complete = 1000;

    struct Motion {
        int progress = 0;
        int from = 0;
        int target = 0;
        Duration start{};
    };

    int progress_of(FloatingButton button) const { return m_motions[static_cast<size_t>(button)].progress; }
    void draw_stash_icon(RastPort& port, const ViewMetrics& metrics, Rect box) const;

    std::array<Motion, count> m_motions;
    std::optional<Duration> m_bounce_start;
    int m_bounce = complete;
    bool m_placed = false;
};
