#pragma once

#include "platform/desktop/mui/area.h"

namespace mui {

/// A divider that the user drags to shift weight between its two neighbours in a group.
class Balance : public Area {
public:
    Balance();
    void dispatch(Request& request) override;

protected:
    void cleanup() override;
    /// Five pixels thick.
    void ask_min_max(MinMax& size) override;
    void draw(DrawKind kind) override;
    EventResult handle_event(const IntuiMessage& message) override;

private:
    struct Neighbours {
        Area* before = nullptr;
        Area* after = nullptr;
    };

    bool divides_row() const;
    int along(Point point) const;
    Neighbours neighbours() const;
    void drag_to(int position);

    /// While dragging: where the divider was grabbed, from its own edge.
    std::optional<int> m_grip;
};

} // namespace mui
