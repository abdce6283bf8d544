/*
 * Holds a set of pixels as disjoint rectangles. Adding first cuts the new area out of those held
 * and then appends it whole, so no pixel is held twice. Intersecting pairs the rectangles of both
 * regions and needs no cutting, because disjoint operands give disjoint pieces.
 */
#include "platform/desktop/region.h"

#include <algorithm>
#include <utility>

void Region::add(Rect area) {
    // Only a single rectangle that covers the area ends the work here; an area covered by several
    // together is still cut out and added again.
    if (area.empty() || std::any_of(m_rects.begin(), m_rects.end(), [area](Rect rect) { return rect.contains(area); }))
        return;
    remove(area);
    m_rects.push_back(area);
}

void Region::remove(Rect area) {
    // In place: a rectangle that the hole cuts gives way to its first piece, and the others follow at the end, where
    // they need no test, as the hole misses them.
    bool emptied = false;
    const size_t count = m_rects.size();
    for (size_t index = 0; index < count; ++index) {
        // A copy, as the slot is overwritten and the vector may reallocate while the pieces are
        // stored.
        const Rect rect = m_rects[index];
        const Rect hole = rect.intersected(area);
        if (hole.empty())
            continue;
        // The pieces above and below take the full width, the side pieces only the hole's rows, so
        // none overlap. Cutting {2, 3, 4, 5} from {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 3, 2,
        // 5}, {6, 3, 4, 5} and {0, 8, 10, 2}.
        const Rect above = Rect::from_edges(rect.x, rect.y, rect.right(), hole.y);
        const Rect left = Rect::from_edges(rect.x, hole.y, hole.x, hole.bottom());
        const Rect right = Rect::from_edges(hole.right(), hole.y, rect.right(), hole.bottom());
        const Rect below = Rect::from_edges(rect.x, hole.bottom(), rect.right(), rect.bottom());
        bool replaced = false;
        for (const Rect piece : {above, left, right, below}) {
            if (piece.empty())
                continue;
            if (!std::exchange(replaced, true))
                m_rects[index] = piece;
            else
                m_rects.push_back(piece);
        }
        if (!replaced) {
            m_rects[index] = {};
            emptied = true;
        }
    }
    if (emptied)
        std::erase_if(m_rects, [](Rect rect) { return rect.empty(); });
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
