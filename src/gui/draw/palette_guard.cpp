/*
 * Saves a colour map's colours and holds its low pens while the program takes others, then puts
 * the saved colours back. One state serves every caller: a depth counter lets the calls nest, and
 * only the outermost pair touches the colour map.
 */
#include "gui/draw/palette_guard.h"

#include "platform/desktop/color_map.h"

#include <algorithm>

namespace {

constexpr int most_saved_colors = 256;
constexpr Pen last_desktop_pen = 15;
constexpr int small_palette = 32; // too few pens to spare any

struct GuardState {
    int depth = 0;
    ColorMap* color_map = nullptr;
    std::vector<Rgb> saved_colors;
    std::vector<Pen> reserved_pens;
};

GuardState state;

void restore_color(ColorMap& color_map, Pen pen, Rgb color) {
    // A pen that cannot be had exclusively is left with its present colour.
    if (color_map.GetRGB(pen) == color || !color_map.ObtainPen(pen, PenAccess::exclusive))
        return;
    color_map.SetRGB(pen, color);
    color_map.ReleasePen(pen);
}

} // namespace

void sys_palette_guard_begin(ColorMap& color_map) {
    if (state.depth++ > 0)
        return;
    state.color_map = &color_map;
    for (Pen pen = 0; pen < std::min(color_map.count(), most_saved_colors); ++pen)
        state.saved_colors.push_back(color_map.GetRGB(pen));
    if (color_map.count() <= small_palette)
        return;
    for (Pen pen = 1; pen <= last_desktop_pen; ++pen) {
        if (color_map.ObtainPen(pen, PenAccess::shared))
            state.reserved_pens.push_back(pen);
    }
}

void sys_palette_guard_end() {
    if (state.depth == 0 || --state.depth > 0)
        return;
    // The reserved pens must go first: the guard's own shared hold would deny restore_color the
    // exclusive access it asks for.
    for (const Pen pen : state.reserved_pens)
        state.color_map->ReleasePen(pen);
    for (size_t pen = 0; pen < state.saved_colors.size(); ++pen)
        restore_color(*state.color_map, static_cast<Pen>(pen), state.saved_colors[pen]);
    state = {};
}
