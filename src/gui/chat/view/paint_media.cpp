// Stickers, dice, pictures, files, link previews and contacts.

#include "core/emoji.h"
#include "gui/chat/common/number_formats.h"
#include "gui/chat/view/album.h"
#include "gui/chat/view/item_painter.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/paint.h"
#include "gui/draw/pens.h"
#include "texts/chat_view.h"

namespace {

// Paints what a message carries besides its text: stickers, large emoji, dice, album tiles, files,
// voice waveforms, link previews and contact cards. Boxes come from the item's layout, while the
// message supplies picture keys and the state of download and playback. A picture that cannot be
// drawn yet is replaced by a placeholder or an emoji in the same box. Files and videos share
// draw_round_button(), which turns into a cancel button with a progress ring during a download,
// and albums and previews share draw_picture().
constexpr Rgb place_marker_red = 0xFD4444;
constexpr Rgb pip_color = 0x333333;
constexpr int die_shadow_alpha = 0x40;
constexpr int shortest_arc = 12; ///< Degrees; a download that has just begun shows too.

/// The cells with a pip of a three by three grid, row after row.
constexpr std::string_view die_faces[] = {"....o....", "o.......o", "o...o...o", "o.o...o.o", "o.o.o.o.o", "o.oo.oo.o"};

/// A progress ring for screens on which the smooth one cannot be drawn.
void draw_arc_dots(RastPort& port, Rect box, int thickness, int degrees, Ink ink) {
    constexpr int sine_unit = 1024;
    // Leaves half a square's thickness at each side, so that the dots stay inside the box.
    const int radius = (box.width - thickness) / 2;
    for (int angle = 0; angle <= degrees; ++angle) {
        // Starts at the top and goes clockwise: at 0 degrees the offset is (0, -radius), at 90 it
        // is (radius, 0). The sine of angle + 90 serves as the cosine, so paint_sin() is asked for
        // angles up to 450.
        const Point offset{radius * paint_sin(angle) / sine_unit, -radius * paint_sin(angle + 90) / sine_unit};
        draw_fill_rect(port, centered_in(box, {thickness, thickness}).translated(offset), ink);
    }
}

bool is_downloading(const CVChatMsg& message) {
    return message.doc_state == DownloadState::downloading;
}

Icon file_icon_of(const CVChatMsg& message) {
    // A voice message always has a play or pause icon. Music has one only once playback has begun;
    // until then it looks like any other file and offers to download or open.
    const bool plays =
        message.flags.has(MessageFlag::voice)
        || (message.extra_flags.has(ExtraFlag::music) && message.playback_state != PlaybackState::stopped);
    if (plays)
        return message.playback_state == PlaybackState::playing ? Icon::pause : Icon::play;
    // Without a doc_key there is nothing to fetch, so the icon is the one for opening.
    return message.doc_key != 0 && message.doc_state != DownloadState::complete ? Icon::file_download : Icon::file_open;
}

/// The loudest sample of a bar's share of the waveform.
int bar_level(std::span<const uint8_t> samples, int bar, int bars) {
    if (samples.empty())
        return 0;
    // Integer division shares out all samples without gaps: of 100 samples on 40 bars, bar 0 takes
    // 0 and 1, bar 1 takes 2 to 4.
    const size_t first = bar * samples.size() / bars;
    // With fewer samples than bars a share can be empty, and max_element() would then return an
    // iterator that must not be read. At least one sample is taken: of 10 samples on 40 bars, bar
    // 5 takes sample 1.
    const size_t end = std::max(first + 1, (bar + 1) * samples.size() / bars);
    // The cap keeps a bar from growing taller than the waveform's box.
    return std::min(*std::max_element(samples.begin() + first, samples.begin() + end), CVChatMsg::loudest_wave_sample);
}

int played_bars(const CVChatMsg& message, int bars) {
    // A duration of zero would be a divisor below.
    if (message.playback_state == PlaybackState::stopped || message.duration == 0)
        return 0;
    // The position is in milliseconds and the duration in seconds. At 7500 of 30 seconds, 10 of 40
    // bars are played; a bar counts once it is played to its end.
    return static_cast<int>(int64_t{bars} * message.playback_position / (message.duration * 1000));
}

/// What gives a contact its colour: its peer, or for somebody without an account, the name.
PeerKey contact_color_key(const CVChatMsg& message) {
    if (message.contact_key != 0)
        return message.contact_key;
    PeerKey hash = 0;
    // The same name always gives the same key, and so the same colour: "AB" gives 65 * 31 + 66 =
    // 2081. An empty name gives 0.
    for (const char character : message.title)
        hash = hash * 31 + character;
    return hash;
}

} // namespace

