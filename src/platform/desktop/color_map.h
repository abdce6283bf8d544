#pragma once

#include "platform/desktop/geometry.h"

#include <vector>

/// How close the colour of a pen in use must be for `ObtainBestPen` to share it.
enum PenPrecision { PRECISION_EXACT, PRECISION_IMAGE };

enum class PenAccess { shared, exclusive };

/// The screen's pens, with a count of users for each. A palette screen has 256; a true-colour screen has plenty.
class ColorMap {
public:
    /// Pens 0 to 3 (grey, black, white, blue) belong to the screen and are never free.
    static constexpr int system_pens = 4;

    explicit ColorMap(int count);

    int count() const { return static_cast<int>(m_entries.size()); }
    /// Black for a number that is no pen.
    Rgb GetRGB(Pen pen) const;
    void SetRGB(Pen pen, Rgb color);

    /// Shares a pen in use that is close enough, else gives the colour to a free pen, else shares the nearest.
    /// `no_pen` only when every pen is held exclusively.
    Pen ObtainBestPen(Rgb color, PenPrecision precision = PRECISION_EXACT);
    /// Takes exactly this pen and leaves its colour alone. Exclusive access needs a free pen.
    bool ObtainPen(Pen pen, PenAccess access);
    /// Ignores `no_pen`.
    void ReleasePen(Pen pen);

    /// The pen that looks most like `color` now. Nothing is obtained.
    Pen nearest_pen(Rgb color) const;
    int users(Pen pen) const;

private:
    struct Entry {
        Rgb color = 0;
        int users = 0;
        bool exclusive = false;
    };

    bool is_pen(Pen pen) const { return pen >= 0 && pen < count(); }

    void take(Pen pen);

    std::vector<Entry> m_entries;
    /// Every pen from here on is free: a search for a pen in use ends here.
    Pen m_used_end = system_pens;
};
