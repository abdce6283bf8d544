/*
 * Keeps a set of named chips, places them in wrapping rows with a text field behind the last, and
 * draws them. To refresh the set, call begin_rebuild(), then add() for every chip that should stay
 * or appear, then end_rebuild(), which drops the others. arrange() has to run after the set
 * changes, since hit testing and drawing read the boxes that it stores in the chips and in
 * m_field. `selected` and `hovered` are indexes into the chips' order, so the methods that take
 * chips away adjust or clear them.
 */
#include "gui/widgets/editor/chip_row.h"

#include "core/peer_colors.h"
#include "gui/draw/avatar.h"
#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr int chip_gap = 8;
constexpr int chip_height = 32;
constexpr int widest_chip = 128; ///< Where the row is narrow; in a wider one a chip may take two thirds of it.
constexpr int before_name = 6;
constexpr int after_name = 12;
constexpr int vertical_margin = 6;
constexpr int search_icon_room = 36;
constexpr int narrowest_field = 82;
constexpr int highest_group = 104;

// A name that fits comes back whole. Otherwise the width of the dots is set aside first: in a room
// of 50, with dots 6 wide, the prefix may take 44.
std::string shortened(const RastPort& port, std::string_view name, int room) {
    constexpr std::string_view dots = "..";
    if (draw_text_width(port, name) <= room)
        return std::string(name);
    return std::string(draw_text_prefix(port, name, room - draw_text_width(port, dots))).append(dots);
}

} // namespace

void ChipRow::begin_rebuild() {
    for (InputGroupToken& token : m_tokens)
        token.keep = false;
}

// A known id is just marked as kept: it stays in its place with its old name and peer. A new chip
// goes to the end with `keep` already true, so the indexes of the others still hold.
bool ChipRow::add(int32_t id, uint32_t peer, std::string_view name, bool saved_messages) {
    for (InputGroupToken& token : m_tokens) {
        if (token.id == id) {
            token.keep = true;
            return false;
        }
    }
    m_tokens.push_back({.id = id, .peer = peer, .name = name, .saved_messages = saved_messages});
    return true;
}

bool ChipRow::end_rebuild() {
    if (std::erase_if(m_tokens, [](const InputGroupToken& token) { return !token.keep; }) == 0)
        return false;
    // The chips behind a dropped one have moved up, so the old indexes may now mean other chips.
    selected = hovered = std::nullopt;
    return true;
}

// `index` must be below size(). An empty `selected` is neither equal to nor greater than an index,
// so it needs no test of its own. With chip 3 selected, removing chip 1 leaves 2 selected.
int32_t ChipRow::remove(size_t index) {
    const int32_t id = m_tokens[index].id;
    m_tokens.erase(m_tokens.begin() + static_cast<ptrdiff_t>(index));
    hovered.reset();
    if (selected == index)
        selected.reset();
    else if (selected > index)
        --*selected;
    return id;
}

int ChipRow::arrange(const TextFont& font, int width) {
    const FontScale scale{font.height()};
    const int height = scale(chip_height);
    const int gap = scale(chip_gap);
    const int usable = std::max(width - 2 * gap, height);
    // A name is cut only when it would crowd the row: the usual first and last name fits whole.
    const int widest = std::max(scale(widest_chip), usable * 2 / 3);

    Point next{empty() ? scale(search_icon_room) : 0, 0};
    // At the start of a row wrapping would gain nothing. Without chips `next.x` starts behind the
    // search icon, and the field has to stay beside it, however narrow the group.
    const auto make_room_for = [&](int needed) {
        if (next.x > 0 && next.x + needed > usable && !empty())
            next = {0, next.y + height + gap};
    };
    for (InputGroupToken& token : m_tokens) {
        const int name_width = draw_text_width(measuring_port(font), token.name);
        const int wanted = height + scale(before_name) + name_width + scale(after_name);
        const int chip_width = std::min({wanted, widest, usable});
        make_room_for(chip_width);
        token.box = Rect::at(next, {chip_width, height});
        next.x += chip_width + gap;
    }
    make_room_for(scale(narrowest_field));
    m_field = Rect::at(next, {usable - next.x, height});

    // When the rows are too many, the first ones scroll away: the last is where the user types. The group then shows
    // as many whole rows as its highest height holds, so that no row is left cut at its top edge.
    const int margins = 2 * scale(vertical_margin);
    const int row_step = height + gap;
    const int content_height = m_field.bottom() + margins;
    int group_height = content_height;
    if (content_height > scale(highest_group)) {
        // The gap is added because the last row has none below it. Unscaled, (104 - 12 + 8) / 40
        // gives 2 rows and a height of 84. Three rows need 124, so the origin then moves
        // everything up by 40.
        const int rows_shown = std::max((scale(highest_group) - margins + gap) / row_step, 1);
        group_height = rows_shown * row_step - gap + margins;
    }
    const Point origin{gap, scale(vertical_margin) - (content_height - group_height)};
    for (InputGroupToken& token : m_tokens)
        token.box = token.box.translated(origin);
    m_field = m_field.translated(origin);
    return group_height;
}

std::optional<size_t> ChipRow::chip_at(Point point) const {
    for (size_t index = 0; index < size(); ++index) {
        if (m_tokens[index].box.contains(point))
            return index;
    }
    return std::nullopt;
}

// Tests `x` alone, so the point must already be known to lie in this chip, as after chip_at().
bool ChipRow::is_on_circle(size_t index, Point point) const {
    const Rect chip = m_tokens[index].box;
    return point.x < chip.x + chip.height;
}

void ChipRow::draw(RastPort& port, Point origin) const {
    if (empty()) {
        const Point center{m_field.x - FontScale{port.text_height()}(search_icon_room) / 2, m_field.center().y};
        icon_draw_centered(port, Icon::search, origin + center, port.text_height(), Slot::secondary);
    }
    for (size_t index = 0; index < size(); ++index) {
        // A row that has scrolled away ends above the group's top edge, at -2 when unscaled.
        if (m_tokens[index].box.bottom() > 0)
            draw_chip(port, index, origin);
    }
}

void ChipRow::draw_chip(RastPort& port, size_t index, Point origin) const {
    const FontScale scale{port.text_height()};
    const InputGroupToken& token = m_tokens[index];
    const Rect chip = token.box.translated(origin);
    const Rect circle{chip.x, chip.y, chip.height, chip.height};
    draw_smooth_round_rect(port, chip, chip.height / 2, selected == index ? Slot::selection_bg : Slot::field_bg);
    if (hovered == index) {
        draw_smooth_round_rect(port, circle, circle.height / 2, peercolor_name_pen(token.peer));
        icon_draw_centered(port, Icon::close, circle.center(), port.text_height(), Ink(rgb_white));
    } else if (token.saved_messages) {
        draw_bookmark_badge(port, circle.origin(), circle.height);
    } else {
        draw_avatar_round(port, circle.origin(), circle.height, token.peer, token.name);
    }
    const int x = circle.right() + scale(before_name);
    // A chip that got its wanted width leaves exactly the name's width here, so the name is cut
    // only in a narrowed chip. This holds while the port has the font that arrange() measured
    // with.
    draw_text(port, {x, centered_baseline(port, chip)},
              shortened(port, token.name, chip.right() - scale(after_name) - x),
              selected == index ? Slot::selection_text : Slot::text);
}
