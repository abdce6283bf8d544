#pragma once

#include "gui/chat/list/control/viewport.h"
#include "gui/chat/list/model/list_state.h"

/// The list's object, its state and its viewport: what each of the classes that make up its behaviour works on.
class ListContext {
public:
    ListContext(mui::Area& object, ListState& list, ListViewport& view)
        : m_object(object), m_list(list), m_view(view) {}

protected:
    /// From window coordinates to those of the inner box.
    Point to_local(Point mouse) const { return mouse - m_object.inner_box().origin(); }

    mui::Area& m_object;
    ListState& m_list;
    ListViewport& m_view;
};
