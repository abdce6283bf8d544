/*
 * Arranges children in a row, a column or a pile of pages, and lets tall contents scroll.
 * Measuring goes upwards, with `ask_min_max` combining what the children need; `arrange` then goes
 * downwards, and the `layout` it calls gives children their boxes through `MUI_Layout`. Adding and
 * removing children is bracketed by `GroupChange`, whose nesting `m_open_changes` counts and whose
 * end asks for a new layout. `Virtgroup` lays its contents out at their least height or more and
 * shifts the boxes by `m_top`, leaving the cutting off to `visible_box`.
 */
#include "platform/desktop/mui/group.h"

#include "platform/desktop/mui/share_room.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace mui {

namespace {

/// Room for this many lines keeps a scrolled group usable, also in a window shrunk as far as it goes.
constexpr int least_scrolled_lines = 8;

/// What fits both of two objects that lie side by side across a direction.
Extent overlaid(Extent a, Extent b) {
    // `max` may end up below `min`, as for fixed lengths of 10 and 50, which give {50, 50, 10};
    // `consistent` then raises it to 50.
    return {std::max(a.min, b.min), std::max(a.def, b.def), std::min(a.max, b.max)};
}

int centered(int room, int length) {
    return std::max(0, (room - length) / 2);
}

} // namespace

Group::~Group() = default;

void Group::dispatch(Request& request) {
    const auto lay_out = [this] { relayout(); };
    request.watched(MUIA_Group_Horiz, m_horizontal, lay_out);
    request.watched(MUIA_Group_Spacing, m_spacing, lay_out);
    request.watched(MUIA_Group_PageMode, m_page_mode, lay_out);
    request.watched(MUIA_Group_ActivePage, m_active_page, lay_out);
    request.method(MUIM_Group_InitChange, [this] { ++m_open_changes; });
    request.method(MUIM_Group_ExitChange, [this] { exit_change(); });
    request.method(MUIM_Group_Sort, [this](const std::vector<Area*>& order) { sort(order); });
    Area::dispatch(request);
}

int Group::spacing() const {
    return screen().scaled(m_spacing);
}

// The parent is set before `set_up_tree`, so that `font` and `background_color` can climb from
// `setup` on. In a group that is not set up yet, the child waits for the group's own
// `set_up_tree`.
void Group::adopt(std::unique_ptr<Area> child) {
    VERIFY(child, "A group cannot take a null child");
    Area& added = *m_children.emplace_back(std::move(child));
    added.m_parent = this;
    if (!is_set_up())
        return;
    const GroupChange change(*this);
    added.set_up_tree(*window());
}

std::unique_ptr<Area> Group::remove(Area& child) {
    VERIFY(child.m_parent == this, "Only its own group can remove an object");
    // Declared first and so ended last: the layout it asks for comes when the child has left
    // `m_children`.
    const GroupChange change(*this);
    if (child.is_set_up()) {
        child.hide_tree();
        child.clean_up_tree();
    }
    child.m_parent = nullptr;
    child.m_placed = false;
    const auto place = std::find_if(m_children.begin(), m_children.end(),
                                    [&child](const auto& candidate) { return candidate.get() == &child; });
    std::unique_ptr<Area> removed = std::move(*place);
    m_children.erase(place);
    return removed;
}

