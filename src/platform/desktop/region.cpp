#include "platform/desktop/region.h"

#include <algorithm>

void Region::add(Rect area) {
    if (area.empty() || std::any_of(m_rects.begin(), m_rects.end(), [area](Rect rect) { return rect.contains(area); }))
        return;
    remove(area);
    m_rects.push_back(area);
}

void Region::remove(Rect area) {
    if (std::none_of(m_rects.begin(), m_rects.end(), [area](Rect rect) { return rect.intersects(area); }))
        return;
    std::vector<Rect> remaining;
    for (const Rect rect : m_rects) {
        const Rect hole = rect.intersected(area);
        if (hole.empty()) {
            remaining.push_back(rect);
            continue;
        }
        const Rect above = Rect::from_edges(rect.x, rect.y, rect.right(), hole.y);
        const Rect left = Rect::from_edges(rect.x, hole.y, hole.x, hole.bottom());
        const Rect right = Rect::from_edges(hole.right(), hole.y, rect.right(), hole.bottom());
        const Rect below = Rect::from_edges(rect.x, hole.bottom(), rect.right(), rect.bottom());
        for (const Rect piece : {above, left, right, below}) {
            if (!piece.empty())
                remaining.push_back(piece);
        }
    }
    m_rects = std::move(remaining);
}

Region Region::intersected(const Region& other) const {
    Region common;
    for (const Rect own : m_rects) {
        for (const Rect foreign : other.m_rects) {
            if (const Rect piece = own.intersected(foreign); !piece.empty())
                common.m_rects.push_back(piece);
        }
    }
    return common;
}

Rect Region::bounds() const {
    Rect all;
    for (const Rect rect : m_rects)
        all = all.united(rect);
    return all;
}
