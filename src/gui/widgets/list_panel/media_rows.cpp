// Pictures, files and links.

#include "base/ascii.h"
#include "base/latin1.h"
#include "core/emoji.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <algorithm>

namespace {

constexpr Rgb place_marker_red = 0xFD4444;
constexpr size_t longest_extension = 6;

// A square of 24 set 6 in from the picture's top and right edges, all scaled. Painting and hit
// testing both take it from here, so the cross and the place that reacts to it can't drift apart.
Rect corner_button(const Row& row, Rect picture) {
    const int size = row.scale(24);
    return {picture.right() - row.scale(6) - size, picture.y + row.scale(6), size, size};
}

// Does nothing for rows that can't be dragged, so callers needn't test the flag. The radius of
// half the width turns the square into a disc.
void paint_corner_button(const Row& row, RowPainter& paint, Rect picture) {
    if (!row.has(ListFlag::draggable))
        return;
    const Rect button = corner_button(row, picture);
    draw_smooth_round_rect(paint.port, button, button.width / 2, Slot::service_bg);
    paint.cross(button, Slot::service_text);
}

/// The row's picture, or while there is none a label on the row's colour.
void paint_thumbnail(const Row& row, RowPainter& paint, Rect square, std::string_view label) {
    const int radius = row.scale(6);
    if (img_draw_photo(paint.port, square, radius, row.entry.data))
        return;
    draw_smooth_round_rect(paint.port, square, radius, avatar_slot(row.entry.color_index()));
    const FontScope large(paint.port, draw_font_size(row.metrics.font, row.scale(17)));
    paint.text_centred(square, {label, Slot::on_accent, FSF_BOLD});
}

/// The name and two details, which are the fields of both texts, one after the other.
void paint_details(const Row& row, RowPainter& paint, Rect area, Slot last_slot) {
    // Joining the texts with a tab lets field numbers run on from one to the other: "name\tsize"
    // and "date" give the fields 0, 1 and 2. If `text` holds just the name, `text2` moves up to
    // the second line.
    const std::string fields = row.entry.text.str() + (row.entry.text2.empty() ? "" : "\t" + row.entry.text2.str());
    const std::string_view third = tab_field(fields, 2);
    // `last_slot` colours whichever detail comes last: the third line if there is one, else the
    // second.
    paint.lines(area, {{tab_field(fields, 0)},
                       {tab_field(fields, 1), third.empty() ? last_slot : Slot::secondary},
                       {third, last_slot}});
}

// The button goes before dragging, so a press on it never starts a drag. Elsewhere on a draggable
// row the event stays the entry, with the drag effect added.
OptionalHit hit_draggable(const Row& row, bool on_button) {
    if (on_button || !row.has(ListFlag::draggable))
        return hit_button_if(on_button);
    return RowHit{.effect = RowHit::Effect::drag};
}

// Tile

int tile_height(const Row& row) {
    // The tiles side by side share one height, which the tile in column 0 reports for them. The
    // others report 0, or a line of tiles would count once for each column.
    return row.entry.column == 0 ? row.metrics.tile_width + row.metrics.tile_gap : 0;
}

// The selection goes under the picture and the dimming over both, so the order of the three steps
// matters. The emoji flag is tested before the topic icon flag and wins if both are set.
void paint_sticker(const Row& row, RowPainter& paint) {
    if (row.has(TileFlag::selected))
        draw_smooth_round_rect(paint.port, row.box, row.scale(6), Slot::field_bg);
    const int size = 3 * row.box.width / 4;
    const Rect picture = centered_in(row.box, {size, size});
    if (row.has(TileFlag::emoji)) {
        // An emoji isn't enlarged beyond its largest picture. In a tile 80 wide the side is 60 or
        // that limit, whichever is less.
        const int side = std::min(size, largest_emoji_picture);
        // The entry holds the emoji's number plus one, so 1 stands for emoji 0.
        txt_draw_emoji(paint.port, centered_in(row.box, {side, side}).origin(), side,
                       static_cast<EmojiNumber>(row.entry.data - 1));
    } else if (row.has(TileFlag::topic_icon)) {
        draw_topic_icon(paint.port, row.box, row.entry.data, row.entry.text, size);
    } else {
        img_draw_photo(paint.port, picture, keep_transparency, row.entry.data);
    }
    if (row.has(TileFlag::dimmed))
        paint.dim(row.box);
}

// Stickers leave at once and get neither the corner button nor a label.
void paint_tile(const Row& row, RowPainter& paint) {
    if (row.has(TileFlag::sticker))
        return paint_sticker(row, paint);
    paint.picture(row.box, 0, row.entry.data);
    paint_corner_button(row, paint, row.box);

    const Rect room = row.box.inset(row.scale(3));
    const Size label{row_text_width(row, row.entry.text) + 2 * row.scale(4), row.line + row.scale(4)};
    // A label is shown whole or not at all. With a tile 82 wide at scale 1 the room is 76 and the
    // label's margins take 8, so a text of 68 fits and one of 69 is left out.
    if (row.entry.text.empty() || label.width > room.width)
        return;
    const Rect pill = Rect::at({room.x, room.bottom() - label.height}, label);
    draw_smooth_round_rect(paint.port, pill, row.scale(4), Slot::service_bg);
    paint.text_centred(pill, {row.entry.text, Slot::service_text});
}

OptionalHit hit_tile(const Row& row, Point point) {
    return hit_draggable(row, row.has(ListFlag::draggable) && corner_button(row, row.box).contains(point));
}

// File

int file_height(const Row& row) {
    // These leave 13 around the audio square of 36 and 6 around the thumbnail of 70 in
    // `paint_file`; change them together.
    return row.scale(row.has(FileFlag::audio) ? 49 : 76);
}

// Takes what follows the last dot, so "a.tar.GZ" gives "gz". Without a dot, or with nothing after
// it, the result is empty and the thumbnail has no label.
std::string extension_of(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? "" : to_lower(cut_text(name.substr(dot + 1), longest_extension));
}

void paint_file(const Row& row, RowPainter& paint) {
    const bool is_audio = row.has(FileFlag::audio);
    const Rect square = row.square_at(row.content().x, row.scale(is_audio ? 36 : 70));
    if (is_audio)
        paint.icon_on_shape(square, square.width / 2, Slot::link, Icon::play, Slot::selection_text);
    else
        paint_thumbnail(row, paint, square, extension_of(tab_field(row.entry.text, 0)));

    Rect area = right_of(row.content(), square.right() + 2 * row.pad);
    // The text gives way to the cross only where one is painted. An audio file gets none even if
    // it is draggable, and `hit_file` repeats this condition.
    if (!is_audio && row.has(ListFlag::draggable)) {
        paint.cross(row.button_box());
        area = left_of(area, row.button_box().x);
    }
    paint_details(row, paint, area, Slot::secondary);
}

OptionalHit hit_file(const Row& row, Point point) {
    return hit_draggable(row, !row.has(FileFlag::audio) && point.x >= row.button_box().x);
}

// Link

int link_height(const Row& row) {
    // Scaled in two parts, so that the first is exactly the square's side in `paint_link`. Scaling
    // the sum of 58 could round differently.
    return row.scale(46) + row.scale(12);
}

void paint_link(const Row& row, RowPainter& paint) {
    // The label is the first Latin-1 letter or digit, so "(example)" gives "E". If there is none,
    // `letter` is the end of the text and must not be read.
    const char* letter = std::ranges::find_if(row.entry.text, is_latin1_alnum);
    const Rect square = row.square_at(row.content().x, row.scale(46));
    paint_thumbnail(row, paint, square, letter == row.entry.text.end() ? "" : std::string(1, to_latin1_upper(*letter)));
    paint_details(row, paint, right_of(row.content(), square.right() + 2 * row.pad), Slot::link);
}

// Photo

Size photo_box(const Row& row) {
    const int room = row.box.width - 6 * row.pad;
    // The size is packed into one number, the width in the upper 16 bits and the height in the
    // lower: 800 by 600 is 52429400.
    const Size given{row.entry.value.number >> 16, row.entry.value.number & 0xFFFF};
    // Without a given size the box is as wide as the room and two thirds as high, up to 320
    // scaled. A row with no room gets no height.
    if (given.empty())
        return room < 1 ? Size{1, 0} : Size{room, std::min(2 * room / 3, row.scale(320))};

    const int least = row.scale(20);
    // The outer maximum keeps the width at 1 or more even when the row is so narrow that `room` is
    // negative.
    const int width = std::max(std::min({std::max(given.width, least), room, row.scale(308)}), 1);
    // Adding half the divisor rounds to the nearest. At scale 1 with room enough, 800 by 600
    // becomes 308 wide and 231 high, which is within the limit of 245.
    const int height = (width * given.height + given.width / 2) / given.width;
    const int limit = std::min(row.scale(245), 3 * width / 2);
    if (height <= limit)
        return {width, height};
    // Too high a picture is narrowed to keep its proportions: 600 by 1200 first gives 308 by 616,
    // then 123 by 245. A very slim one keeps the least width and loses its proportions instead.
    return {std::max((width * limit + height / 2) / height, least), limit};
}

int photo_height(const Row& row) {
    // With a given size the row is at least 36 high before padding, which is the corner button of
    // 24 with its margin of 6 above and below.
    return std::max(photo_box(row).height, row.entry.value.number > 0 ? row.scale(36) : 0) + 2 * row.pad;
}

Rect photo_area(const Row& row) {
    return centered_in(row.box, photo_box(row));
}

void paint_photo(const Row& row, RowPainter& paint) {
    const Rect area = photo_area(row);
    paint.picture(area, row.scale(6), row.entry.data);
    if (row.has(PhotoFlag::map)) {
        // Both icons have the same centre, so the dot has to come second to lie on the marker.
        icon_draw_centered(paint.port, Icon::place_marker, area.center(), row.line, Ink(place_marker_red));
        icon_draw_centered(paint.port, Icon::place_marker_dot, area.center(), row.line, Ink(rgb_white));
    }
    paint_corner_button(row, paint, area);
}

// Unlike a tile or a file, the rest of a draggable photo gives the plain entry without the drag
// effect.
OptionalHit hit_photo(const Row& row, Point point) {
    return hit_button_if(row.has(ListFlag::draggable) && corner_button(row, photo_area(row)).contains(point));
}

// The application's picture

int picture_top(const Row& row) {
    return row.scale(row.has(PictureFlag::on_band) ? 17 : 24);
}

int picture_height(const Row& row) {
    // The same three parts that `paint_picture` uses: the top margin, the picture's side from the
    // entry's number, and 5 below.
    return picture_top(row) + row.scale(row.entry.value.number) + row.scale(5);
}

void paint_picture(const Row& row, RowPainter& paint) {
    if (row.has(PictureFlag::on_band))
        draw_fill_rect(paint.port, row.box, Slot::header_bg);
    const int size = row.scale(row.entry.value.number);
    // The callback is handed a local copy, so a member it sets on the port does not change
    // `paint.port` for the rows painted later.
    RastPort port = paint.port;
    if (const ListPictureCallback& callback = row.metrics.options.picture_callback)
        callback(port, centered_in(band_of(row.box, picture_top(row), size), {size, size}), row.entry.data);
}

// Thumb

Rect thumb_button(const Row& row) {
    return row.right_zone(row.scale(40), row.scale(6));
}

void paint_thumb(const Row& row, RowPainter& paint) {
    // The text starts at 66 whether or not there is a picture, so names line up down the list. The
    // picture itself ends at 50.
    Rect area = right_of(row.content(), row.box.x + row.scale(66));
    if (row.has(ThumbFlag::selected)) {
        draw_fill_rect(paint.port, row.box, Slot::divider);
        paint.cross(thumb_button(row));
        area = left_of(area, thumb_button(row).x);
    }
    if (const Rect square = row.square_at(row.box.x + row.scale(18), row.scale(32)); row.entry.data != 0)
        paint.picture(square, square.width / 2, row.entry.data);
    paint.lines(area, {{row.entry.text, Slot::text, FSF_BOLD}, {row.entry.text2, Slot::secondary}});
}

OptionalHit hit_thumb(const Row& row, Point point) {
    return hit_button_if(row.has(ThumbFlag::selected) && point.x >= thumb_button(row).x);
}

} // namespace

// Members not named here keep the defaults of `RowKind`. So a link and a picture answer every
// press with the entry.
const RowKind row_kinds::tile{.height = tile_height, .paint = paint_tile, .hit = hit_tile, .has_pictures = true};
const RowKind row_kinds::file{.height = file_height, .paint = paint_file, .hit = hit_file, .has_pictures = true};
const RowKind row_kinds::link{.height = link_height, .paint = paint_link, .hovers = true, .has_pictures = true};
const RowKind row_kinds::photo{.height = photo_height, .paint = paint_photo, .hit = hit_photo, .has_pictures = true};
const RowKind row_kinds::picture{.height = picture_height, .paint = paint_picture, .has_pictures = true};
const RowKind row_kinds::thumb{
    .height = fixed_height<52>, .paint = paint_thumb, .hit = hit_thumb, .has_pictures = true};