void ItemPainter::draw_emoji(Rect box, uint16_t emoji) {
    const int side = std::min({box.width, box.height, largest_emoji_picture});
    txt_draw_emoji(m_port, centered_in(box, {side, side}).origin(), side, emoji);
}

/// A sticker whose picture is not there yet shows its emoji; one that waits to be sent, which the service may not
/// deliver for a long while, a plain place of its size instead.
void ItemPainter::draw_sticker() {
    const Rect box = placed(m_item.picture_box());
    if (img_draw_photo(m_port, box, keep_transparency, m_message.pic_key))
        return;
    if (m_message.send_state != SendState::sent)
        return draw_fill_round_rect(m_port, box, m_metrics.bubble_radius, m_colors.shadow);
    if (m_item.emoji.empty())
        return;
    const int side = std::min({box.width, box.height, m_metrics.big_emoji});
    draw_emoji(centered_in(box, {side, side}), m_item.emoji.front());
}

void ItemPainter::draw_big_emoji() {
    Rect box = placed(m_item.picture_box());
    // The layout's box spans the whole row of emoji; the first one takes a square at its left.
    box.width = box.height;
    // The unsigned 1 makes a value of 0 wrap round to a huge number, so that a single comparison
    // admits exactly 1 to 6. draw_die() indexes die_faces without a test of its own and depends on
    // this one. Other values are shown as emoji.
    if (m_message.special_kind == SpecialKind::dice && m_message.dice_value - 1u < std::size(die_faces))
        return draw_die(box);
    for (const uint16_t emoji : m_item.emoji) {
        draw_emoji(box, emoji);
        // One eighth of the side separates the emoji: those 64 wide start 72 apart.
        box.x += box.width + box.width / 8;
    }
}

void ItemPainter::draw_die(Rect box) {
    // In a box of 64, the face is 56 wide and a pip 11. The border that remains leaves room for
    // the shadow below the face.
    const int side = 7 * box.width / 8;
    const int pip = side / 5;
    const Rect face = centered_in(box, {side, side});
    draw_smooth_round_rect(m_port, face.translated({0, 2 * m_metrics.hairline}), side / 6,
                           Ink(rgb_black).translucent(die_shadow_alpha));
    draw_smooth_round_rect(m_port, face, side / 6, Ink(rgb_white));
    for (int cell = 0; cell < 9; ++cell) {
        // Turns the cell's number into a column and a row from -1 to 1. With a face of 56, cell 0
        // is shifted by (-14, -14), cell 4 stays in the centre and cell 5 goes to (14, 0).
        const Point shift{(cell % 3 - 1) * (side / 4), (cell / 3 - 1) * (side / 4)};
        if (die_faces[m_message.dice_value - 1][cell] == 'o')
            draw_disc(centered_in(face, {pip, pip}).translated(shift), draw_rgb_ink(pip_color, Slot::text));
    }
}

void ItemPainter::draw_picture(PictureKey picture, Rect box, int radius, int corners) {
    // `corners` is a set of bits that names the corners to round; with none of them set, the
    // radius has no use.
    if (corners == 0)
        radius = 0;
    if (img_draw_photo_corners(m_port, box, radius, corners, picture))
        return;
    // The placeholder has the same rounded corners as the picture, so the outline does not change
    // when the picture arrives.
    const auto radius_at = [&](PictureShape::Corner corner) { return corners & corner ? radius : 0; };
    draw_fill_round_rect(m_port, box,
                         {radius_at(PictureShape::top_left), radius_at(PictureShape::top_right),
                          radius_at(PictureShape::bottom_left), radius_at(PictureShape::bottom_right)},
                         m_colors.shadow);
    // While photos are enabled, the plain place stands for a picture that is still to come. The
    // icon appears only when they are disabled, and only where the shorter side has room for two
    // font heights.
    const bool is_on_its_way = img_kind_enabled(PictureKind::photo);
    if (!is_on_its_way && std::min(box.width, box.height) >= 2 * m_metrics.font_h)
        draw_icon(Icon::media_photos, box, Slot::secondary);
}

