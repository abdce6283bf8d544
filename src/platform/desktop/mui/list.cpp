/*
 * Holds lines of text and draws those from `first()` down, beside a thumb whose place and size are
 * worked out afresh from the line count and the room. The scroll position is `m_first`, where no
 * value means that the view follows the end. Keys, the wheel, dragging and `MUIM_List_First` style
 * requests through `dispatch` all change it by way of `scroll_to`, which keeps it in range;
 * besides that, only appending and clearing touch it.
 */
#include "platform/desktop/mui/list.h"

#include "platform/desktop/screen.h"

#include <algorithm>

namespace mui {

namespace {

constexpr int lines_per_notch = 3;

// For an unscaled desktop.
constexpr int text_margin = 6;
constexpr int line_gap = 4;
constexpr int track_width = 10;
constexpr int thumb_margin = 3;
constexpr int least_thumb_height = 20;
/// At its smallest a list still shows a short line whole and several lines of it.
constexpr Extent width_limits{240, 640, MUI_MAXMAX};
constexpr Extent height_limits{120, 320, MUI_MAXMAX};

void add_scaled(Extent& extent, Extent limits) {
    // The maximum goes in unscaled: both callers pass `MUI_MAXMAX`, which in MUI stands for no
    // limit.
    extent.add(screen().scaled(limits.min), screen().scaled(limits.def), limits.max);
}

} // namespace

List::List() {
    listen(IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
    // Tab stops here so that the keys can scroll the lines.
    set_quietly(MUIA_CycleChain, true);
}

void List::dispatch(Request& request) {
    request.getter(MUIA_List_Entries, [this] { return count(); });
    request.getter(MUIA_List_First, [this] { return first(); });
    request.setter(MUIA_List_First, [this](int32_t line) { scroll_to(line); });
    request.method(MUIM_List_InsertSingle, [this](std::string_view line) { append(line); });
    request.method(MUIM_List_GetEntry, [this](int32_t index) {
        // The view points into `m_lines`, so it holds only until lines are next added or cleared.
        // An index out of range gives an empty view, which looks the same as an empty line.
        return index >= 0 && index < count() ? std::string_view(m_lines[index]) : std::string_view();
    });
    request.method(MUIM_List_Clear, [this] {
        m_lines.clear();
        m_first.reset();
        redraw();
    });
    Area::dispatch(request);
}

int List::line_height() const {
    return font().height() + screen().scaled(line_gap);
}

int List::lines_in_view() const {
    // Counts whole lines: a height of 120 with lines of 17 gives 7. It is at least 1, so that a
    // very low box still scrolls.
    return std::max(1, inner_box().height / line_height());
}

int List::last_first() const {
    return std::max(0, count() - lines_in_view());
}

int List::first() const {
    // The kept line may lie past the last possible one once the box has grown higher, hence the
    // limit on each reading.
    return std::min(m_first.value_or(last_first()), last_first());
}

Rect List::track() const {
    const Rect inner = inner_box();
    return Rect::from_edges(inner.right() - screen().scaled(track_width), inner.y, inner.right(), inner.bottom());
}

Rect List::thumb() const {
    // When all lines fit there is no thumb, and the division by `last_first()` below is never
    // reached with zero.
    if (last_first() == 0)
        return {};
    const Rect lane = track().inset(screen().scaled(thumb_margin));
    const int height =
        std::min(lane.height, std::max(screen().scaled(least_thumb_height), lane.height * lines_in_view() / count()));
    return {lane.x, lane.y + (lane.height - height) * first() / last_first(), lane.width, height};
}

void List::scroll_to(int line) {
    // Reaching the last position drops the number, so the list follows its end again as lines
    // arrive.
    m_first = line < last_first() ? std::optional(std::max(line, 0)) : std::nullopt;
    redraw();
}

void List::drag_thumb(int y) {
    const Rect lane = track().inset(screen().scaled(thumb_margin));
    if (const int travel = lane.height - thumb().height; travel > 0)
        scroll_to((y - *m_grip - lane.y) * last_first() / travel);
}

void List::append(std::string_view line) {
    m_lines.emplace_back(line);
    if (count() > capacity) {
        m_lines.erase(m_lines.begin());
        if (m_first)
            m_first = std::max(0, *m_first - 1);
    }
    redraw();
}

void List::ask_min_max(MinMax& size) {
    add_scaled(size.width, width_limits);
    add_scaled(size.height, height_limits);
}

void List::draw(DrawKind) {
    // Draws everything whatever kind was asked for, since a scroll moves every line.
    Area::draw(MADF_DRAWOBJECT);
    RastPort& port = rast_port();
    FillPixelArray(port, thumb(), color_of(ColorRole::secondary_text));

    const Rect inner = inner_box();
    // Keeps long lines out of the track and cuts the last line where only part of it fits.
    const ClipScope clip(port, Rect::from_edges(inner.x, inner.y, track().x, inner.bottom()));
    SetAColor(port, color_of(ColorRole::text));
    int top = inner.y;
    for (int index = first(); index < count() && top < inner.bottom(); ++index, top += line_height()) {
        Move(port, inner.x + screen().scaled(text_margin), top + screen().scaled(line_gap) / 2 + font().baseline());
        DrawText(port, m_lines[index]);
    }
    if (is_active())
        draw_focus_ring();
}

/// The lines that a key scrolls by, or 0 for another key.
int List::key_step(const IntuiMessage& message) const {
    // A page leaves one line of the old view in sight, unless only one fits. Home and End step by
    // the whole count and leave the limits to `scroll_to`.
    const int page = std::max(1, lines_in_view() - 1);
    const std::pair<uint16_t, int> steps[] = {
        {RAWKEY_UP, -1},          {RAWKEY_DOWN, 1},        {RAWKEY_PAGE_UP, -page},
        {RAWKEY_PAGE_DOWN, page}, {RAWKEY_HOME, -count()}, {RAWKEY_END, count()},
    };
    for (const auto& [key, step] : steps) {
        if (message.is_key(key))
            return step;
    }
    return 0;
}

EventResult List::handle_event(const IntuiMessage& message) {
    const int step = is_active() && message.is_key_down() && !message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT)
                         ? key_step(message)
                         : 0;
    if (message.wheel() != 0) {
        scroll_to(first() + message.wheel() * lines_per_notch);
    } else if (step != 0) {
        scroll_to(first() + step);
    } else if (message.is_button(SELECTDOWN) && track().contains(message.mouse)) {
        const int into_thumb = message.mouse.y - thumb().y;
        // Within the thumb the grip is where it was pressed, so it does not jump. Elsewhere on the
        // track the thumb is taken by its middle and comes to the pointer.
        m_grip = into_thumb >= 0 && into_thumb < thumb().height ? into_thumb : thumb().height / 2;
        drag_thumb(message.mouse.y);
    } else if (m_grip && message.is_move()) {
        drag_thumb(message.mouse.y);
    } else if (m_grip && message.is_button(SELECTUP)) {
        m_grip.reset();
    } else {
        return EventResult::pass;
    }
    return EventResult::eat;
}

} // namespace mui
