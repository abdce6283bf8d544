#pragma once

#include "platform/desktop/mui/area.h"

inline constexpr mui::Attribute<bool> MUIA_Group_Horiz{0x8000'0401};
/// Between the children, for an unscaled desktop; 4 by default.
inline constexpr mui::Attribute<int> MUIA_Group_Spacing{0x8000'0402};
/// Shows one child at a time; all of them count for the group's size.
inline constexpr mui::Attribute<bool> MUIA_Group_PageMode{0x8000'0403};
inline constexpr mui::Attribute<int> MUIA_Group_ActivePage{0x8000'0404};

/// Holds back the window's layout until the matching exit, which always lays out. Pairs nest. See `GroupChange`.
inline constexpr mui::Method<void()> MUIM_Group_InitChange{0x8000'0481};
inline constexpr mui::Method<void()> MUIM_Group_ExitChange{0x8000'0482};
/// Puts the listed children first, in that order; null entries are skipped.
inline constexpr mui::Method<void(const std::vector<mui::Area*>& order)> MUIM_Group_Sort{0x8000'0483};

/// The height of the contents.
inline constexpr mui::Attribute<int32_t> MUIA_Virtgroup_Height{0x8000'0501};
/// How far they are scrolled; kept within range.
inline constexpr mui::Attribute<int32_t> MUIA_Virtgroup_Top{0x8000'0502};

namespace mui {

/// A column, a row or a stack of pages. Along its direction the children share the room by weight, each within its
/// limits. Across it, the group can be no larger than its most limited child, and smaller children are centred.
///
/// A layout hook is a subclass that overrides `ask_min_max` and `layout`.
class Group : public Area {
public:
    Group() = default;
    ~Group() override;

    /// Appends a child, also to an open window.
    template <typename Class>
    Class* add(std::unique_ptr<Class> child) {
        Class* added = child.get();
        adopt(std::move(child));
        return added;
    }
    std::unique_ptr<Area> remove(Area& child);
    std::span<const std::unique_ptr<Area>> children() const { return m_children; }

    bool is_horizontal() const { return m_horizontal; }
    /// In pixels.
    int spacing() const;

    void dispatch(Request& request) override;

protected:
    /// The children's `min_max()` is up to date when this is called.
    void ask_min_max(MinMax& size) override;
    /// Calls `MUI_Layout` for the children; those that it leaves out are not shown.
    virtual void layout(Size inner);
    /// `box` is relative to this group's inner box. Ignored for a hidden child.
    void MUI_Layout(Area& child, Rect box);
    /// Fills the background round the children and draws them, for `MADF_DRAWOBJECT`.
    void draw(DrawKind kind) override;

private:
    std::span<const std::unique_ptr<Area>> child_areas() const override { return m_children; }
    void arrange() override;
    bool has_open_change() const override;
    void adopt(std::unique_ptr<Area> child);
    void sort(const std::vector<Area*>& order);
    void exit_change();
    std::vector<Area*> children_taking_room() const;
    void layout_line(Size inner);
    void layout_page(Size inner);

    std::vector<std::unique_ptr<Area>> m_children;
    int m_spacing = 4;
    int m_active_page = 0;
    int m_open_changes = 0;
    bool m_horizontal = false;
    bool m_page_mode = false;
};

/// A group whose contents may be higher than itself. Its children keep window coordinates, shifted and clipped.
class Virtgroup : public Group {
public:
    void dispatch(Request& request) override;

protected:
    void ask_min_max(MinMax& size) override;
    void layout(Size inner) override;

private:
    int clamped_top(int top) const;
    void scroll_to(int top);

    int m_least_height = 0;
    int m_height = 0;
    int m_top = 0;
};

/// `MUIM_Group_InitChange` now and `MUIM_Group_ExitChange` at the end of the scope.
class [[nodiscard]] GroupChange {
public:
    explicit GroupChange(Object& group) : m_group(&group) { group.call(MUIM_Group_InitChange); }
    ~GroupChange();
    GroupChange(const GroupChange&) = delete;
    GroupChange& operator=(const GroupChange&) = delete;

private:
    Weak<Object> m_group;
};

// Short forms of `make<Group>`.

template <typename... Arguments>
std::unique_ptr<Group> vgroup(Arguments&&... arguments) {
    return make<Group>(std::forward<Arguments>(arguments)...);
}

template <typename... Arguments>
std::unique_ptr<Group> hgroup(Arguments&&... arguments) {
    return make<Group>(MUIA_Group_Horiz(true), std::forward<Arguments>(arguments)...);
}

template <typename... Arguments>
std::unique_ptr<Group> pages(Arguments&&... arguments) {
    return make<Group>(MUIA_Group_PageMode(true), std::forward<Arguments>(arguments)...);
}

} // namespace mui
