#pragma once

// Filled shapes. Their edges are anti-aliased on true-colour screens; empty rectangles draw nothing. A function that
// takes an ink leaves it as the port's current colour.

#include "gui/draw/ink.h"
#include "platform/desktop/rast_port.h"

#include <optional>
#include <string_view>

/// Corner radii: one number for all, or four. 0 is a square corner.
struct Corners {
    constexpr Corners(int radius) : Corners(radius, radius, radius, radius) {}
    constexpr Corners(int left_top, int right_top, int left_bottom, int right_bottom)
        : top_left(left_top), top_right(right_top), bottom_left(left_bottom), bottom_right(right_bottom) {}

    int top_left;
    int top_right;
    int bottom_left;
    int bottom_right;
};

/// A rectangle of this size in the middle of `area`.
constexpr Rect centered_in(Rect area, Size size) {
    return Rect::at({area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2}, size);
}

void draw_fill_rect(RastPort& port, Rect area, Ink ink);

/// A frame along the inside of `area`.
void draw_frame(RastPort& port, Rect area, Ink ink, int thickness = 1);

/// No radius gets larger than half the shorter side, or than 32 pixels on an unscaled desktop.
void draw_fill_round_rect(RastPort& port, Rect area, Corners radii, Ink ink);

/// A rounded rectangle, a pill or a circle. A translucent ink is blended, and draws nothing on a palette screen.
void draw_smooth_round_rect(RastPort& port, Rect area, int radius, Ink ink);

/// A rounded rectangle, a ring or a sector of one. All lengths are in half pixels.
struct SmoothShape {
    static constexpr int full_turn = 360 * 16;

    Rect box;
    int radius = 0;
    int thickness = 0;        ///< 0 fills the shape.
    std::optional<int> angle; ///< Draws only this far clockwise from 12 o'clock, in sixteenths of a degree.

    bool operator==(const SmoothShape&) const = default;
};

/// Rings and sectors need a true-colour screen, and at most 160 pixels a side on an unscaled desktop.
void draw_smooth_shape(RastPort& port, SmoothShape shape, Ink ink);

/// A ring filled clockwise from 12 o'clock. False when it cannot be drawn, so that the caller draws something else.
bool draw_progress_ring(RastPort& port, Point at, int size, int thickness, int degrees, Ink ink);

enum class TickStrokes { both, long_only };

/// A tick `size` wide and high, with `at` its lower left. The second tick of a pair has only its long stroke.
void draw_tick(RastPort& port, Point at, int size, TickStrokes strokes, Ink ink);

/// A border around a pill that sets it off from what lies beneath.
struct PillRing {
    int width;
    Ink ink;
};

/// A pill with up to seven characters in its optical middle, for counters and badges. A longer text is left out.
void draw_text_pill(RastPort& port, Rect area, std::string_view text, Ink fill, Ink text_ink,
                    std::optional<PillRing> ring = std::nullopt);

void draw_free_shape_cache();
