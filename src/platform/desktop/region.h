#pragma once

#include "platform/desktop/geometry.h"

#include <vector>

/// A set of pixels, held as rectangles that do not overlap.
class Region {
public:
    Region() = default;
    Region(Rect area) { add(area); }

    void add(Rect area);
    void remove(Rect area);
    Region intersected(const Region& other) const;

    bool empty() const { return m_rects.empty(); }
    Rect bounds() const;
    const std::vector<Rect>& rects() const { return m_rects; }

private:
    std::vector<Rect> m_rects;
};
