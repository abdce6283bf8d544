#pragma once

#include "platform/desktop/mui/area.h"
#include "platform/desktop/mui/timer.h"

namespace mui {

/// The tooltip of one window: it appears when the pointer has rested on an object with `MUIA_ShortHelp`.
class ShortHelp {
public:
    ShortHelp();
    ~ShortHelp();

    /// The pointer moved and is now over `object`, or over nothing that has help.
    void hover(Area* object);
    /// Takes the tooltip away until the pointer comes to another object.
    void dismiss();

private:
    void show();

    Weak<Area> m_object;
    Timer m_rest;
    std::unique_ptr<RawWindow> m_bubble;
};

} // namespace mui
