// Chips, sliders, buttons and bars.

#include "base/ascii.h"
#include "gui/draw/paint.h"
#include "gui/draw/pixels.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <algorithm>

namespace {

constexpr size_t most_labels = 12;
/// Left and right of the wide controls, for a font of 13.
constexpr int side_margin = 22;

constexpr GradientStop level_colors[] = {{0, 0x55A5FF}, {250, 0x55A5FF}, {850, 0xA767FF}, {1000, 0xDB5C9D}};
constexpr GradientStop bar_colors[] = {{0, 0x55A5FF}, {1000, 0xA767FF}};

std::vector<std::string_view> labels_of(const Row& row, size_t most = most_labels) {
    std::vector<std::string_view> labels = split(row.entry.text, '\t');
    labels.resize(row.entry.text.empty() ? 0 : std::min(labels.size(), most));
    return labels;
}

/// A text, perhaps with an icon before it.
struct Label {
    Icon icon;
    TextLine line;

    int icon_room(const Row& row) const { return icon == Icon::none ? 0 : icon_width(icon, row.line) + row.scale(4); }
    int width(const Row& row) const { return icon_room(row) + row_text_width(row, line.text, line.style); }

    void paint_centred(const Row& row, RowPainter& paint, Rect area) const {
        area = centered_in(area, {std::min(width(row), area.width), area.height});
        paint.icon(left_of(area, area.x + icon_width(icon, row.line)), icon, line.slot);
        paint.text(right_of(area, area.x + icon_room(row)), line);
    }
};

OptionalHit hit_item(std::span<const Rect> boxes, Point point) {
    const auto box = std::ranges::find_if(boxes, [point](Rect candidate) { return candidate.contains(point); });
    if (box == boxes.end())
        return std::nullopt;
    return RowHit{list_item_event(static_cast<int>(box - boxes.begin()))};
}

Rgb gradient_color_at(std::span<const GradientStop> colors, Rect span, int x) {
    return icon_gradient_color(colors, std::clamp((x - span.x) * 1000 / std::max(span.width - 1, 1), 0, 1000));
}

/// Fills a rounded shape with its part of a gradient that runs across `span`.
void fill_gradient(RastPort& port, Rect shape, int radius, std::span<const GradientStop> colors, Rect span) {
    if (shape.empty())
        return;
    ArgbImage image(shape.width, shape.height, 0);
    for (int x = 0; x < shape.width; ++x) {
        const Rgb color = gradient_color_at(colors, span, shape.x + x);
        for (int y = 0; y < shape.height; ++y) {
            const int coverage = paint_round_coverage({x, y}, bounds_of(image), radius);
            image.at(x, y) = premultiplied(color, coverage * 255 / full_coverage);
        }
    }
    img_draw_pixels(port, image, shape.origin());
}

// Chips

Label chip_label(std::string_view text, Slot slot = Slot::text) {
    static constexpr std::pair<char, Icon> marks[] = {
        {chip_reacted_mark, Icon::reacted}, {chip_seen_mark, Icon::seen}, {chip_played_mark, Icon::played}};
    for (const auto& [mark, icon] : marks) {
        if (text.starts_with(mark))
            return {icon, {text.substr(1), slot}};
    }
    return {Icon::none, {text, slot}};
}

std::vector<Rect> chip_boxes(const Row& row) {
    const Rect area = row.content();
    const int gap = row.scale(6);
    std::vector<Rect> boxes;
    Point at{area.x, area.y + row.scale(10)};
    for (const std::string_view text : labels_of(row)) {
        const Size size{std::min(chip_label(text).width(row) + 2 * row.scale(10), area.width), row.scale(30)};
        if (at.x > area.x && at.x + size.width > area.right())
            at = {area.x, at.y + size.height + gap};
        boxes.push_back(Rect::at(at, size));
        at.x += size.width + gap;
    }
    return boxes;
}

int chips_height(const Row& row) {
    const std::vector<Rect> boxes = chip_boxes(row);
    return (boxes.empty() ? row.scale(10) + row.scale(30) : boxes.back().bottom() - row.box.y) + row.scale(10);
}

void paint_chips(const Row& row, RowPainter& paint) {
    const std::vector<Rect> boxes = chip_boxes(row);
    for (size_t number = 0; number < boxes.size(); ++number) {
        const bool is_selected = number == row.entry.flags >> 16;
        draw_smooth_round_rect(paint.port, boxes[number], boxes[number].height / 2,
                               is_selected ? Slot::selection_bg : Slot::field_bg);
        chip_label(tab_field(row.entry.text, number), is_selected ? Slot::selection_text : Slot::text)
            .paint_centred(row, paint, boxes[number].inset(row.scale(10), 0));
    }
}

OptionalHit hit_chips(const Row& row, Point point) {
    return hit_item(chip_boxes(row), point);
}

// Slider

constexpr int knob_size = 15;

/// Where a slider's stops are.
struct SliderTrack {
    explicit SliderTrack(const Row& row)
        : left(row.box.x + row.scale(side_margin) + row.scale(knob_size) / 2),
          span(std::max(row.box.width - row.scale(20) - row.scale(side_margin) - row.scale(knob_size), 1)) {
        const int stops =
            row.has(SliderFlag::fine) ? leading_integer(row.entry.text2) : static_cast<int>(labels_of(row).size());
        last_stop = std::min<int>(std::max(stops, 1) - 1, SliderFlag::stop_mask(row.entry.flags));
    }

