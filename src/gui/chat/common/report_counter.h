#pragma once

#include "platform/desktop/mui/object.h"

/// An attribute whose value means nothing: it is raised so that two reports always differ.
using ReportCounter = mui::Attribute<int32_t>;

inline void raise_counter(mui::Object& object, ReportCounter counter) {
    object.set(counter, object.get(counter) + 1);
}
