#pragma once

#include "gui/draw/themed.h"

#include <functional>

/// Behind the track; `Slot::panel_bg` by default.
inline constexpr mui::Attribute<Slot> MUIA_ScrollBar_Background{0xC3560401};
/// The pixels of a band above the track that continues the header of the view beside it.
inline constexpr mui::Attribute<int32_t> MUIA_ScrollBar_HeaderHeight{0xC3560402};
/// The y of a further line inside that band.
inline constexpr mui::Attribute<int32_t> MUIA_ScrollBar_Divider{0xC3560403};

/// A thin vertical scroller for `MUIA_Prop_Entries`, `MUIA_Prop_Visible` and `MUIA_Prop_First`. It sets the last one
/// on itself while the user scrolls.
class ScrollBar : public ThemedArea {
public:
    ScrollBar();
    void dispatch(mui::Request& request) override;

    /// In window coordinates; empty when there is nothing to scroll.
    Rect thumb() const;

    /// Paints what lies behind the track in the box it is given, such as the picture of the view beside, and says
    /// whether it did; otherwise, and while there is none, the bar fills it with `MUIA_ScrollBar_Background`.
    using Backdrop = std::function<bool(RastPort& port, Rect box)>;
    void set_backdrop(Backdrop backdrop);

protected:
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    struct Drag {
        int start_y;
        int32_t start_first;
    };

    int32_t range() const { return m_entries - m_visible; }
    Rect track() const;
    void draw_header(RastPort& port) const;
    void press(int y);
    void drag_to(int y);
    void set_drag(std::optional<Drag> drag);
    void scroll_to(int64_t first);

    int32_t m_entries = 0;
    int32_t m_visible = 0;
    int32_t m_first = 0;
    int32_t m_header_height = 0;
    int32_t m_divider = 0;
    Slot m_background_slot = Slot::panel_bg;
    Backdrop m_backdrop;
    std::optional<Drag> m_drag;
};
