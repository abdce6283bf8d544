/*
 * Gathers objects to redraw until `take` hands them out and empties the set. Objects are held
 * weakly, so one may be destroyed while it waits. A null object or a full list turns the set into
 * "everything".
 */
#include "gui/draw/redraw_set.h"

#include <algorithm>

void RedrawSet::add(mui::Area* object) {
    const auto is_object = [object](const mui::Weak<mui::Area>& known) { return known.get() == object; };
    // Null skips this search, as it would match an object that was destroyed.
    if (object && std::any_of(m_objects.begin(), m_objects.end(), is_object))
        return;
    if (object && m_objects.size() < m_capacity)
        m_objects.emplace_back(object);
    else
        add_everything();
}

void RedrawSet::take_from(RedrawSet& other) {
    const RedrawList taken = other.take();
    if (taken.everything)
        add_everything();
    for (mui::Area* object : taken.objects)
        add(object);
}

RedrawList RedrawSet::take() {
    RedrawList list{.everything = std::exchange(m_everything, false)};
    for (const mui::Weak<mui::Area>& object : std::exchange(m_objects, {})) {
        if (object && !list.everything)
            list.objects.push_back(object.get());
    }
    return list;
}
