#pragma once

#include "platform/desktop/mui/group.h"

inline constexpr mui::Attribute<int32_t> MUIA_List_Entries{0x8000'0701};
/// The first line in view.
inline constexpr mui::Attribute<int32_t> MUIA_List_First{0x8000'0702};
/// Appends a copy of a Latin-1 line. A list that shows its end goes on showing it.
inline constexpr mui::Method<void(std::string_view line)> MUIM_List_InsertSingle{0x8000'0781};
inline constexpr mui::Method<std::string_view(int32_t index)> MUIM_List_GetEntry{0x8000'0782};
inline constexpr mui::Method<void()> MUIM_List_Clear{0x8000'0783};

namespace mui {

/// Read-only lines with a slim scroller. Beyond `capacity` the oldest lines go. Tab stops at it, and the cursor keys,
/// Page Up and Down, Home and End scroll it.
class List : public Area {
public:
    static constexpr int capacity = 5000;

    List();
    void dispatch(Request& request) override;

protected:
    void ask_min_max(MinMax& size) override;
    void draw(DrawKind kind) override;
    EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override { redraw(); }
    void go_inactive() override { redraw(); }

private:
    int count() const { return static_cast<int>(m_lines.size()); }
    int line_height() const;
    int lines_in_view() const;
    int last_first() const;
    int first() const;
    Rect track() const;
    Rect thumb() const;
    void scroll_to(int line);
    int key_step(const IntuiMessage& message) const;
    void drag_thumb(int y);
    void append(std::string_view line);

    std::vector<std::string> m_lines;
    /// Nothing while the list follows its end.
    std::optional<int> m_first;
    /// While dragging: where the thumb was grabbed, from its top.
    std::optional<int> m_grip;
};

/// The group round a `List`: `make<Listview>(make<List>())`.
class Listview : public Group {};

} // namespace mui
