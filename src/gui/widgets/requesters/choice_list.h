#pragma once

#include "gui/draw/draw_buffer.h"
#include "gui/draw/themed.h"
#include "platform/desktop/mui/timer.h"

/// A picker like a turning drum: the entry in the middle is the choice, and the others are squeezed and faded.
class ChoiceList : public ThemedArea {
public:
    /// There is at least one item, and their texts outlive the list.
    ChoiceList(std::span<const std::string_view> items, int selected);

    int chosen() const;

protected:
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    struct Drag {
        int last_y;
        bool moved = false;
    };

    struct Animation {
        double start;
        int target;
        int ticks = 0;
    };

    int last_index() const { return static_cast<int>(m_items.size()) - 1; }
    int row_height() const;
    int rows_per_page() const;
    void draw_entry(RastPort& port, int index);
    int rows_for_key(const IntuiMessage& message) const;
    void drag_to(int y);
    void end_drag(int y);
    void set_drag(std::optional<Drag> drag);
    void turn_to(int index);
    void tick();

    std::span<const std::string_view> m_items;
    double m_position; ///< The index in the middle; between two while the drum turns.
    std::optional<Drag> m_drag;
    Animation m_animation{};
    mui::Timer m_timer;
    DrawBuffer m_row;
};
