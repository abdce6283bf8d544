/*
 * Lays out the editor, paints it and translates points into text positions. Each draw builds an
 * EditLayout, fits the height and scrolls to the cursor before it paints, because the painting
 * reads the line count and scroll offsets that those steps set. Wrapping, painting and mouse
 * positions all start from text_area, so they agree on where the text lies. Several lines scroll
 * by whole lines, a single line by bytes.
 */
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/editor/edit_layout.h"
#include "gui/widgets/editor/field_colors.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/text_edit.h"

#include <algorithm>

namespace {

constexpr int least_width = 20;
constexpr int default_width = 100;
constexpr int text_margin = text_edit_margin;

// Links and quotes share a colour, which wins over that of code. A link number of 0 means no link.
Slot text_slot(EditFormat format) {
    if (format.link != 0 || format.styles.has(EditStyle::quote))
        return Slot::link;
    return format.styles.has_any(code_styles) ? Slot::code_in : Slot::text;
}

void draw_spoiler_raster(RastPort& port, Rect area) {
    constexpr int pitch = 4;
    draw_fill_rect(port, area, Slot::field_bg);
    draw_set_color(port, Slot::secondary);
    for (int y = area.y; y < area.bottom(); ++y) {
        // Odd rows start half a pitch further right: with the area at x = 10, even rows have dots
        // at 10, 14 and 18, odd rows at 12, 16 and 20.
        for (int x = area.x + y % 2 * pitch / 2; x < area.right(); x += pitch)
            RectFill(port, {x, y, 1, 1});
    }
}

// A stretch of one line that has a single format and lies wholly inside or wholly outside the
// selection, so one background and one ink serve all of it.
struct Run {
    std::string_view text;
    EditFormat format;
    bool is_selected = false;
    Rect box;
    int baseline = 0;
};

void draw_run(RastPort& port, const Run& run) {
    // Only the first background that applies is painted, so a selected spoiler loses its dots.
    if (run.is_selected)
        draw_fill_rect(port, run.box, Slot::selection_bg);
    else if (run.format.styles.has(EditStyle::spoiler))
        draw_spoiler_raster(port, run.box);
    else if (run.format.styles.has(EditStyle::pre))
        draw_fill_rect(port, run.box, Slot::code_bg_in);

    const Ink ink = run.is_selected ? Slot::selection_text : text_slot(run.format);
    draw_text(port, {run.box.x, run.baseline}, run.text, ink);
    // Drawn after the text so that it lies on top, a quarter of the box height above the baseline:
    // 4 pixels for a box of 16.
    if (run.format.styles.has(EditStyle::strikethrough))
        draw_fill_rect(port, {run.box.x, run.baseline - run.box.height / 4, run.box.width, desktop_scaled(1)}, ink);
}

} // namespace

void TextEdit::ask_min_max(mui::MinMax& size) {
    size.width.add(scaled(least_width), scaled(default_width), MUI_MAXMAX);
    // The height is fixed at the current line count: 3 lines of a font 15 high ask for 3 * 15 + 2
    // * 1 = 47 pixels. fit_height must ask for a new layout when the count changes.
    size.height.add_fixed(font().height() * m_visible_lines + 2 * text_margin);
}

void TextEdit::show() {
    // Replaces the estimate from the line breaks, now that there is a width to wrap by.
    fit_height(layout());
}

/// The visible lines, between the prefix and the status.
Rect TextEdit::text_area() const {
    const RastPort port = measuring_port(font());
    // For example, an inner width of 200 gives 198 for the text. A status 30 wide with a font 16
    // high takes 30 + 8 and leaves 160, and a prefix 20 wide moves the left edge and leaves 140.
    Rect area = centered_in(inner_box(), {inner_box().width - 2 * text_margin, font().height() * m_visible_lines});
    if (!m_status_text.empty())
        area.width -= draw_text_width(port, m_status_text) + font().height() / 2;
    const int prefix_width = is_multi_line() ? 0 : draw_text_width(port, m_prefix_text);
    return Rect::from_edges(area.x + prefix_width, area.y, area.right(), area.bottom());
}

Rect TextEdit::line_box(int line) const {
    const Rect area = text_area();
    return {area.x, area.y + (line - m_first_line) * font().height(), area.width, font().height()};
}

EditLayout TextEdit::layout() const {
    // Code is brought to the height of the editor's font, because line_box gives each line that
    // same height.
    const TextFont& code_font = m_code_font_object ? draw_font_size(m_code_font_object->font(), font().height()) //
                                                   : font();
    const EditLook look{.font = font(), .code_font = code_font, .is_masked = m_secret};
    const std::optional<int> wrap_width = is_multi_line() ? std::optional(text_area().width) : std::nullopt;
    // The characters are overwritten before the memo is reset, since a reset alone need not clear
    // the memory that held them. The layout for a secret is then built without a memo.
    if (m_secret) {
        // A field that has just become secret keeps no copy of its text.
        std::fill(m_wrap_memo->text.begin(), m_wrap_memo->text.end(), '\0');
        *m_wrap_memo = {};
        return {m_buffer, look, wrap_width};
    }
    return {m_buffer, look, wrap_width, *m_wrap_memo};
}

EditRange TextEdit::shown_part(const EditLayout& layout, int line) const {
    return is_multi_line() ? layout.line(line) : EditRange{m_display_start, m_buffer.size()};
}