void ItemPainter::draw_pictures() {
    const Rect area = placed(m_item.picture_box());
    // Pictures lie media_inset within the bubble, so the smaller radius keeps their curve parallel
    // to its own: 12 with an inset of 2 gives 10.
    const int radius = std::max(2, m_metrics.bubble_radius - m_metrics.media_inset);
    for (const AlbumTile& tile : m_item.tiles) {
        const Rect box = tile.box.translated(area.origin());
        // outer_corners() gets the tile's box before it is moved, because it is compared with the
        // area's size and not with its place on the port.
        draw_picture(tile.member->pic_key, box, radius, outer_corners(tile.box, area.size()));
        if (tile.member->flags.has(MessageFlag::playable))
            draw_video_overlay(*tile.member, box);
    }
    if (m_item.shows_place()) {
        const Size marker = m_metrics.icon_size(Icon::place_marker);
        // Puts the middle of the marker's lower edge, its tip, on the centre of the map. The dot
        // is drawn from the same origin, so both icons have to share one frame.
        const Point at = area.center() - Point{marker.width / 2, marker.height};
        // A marker taller than half the map would otherwise be painted beyond it.
        const ClipScope inside(m_port, area);
        icon_draw(m_port, Icon::place_marker, at, m_metrics.font_h, draw_rgb_ink(place_marker_red, Slot::danger));
        icon_draw(m_port, Icon::place_marker_dot, at, m_metrics.font_h, Ink(rgb_white));
    }
}

/// While the file is downloading, a cross in a progress ring takes the icon's place.
void ItemPainter::draw_round_button(const CVChatMsg& message, Rect box, Icon icon, Slot fill) {
    constexpr int designed_side = 44; ///< Of the button on which an icon has its plain size.
    draw_disc(box, fill);
    icon_draw_centered(m_port, is_downloading(message) ? Icon::file_cancel : icon, box.center(),
                       design_font_height * box.width / designed_side, Slot::on_accent);
    if (!is_downloading(message))
        return;
    // doc_progress is a percentage: 50 gives 180 degrees, while 0 to 3 are raised to the shortest
    // arc.
    const int degrees = std::clamp(message.doc_progress * 360 / 100, shortest_arc, 360);
    // Along the button's rim, as large as the button.
    const int thickness = 2 * m_metrics.hairline;
    if (!draw_progress_ring(m_port, box.origin(), box.width, thickness, degrees, Slot::on_accent))
        draw_arc_dots(m_port, box, thickness, degrees, Slot::on_accent);
}

void ItemPainter::draw_video_overlay(const CVChatMsg& message, Rect picture) {
    const bool is_gif = message.flags.has(MessageFlag::gif);
    // Leaves a margin of a quarter of the font height around the button in a small picture; if the
    // button would then be smaller than a letter is high, it is left out.
    const int side = std::min(m_metrics.file_button, std::min(picture.width, picture.height) - m_metrics.font_h / 2);
    if (side >= m_metrics.font_h) {
        const Rect button = centered_in(picture, {side, side});
        draw_round_button(message, button, is_gif ? Icon::none : Icon::play, Slot::service_bg);
        // An idle GIF carries its name in place of an icon. During a download the cancel cross
        // stands there, and the two would overlap.
        if (is_gif && !is_downloading(message))
            draw_label_centered(button, cat_text(Text::gif), Slot::service_text, FSF_BOLD);
    }

    // An idle GIF, or a video of unknown length, has nothing to tell. A download goes on from here
    // in either case, to show its progress.
    if (!is_downloading(message) && (is_gif || message.duration == 0))
        return;
    std::string text = is_downloading(message) ? format_download_progress(message) : format_minutes(message.duration);
    const Rect room = picture.inset(m_metrics.media_inset + 1);
    const auto pill_for = [&](std::string_view shown) {
        return Rect::at(room.origin(), {m_metrics.text_width(shown) + m_metrics.pad_x, m_metrics.small_pill_h});
    };
    Rect pill = pill_for(text);
    // The pill starts one pixel further in than media_inset, and this test gives that pixel back
    // at the far edges.
    if (!room.inset(-1).contains(pill) && is_downloading(message)) { // a small picture: the percent alone
        text = format_download_percent(message);
        pill = pill_for(text);
    }
    // Rather than spill over the picture, a pill that still does not fit is dropped.
    if (!room.inset(-1).contains(pill))
        return;
    draw_disc(pill, Slot::service_bg);
    draw_label_centered(pill, text, Slot::service_text);
}

void ItemPainter::draw_waveform(Rect box) {
    const int bar_width = desktop_scaled(2);
    const int pitch = desktop_scaled(3);
    // Bars that do not fit whole are left out, and the rest of the width stays empty at the right.
    const int bars = box.width / pitch;
    const int played = played_bars(m_message, bars);
    for (int bar = 0; bar < bars; ++bar) {
        const int level = bar_level(m_message.wave, bar, bars);
        // Silence still shows as a square of the bar's width, and the loudest sample fills the
        // box. With a height of 20 and a bar width of 2, half the loudest level gives 11.
        const int height = bar_width + level * (box.height - bar_width) / CVChatMsg::loudest_wave_sample;
        draw_fill_rect(m_port, {box.x + bar * pitch, box.bottom() - height, bar_width, height},
                       bar < played ? m_colors.control : m_colors.track);
    }
}

