#pragma once

#include "platform/desktop/mui/area.h"

#include <vector>

struct RedrawList {
    bool everything = false; ///< Every view that shows pictures; `objects` is then empty.
    std::vector<mui::Area*> objects;
};

/// A few objects that are to be redrawn. When there are too many to name, it stands for all of them.
class RedrawSet {
public:
    explicit RedrawSet(size_t capacity) : m_capacity(capacity) {}

    bool empty() const { return !m_everything && m_objects.empty(); }

    /// Null is an unknown object, which could be any.
    void add(mui::Area* object);
    void add_everything() { m_everything = true; }
    /// Moves everything in `other` to this set.
    void take_from(RedrawSet& other);

    /// Empties the set. Objects that were destroyed in the meantime are left out.
    RedrawList take();

private:
    size_t m_capacity;
    bool m_everything = false;
    std::vector<mui::Weak<mui::Area>> m_objects;
};