// Children that `order` leaves out rank behind the rest and keep their order: A B C D sorted by
// {C, A} gives C A B D. `m_active_page` is an index and stays the same, whichever child then
// stands there.
void Group::sort(const std::vector<Area*>& order) {
    const auto rank = [&order](const auto& child) { return std::find(order.begin(), order.end(), child.get()); };
    std::stable_sort(m_children.begin(), m_children.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
    relayout();
}

void Group::exit_change() {
    VERIFY(m_open_changes > 0, "A group's change was ended that had not begun");
    --m_open_changes;
    relayout();
}

// Looks down the whole tree below, so that a change in a nested group counts as well.
bool Group::has_open_change() const {
    return m_open_changes > 0 || std::any_of(m_children.begin(), m_children.end(), [](const auto& child) {
               return child->has_open_change();
           });
}

std::vector<Area*> Group::children_taking_room() const {
    std::vector<Area*> children;
    for (const auto& child : m_children) {
        if (child->takes_room())
            children.push_back(child.get());
    }
    return children;
}

void Group::ask_min_max(MinMax& size) {
    constexpr Extent any{0, 0, MUI_MAXMAX};
    Extent along = m_page_mode ? any : Extent{};
    Extent across = any;
    int gap = 0;
    for (const Area* child : children_taking_room()) {
        const MinMax& wanted = child->min_max();
        const Extent length = m_horizontal ? wanted.width : wanted.height;
        const bool stretches = (m_horizontal ? child->m_horiz_weight : child->m_vert_weight) > 0;
        across = overlaid(across, m_horizontal ? wanted.height : wanted.width);
        if (m_page_mode) {
            along = overlaid(along, length);
            continue;
        }
        // The first child gets a gap of 0, later ones the spacing. With a spacing of 4, {20, 40,
        // 100} and a {30, 50, 200} of weight 0 add up to {54, 74, 134}.
        along.add_fixed(std::exchange(gap, spacing()));
        if (stretches)
            along.add(length.min, length.def, length.max);
        else
            along.add_fixed(length.min);
    }
    (m_horizontal ? size.width : size.height).add(along.min, along.def, along.max);
    (m_horizontal ? size.height : size.width).add(across.min, across.def, across.max);
}

void Group::arrange() {
    // Pages out of sight get no box from `layout`, and a mark left from the last round would have
    // them shown.
    for (const auto& child : m_children)
        child->m_placed = false;
    layout(inner_box().size());
    for (const auto& child : m_children) {
        if (child->m_placed)
            child->arrange();
    }
}

void Group::MUI_Layout(Area& child, Rect box) {
    VERIFY(child.m_parent == this, "A group lays out only its own children");
    child.m_box = box.translated(inner_box().origin());
    child.m_placed = child.takes_room();
}

void Group::layout(Size inner) {
    if (m_page_mode)
        layout_page(inner);
    else
        layout_line(inner);
}

void Group::layout_page(Size inner) {
    // The index counts hidden children too; one out of range leaves the group empty.
    if (m_active_page < 0 || m_active_page >= static_cast<int>(m_children.size()))
        return;
    Area& page = *m_children[m_active_page];
    const int width = page.min_max().width.clamped(inner.width);
    const int height = page.min_max().height.clamped(inner.height);
    MUI_Layout(page, {centered(inner.width, width), centered(inner.height, height), width, height});
}

void Group::layout_line(Size inner) {
    const std::vector<Area*> children = children_taking_room();
    std::vector<Claim> claims;
    for (const Area* child : children) {
        claims.push_back(m_horizontal ? Claim{child->min_max().width, child->m_horiz_weight}
                                      : Claim{child->min_max().height, child->m_vert_weight});
    }
    const int gaps = spacing() * (static_cast<int>(children.size()) - 1);
    const std::vector<int> lengths = share_room((m_horizontal ? inner.width : inner.height) - gaps, claims);

    const int room_across = m_horizontal ? inner.height : inner.width;
    int position = 0;
    for (size_t index = 0; index < children.size(); ++index) {
        Area& child = *children[index];
        const int length = lengths[index];
        const int breadth = (m_horizontal ? child.min_max().height : child.min_max().width).clamped(room_across);
        const int offset = centered(room_across, breadth);
        MUI_Layout(child,
                   m_horizontal ? Rect{position, offset, length, breadth} : Rect{offset, position, breadth, length});
        position += length + spacing();
    }
}

void Group::draw(DrawKind kind) {
    if (kind != MADF_DRAWOBJECT)
        return;
    // The group paints its background where no child will fill, which spares pixels from being
    // drawn twice. A child that covers just its inner box leaves its margins to the group.
    Region gaps(box());
    for (const auto& child : m_children) {
        if (child->m_fill_area)
            gaps.remove(child->visible_box());
        else if (child->m_covers_inside)
            gaps.remove(child->inner_box().intersected(child->visible_box()));
    }
    {
        const ClipScope clip(rast_port(), gaps);
        Area::draw(kind);
    }
    for (const auto& child : m_children)
        child->paint(kind);
}

void Virtgroup::dispatch(Request& request) {
    request.getter(MUIA_Virtgroup_Height, [this] { return m_height; });
    request.getter(MUIA_Virtgroup_Top, [this] { return m_top; });
    request.setter(MUIA_Virtgroup_Top, [this](int32_t top) { scroll_to(top); });
    Group::dispatch(request);
}

// Measured apart from `size`, which already holds the margins, so that `m_least_height` compares
// with the inner height in `layout`. Contents at least 900 high with a font height of 16 add a
// minimum of 128.
void Virtgroup::ask_min_max(MinMax& size) {
    MinMax contents;
    Group::ask_min_max(contents);
    m_least_height = contents.height.min;
    size.width.add(contents.width.min, contents.width.def, MUI_MAXMAX);
    size.height.add(std::min(m_least_height, least_scrolled_lines * font().height()), contents.height.def, MUI_MAXMAX);
}

void Virtgroup::layout(Size inner) {
    m_height = std::max(inner.height, m_least_height);
    // The room or the contents may have changed, so the old top is clamped before the boxes move
    // by it. The children's own `arrange` follows and starts from the moved boxes.
    m_top = clamped_top(m_top);
    Group::layout({inner.width, m_height});
    for (const auto& child : children())
        child->move_tree({0, -m_top});
}

int Virtgroup::clamped_top(int top) const {
    return std::clamp(top, 0, std::max(0, m_height - inner_box().height));
}

void Virtgroup::scroll_to(int top) {
    // While hidden, `m_height` may be out of date, so just negative values are cut here; the next
    // `layout` applies the upper limit.
    if (!is_shown()) {
        m_top = std::max(top, 0);
        return;
    }
    const int distance = clamped_top(top) - m_top;
    if (distance == 0)
        return;
    // Sizes stay the same, so moving the boxes the other way does instead of a new layout.
    m_top += distance;
    for (const auto& child : children())
        child->move_tree({0, -distance});
    redraw();
}

// Ends the change on whichever way the scope is left; a null `m_group` has nothing to end.
GroupChange::~GroupChange() {
    if (m_group)
        m_group->call(MUIM_Group_ExitChange);
}

} // namespace mui