void ItemPainter::draw_file_row() {
    const FileRow& file = *m_item.file;
    const Rect box = placed(file.box);
    const int line = m_metrics.font_h;
    const int x = box.x + m_metrics.file_button + line / 2;
    draw_round_button(m_message, {box.x, box.y, m_metrics.file_button, m_metrics.file_button}, file_icon_of(m_message),
                      m_colors.control);

    if (m_message.flags.has(MessageFlag::voice)) {
        const bool has_position = m_message.playback_state != PlaybackState::stopped;
        draw_waveform({x, box.y + m_metrics.hairline, file.wave_w, 5 * line / 4});
        // A download shows its progress here only if doc_waits is set; otherwise the playback
        // position, given in milliseconds, comes before the size text.
        const std::string info = is_downloading(m_message) && m_message.doc_waits ? format_download_progress(m_message)
                                 : has_position ? format_minutes(m_message.playback_position / 1000)
                                                : file.size_text;
        draw_label({x, box.bottom() - line, file.size_w, line}, info, m_colors.secondary);
        return;
    }

    // Centres the name, with the line below it if there is one, on the row: in a box of 44, a name
    // of 16 and a line of 16 start 6 below the top.
    const int top = box.y + (box.height - file.name.height() - (file.size_text.empty() ? 0 : line)) / 2;
    draw_text_lines(m_port, m_metrics, file.name, {x, top}, {Slot::text});
    std::string info = m_message.extra_flags.has(ExtraFlag::music) ? format_media_info(m_message) : file.size_text;
    // Progress replaces both the music's details and the size.
    if (is_downloading(m_message))
        info = format_download_progress(m_message);
    draw_label({x, top + file.name.height(), file.size_w, line}, info, m_colors.secondary);
}

void ItemPainter::draw_link_preview() {
    const LinkPreview& preview = *m_item.preview;
    const Rect card = placed(m_item.card_box(m_metrics));
    const QuoteColours colours = colours_for_peer(m_message.sender, m_item.is_outgoing());
    quote_box(m_port, m_metrics, card, colours);
    draw_quote_pattern(m_port, m_metrics, card, colours);

    Point at = card.origin() + Point{m_metrics.block_indent, m_metrics.reply_pad};
    const int side = preview.thumbnail_size;
    // Has to be worked out before the loop, which moves at.y down past the texts. A size of 0
    // makes the box empty, and the thumbnail is then skipped at the end.
    const Rect thumbnail{card.right() - m_metrics.reply_thumb_pad - side, at.y, side, side};
    for (const MessageText* text : {&preview.site, &preview.title, &preview.description}) {
        draw_text_lines(m_port, m_metrics, *text, at, {text == &preview.site ? colours.name_ink() : Slot::text});
        at.y += text->height();
    }
    if (!preview.picture.empty()) {
        draw_picture(m_message.pic_key, preview.picture.translated(card.origin()), desktop_scaled(4),
                     PictureShape::all_corners);
    }
    if (!thumbnail.empty())
        draw_picture(m_message.doc_thumb_key, thumbnail, desktop_scaled(3), PictureShape::all_corners);
}

void ItemPainter::draw_contact() {
    const ContactCard& contact = *m_item.contact;
    const Rect card = placed(m_item.card_box(m_metrics));
    // One key colours both the card and the avatar, so the two match.
    const PeerKey key = contact_color_key(m_message);
    const QuoteColours colours = colours_for_peer(key, m_item.is_outgoing());
    quote_box(m_port, m_metrics, card, colours);

    const Point avatar = card.origin() + Point{m_metrics.block_indent, m_metrics.reply_pad};
    draw_avatar_round(m_port, avatar, m_metrics.contact_avatar, key, m_message.title);
    const int x = avatar.x + m_metrics.contact_avatar + m_metrics.block_indent;
    const int pitch = m_metrics.font_h + m_metrics.scale(3);
    // Centres name and phone number as one block. With a row of 48, a font height of 16 and a
    // pitch of 19, the name starts 6 below the avatar's top and the number 25 below it.
    const Rect name{x, avatar.y + (contact.row_height - pitch - m_metrics.font_h) / 2,
                    card.right() - m_metrics.reply_thumb_pad - x, m_metrics.font_h};
    draw_label(name, m_message.title, colours.name_ink(), FSF_BOLD);
    draw_label(name.translated({0, pitch}), contact.phone, Slot::text);

    for (size_t i = 0; i < contact.buttons.size(); ++i) {
        draw_label_centered(placed(m_item.contact_button_box(m_metrics, i)), contact.buttons[i].label,
                            colours.name_ink(), FSF_BOLD);
    }
}
