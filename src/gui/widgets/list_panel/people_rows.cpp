// Rows with avatars.

#include "base/ascii.h"
#include "gui/draw/avatar.h"
#include "gui/widgets/list_panel/row_painter.h"

#include <algorithm>

namespace {

/// The mark that ends a person's name or status where it is cut.
constexpr std::string_view people_mark = "...";

/// The peers that a text lists in hexadecimal.
std::vector<uint32_t> listed_peers(std::string_view list, size_t most) {
    std::vector<uint32_t> peers;
    for (const std::string_view field : split(list, '\t')) {
        for (const std::string_view word : split(field, ' ')) {
            // Words that aren't hexadecimal numbers are skipped, and so are peers beyond `most`.
            // "1a 2b\t3c" gives 26, 43 and 60. The order is kept and duplicates stay.
            if (const auto peer = parse_integer<uint32_t>(word, 16); peer && peers.size() < most)
                peers.push_back(*peer);
        }
    }
    return peers;
}

// Peer

void paint_peer(const Row& row, RowPainter& paint) {
    paint.avatar(row.icon_box(), row.entry.data, row.entry.text);
    // The name ends where the button begins, which is also where `hit_peer` starts to count a
    // press as the button.
    paint.text(left_of(row.beside_icon(), row.button_box().x), {row.entry.text});
    paint.cross(row.button_box());
}

OptionalHit hit_peer(const Row& row, Point point) {
    return hit_button_if(point.x >= row.button_box().x);
}

// Person

std::string_view person_link(const Row& row) {
    // The second text holds the status, then the link, then the tag, separated by tabs. The flag
    // decides, so a field without its flag is ignored.
    return row.has(PersonFlag::link) ? tab_field(row.entry.text2, 1) : "";
}

// The tag moves up one field when there is no link: it is field 2 in "status\tlink\ttag" but field
// 1 in "status\ttag".
std::string_view person_tag(const Row& row) {
    return row.has(PersonFlag::tag) ? tab_field(row.entry.text2, row.has(PersonFlag::link) ? 2 : 1) : "";
}

// The right end of the texts, used by painting and by `hit_person`. Both must start from the same
// edge for the link to react where it is seen.
int person_text_right(const Row& row) {
    return row.has(PersonFlag::more_button) ? row.button_box().x : row.content().right();
}

void paint_person(const Row& row, RowPainter& paint) {
    paint.avatar(row.icon_box(), row.entry.data, row.entry.text);
    // The dimming covers the avatar alone and comes before the badge, which therefore keeps its
    // full colour.
    if (row.has(PersonFlag::dimmed))
        paint.dim(row.icon_box());
    if (row.has(PersonFlag::ticked))
        paint.tick_badge(row.icon_box());
    if (row.has(PersonFlag::more_button))
        paint.icon(row.button_box(), Icon::more);

    Rect area = left_of(row.beside_icon(), person_text_right(row));
    // Goes from right to left: the link takes the right end, and the tag stands before it. Each
    // text painted moves the edge of `area` to its own left with a gap of two pads, and an empty
    // one takes no room.
    for (const std::string_view text : {person_link(row), person_tag(row)}) {
        if (!text.empty())
            area = left_of(area, paint.text_right(area, {text, Slot::link}) - 2 * row.pad);
    }
    // A name and a status cut for want of room end as they do in the lists of chats and members.
    paint.lines(area, {{row.entry.text, Slot::text, FS_NORMAL, people_mark},
                       {tab_field(row.entry.text2, 0), Slot::secondary, FS_NORMAL, people_mark}});
}

OptionalHit hit_person(const Row& row, Point point) {
    // A link goes before the more button. The place that counts as the button starts one pad left
    // of the link and runs to the end of the row, so it takes in the more button too.
    if (const std::string_view link = person_link(row); !link.empty())
        return hit_button_if(point.x >= person_text_right(row) - row_text_width(row, link) - row.pad);
    return hit_button_if(row.has(PersonFlag::more_button) && point.x >= row.button_box().x);
}

// Avatar and two lines

void paint_avatar(const Row& row, RowPainter& paint) {
    // Here the first text holds both the name and the note at the right, while the whole second
    // text is the lower line.
    const auto [name, note] = split_once(row.entry.text, '\t');
    if (row.has(AvatarFlag::photo))
        paint.picture(row.icon_box(), row.metrics.icon_size / 8, static_cast<uint32_t>(row.entry.value.number));
    else
        paint.avatar(row.icon_box(), row.entry.data, name);

    // The two bands meet in the middle of the row. With a line of 13 at scale 1 the pitch is 16,
    // so in a row of 40 they run from 4 to 20 and from 20 to 36.
    const int pitch = row.line + row.scale(3);
    const Rect first = band_of(row.beside_icon(), row.box.height / 2 - pitch, pitch);
    // The note is painted first, within the argument, because the name may only use the room left
    // of it. A long name is cut rather than the note.
    paint.text(left_of(first, paint.text_right(first, {note, Slot::secondary}) - 2 * row.pad),
               {name, Slot::text, FS_NORMAL, people_mark});
    paint.text(band_of(first, pitch, pitch), {row.entry.text2, Slot::secondary, FS_NORMAL, people_mark});
}

// Site

int site_height(const Row& row) {
    return row.scale(row.has(SiteFlag::website) ? 72 : 84);
}

// A square of 34 near the top right corner, not in the middle of the row as other buttons are.
Rect site_button(const Row& row) {
    return band_of(row.right_zone(row.scale(34), row.scale(11) + 1), row.scale(8), row.scale(34));
}

void paint_site(const Row& row, RowPainter& paint) {
    const Rect picture = row.square_at(row.content().x, row.scale(34));
    // An entry with an icon shows it on a disc in the entry's colour, and only one without falls
    // back to the avatar.
    if (row.icon() != Icon::none)
        paint.icon_on_shape(picture, picture.width / 2, avatar_slot(row.entry.color_index()), row.icon(),
                            Slot::on_accent);
    else
        paint.avatar(picture, row.entry.data, row.entry.text);

    Rect area = right_of(row.content(), picture.right() + 3 * row.pad);
    if (row.has(SiteFlag::close_button)) {
        paint.cross(site_button(row));
        area = left_of(area, site_button(row).x);
    }
    const auto [second, third] = split_once(row.entry.text2, '\t');
    paint.lines(area, {{row.entry.text, Slot::text, FSF_BOLD}, {second}, {third, Slot::secondary}});
}

OptionalHit hit_site(const Row& row, Point point) {
    const Rect button = site_button(row);
    // The button's place reaches out to the row's top and right edges, which makes it easier to
    // hit. Below the button a press means the entry.
    return hit_button_if(row.has(SiteFlag::close_button) && point.x >= button.x && point.y < button.bottom());
}

// Profile

bool is_small_profile(const Row& row) {
    // True if either flag is set, as `has` asks for any of them.
    return row.has(ProfileFlag::small_avatar | ProfileFlag::small_icon);
}

// Must leave room for what `paint_profile` places. At scale 1 with a line of 13, a small profile
// is 147 high: the picture ends at 88, the name runs from 97 to 117 and the second text from 121
// to 134. A large one is 162 high and its second text ends at 155.
int profile_height(const Row& row) {
    const FontScale scale = row.scale;
    if (is_small_profile(row))
        return scale(70) + scale(18) + scale(7) + row.line + scale(19) + scale(20);
    return scale(100) + scale(12) + scale(8) + scale(16) + 2 * row.line;
}

Rect profile_picture(const Row& row) {
    const int size = row.scale(is_small_profile(row) ? 70 : 100);
    return {row.box.x + (row.box.width - size) / 2, row.box.y + row.scale(is_small_profile(row) ? 18 : 16), size, size};
}

// At the picture's lower right, level with its bottom but standing out 6 beyond its right edge.
Rect camera_button(const Row& row) {
    const Rect picture = profile_picture(row);
    const int size = row.scale(32);
    return {picture.right() + row.scale(6) - size, picture.bottom() - size, size, size};
}

void paint_profile_picture(const Row& row, RowPainter& paint) {
    const Rect picture = profile_picture(row);
    // If both small flags are set, the avatar wins over the icon.
    if (row.has(ProfileFlag::small_avatar)) {
        const FontScope initials(paint.port, draw_font_size(row.metrics.font, 2 * row.line));
        draw_avatar(paint.port, picture.origin(), picture.width, 3 * picture.width / 10, row.entry.data,
                    row.entry.text);
    } else if (row.has(ProfileFlag::small_icon)) {
        draw_smooth_round_rect(paint.port, picture, picture.width / 2, avatar_slot(row.entry.color_index()));
        icon_draw_centered(paint.port, row.icon(), picture.center(), row.scale(20), Slot::on_accent);
    } else {
        paint.avatar(picture, row.entry.data, row.entry.text);
    }
    // The badge overlaps the picture and so comes last. It is painted 2 smaller on each side than
    // the place that can be hit.
    if (row.has(ProfileFlag::camera))
        paint.badge(camera_button(row).inset(row.scale(2)), Icon::camera, row.line);
}

void paint_profile(const Row& row, RowPainter& paint) {
    paint_profile_picture(row, paint);
    const int name_height = is_small_profile(row) ? row.scale(20) : row.line;
    const Rect name = band_of(row.content(), profile_picture(row).bottom() - row.box.y + row.scale(9), name_height);
    // The lower text is painted before the name because `large` lasts to the end of the function
    // and would enlarge this text as well.
    paint.text_centred(band_of(name, name_height + row.scale(4), row.line), {row.entry.text2, Slot::secondary});
    const FontScope large(paint.port, draw_font_size(row.metrics.font, name_height));
    paint.text_centred(name, {row.entry.text, Slot::text, FSF_BOLD});
}

OptionalHit hit_profile(const Row& row, Point point) {
    // The badge is tested on its own because it sticks out of the picture. Without the camera flag
    // both places mean the entry.
    const bool on_picture = profile_picture(row).contains(point) || camera_button(row).contains(point);
    return RowHit{row.has(ProfileFlag::camera) && on_picture ? ListEvent::camera : ListEvent::entry};
}

// Avatars side by side

void paint_avatars(const Row& row, RowPainter& paint) {
    // Names and peers are matched by position, so the first text must list them in the same order.
    // A word that `listed_peers` skips would shift the names after it.
    const std::vector<uint32_t> peers = listed_peers(row.entry.text2, 4);
    // First the box of the whole group, centred, then cut to its first column. Three peers in a
    // row 300 wide at scale 1 need 222, so the columns start at 39, 113 and 187.
    Rect column = centered_in(row.box, {static_cast<int>(peers.size()) * row.scale(74), row.scale(70)});
    column.width = row.scale(74);
    for (size_t number = 0; number < peers.size(); ++number) {
        const std::string_view name = tab_field(row.entry.text, number);
        const int size = row.scale(50);
        paint.avatar(centered_in(band_of(column, 0, size), {size, size}), peers[number], name);
        paint.text_centred(band_of(column, column.height - row.line, row.line).inset(row.scale(6), 0), {name});
        column.x += column.width;
    }
}

// Call

Rect call_button(const Row& row) {
    // Full height and 40 wide. In a chat it stands 12 away from the right edge, and `hit_call`
    // counts a press in that margin as the entry.
    return row.right_zone(row.scale(40), row.has(CallRowFlag::chat) ? row.scale(12) : 0);
}

void paint_call(const Row& row, RowPainter& paint) {
    const Rect picture = row.square_at(row.box.x + row.scale(16), row.scale(42));
    paint.avatar(picture, row.entry.data, row.entry.text);
    paint.icon(call_button(row), row.has(CallRowFlag::video | CallRowFlag::chat) ? Icon::call_video : Icon::call_voice);

    const Rect area = left_of(right_of(row.box, picture.right() + row.scale(12)), call_button(row).x);
    paint.text(band_of(area, row.scale(9), row.line), {row.entry.text, Slot::text, FSF_BOLD});
    Rect status = band_of(area, row.scale(30), row.line);
    // In a chat the status has no arrow and starts at the left of the area. Otherwise the arrow
    // takes a square of one line and the status moves right by that and 4 more.
    if (!row.has(CallRowFlag::chat)) {
        const Icon arrow =
            row.has(CallRowFlag::incoming | CallRowFlag::missed) ? Icon::call_incoming : Icon::call_outgoing;
        paint.icon(left_of(status, status.x + row.line), arrow,
                   row.has(CallRowFlag::missed) ? Slot::danger : Slot::name_green);
        status = right_of(status, status.x + row.line + row.scale(4));
    }
    paint.text(status, {row.entry.text2, Slot::secondary});
}

OptionalHit hit_call(const Row& row, Point point) {
    return hit_button_if(call_button(row).contains(point));
}

// Avatars and a link

constexpr size_t most_pill_avatars = 3;
constexpr int pill_avatar_size = 28;

// With a text this is 8 + 28 + 18 = 54 at scale 1, matching the band that starts at 18 and ends 8
// above the bottom. Without one just a gap of 8 remains.
int avatar_pill_height(const Row& row) {
    return row.scale(8) + (row.entry.text.empty() ? 0 : row.scale(pill_avatar_size) + row.scale(18));
}

// Less than the size of an avatar, so each one covers 6 of the one before it.
int pill_avatar_step(const Row& row) {
    return row.scale(pill_avatar_size) - row.scale(6);
}

/// With the gap before the text.
int pill_avatars_width(const Row& row) {
    const int count = static_cast<int>(listed_peers(row.entry.text2, most_pill_avatars).size());
    // Three avatars take 28 + 2 * 22 + 10 = 82 at scale 1. With no peers the gap goes too, and the
    // text is centred alone.
    return count == 0 ? 0 : row.scale(pill_avatar_size) + (count - 1) * pill_avatar_step(row) + row.scale(10);
}

Rect avatar_pill_box(const Row& row) {
    const Rect band = band_of(row.content(), row.scale(18), row.scale(pill_avatar_size));
    const int width = pill_avatars_width(row) + row_text_width(row, row.entry.text);
    // The group is never wider than the band. A long text then has to make do with what the
    // avatars leave.
    return centered_in(band, {std::min(width, band.width), band.height});
}

void paint_avatar_pill(const Row& row, RowPainter& paint) {
    if (row.entry.text.empty())
        return;
    const Rect group = avatar_pill_box(row);
    Rect square = left_of(group, group.x + group.height);
    for (const uint32_t peer : listed_peers(row.entry.text2, most_pill_avatars)) {
        // A disc in the panel's colour, 2 larger on each side, goes under every avatar. It cuts a
        // visible rim into the one before, so they must be painted from left to right.
        draw_smooth_round_rect(paint.port, square.inset(-row.scale(2)), square.width, Slot::panel_bg);
        paint.avatar(square, peer, "");
        square.x += pill_avatar_step(row);
    }
    paint.text(right_of(group, group.x + pill_avatars_width(row)), {row.entry.text, Slot::link});
}

// Beside the avatars and text a press means nothing at all, not the entry as in most kinds of rows
// here.
OptionalHit hit_avatar_pill(const Row& row, Point point) {
    return !row.entry.text.empty() && avatar_pill_box(row).contains(point) ? OptionalHit(RowHit{}) : std::nullopt;
}

} // namespace

