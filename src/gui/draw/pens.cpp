/*
 * Supplies pens for the theme's colours, and for a limited number of others, on a palette screen.
 * Objects share one reference-counted set for as long as the colours are unchanged. A set enters
 * the palette guard and joins the picture palette before it takes pens, and its destructor undoes
 * this in reverse. The ring of pens for other colours is filled only while a set lives.
 */
#include "gui/draw/pens.h"

#include "gui/draw/palette_guard.h"
#include "gui/draw/palette_pixels.h"
#include "platform/desktop/rast_port.h"
#include "platform/desktop/screen.h"

#include <array>
#include <vector>

namespace {

constexpr Pen default_pen = 1;
constexpr size_t rgb_ring_size = 48;

using ThemeColors = std::array<Rgb, slot_count>;

struct RgbPen {
    Rgb color;
    Pen pen;
};

struct PenState {
    // Weak, so that the set dies with its last holder; this only lets later objects join it.
    std::weak_ptr<const ThemePens::Set> newest_set;
    // Can exceed 1 after a palette change, while some objects still hold the earlier set.
    int set_count = 0;
    std::vector<RgbPen> rgb_ring;
    size_t next_victim = 0;
    std::array<mui::PenSpec, slot_count> pen_specs;
};

PenState state;

ThemeColors current_colors() {
    ThemeColors colors;
    for (size_t slot = 0; slot < slot_count; ++slot)
        colors[slot] = draw_color(static_cast<Slot>(slot));
    return colors;
}

// Overwrites the specs in place, so pointers from draw_pen_spec stay valid and show the new
// colours.
void rebuild_pen_specs() {
    for (size_t slot = 0; slot < slot_count; ++slot)
        state.pen_specs[slot].color = draw_color(static_cast<Slot>(slot));
}

} // namespace

/// The pens of one state of the palette.
struct ThemePens::Set {
    explicit Set(const ThemeColors& theme_colors) : colors(theme_colors) {
        // The guard comes first, so that it saves the colours and reserves the low pens before any
        // are taken here.
        sys_palette_guard_begin(screen().color_map());
        img_palette_attach();
        ++state.set_count;
        for (size_t slot = 0; slot < slot_count; ++slot)
            pens[slot] = screen().color_map().ObtainBestPen(colors[slot]);
    }

    ~Set() {
        for (const Pen pen : pens)
            screen().color_map().ReleasePen(pen);
        // The ring's pens must be back before the guard ends, since it restores only pens that are
        // free.
        if (--state.set_count == 0)
            draw_release_rgb_pens();
        img_palette_detach();
        sys_palette_guard_end();
    }

    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;

    ThemeColors colors;
    std::array<Pen, slot_count> pens{};
};

Pen ThemePens::pen(Slot slot) const {
    const auto index = static_cast<size_t>(slot);
    return m_set && index < slot_count ? m_set->pens[index] : default_pen;
}

void draw_obtain_pens(ThemePens& pens) {
    const ThemeColors colors = current_colors();
    pens.m_set = state.newest_set.lock();
    // A set made for other colours is replaced, not altered: its remaining holders keep their pens
    // until they release them or obtain anew.
    if (!pens.m_set || pens.m_set->colors != colors)
        state.newest_set = pens.m_set = std::make_shared<const ThemePens::Set>(colors);
}

void draw_release_pens(ThemePens& pens) {
    pens.m_set.reset();
}

Pen draw_rgb_pen(Rgb color) {
    if (state.set_count == 0)
        return no_pen;
    color = rgb_of(color);
    for (const RgbPen& entry : state.rgb_ring) {
        if (entry.color == color)
            return entry.pen;
    }

    ColorMap& color_map = screen().color_map();
    if (state.rgb_ring.size() < rgb_ring_size)
        return state.rgb_ring.emplace_back(RgbPen{color, color_map.ObtainBestPen(color)}).pen;
    // Entries leave in order of arrival, and a hit does not renew one: the 49th colour takes the
    // place of the first.
    RgbPen& victim = state.rgb_ring[state.next_victim];
    state.next_victim = (state.next_victim + 1) % rgb_ring_size;
    color_map.ReleasePen(victim.pen);
    victim = {color, color_map.ObtainBestPen(color)};
    return victim.pen;
}

void draw_release_rgb_pens() {
    for (const RgbPen& entry : state.rgb_ring)
        screen().color_map().ReleasePen(entry.pen);
    state.rgb_ring.clear();
    state.next_victim = 0;
}

Ink draw_rgb_ink(Rgb color, Slot fallback) {
    if (screen().depth() > BitMap::palette_depth)
        return Ink(color);
    const Pen pen = draw_rgb_pen(color);
    return pen == no_pen ? Ink(fallback) : Ink(color, pen);
}

const mui::PenSpec* draw_pen_spec(Slot slot) {
    draw_watch_palette(rebuild_pen_specs);
    rebuild_pen_specs();
    // An out-of-range slot gets the panel background instead of reading past the array.
    return &state.pen_specs[static_cast<size_t>(static_cast<size_t>(slot) < slot_count ? slot : Slot::panel_bg)];
}

void draw_set_color(RastPort& port, Ink ink) {
    if (ink.pen == no_pen || port.is_true_color())
        SetAColor(port, ink.rgb());
    else
        SetAPen(port, ink.pen);
}
