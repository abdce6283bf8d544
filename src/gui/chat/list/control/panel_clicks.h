#pragma once

#include "gui/chat/list/actions.h"
#include "platform/desktop/geometry.h"

#include <cstdint>
#include <string>

struct ListState;

namespace mui {
class Object;
}

/// What a click on the panel does: a report, a counter raised or a link followed; nothing when all are empty.
struct PanelClick {
    MemberAction action = MemberAction::none;
    uint32_t counter = 0; ///< The id of a `ReportCounter`.
    std::string link;

    bool does_something() const { return action != MemberAction::none || counter != 0 || !link.empty(); }
    friend bool operator==(const PanelClick&, const PanelClick&) = default;
};

/// What a click at a point of the panel, measured from its top left corner, would do.
PanelClick panel_click_at(const ListState& list, Point point);
/// Has `object` report it.
void perform_panel_click(mui::Object& object, const PanelClick& click);
