/*
 * Manages a table of colours whose pens are shared by counting users. A pen is free at zero users;
 * `ObtainBestPen` and `ObtainPen` both add one through `take`, and each needs a matching
 * `ReleasePen`. An exclusive pen has exactly one user and is not shared.
 */
#include "platform/desktop/color_map.h"

#include "base/verify.h"

#include <algorithm>
#include <climits>

namespace {

constexpr Rgb color_bits = 0xFFFFFF;
constexpr Rgb system_colors[ColorMap::system_pens] = {0xAAAAAA, 0x000000, 0xFFFFFF, 0x6688BB};

/// Weighted for the eye, which is keenest in green.
constexpr int distance(Rgb a, Rgb b) {
    const auto difference = [a, b](int shift) { return static_cast<int>((a >> shift & 0xFF) - (b >> shift & 0xFF)); };
    const int red = difference(16);
    const int green = difference(8);
    const int blue = difference(0);
    return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

// 9 * 12 * 12 = 1296, so a pen may differ by 12 in all channels, or by 18 in green alone.
constexpr int image_tolerance = distance(0x000000, 0x0C0C0C);

} // namespace

ColorMap::ColorMap(int count) : m_entries(count) {
    // The first user is the screen itself, which keeps these pens from ever becoming free. `count`
    // must be at least `system_pens`.
    for (Pen pen = 0; pen < system_pens; ++pen)
        m_entries[pen] = {.color = system_colors[pen], .users = 1};
}

Rgb ColorMap::GetRGB(Pen pen) const {
    return is_pen(pen) ? m_entries[pen].color : 0;
}

void ColorMap::SetRGB(Pen pen, Rgb color) {
    if (is_pen(pen))
        m_entries[pen].color = color & color_bits;
}

Pen ColorMap::ObtainBestPen(Rgb color, PenPrecision precision) {
    Pen free = no_pen;
    Pen nearest = no_pen;
    int nearest_distance = INT_MAX;
    // Stops at an exact match. Past `m_used_end` it goes on only until a free pen is found, as no
    // pen there is in use.
    for (Pen pen = 0; pen < count() && nearest_distance > 0 && (pen < m_used_end || free == no_pen); ++pen) {
        const Entry& entry = m_entries[pen];
        if (entry.users == 0 && free == no_pen)
            free = pen;
        if (entry.users == 0 || entry.exclusive)
            continue;
        if (const int away = distance(entry.color, color); away < nearest_distance) {
            nearest = pen;
            nearest_distance = away;
        }
    }

    const int tolerance = precision == PRECISION_EXACT ? 0 : image_tolerance;
    Pen chosen = nearest;
    // With no free pen left, the nearest shared one is taken however far off it is.
    if (nearest_distance > tolerance && free != no_pen) {
        chosen = free;
        SetRGB(free, color);
    }
    if (chosen != no_pen)
        take(chosen);
    return chosen;
}

void ColorMap::take(Pen pen) {
    ++m_entries[pen].users;
    // Never lowered on release, so pens below it may be free as well.
    m_used_end = std::max(m_used_end, pen + 1);
}

bool ColorMap::ObtainPen(Pen pen, PenAccess access) {
    if (!is_pen(pen))
        return false;
    Entry& entry = m_entries[pen];
    if (entry.exclusive || (access == PenAccess::exclusive && entry.users > 0))
        return false;
    entry.exclusive = access == PenAccess::exclusive;
    take(pen);
    return true;
}

void ColorMap::ReleasePen(Pen pen) {
    if (pen == no_pen)
        return;
    // A system pen must keep the screen's own user, so its count may not fall below 1.
    VERIFY(users(pen) > (pen < system_pens ? 1 : 0), "A pen was released more often than it was obtained");
    --m_entries[pen].users;
    // Right for shared pens too, where it is already false.
    m_entries[pen].exclusive = false;
}

// Free and exclusive pens count as well, unlike in `ObtainBestPen`; on a tie the lowest pen wins.
Pen ColorMap::nearest_pen(Rgb color) const {
    Pen nearest = 0;
    int nearest_distance = INT_MAX;
    for (Pen pen = 0; pen < count() && nearest_distance > 0; ++pen) {
        if (const int away = distance(m_entries[pen].color, color); away < nearest_distance) {
            nearest = pen;
            nearest_distance = away;
        }
    }
    return nearest;
}

int ColorMap::users(Pen pen) const {
    return is_pen(pen) ? m_entries[pen].users : 0;
}
