// Captions, settings and notes.

#include "gui/widgets/list_panel/marked_text.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <algorithm>

namespace {

constexpr GradientStop star_colors[] = {{0, 0x6B93FF}, {500, 0x976FFF}, {1000, 0xE46ACE}};

// Header

bool has_hairline(const Row& row) {
    // The first row has nothing above it to be set off from. Height and painting both ask here, so
    // the line and the space for it come and go together.
    return row.index > 0 && !row.has(HeaderFlag::no_line);
}

// With a line of 16 and a pad of 4, a caption is 24 high, or 33 with the hairline. The flags are
// tested in the same order as in paint_header, so that height and painting agree on the kind.
int header_height(const Row& row) {
    if (row.has(HeaderFlag::title))
        return row.scale(28);
    if (row.has(HeaderFlag::large_title))
        return row.scale(48);
    return row.line + 2 * row.pad + (has_hairline(row) ? 2 * row.pad + 1 : 0);
}

Slot header_text2_slot(const Row& row) {
    if (row.has(HeaderFlag::danger))
        return Slot::danger;
    return row.has(HeaderFlag::link | HeaderFlag::accent) ? Slot::link : Slot::secondary;
}

void paint_caption(const Row& row, RowPainter& paint) {
    if (has_hairline(row))
        draw_fill_rect(paint.port, band_of(row.content(), row.pad, 1), Slot::divider);
    // Counted from the bottom, so the hairline's extra space stays above the caption: with a line
    // of 16 and a pad of 4 it starts at 13 in a height of 33, and at 4 in one of 24.
    const Rect area = band_of(row.content(), row.box.height - row.pad - row.line, row.line);
    int right = area.right();
    if (row.icon() != Icon::none) {
        paint.icon(right_of(area, right - row.line), row.icon());
        // The caption gives up the button's whole width, not just the icon's square, because
        // hit_header takes clicks there.
        right -= row.metrics.button_width;
    } else if (!row.entry.text2.empty()) {
        right = paint.text_right(area, {row.entry.text2, header_text2_slot(row)}) - 2 * row.pad;
    }
    paint.text(left_of(area, right), {row.entry.text, Slot::link});
}

void paint_header(const Row& row, RowPainter& paint) {
    const TextLine title{row.entry.text, Slot::text, FSF_BOLD};
    if (row.has(HeaderFlag::title)) {
        paint.text(band_of(row.box.inset(row.scale(14), 0), row.scale(6), row.line), title);
    } else if (row.has(HeaderFlag::large_title)) {
        const Rect button = row.right_zone(row.scale(40));
        paint.icon(button, row.icon());
        const FontScope large(paint.port, draw_font_size(row.metrics.font, row.scale(16)));
        paint.text(left_of(row.box.inset(row.scale(24), 0), button.x), title);
    } else {
        paint_caption(row, paint);
    }
}

OptionalHit hit_header(const Row& row, Point point) {
    const int right = row.content().right() - 1;
    const int button_left =
        row.has(HeaderFlag::large_title) ? row.right_zone(row.scale(40)).x : right - row.metrics.button_width;
    // The icon's zone is tried first, then the width of a linked text2: with a content edge of 300
    // and a text of 40 that zone starts at 259. A click elsewhere on the header is no hit.
    if (row.icon() != Icon::none && point.x >= button_left)
        return RowHit{ListEvent::button};
    if (row.has(HeaderFlag::link) && !row.entry.text2.empty()
        && point.x >= right - row_text_width(row, row.entry.text2))
        return RowHit{};
    return std::nullopt;
}

// Action

/// Returns where the setting's own text must end.
int paint_setting_value(const Row& row, RowPainter& paint, Rect area) {
    if (const ListRowCallback& callback = row.metrics.options.row_callback; callback && row.has(ActionFlag::callback)) {
        // What the name and a fixed 111 at scale 1 leave over: a box of 300 with a name of 80 has
        // room for 109. A negative rest becomes an empty area at the right end.
        const int room =
            row.box.width - row.scale(60) - row.scale(28) - row.scale(23) - row_text_width(row, row.entry.text);
        // The callback gets a copy of the port, so a pen or font that it sets there does not carry
        // over to the name, which is painted afterwards.
        RastPort port = paint.port;
        return callback(port, right_of(area, area.right() - std::max(room, 0)), row.entry.data) - 2 * row.pad;
    }
    if (row.has(ActionFlag::has_switch)) {
        paint.toggle(area, {row.has(ActionFlag::switch_on), row.has(ActionFlag::switch_locked), true});
        return area.right() - 3 * row.line;
    }
    const std::string_view value = row.entry.text2;
    if (value.empty())
        return area.right();

    // A long value may push the setting's name aside, but only as far as the middle.
    const int name_width = std::min(row_text_width(row, row.entry.text) + 2 * row.pad, area.width / 2);
    // The mark is a single character, so has_star also serves as the number of characters to skip.
    // The test for an empty value has to come before front().
    const bool has_star = value.front() == setting_star_mark;
    int left = paint.text_right(right_of(area, area.x + name_width), {value.substr(has_star), Slot::secondary});
    if (has_star) {
        left -= row.line + row.scale(2);
        paint.icon(row.square_at(left, row.line), Icon::star);
    }
    return left - 2 * row.pad;
}

/// Returns whether there is one.
bool paint_action_picture(const Row& row, RowPainter& paint, Slot slot) {
    // A picture whose id is 0 falls back to the icon. The result decides whether the text starts
    // beside the icon box or at the edge of the content.
    if (row.has(ActionFlag::picture) && row.entry.data != 0) {
        const int size = row.scale(28);
        paint.picture(centered_in(row.icon_box(), {size, size}), size / 2, row.entry.data);
    } else if (row.icon() == Icon::none) {
        return false;
    } else if (row.has(ActionFlag::icon_on_disc)) {
        const int size = row.scale(18);
        paint.icon_on_shape(centered_in(row.icon_box(), {size, size}), size / 2, Slot::selection_bg, row.icon(),
                            Slot::selection_text);
    } else {
        paint.icon(row.icon_box(), row.icon(), slot);
    }
    return true;
}

void paint_action(const Row& row, RowPainter& paint) {
    const bool is_setting = row.has(ActionFlag::setting);
    const Slot usual_slot = is_setting ? Slot::text : Slot::link;
    const Slot slot = row.has(ActionFlag::danger) ? Slot::danger : usual_slot;
    // A setting's icon stays in the secondary colour even with the danger flag, which then marks
    // just its text.
    const bool has_picture = paint_action_picture(row, paint, is_setting ? Slot::secondary : slot);
    const Rect area = has_picture ? row.beside_icon() : row.content();
    // The value is painted while the arguments are worked out, because its left end is where the
    // name has to stop.
    paint.text(left_of(area, is_setting ? paint_setting_value(row, paint, area) : area.right()),
               {row.entry.text, slot, row.has(ActionFlag::bold) ? FSF_BOLD : FS_NORMAL});
}

// Two buttons

Rect up_button(const Row& row) {
    return row.button_box().translated({-row.metrics.button_width, 0});
}

void paint_two_buttons(const Row& row, RowPainter& paint) {
    icon_draw_centered(paint.port, row.icon(), row.icon_box().center(), 2 * row.line / 3, Slot::secondary);
    paint.lines(left_of(row.beside_icon(), up_button(row).x), {{row.entry.text}, {row.entry.text2, Slot::secondary}});
    const auto slot = [&row](ListFlags off) { return row.has(off) ? Slot::divider : Slot::secondary; };
    paint.icon(up_button(row), Icon::chevron_up, slot(TwoButtonsFlag::no_up));
    paint.icon(row.button_box(), Icon::chevron_down, slot(TwoButtonsFlag::no_down));
}

OptionalHit hit_two_buttons(const Row& row, Point point) {
    // With the down button at 280 and a button width of 20, an x below 260 hits the row, 260 to
    // 279 the up button, and the rest the down button.
    if (point.x < up_button(row).x)
        return RowHit{};
    const bool up = point.x < row.button_box().x;
    // A button painted in the divider colour gives no hit at all, rather than passing the click on
    // to the row.
    if (row.has(up ? TwoButtonsFlag::no_up : TwoButtonsFlag::no_down))
        return std::nullopt;
    return RowHit{up ? ListEvent::up_button : ListEvent::down_button};
}

// Key and value

int key_value_height(const Row& row) {
    return row.pad + 2 * row.line;
}

void paint_key_value(const Row& row, RowPainter& paint) {
    const Rect area = row.content();
    const Slot value_slot = row.has(KeyValueFlag::dimmed | KeyValueFlag::grey_value) ? Slot::secondary : Slot::link;
    // The value is held to the right half, the star goes to its left, and the name gets what
    // remains. The order matters, as left moves with each step.
    int left = paint.text_right(right_of(area, area.center().x), {row.entry.text2, value_slot});
    if (row.has(KeyValueFlag::star)) {
        const int size = icon_width(Icon::gradient_star, row.line);
        left -= size;
        icon_draw_gradient(paint.port, Icon::gradient_star, row.square_at(left, size).origin(), row.line, star_colors);
    }
    paint.text(left_of(area, left - 2 * row.pad),
               {row.entry.text, row.has(KeyValueFlag::dimmed) ? Slot::secondary : Slot::text});
}

// Note

Rect note_area(const Row& row) {
    // Measuring, painting and hit tests share this width; if they differed, lines would break
    // elsewhere and links would be missed.
    return row.box.inset(row.scale(22), 0);
}

MarkedText note_text(const Row& row) {
    if (!row.has(NoteFlag::plain))
        return {row.entry.text, row.metrics.font, {.width = note_area(row).width}};
    return {row.entry.text.str().append(row.entry.text2),
            row.metrics.font,
            {.width = note_area(row).width,
             .centred = !row.has(NoteFlag::left_aligned),
             .all_bold = row.has(NoteFlag::bold)}};
}

int gap_above_note(const Row& row) {
    return row.has(NoteFlag::gap_above) ? row.scale(8) : 0;
}

Point note_origin(const Row& row, const MarkedText& text) {
    const Rect area = note_area(row);
    if (!row.has(NoteFlag::plain))
        return {area.x, area.y + gap_above_note(row) + row.scale(8)};
    // The 66 above a spacious text matches the 66 + 58 that note_height adds. Other plain notes
    // are centred, so a text of 40 in a tall note of 100 starts at 30.
    const bool is_spacious = row.has(NoteFlag::spacious) && !row.has(NoteFlag::tall);
    return {area.x, area.y + (is_spacious ? row.scale(66) : (area.height - text.height()) / 2)};
}

int note_height(const Row& row) {
    const FontScale scale = row.scale;
    // With margins of 8 and 12, a text of 16 makes 36 at scale 1. An empty note is a strip of 10,
    // and gap_above adds to either.
    if (!row.has(NoteFlag::plain))
        return gap_above_note(row)
               + (row.entry.text.empty() ? scale(10) : scale(8) + note_text(row).height() + scale(12));
    if (row.has(NoteFlag::tall))
        return scale(100);
    if (row.has(NoteFlag::title))
        return 2 * scale(8) + scale(16);
    return note_text(row).height() + (row.has(NoteFlag::spacious) ? scale(66) + scale(58) : scale(6));
}

void paint_note(const Row& row, RowPainter& paint) {
    Slot slot = row.has(NoteFlag::grey) ? Slot::secondary : Slot::text;
    if (!row.has(NoteFlag::plain)) {
        draw_fill_rect(paint.port, row.box, Slot::header_bg);
        // Replaces the colour chosen above, so the grey flag has an effect on plain notes only.
        slot = row.has(NoteFlag::danger) ? Slot::danger : Slot::secondary;
    } else if (row.has(NoteFlag::title)) {
        const FontScope large(paint.port, draw_font_size(row.metrics.font, row.scale(16)));
        // The TextLine only views the joined string, a temporary that lives until this statement
        // ends, so it cannot be put into a TextLine variable first.
        return paint.text_centred(note_area(row), {row.entry.text.str().append(row.entry.text2), slot, FSF_BOLD});
    }
    const MarkedText text = note_text(row);
    text.draw(paint.port, note_origin(row, text), slot);
}

OptionalHit hit_note(const Row& row, Point point) {
    if (row.has(NoteFlag::plain) && !row.has(NoteFlag::left_aligned))
        return std::nullopt;
    // Laid out again as for painting and compared from the same origin, so that links are found
    // where they were drawn.
    const MarkedText text = note_text(row);
    return text.is_link_at(point - note_origin(row, text)) ? OptionalHit(RowHit{}) : std::nullopt;
}

// Icon and text

constexpr int icon_column = 100;

MarkedText icon_row_text(const Row& row) {
    return {row.entry.text, row.metrics.font, {.width = row.box.width - row.scale(24) - row.scale(icon_column)}};
}

int icon_text_height(const Row& row) {
    // A text of 16 makes 12 + max(24, 24) = 36, and one of 40 makes 12 + 48 = 60, so there is room
    // for the icon's 24 either way.
    return 2 * row.scale(6) + std::max(row.scale(24), icon_row_text(row).height() + 2 * row.scale(4));
}

void paint_icon_text(const Row& row, RowPainter& paint) {
    const int left = row.box.x + row.scale(icon_column);
    paint.icon(row.square_at(left - row.scale(40), row.scale(24)), row.icon(), Slot::selection_bg);
    const MarkedText text = icon_row_text(row);
    text.draw(paint.port, {left, row.box.y + (row.box.height - text.height()) / 2}, Slot::text);
}

// Big title

int big_title_height(const Row& row) {
    // These are the steps of paint_big_title: 5 above, a title of 22, the second line, and 8 left
    // below. With a line of 16 that is 51.
    return row.scale(5) + row.line + row.scale(22) + row.scale(8);
}

void paint_big_title(const Row& row, RowPainter& paint) {
    paint.icon(row.icon_box(), row.icon());
    const Rect title = band_of(row.beside_icon(), row.scale(5), row.scale(22));
    paint.text(band_of(title, title.height, row.line), {row.entry.text2, Slot::secondary});
    // Set after the second line is painted; any earlier, that line would come out in the large
    // font too.
    const FontScope large(paint.port, draw_font_size(row.metrics.font, row.scale(14)));
    paint.text(title, {row.entry.text});
}

} // namespace

const RowKind row_kinds::header{
    .height = header_height, .paint = paint_header, .hit = hit_header, .has_context = false};
const RowKind row_kinds::action{.height = standard_height, .paint = paint_action, .hovers = true, .has_pictures = true};
const RowKind row_kinds::two_buttons{.height = standard_height, .paint = paint_two_buttons, .hit = hit_two_buttons};
const RowKind row_kinds::key_value{.height = key_value_height, .paint = paint_key_value, .hovers = true};
const RowKind row_kinds::note{.height = note_height, .paint = paint_note, .hit = hit_note, .has_context = false};
const RowKind row_kinds::icon_text{.height = icon_text_height, .paint = paint_icon_text, .hit = hit_nothing};
const RowKind row_kinds::big_title{.height = big_title_height, .paint = paint_big_title, .hit = hit_nothing};
