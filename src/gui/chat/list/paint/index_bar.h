#pragma once

#include "platform/desktop/mui/timer.h"
#include "platform/desktop/rast_port.h"

#include <vector>

struct ListState;

/// The alphabet at the right edge of the contacts. Its letters swell as the pointer comes near. Points and rectangles
/// are relative to the list's inner box.
class IndexBar {
public:
    IndexBar(const ListState& list, std::function<void(Rect)> repaint) : m_list(list), m_repaint(std::move(repaint)) {}

    bool contains(Point point) const { return box().contains(point); }
    /// The scroll offset that brings the section of the letter nearest to `y` to the top.
    int scroll_offset_at(int y) const;

    void follow_pointer(Point pointer);
    void stop();

    void draw(RastPort& port, Point origin) const;

private:
    struct Letters {
        std::vector<size_t> sections; ///< Those whose letter is shown: not all, where the list is low.
        int spacing = 0;
        int top = 0;

        int middle_of(size_t letter) const { return top + static_cast<int>(letter) * spacing + spacing / 2; }
    };

    Rect box() const;
    Letters ChatList_IndexBarLayout() const;
    int target_scale(const Letters& letters, size_t letter) const;
    void advance();
    bool is_section_in_view(size_t section) const;

    const ListState& m_list;
    std::function<void(Rect)> m_repaint;
    std::optional<Point> m_pointer; ///< While it is near.
    std::vector<int> m_scales;      ///< Of each shown letter, in thousandths.
    mui::Timer m_timer;
};
