#pragma once

#include "platform/desktop/geometry.h"

struct ListState;

namespace mui {
class Object;
}

/// Has `object` report what lies at a point of its panel, which is measured from the panel's top left corner.
void click_panel(mui::Object& object, const ListState& list, Point point);