const RowKind row_kinds::peer{
    .height = standard_height, .paint = paint_peer, .hit = hit_peer, .hovers = true, .has_pictures = true};
const RowKind row_kinds::person{
    .height = standard_height, .paint = paint_person, .hit = hit_person, .hovers = true, .has_pictures = true};
const RowKind row_kinds::avatar{.height = standard_height, .paint = paint_avatar, .has_pictures = true};
const RowKind row_kinds::site{.height = site_height, .paint = paint_site, .hit = hit_site, .has_pictures = true};
const RowKind row_kinds::profile{
    .height = profile_height, .paint = paint_profile, .hit = hit_profile, .has_pictures = true};
// These avatars are for show: a press on them gives no hit, and there is no context.
const RowKind row_kinds::avatars{.height = fixed_height<100>,
                                 .paint = paint_avatars,
                                 .hit = hit_nothing,
                                 .has_context = false,
                                 .has_pictures = true};
const RowKind row_kinds::call{
    .height = fixed_height<56>, .paint = paint_call, .hit = hit_call, .hovers = true, .has_pictures = true};
const RowKind row_kinds::avatar_pill{.height = avatar_pill_height,
                                     .paint = paint_avatar_pill,
                                     .hit = hit_avatar_pill,
                                     .has_context = false,
                                     .has_pictures = true};