    /// The place of number `step` out of 0 to `steps`.
    int x_of(int step, int steps) const { return left + (steps > 0 ? step * span / steps : 0); }
    int x_of(int stop) const { return x_of(std::min(stop, last_stop), last_stop); }

    int left;
    int span;
    int last_stop;
};

int slider_height(const Row& row) {
    return 2 * row.scale(5) + row.line + row.scale(knob_size) + row.scale(10);
}

void paint_slider_labels(const Row& row, RowPainter& paint, const SliderTrack& track) {
    const std::vector<std::string_view> labels = labels_of(row);
    const int last = static_cast<int>(labels.size()) - 1;
    const int overhang = row.scale(knob_size) / 2;
    for (int number = 0; number <= last; ++number) {
        const Icon icon = row.icon() == Icon::none ? Icon::none : icon_after(row.icon(), number > 0);
        const Label label{icon, {labels[number], Slot::secondary}};
        const int width = label.width(row);
        const int left = std::min(track.x_of(number, last) - width / 2, track.left + track.span + overhang - width);
        label.paint_centred(row, paint,
                            {std::max(left, track.left - overhang), row.box.y + row.scale(5), width, row.line});
    }
}

void paint_slider(const Row& row, RowPainter& paint) {
    const SliderTrack track(row);
    paint_slider_labels(row, paint, track);
    const int size = row.scale(knob_size);
    const int x = track.x_of(SliderFlag::stop_of(row.entry.flags));
    const Rect knob{x - size / 2, row.box.bottom() - row.scale(10) - size, size, size};
    const int thickness = row.scale(3);
    const Rect rail{track.left, knob.y + (size - thickness) / 2, track.span, thickness};
    draw_smooth_round_rect(paint.port, rail, thickness, Slot::divider);
    draw_smooth_round_rect(paint.port, left_of(rail, x), thickness, Slot::link);
    draw_smooth_round_rect(paint.port, knob, size, Slot::link);
}

OptionalHit hit_slider(const Row&, Point) {
    return RowHit{.effect = RowHit::Effect::slide};
}

// Link box

int link_box_height(const Row& row) {
    return row.scale(7) + row.scale(42) + row.scale(14);
}

Rect link_box_area(const Row& row) {
    return band_of(row.box.inset(row.scale(side_margin), 0), row.scale(7), row.scale(42));
}

Rect link_box_button(const Row& row) {
    const Rect area = link_box_area(row);
    return row.has(LinkBoxFlag::more_button) ? right_of(area, area.right() - row.scale(36)) : Rect{};
}

void paint_link_box(const Row& row, RowPainter& paint) {
    draw_smooth_round_rect(paint.port, link_box_area(row), row.scale(5), Slot::field_bg);
    Rect area = link_box_area(row).inset(row.scale(12), 0);
    if (const Rect button = link_box_button(row); !button.empty()) {
        paint.icon(button, Icon::row_more);
        area = left_of(area, button.x);
    }
    paint.text(area, {row.entry.text});
}

OptionalHit hit_link_box(const Row& row, Point point) {
    return link_box_area(row).contains(point) ? hit_button_if(link_box_button(row).contains(point)) : std::nullopt;
}

// Wide buttons

std::vector<Rect> wide_buttons(const Row& row) {
    const Rect area = row.box.inset(row.scale(side_margin), 0);
    if (!contains(row.entry.text, "\t"))
        return {area};
    const int width = (area.width - row.scale(10)) / 2;
    return {left_of(area, area.x + width), right_of(area, area.right() - width)};
}

void paint_buttons(const Row& row, RowPainter& paint) {
    const bool off = row.has(ListFlag::disabled);
    int number = 0;
    for (const Rect button : wide_buttons(row)) {
        draw_smooth_round_rect(paint.port, button, row.scale(6), off ? Slot::field_bg : Slot::selection_bg);
        Label label{row.icon() == Icon::none ? Icon::none : icon_after(row.icon(), number),
                    {tab_field(row.entry.text, number), off ? Slot::secondary : Slot::selection_text, FSF_BOLD}};
        const Rect inside = button.inset(row.pad, 0);
        // A button too narrow for its icon and its words keeps the words whole.
        if (label.width(row) > inside.width)
            label.icon = Icon::none;
        label.paint_centred(row, paint, inside);
        ++number;
    }
}

OptionalHit hit_buttons(const Row& row, Point point) {
    if (row.has(ListFlag::disabled))
        return std::nullopt;
    return hit_item(wide_buttons(row), point);
}

// Progress

void paint_link_badge(const Row& row, RowPainter& paint) {
    static constexpr Slot state_slots[] = {Slot::avatar_blue, Slot::avatar_green, Slot::avatar_yellow,
                                           Slot::avatar_red,  Slot::secondary,    Slot::avatar_green,
                                           Slot::avatar_blue, Slot::avatar_blue};
    const Slot slot = state_slots[row.entry.color_index()];
    const auto state = static_cast<LinkBadge>(row.entry.color_index());
    const bool is_expiring = state == LinkBadge::expiring || state == LinkBadge::expiring_soon;
    const Rect disc = row.square_at(row.box.x + row.scale(16), row.scale(30));
    const int thickness = row.scale(2);
    paint.icon_on_shape(disc.inset(is_expiring ? thickness : 0), disc.width, slot,
                        state == LinkBadge::revoked ? Icon::link_revoked : Icon::link, Slot::on_accent);
    if (const ListFlags used = row.entry.flags & ProgressFlag::no_ring; used != ProgressFlag::no_ring) {
        const Rect ring = disc.inset(-thickness);
        draw_progress_ring(paint.port, ring.origin(), ring.width, thickness,
                           360 - static_cast<int>(used >> 16) * 360 / 255, slot);
    }
}

Icon progress_button_icon(const Row& row) {
    if (row.has(ProgressFlag::drag_handle))
        return Icon::reorder;
    return row.has(ProgressFlag::more_button) ? Icon::row_more : Icon::none;
}

Rect progress_button(const Row& row) {
    return row.right_zone(icon_width(progress_button_icon(row), row.line), row.scale(12));
}

void paint_progress(const Row& row, RowPainter& paint) {
    paint_link_badge(row, paint);
    paint.icon(progress_button(row), progress_button_icon(row));
    const Rect area = left_of(right_of(row.box, row.box.x + row.scale(60)), progress_button(row).x - row.pad);
    paint.lines(area, {{row.entry.text, Slot::text, FSF_BOLD},
                       {row.entry.text2, row.has(ProgressFlag::accent_status) ? Slot::link : Slot::secondary}});
}

OptionalHit hit_progress(const Row& row, Point point) {
    if (progress_button_icon(row) == Icon::none || point.x < progress_button(row).x - row.pad)
        return RowHit{};
    return RowHit{ListEvent::button, row.has(ProgressFlag::drag_handle) ? RowHit::Effect::drag : RowHit::Effect::none};
}

// Level bar

int level_bar_height(const Row& row) {
    const FontScale scale = row.scale;
    return scale(11) + scale(38) + scale(9) + scale(5) + scale(28) + scale(24);
}

void paint_level_labels(const Row& row, RowPainter& paint, Rect bar, Slot slot) {
    const Rect area = bar.inset(row.scale(12), 0);
    paint.text(left_of(area, area.center().x), {tab_field(row.entry.text, 0), slot, FSF_BOLD});
    paint.text_right(right_of(area, area.center().x), {tab_field(row.entry.text, 1), slot, FSF_BOLD});
}

void paint_level_bubble(const Row& row, RowPainter& paint, Rect bar, int tip_x) {
    const std::string value = row.entry.text2.empty() ? std::to_string(row.entry.flags >> 8) : row.entry.text2.str();
    const Label label{Icon::boost, {value, Slot::on_accent, FSF_BOLD}};
    const Size size{label.width(row) + 2 * row.scale(14), row.scale(38)};
    const int left = std::max(std::min(tip_x - size.width / 2, bar.right() - size.width), bar.x);
    const Rect bubble = Rect::at({left, row.box.y + row.scale(11)}, size);
    const int radius = row.scale(10);
    fill_gradient(paint.port, bubble, radius, level_colors, bar);

    const int tail = row.scale(9);
    tip_x = std::max(std::min(tip_x, bubble.right() - radius - tail), bubble.x + radius + tail);
    for (int y = 0; y < tail; ++y)
        fill_gradient(paint.port, {tip_x - tail + y, bubble.bottom() + y, 2 * (tail - y), 1}, 0, level_colors, bar);
    label.paint_centred(row, paint, bubble);
}

void paint_level_bar(const Row& row, RowPainter& paint) {
    const int margin = row.scale(24);
    const Rect bar = band_of(row.box.inset(margin, 0), row.box.height - margin - row.scale(28), row.scale(28));
    if (bar.width < 2 * row.line)
        return;
    const int64_t total = row.entry.data;
    const int64_t current = std::min<int64_t>(row.entry.flags >> 8, total);
    const int end = bar.x + (total == 0 ? 0 : static_cast<int>(bar.width * current / total));
    const int radius = row.scale(6);
    {
        const ClipScope unfilled(paint.port, right_of(bar, end));
        draw_smooth_round_rect(paint.port, bar, radius, Slot::divider);
        paint_level_labels(row, paint, bar, Slot::text);
    }
    {
        const ClipScope filled(paint.port, left_of(bar, end));
        fill_gradient(paint.port, bar, radius, level_colors, bar);
        paint_level_labels(row, paint, bar, Slot::selection_text);
    }
    paint_level_bubble(row, paint, bar, end);
}

// Bar

int bar_height(const Row& row) {
    return row.line + row.scale(5) + row.scale(4) + 2 * row.scale(12);
}

void paint_bar(const Row& row, RowPainter& paint) {
    const Rect area = row.box.inset(row.scale(24), row.scale(12));
    const int width = std::min(row_text_width(row, row.entry.text, FSF_BOLD) + 2 * row.scale(12), area.width);
    const Rect pill = centered_in(area, {width, area.height});
    const Rect line = band_of(area, area.height / 2, 1);
    draw_fill_rect(paint.port, left_of(line, pill.x - 2 * row.pad), Slot::divider);
    draw_fill_rect(paint.port, right_of(line, pill.right() + 2 * row.pad), Slot::divider);
    fill_gradient(paint.port, pill, pill.height / 2, bar_colors, pill);
    paint.text_centred(pill, {row.entry.text, Slot::on_accent, FSF_BOLD});
}

} // namespace

int slider_stop_at(const Row& row, int x) {
    const SliderTrack track(row);
    int nearest = 0;
    for (int stop = 1; stop <= track.last_stop; ++stop) {
        if (std::abs(track.x_of(stop) - x) < std::abs(track.x_of(nearest) - x))
            nearest = stop;
    }
    return nearest;
}

const RowKind row_kinds::chips{.height = chips_height, .paint = paint_chips, .hit = hit_chips, .has_context = false};
const RowKind row_kinds::slider{.height = slider_height, .paint = paint_slider, .hit = hit_slider};
const RowKind row_kinds::link_box{.height = link_box_height, .paint = paint_link_box, .hit = hit_link_box};
const RowKind row_kinds::buttons{
    .height = fixed_height<36>, .paint = paint_buttons, .hit = hit_buttons, .has_context = false};
const RowKind row_kinds::progress{.height = fixed_height<52>, .paint = paint_progress, .hit = hit_progress};
const RowKind row_kinds::level_bar{.height = level_bar_height, .paint = paint_level_bar, .hit = hit_nothing};
const RowKind row_kinds::bar{.height = bar_height, .paint = paint_bar, .hit = hit_nothing};
