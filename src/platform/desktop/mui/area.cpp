/*
 * Takes objects through measuring, showing, painting and cleaning up, and holds the attributes
 * they have in common. The `_tree` functions walk an object and its children: `set_up_tree` gives
 * them the window, `measure_tree` works out `m_min_max` from the children up, and once a group has
 * written `m_box` and `m_placed`, `show_tree` makes them drawable. Attribute changes that show end
 * in `redraw` or `relayout`, which pass the work to the window. `paint` wraps the virtual `draw`
 * in the object's own clip and font.
 */
#include "platform/desktop/mui/area.h"

#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"

#include <algorithm>

namespace mui {

namespace {

Extent fixed_extent(int length) {
    return {length, length, length};
}

// Lifts `max` and `def` to a larger `min`, so that later clamping has a valid range: {50, 20, 10}
// becomes {50, 50, 50}, and a `min` of 12000 gives a `max` of 12000 in spite of `MUI_MAXMAX`.
Extent consistent(Extent extent) {
    // Inside a scrolled group an object may need more than "no limit".
    extent.min = std::max(extent.min, 0);
    extent.max = std::max(extent.min, std::min(extent.max, MUI_MAXMAX));
    extent.def = extent.clamped(extent.def);
    return extent;
}

int frame_thickness(Frame frame) {
    return frame == Frame::none ? 0 : screen().scaled(1);
}

} // namespace

Area::~Area() = default;

void Area::dispatch(Request& request) {
    request.watched(MUIA_Background, m_background, [this] { redraw(); });
    request.field(MUIA_FillArea, m_fill_area);
    request.field(MUIA_ObjectID, m_object_id);
    request.getter(MUIA_Parent, [this] { return m_parent; });
    dispatch_size(request);
    dispatch_input(request);
}

void Area::dispatch_size(Request& request) {
    const auto lay_out = [this] { relayout(); };
    request.watched(MUIA_ShowMe, m_show_me, lay_out);
    request.watched(MUIA_Frame, m_frame, lay_out);
    request.watched(MUIA_Font, m_font, lay_out);
    request.watched(MUIA_InnerLeft, m_inner.left, lay_out);
    request.watched(MUIA_InnerTop, m_inner.top, lay_out);
    request.watched(MUIA_InnerRight, m_inner.right, lay_out);
    request.watched(MUIA_InnerBottom, m_inner.bottom, lay_out);
    // Writes the four margins together, so that one layout serves them all.
    request.setter(MUIA_InnerSpacing, [this](int margin) {
        m_inner = {margin, margin, margin, margin};
        relayout();
    });
    request.watched(MUIA_FixWidth, m_fixed_size.width, lay_out);
    request.watched(MUIA_FixHeight, m_fixed_size.height, lay_out);
    request.watched(MUIA_FixWidthTxt, m_fix_width_text, lay_out);
    request.watched(MUIA_HorizWeight, m_horiz_weight, lay_out);
    request.watched(MUIA_VertWeight, m_vert_weight, lay_out);
}

void Area::dispatch_input(Request& request) {
    request.watched(MUIA_Disabled, m_disabled, [this] { redraw(); });
    request.field(MUIA_CycleChain, m_cycle_chain);
    request.field(MUIA_ShortHelp, m_short_help);
    request.field(MUIA_ContextMenu, m_context_menu);
    request.field(MUIA_InputMode, m_input_mode);
    request.field(MUIA_Pressed, m_pressed);
    request.field(MUIA_PointerShape, m_pointer_shape);
}

bool Area::is_active() const {
    return m_window && m_window->active_object() == this;
}

Area::Margins Area::margins() const {
    const auto with_frame = [this](int margin) { return screen().scaled(margin) + frame_thickness(m_frame); };
    return {with_frame(m_inner.left), with_frame(m_inner.top), with_frame(m_inner.right), with_frame(m_inner.bottom)};
}

Rect Area::inner_box() const {
    const Margins margin = margins();
    return Rect::from_edges(m_box.x + margin.left, m_box.y + margin.top, m_box.right() - margin.right,
                            m_box.bottom() - margin.bottom);
}

// Cuts the box by the inner box of each ancestor in turn, which is what clips the children of a
// scrolled group: of a box from y 90 to 130 in a parent that ends at 100, 90 to 100 remains.
Rect Area::visible_box() const {
    Rect visible = m_shown ? m_box : Rect{};
    for (const Area* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        visible = visible.intersected(ancestor->inner_box());
    return visible;
}

// `inherit` climbs until a parent names a font, and ends at the screen's normal one; `normal`
// stops the climb below a `fixed` parent.
const TextFont& Area::font() const {
    if (m_font == FontChoice::inherit && m_parent)
        return m_parent->font();
    return m_font == FontChoice::fixed ? screen().fixed_font() : screen().font();
}

RastPort& Area::rast_port() const {
    VERIFY(is_set_up(), "Only an object in an open window has a RastPort");
    return m_window->raw()->rast_port();
}

Rgb Area::background_color() const {
    if (m_background)
        return m_background->color;
    return m_parent ? m_parent->background_color() : color_of(ColorRole::window);
}

void Area::redraw(DrawKind kind) {
    if (m_shown)
        m_window->redraw(*this, kind);
}

void Area::relayout() {
    if (m_window)
        m_window->relayout();
}

void Area::listen(IdcmpFlags events, int priority) {
    m_events = events;
    m_event_priority = priority;
}

void Area::draw(DrawKind kind) {
    if (kind != MADF_DRAWOBJECT)
        return;
    if (m_fill_area)
        FillPixelArray(rast_port(), m_box, background_color());
    if (m_frame == Frame::none)
        return;
    Region frame(m_box);
    frame.remove(m_box.inset(frame_thickness(m_frame)));
    for (const Rect side : frame.rects())
        FillPixelArray(rast_port(), side, color_of(ColorRole::divider));
}

// The window is stored first, because `setup` of this object may already ask for it.
void Area::set_up_tree(Window& window) {
    m_window = &window;
    for (const auto& child : child_areas())
        child->set_up_tree(window);
    setup();
}

// Expects `hide_tree` to have run, and gives up the keyboard while `m_window` is still there to be
// told.
void Area::clean_up_tree() {
    if (is_active())
        m_window->activate_object(nullptr);
    cleanup();
    for (const auto& child : child_areas())
        child->clean_up_tree();
    m_window = nullptr;
    m_pressed = false;
}

// Children go first, since a group's `ask_min_max` reads their `m_min_max`.
void Area::measure_tree() {
    for (const auto& child : child_areas()) {
        if (child->m_show_me)
            child->measure_tree();
    }
    const Margins margin = margins();
    const int beside = margin.left + margin.right;
    const int above_and_below = margin.top + margin.bottom;
    MinMax size{fixed_extent(beside), fixed_extent(above_and_below)};
    ask_min_max(size);

    // `MUIA_FixWidthTxt` can only widen what the contents need, whereas `MUIA_FixWidth` below
    // replaces it: with margins of 8 in total, a minimum of 58 and a text of 60, the width is 68,
    // but a scaled fixed width of 30 makes it 38.
    if (!m_fix_width_text.empty())
        size.width = fixed_extent(std::max(size.width.min, beside + font().width(m_fix_width_text)));
    if (m_fixed_size.width > 0)
        size.width = fixed_extent(beside + screen().scaled(m_fixed_size.width));
    if (m_fixed_size.height > 0)
        size.height = fixed_extent(above_and_below + screen().scaled(m_fixed_size.height));
    m_min_max = {consistent(size.width), consistent(size.height)};
}

void Area::show_tree() {
    for (const auto& child : child_areas()) {
        if (child->m_placed)
            child->show_tree();
    }
    m_shown = true;
    show();
}

void Area::hide_tree() {
    if (!m_shown)
        return;
    hide();
    m_shown = false;
    for (const auto& child : child_areas())
        child->hide_tree();
}

void Area::move_tree(Point by) {
    m_box = m_box.translated(by);
    for (const auto& child : child_areas())
        child->move_tree(by);
}

void Area::paint(DrawKind kind) {
    const Rect visible = visible_box();
    if (visible.empty())
        return;
    // One object may redraw another in the middle of its own drawing, so nothing of the outer state applies here.
    RastPort& port = rast_port();
    // The port keeps its bitmap and layer but starts afresh otherwise. The clip is replaced, not
    // intersected, as `visible_box` has already cut it by the ancestors.
    const RastPort outer_port = std::exchange(port, {.bitmap = port.bitmap, .layer = port.layer, .font = &font()});
    std::optional<Region> outer_clip = std::exchange(port.layer->clip, visible);
    // Fading blends over the pixels that are there, so a disabled object is drawn in full first;
    // after a mere update, old pixels would be veiled twice.
    draw(m_disabled ? MADF_DRAWOBJECT : kind);
    if (m_disabled)
        fade();
    if (m_input_mode != InputMode::none && is_active())
        draw_focus_ring();
    // The clip belongs to the layer, not to the port, and so goes back separately.
    port = outer_port;
    port.layer->clip = std::move(outer_clip);
}

void Area::draw_focus_ring() {
    const int thickness = std::max(1, screen().scaled(2));
    Region ring(m_box);
    ring.remove(m_box.inset(thickness));
    for (const Rect side : ring.rects())
        FillPixelArray(rast_port(), side, color_of(ColorRole::accent));
}

// For a group this covers the children too, as they were painted within its `draw`.
void Area::fade() {
    constexpr uint8_t veil = 140;
    const std::vector<uint8_t> row(m_box.width, veil);
    for (int y = m_box.y; y < m_box.bottom(); ++y)
        BlendMask(rast_port(), {m_box.x, y, m_box.width, 1}, row, background_color());
}

// With margins of 8 the maximum comes to 10008, which `consistent` brings back to `MUI_MAXMAX`.
void Rectangle::ask_min_max(MinMax& size) {
    size.width.add_stretching(0);
    size.height.add_stretching(0);
}

} // namespace mui
