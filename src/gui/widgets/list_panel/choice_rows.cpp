// Switches, check boxes and radio buttons.

#include "base/format.h"
#include "gui/widgets/editor/choice_marks.h"
#include "gui/widgets/list_panel/marked_text.h"
#include "gui/widgets/list_panel/row_painter.h"

namespace {

// Sizes for a font of 13.
constexpr int check_box_size = 18;
constexpr int radio_size = 16;
constexpr int tile_size = 30;
constexpr int description_margin = 8;

int single_line_height(const Row& row) {
    return row.line + 3 * row.pad;
}

int described_height(const Row& row, const MarkedText& description) {
    return 2 * row.scale(description_margin) + row.line + description.height();
}

void paint_described(const Row& row, RowPainter& paint, Rect area, const MarkedText& description) {
    const Rect title = band_of(area, (area.height - row.line - description.height()) / 2, row.line);
    paint.text(title, {row.entry.text});
    description.draw(paint.port, {area.x, title.bottom()}, Slot::secondary);
}

void paint_fold_arrow(const Row& row, RowPainter& paint, Rect area) {
    icon_draw_centered(paint.port, row.has(ListFlag::expanded) ? Icon::chevron_up : Icon::chevron_down, area.center(),
                       2 * row.line / 5, Slot::text);
}

void paint_labelled_check_box(const Row& row, RowPainter& paint, Rect area, bool checked) {
    const Rect box = row.square_at(area.x, row.scale(check_box_size));
    paint.check_box(box, checked, row.has(ListFlag::disabled));
    paint.text(right_of(area, box.right() + 2 * row.pad), {row.entry.text});
}

OptionalHit hit_group_header(bool folds) {
    return RowHit{.effect = folds ? RowHit::Effect::fold : RowHit::Effect::select_all};
}

// Icon and check box

void paint_icon_check(const Row& row, RowPainter& paint) {
    paint.icon_on_shape(row.icon_box(), row.metrics.icon_size / 4, avatar_slot(row.entry.color_index()), row.icon(),
                        Slot::on_accent);
    // As large as the other check boxes of the lists, which a small one beside a large icon would not read as.
    const int size = row.scale(check_box_size);
    paint.check_box(centered_in(row.button_box(), {size, size}), row.has(ListFlag::checked));
    paint.text(left_of(row.beside_icon(), row.button_box().x), {row.entry.text});
}

// Switch

int switch_height(const Row& row) {
    if (row.has(ListFlag::group_child))
        return row.is_folded_away() ? 0 : single_line_height(row);
    return 2 * row.line + (row.has(SwitchFlag::two_lines) ? 3 : 1) * row.pad;
}

Rect beside_switch(const Row& row) {
    return left_of(row.content(), row.content().right() - 1 - 3 * row.line);
}

void paint_switch_group(const Row& row, RowPainter& paint) {
    const GroupCount count = row.count_group();
    const std::string counter = format_text("  %ld/%ld", count.checked, count.children);
    const Rect area = beside_switch(row);
    const int reserved = row_text_width(row, counter, FSF_BOLD) + row.line + row.pad;
    int x = paint.text(left_of(area, area.right() - reserved), {row.entry.text});
    x = paint.text(right_of(area, x), {counter, Slot::text, FSF_BOLD});
    paint_fold_arrow(row, paint, row.square_at(x, row.line + row.pad));
    draw_fill_rect(paint.port, {area.right() + row.pad / 2, area.center().y - row.line / 3, 1, 2 * (row.line / 3) + 1},
                   Slot::divider);
    paint.toggle(row.content(), {.on = count.checked > 0,
                                 .locked = count.children > 0 && count.disabled == count.children,
                                 .plain = row.has(SwitchFlag::plain)});
}

void paint_switch(const Row& row, RowPainter& paint) {
    if (row.has(ListFlag::group_header))
        return paint_switch_group(row, paint);
    const bool on = row.has(ListFlag::checked);
    if (row.has(ListFlag::group_child))
        return paint_labelled_check_box(row, paint, row.content().inset(row.pad, 0), on);

    const bool has_switch = !row.has(SwitchFlag::no_switch);
    if (has_switch)
        paint.toggle(row.content(), {on, row.has(ListFlag::disabled), row.has(SwitchFlag::plain)});
    const std::string_view second_line = row.has(SwitchFlag::two_lines) ? row.entry.text2.view() : "";
    paint.lines(has_switch ? beside_switch(row) : row.content(), {{row.entry.text}, {second_line, Slot::secondary}});
}

OptionalHit hit_switch(const Row& row, Point point) {
    return row.has(ListFlag::group_header) ? hit_group_header(point.x < beside_switch(row).right()) : RowHit{};
}

// Radio button

Rect radio_text_area(const Row& row) {
    return right_of(row.content(), row.content().x + row.scale(radio_size) + 2 * row.pad);
}

bool has_description(const Row& row) {
    return !row.has(RadioFlag::one_line) && !row.entry.text2.empty();
}

MarkedText radio_description(const Row& row) {
    return {
        has_description(row) ? row.entry.text2.view() : "", row.metrics.font, {.width = radio_text_area(row).width}};
}

int radio_height(const Row& row) {
    return has_description(row) ? row.scale(radio_size) + described_height(row, radio_description(row))
                                : single_line_height(row);
}

void paint_radio(const Row& row, RowPainter& paint) {
    const Rect circle = row.square_at(row.content().x, row.scale(radio_size) & ~1);
    draw_radio_mark(paint.port, {.box = circle, .thickness = row.scale(2), .is_on = row.has(ListFlag::checked)});
    Rect area = radio_text_area(row);
    if (row.has(RadioFlag::locked)) {
        const Rect lock = right_of(area, area.right() - row.metrics.button_width);
        paint.icon(lock, Icon::premium_lock);
        area = left_of(area, lock.x);
    }
    if (row.has(RadioFlag::one_line) && !row.entry.text2.empty())
        area = left_of(area, paint.text_right(area, {row.entry.text2, Slot::secondary}) - 2 * row.pad);
    paint_described(row, paint, area, radio_description(row));
}

// Icon and switch

int icon_switch_text_width(const Row& row) {
    return row.box.width - row.scale(tile_size) - row.scale(22) - row.scale(68) - row.scale(12);
}

MarkedText icon_switch_description(const Row& row) {
    return {row.entry.text2, row.metrics.font, {.width = icon_switch_text_width(row)}};
}

int icon_switch_height(const Row& row) {
    return described_height(row, icon_switch_description(row));
}

void paint_icon_switch(const Row& row, RowPainter& paint) {
    const Rect tile = row.square_at(row.content().x, std::min(row.scale(tile_size), row.box.height - row.scale(1)));
    paint.icon_on_shape(tile, row.scale(7), tile_slot(row.entry.color_index()), row.icon(), Slot::selection_text);
    const Rect area{row.beside_icon().x, row.box.y, icon_switch_text_width(row), row.box.height};
    paint_described(row, paint, area, icon_switch_description(row));
    paint.toggle(row.content(), {row.has(ListFlag::checked), row.has(ListFlag::disabled), true});
}

// Check box

bool is_avatar_child(const Row& row) {
    return row.has(ListFlag::group_child) && row.has(CheckFlag::avatar);
}

int check_height(const Row& row) {
    if (row.is_folded_away())
        return 0;
    return is_avatar_child(row) ? row.scale(42) : single_line_height(row);
}

std::string check_counter(GroupCount count) {
    return format_text("%ld / %ld", count.checked, count.children);
}

void paint_check(const Row& row, RowPainter& paint) {
    Rect area = row.content();
    bool checked = row.has(ListFlag::checked);
    if (row.has(ListFlag::group_header)) {
        const GroupCount count = row.count_group();
        const Rect arrow = right_of(area, area.right() - row.line - row.pad);
        paint_fold_arrow(row, paint, arrow);
        area = left_of(area, paint.text_right(left_of(area, arrow.x), {check_counter(count)}) - 2 * row.pad);
        checked = count.children > 0 && count.checked == count.children;
    } else if (row.has(ListFlag::group_child)) {
        area = right_of(area, area.x + row.scale(check_box_size) + 2 * row.pad);
    }
    if (!is_avatar_child(row))
        return paint_labelled_check_box(row, paint, area, checked);

    const Rect avatar = row.square_at(area.x, row.scale(34));
    paint.avatar(avatar, row.entry.data, row.entry.text);
    if (checked)
        paint.tick_badge(avatar);
    paint.text(right_of(area, avatar.right() + 2 * row.pad), {row.entry.text});
}

OptionalHit hit_check(const Row& row, Point point) {
    if (!row.has(ListFlag::group_header))
        return RowHit{};
    return hit_group_header(point.x < row.button_box().x - row_text_width(row, check_counter(row.count_group())));
}

} // namespace

const RowKind row_kinds::icon_check{.height = standard_height, .paint = paint_icon_check};
const RowKind row_kinds::toggle{.height = switch_height, .paint = paint_switch, .hit = hit_switch};
const RowKind row_kinds::radio{.height = radio_height, .paint = paint_radio};
const RowKind row_kinds::icon_switch{.height = icon_switch_height, .paint = paint_icon_switch, .hovers = true};
const RowKind row_kinds::check{.height = check_height, .paint = paint_check, .hit = hit_check, .has_pictures = true};
