/*
 * Shows custom emoji in a grid of square cells inside a requester and gives back the index of the
 * one chosen. The size, the drawing and the click test share the same column count and the same
 * limit on rows, so a click finds the emoji that is drawn there. Each click is written at once to
 * the caller's integer, from which `colorwin_choose_emoji` takes its result.
 */
#include "gui/windows/colors/emoji_grid.h"

#include "core/catalog.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/host/keys.h"
#include "texts/colors.h"

#include <algorithm>

namespace {

constexpr int cell_size = 36;
constexpr int picture_size = 28;
constexpr int most_columns = 8;
// The grid does not scroll: with 8 by 8 cells, entries after the 64th are neither drawn nor found
// by a click.
constexpr int most_rows = 8;

} // namespace

EmojiGrid::EmojiGrid(std::vector<PictureKey> emoji, int chosen, bool first_is_none, Rgb tint, bool tinted, int* report)
    : m_emoji(std::move(emoji)), m_chosen(chosen), m_first_is_none(first_is_none), m_tint(tint), m_tinted(tinted),
      m_report(report) {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS);
}

int EmojiGrid::columns() const {
    // Never 0, even for an empty list, because other methods divide by it.
    return std::clamp(static_cast<int>(m_emoji.size()), 1, most_columns);
}

void EmojiGrid::ask_min_max(mui::MinMax& size) {
    // Rounds up to whole rows: 20 emoji in 8 columns give (20 + 7) / 8 = 3, and 70 would give 9
    // but are held to 8.
    const int rows = std::min((static_cast<int>(m_emoji.size()) + columns() - 1) / columns(), most_rows);
    size.width.add_fixed(columns() * scaled(cell_size));
    size.height.add_fixed(std::max(rows, 1) * scaled(cell_size));
}

Rect EmojiGrid::cell(int index) const {
    const Rect box = inner_box();
    const int side = scaled(cell_size);
    // With 8 columns, index 10 lands in column 2 of row 1.
    return {box.x + index % columns() * side, box.y + index / columns() * side, side, side};
}

void EmojiGrid::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    RastPort& port = rast_port();
    const Rect box = inner_box();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const PictureTarget target(*this);
    const int shown = std::min(static_cast<int>(m_emoji.size()), columns() * most_rows);
    for (int index = 0; index < shown; ++index) {
        const Rect place = cell(index);
        if (index == m_chosen)
            draw_smooth_round_rect(port, place.inset(scaled(1)), scaled(8), pens()[Slot::field_bg]);
        const int side = scaled(picture_size);
        const Rect picture{place.x + (place.width - side) / 2, place.y + (place.height - side) / 2, side, side};
        // The "none" entry is a ring: a filled circle with a smaller one in the background colour
        // on top. Its key in the list is not used for drawing.
        if (index == 0 && m_first_is_none) {
            draw_smooth_round_rect(port, picture.inset(scaled(4)), picture.width / 2 - scaled(4),
                                   pens()[Slot::secondary]);
            draw_smooth_round_rect(port, picture.inset(scaled(6)), picture.width / 2 - scaled(6),
                                   pens()[Slot::panel_bg]);
            continue;
        }
        const PictureKey emoji = m_emoji[static_cast<size_t>(index)];
        // If the tinted drawing fails, the picture is tried in its own colours.
        const bool drawn =
            (m_tinted && img_draw_tinted(port, picture.origin(), picture.width, emoji, m_tint, 255, place))
            || img_draw_photo(port, picture, keep_transparency, emoji);
        // A picture on its way keeps its place.
        if (!drawn)
            draw_smooth_round_rect(port, picture.inset(scaled(3)), scaled(6), pens()[Slot::field_bg]);
    }
}

mui::EventResult EmojiGrid::handle_event(const IntuiMessage& message) {
    if (!message.is_button(SELECTDOWN) || !draw_point_in_object(*this, message.mouse))
        return mui::EventResult::pass;
    const int shown = std::min(static_cast<int>(m_emoji.size()), columns() * most_rows);
    // A click beside the last emoji of a short row hits no cell and is passed on.
    for (int index = 0; index < shown; ++index) {
        if (cell(index).contains(message.mouse)) {
            m_chosen = index;
            // The integer must outlive the grid.
            if (m_report)
                *m_report = index;
            redraw();
            return mui::EventResult::eat;
        }
    }
    return mui::EventResult::pass;
}

std::optional<int> colorwin_choose_emoji(mui::Window* over, std::string_view title, std::vector<PictureKey> emoji,
                                         int current, bool first_is_none, std::optional<Rgb> tint) {
    // The requester disposes of the grid before it returns, so the grid reports each choice as it is made. A click
    // on an emoji ends the requester, and takes that emoji.
    int chosen = -1;
    // Whether there is a tint goes in separately, since the 0 that replaces a missing one could
    // also be a colour.
    auto grid = std::make_unique<EmojiGrid>(std::move(emoji), current, first_is_none, tint.value_or(0),
                                            tint.has_value(), &chosen);
    const std::string buttons = format_text("*%s|%s", cat_text(Text::done_button), cat_text(Text::button_cancel));
    const std::optional<int> button = Requester_Choice(over, title, std::move(grid), buttons);
    // A click decides, whatever button value comes back. Without one, button 0 gives back the
    // current emoji if there was one, and otherwise the result is empty.
    if (chosen >= 0)
        return chosen;
    if (button == 0 && current >= 0)
        return current;
    return std::nullopt;
}