size_t TextEdit::position_at(Point point) const {
    const EditLayout lines = layout();
    const Point inside = point - text_area().origin();
    // Integer division would round -5 / 16 to 0, the first visible line. The explicit -1 lets a
    // drag above the text reach the line before it.
    const int row = inside.y < 0 ? -1 : inside.y / font().height();
    const int line = std::clamp(m_first_line + row, 0, lines.line_count() - 1);
    return lines.position_at({shown_part(lines, line).from, lines.line_end(line)}, inside.x);
}

void TextEdit::fit_height(const EditLayout& layout) {
    if (!is_multi_line() || inner_box().empty())
        return;
    const int wanted = std::min(layout.line_count(), m_max_lines);
    // draw comes here each time, so a new layout is requested only when the number of lines has
    // changed.
    if (std::exchange(m_visible_lines, wanted) != wanted)
        relayout();
}

void TextEdit::scroll_to_cursor(const EditLayout& layout) {
    if (is_multi_line()) {
        const int line = layout.line_of(m_buffer.cursor());
        m_first_line = std::clamp(m_first_line, line - m_visible_lines + 1, line);
        // Avoids blank lines at the bottom after text was erased: with 4 lines left and 3 visible,
        // the first line is at most 1. The maximum with 0 covers a text shorter than the field.
        m_first_line = std::max(0, std::min(m_first_line, layout.line_count() - m_visible_lines));
    } else if (is_active()) {
        const int room = text_area().width;
        const size_t start = std::clamp(m_display_start, layout.start_fitting(m_buffer.cursor(), room), //
                                        m_buffer.cursor());
        // The limit taken from the whole text pulls the start back when the text has become
        // shorter, so that the room is used again.
        m_display_start = m_buffer.snapped(std::min(start, layout.start_fitting(m_buffer.size(), room)));
    }
}

void TextEdit::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const EditLayout lines = layout();
    fit_height(lines);
    scroll_to_cursor(lines);

    draw_fill_rect(port, box(), m_field_style == FieldStyle::filled ? Slot::field_bg : Slot::panel_bg);
    draw_side_texts(port, lines);
    for (int line = m_first_line; line < std::min(m_first_line + m_visible_lines, lines.line_count()); ++line)
        draw_line(port, lines, line);
    if (is_active())
        draw_cursor(port, lines);
    if (group())
        group()->draw_over_editor(port);
}

void TextEdit::draw_side_texts(RastPort& port, const EditLayout& layout) const {
    const Rect line = line_box(m_first_line);
    const int baseline = line.y + font().baseline();
    draw_text(port, {inner_box().right() - draw_text_width(port, m_status_text), baseline}, m_status_text,
              Slot::secondary);
    if (!is_multi_line())
        draw_text(port, {inner_box().x + text_margin, baseline}, m_prefix_text, Slot::secondary);

    // The text replaces the pattern byte for byte: with the pattern "DD.MM.YYYY" and "12." typed,
    // "MM.YYYY" follows in grey. While the pattern is longer than the text, the placeholder is not
    // drawn, even in an empty field.
    if (!is_multi_line() && m_ghost_text.size() > m_buffer.size()) {
        const int x = line.x + layout.width(shown_part(layout, 0));
        const std::string_view rest = m_ghost_text.view().substr(m_buffer.size());
        draw_text(port, {x, baseline}, draw_text_prefix(port, rest, line.right() - x), Slot::secondary);
    } else if (m_buffer.empty() && (!is_active() || m_placeholder_while_active)) {
        draw_placeholder(port);
    }
}

void TextEdit::draw_placeholder(RastPort& port) const {
    if (group() && group()->hides_placeholder())
        return;
    const Rect line = line_box(m_first_line);
    const Ink ink = group() && group()->marks_editor_wrong() ? field_error_ink() : Slot::secondary;
    draw_text(port, {line.x, line.y + font().baseline()}, draw_text_ellipsized(port, m_placeholder, line.width, "..."),
              ink);
}

void TextEdit::draw_line(RastPort& port, const EditLayout& layout, int line) const {
    const FontScope restored_afterwards(port, FS_NORMAL);
    const Rect area = line_box(line);
    const EditRange selection = m_buffer.selection();
    int x = area.x;
    for (EditRange rest = shown_part(layout, line); !rest.empty();) {
        EditRange run = layout.first_run(rest);
        // Cuts the run at the nearest selection edge after its start. A run from 0 to 10 with 3 to
        // 6 selected is drawn as 0 to 3, 3 to 6 and 6 to 10.
        for (const size_t edge : {selection.to, selection.from}) {
            if (!selection.empty() && edge > run.from)
                run.to = std::min(run.to, edge);
        }
        const EditFormat format = m_buffer.format_at(run.from);
        layout.use_font(port, format.styles);
        const std::string_view fitting = draw_text_prefix(port, layout.shown_text(run), area.right() - x);
        const int width = draw_text_width(port, fitting);
        draw_run(port, {.text = fitting,
                        .format = format,
                        .is_selected = selection.contains(run.from),
                        .box = {x, area.y, width, area.height},
                        .baseline = area.y + font().baseline()});
        // A shortened run has reached the right edge, so nothing after it is drawn. The comparison
        // relies on shown_text giving as many bytes as the run has, in a masked field too.
        if (fitting.size() < run.size())
            return;
        x += width;
        rest.from = run.to;
    }
}

void TextEdit::draw_cursor(RastPort& port, const EditLayout& layout) const {
    const int line = layout.line_of(m_buffer.cursor());
    const Rect area = line_box(line);
    // When the text fills the width, the cursor stays at the right edge, where the margin leaves
    // room for it.
    const int x = std::min(area.x + layout.width({shown_part(layout, line).from, m_buffer.cursor()}), area.right());
    draw_fill_rect(port, {x, area.y, desktop_scaled(1), area.height}, Slot::text);
}
