// The profile part's header of the colour preview: its gradient, pattern, avatar, name and the worn gift's animation.

#include "gui/windows/colors/color_preview.h"
#include "gui/windows/colors/preview_layout.h"

#include "core/peer_colors.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/particles.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/kit/formats.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

/// The profile header's gradient from the centre colour to the edge colour, with the ring round the avatar.
ArgbImage header_pixels(Size size, Rgb centre, Rgb edge, bool flat, Point avatar_centre, int ring_radius,
                        int ring_width, Rgb ring_from, Rgb ring_to) {
    ArgbImage image(size.width, size.height);
    const int focus_x = size.width / 2;
    // The gradient's centre lies a little above the middle: at a height of 184, y is 92 - 30 = 62.
    const int focus_y = size.height / 2 - size.height * 30 / 184;
    // At least 1, as it is a divisor in the mix below.
    const int reach = std::max(size.height / 2, 1);
    // Goes from a to b by part / whole in whole numbers, channel by channel: from 0 to 255 at 46
    // of 92 gives 127. The whole must not be 0, and a part outside 0 to whole would leave the
    // channel's range.
    const auto mix = [](Rgb a, Rgb b, int part, int whole) {
        const auto channel = [&](int shift) {
            const int from = a >> shift & 0xFF;
            const int to = b >> shift & 0xFF;
            return from + (to - from) * part / whole;
        };
        return make_rgb(channel(16), channel(8), channel(0));
    };
    const double inner = ring_radius - ring_width / 2.0;
    const double outer = ring_radius + ring_width / 2.0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            Rgb color = edge;
            // A flat header takes the edge colour throughout and ignores the centre colour.
            if (!flat) {
                const int distance = static_cast<int>(
                    std::sqrt(static_cast<double>((x - focus_x) * (x - focus_x) + (y - focus_y) * (y - focus_y))));
                color = distance >= reach ? edge : mix(centre, edge, distance, reach);
            }
            const double dx = x + 0.5 - avatar_centre.x;
            const double dy = y + 0.5 - avatar_centre.y;
            // Spares most pixels the sampling below. The test reaches ring_width to either side of
            // the radius, twice as far as the ring itself, so no partly covered pixel is missed at
            // the widths used here.
            if (std::abs(std::sqrt(dx * dx + dy * dy) - ring_radius) <= ring_width) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        // Sixteen samples in a 4 by 4 grid, at 1/8, 3/8, 5/8 and 7/8 of the pixel;
                        // the share that hits the ring smooths its edges. Eight hits mix ring and
                        // background half and half.
                        const double px = x + (2 * sx + 1) / 8.0 - avatar_centre.x;
                        const double py = y + (2 * sy + 1) / 8.0 - avatar_centre.y;
                        const double d = std::sqrt(px * px + py * py);
                        inside += d >= inner && d <= outer;
                    }
                }
                if (inside > 0) {
                    // From the top right to the bottom left.
                    const int along = std::clamp(static_cast<int>((dy - dx) + ring_radius * 1.5), 0,
                                                 static_cast<int>(ring_radius * 3));
                    // With a radius of 45, the top right of the ring lies at about 3 of 135 and
                    // the bottom left at about 131, so the two colours meet nearly pure at those
                    // ends.
                    const Rgb ring = mix(ring_from, ring_to, along, std::max(ring_radius * 3, 1));
                    color = mix(color, ring, inside, 16);
                }
            }
            image.at(x, y) = opaque(color);
        }
    }
    return image;
}

// One picture, kept until its inputs differ. draw_header_animation also reads it to restore the
// background under the moving particles, so it has to hold the header now on screen.
struct HeaderCache {
    ArgbImage pixels;
    std::tuple<Size, Rgb, Rgb, bool, Rgb, Rgb, bool> inputs;
} header_cache;

/// The pattern's places: X in tenths of 1/364 of the width, Y in tenths of h/13, opacity in thousandths.
constexpr std::array<std::array<int, 3>, 18> pattern_places{{
    {1820, 48, 315},
    {1820, 1232, 252},
    {1292, 376, 316},
    {2348, 376, 316},
    {1292, 904, 316},
    {2308, 904, 327},
    {1036, 640, 255},
    {2604, 640, 255},
    {1428, -48, 253},
    {2212, -48, 253},
    {1428, 1328, 159},
    {2212, 1328, 159},
    {972, 144, 193},
    {2668, 144, 193},
    {972, 1136, 187},
    {2668, 1136, 187},
    {652, 640, 135},
    {2988, 640, 135},
}};

} // namespace

void ColorPreview::draw_header(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    const ColorChoice& choice = state.choice;
    const int h = port.text_height();
    const bool dark = draw_theme_is_dark();
    // The theme's plain colours hold unless a worn gift with a backdrop, or failing that a chosen
    // profile colour, replaces them below.
    Rgb centre = draw_color(Slot::header_bg);
    Rgb edge = centre;
    bool flat = true;
    Rgb ring_from = 0x0DCC39;
    Rgb ring_to = 0x0992EF;
    Ink name_ink = pens()[Slot::text];
    Ink status_ink = pens()[Slot::secondary];
    const ProfileColors* option =
        choice.profile_color != no_color ? colorwin_profile_option(choice.profile_color) : nullptr;
    if (choice.profile_gift && choice.profile_gift->has_backdrop) {
        centre = choice.profile_gift->backdrop_center;
        edge = choice.profile_gift->backdrop_edge;
        flat = false;
        ring_from = ring_to = peercolor_blend(rgb_white, edge, 128);
        name_ink = status_ink = Ink(choice.profile_gift->backdrop_text);
    } else if (option && option->background.count > 0) {
        const ColorList<4>& background = option->background;
        // With two colours the second is the centre and the first the edge; with one, both are the
        // same and the header is flat.
        flat = background.count < 2;
        centre = background.colors[flat ? 0 : 1];
        edge = background.colors[0];
        if (option->story.count > 1) {
            ring_from = option->story.colors[0];
            ring_to = option->story.colors[1];
        }
        const Rgb first = background.colors[0];
        // At a contrast of 549 or less against the first colour, the usual text gives way to white
        // and the status to a blend. If only the secondary pen falls that low, the status alone
        // changes.
        if (peercolor_contrast(draw_color(Slot::text), first) <= 549) {
            name_ink = Ink(rgb_white);
            status_ink = Ink(peercolor_blend(rgb_white, first, 192));
        } else if (peercolor_contrast(draw_color(Slot::secondary), first) <= 549) {
            status_ink = Ink(peercolor_blend(rgb_white, first, 192));
        }
    }
    const int avatar = v(80);
    const Point avatar_at{box.x + (box.width - avatar) / 2, box.y + v(24)};
    const bool deep = port.is_true_color() && img_can_draw(port);
    bool drawn = false;
    if (deep) {
        const Size size{box.width, box.height};
        const auto inputs = std::tuple{size, centre, edge, flat, ring_from, ring_to, dark};
        // Working through the pixels costs far more than comparing the inputs, so the picture is
        // rebuilt only when one of them changes.
        if (header_cache.pixels.empty() || header_cache.inputs != inputs) {
            header_cache.pixels = header_pixels(size, centre, edge, flat,
                                                {avatar_at.x - box.x + avatar / 2, avatar_at.y - box.y + avatar / 2},
                                                avatar / 2 + v(5), v(3), ring_from, ring_to);
            header_cache.inputs = inputs;
        }
        drawn = img_draw_pixels(port, header_cache.pixels, box.origin());
    }
    if (!drawn)
        draw_fill_rect(port, box, Ink(edge));
    // The pattern: the one chosen here, else the peer's.
    const PictureKey pattern = choice.local_pattern ? choice.local_pattern_key : choice.profile_pattern_key;
    if (deep && pattern != 0) {
        Rgb tint = dark ? 0x808080 : 0x4D4D4D;
        int alpha = 153;
        if (choice.profile_gift) {
            const Rgb color = choice.profile_gift->backdrop_pattern;
            const Rgb blended = peercolor_blend(0x000000, color, dark ? 140 : 160);
            // Of the gift's own pattern colour and its blend with black, the one that stands out
            // more from the edge colour wins; a tie keeps the gift's own.
            tint = peercolor_contrast(color, edge) >= peercolor_contrast(blended, edge) ? color : blended;
            alpha = 255;
        } else if (option) {
            tint = 0x000000;
            alpha = 204;
        }
        const int size = v(16);
        for (const auto& [x, y, opacity] : pattern_places) {
            // Adding 5 before dividing by 10 rounds to the nearest pixel. With h 13, y 1232 gives
            // 123, and half the picture's size is taken off to centre it there.
            const Point at{box.x + (x * box.width / preview_part_width + 5) / 10 - size / 2,
                           box.y + (y * h / 13 + 5) / 10 - size / 2};
            // The opacity scales the alpha: 255 at 315 thousandths gives 80, and 153 gives 48. The
            // clip to the box matters for places near the top, whose y is negative.
            img_draw_tinted(port, at, size, pattern, tint, alpha * opacity / 1000, box);
        }
    }
    const PeerKey key = state.channel_mode ? state.channel.key : state.own_key;
    const std::string_view name = state.channel_mode ? std::string_view(state.channel_title) : state.own_name;
    draw_avatar_round(port, avatar_at, avatar, key, name);
    const FontScope bold(port, FSF_BOLD);
    // The lines start below the avatar's ring. Beside the name: a channel's status, or the account's worn gift.
    ColorWinState& shown = colorwin_state();
    // Cleared first, so that a header without a worn gift stops draw_header_animation from
    // painting at an old place.
    shown.header_animates = false;
    const bool worn = !state.channel_mode && choice.profile_gift && choice.profile_gift->model_key != 0;
    const bool beside = (state.channel_mode && choice.status_key != 0) || worn;
    const int square = beside ? v(18) : 0;
    // A long name gives way to the square and its gap, and is then shortened with dots.
    const int name_width = std::min(draw_text_width(port, name), box.width - square - v(4));
    // Name, gap and square are centred together as one line.
    const int name_x = box.x + (box.width - name_width - (beside ? v(4) + square : 0)) / 2;
    draw_text(port, {name_x, box.y + v(113) + port.text_baseline()},
              draw_text_ellipsized(port, name, name_width, "..."), name_ink);
    if (beside) {
        const Rect place{name_x + name_width + v(4), box.y + v(113) + (h - square) / 2, square, square};
        if (state.channel_mode) {
            img_draw_photo(port, place, keep_transparency, choice.status_key);
        } else {
            // The saved-pixel square holds at most 40 by 40 pixels.
            shown.header_square = place;
            // Needs the cached pixels to have reached the screen, since the animation paints them
            // back, and the whole square to be in view. A font height of 29 passes with 522, while
            // 30 gives 540 and shows the still picture.
            shown.header_animates = drawn && 18 * h <= 526 && visible_box().intersected(place) == place;
            if (shown.header_animates)
                draw_header_animation(port);
            else
                img_draw_photo(port, place, keep_transparency, choice.profile_gift->model_key);
        }
    }
    // The bold scope lasts to the end of the method, so the style is reset here for the status
    // line.
    SetSoftStyle(port, FS_NORMAL);
    const std::string status = state.channel_mode ? state.channel_members : gui_last_seen_text(state.own_row);
    draw_text_centered(port, {box.x, box.y + v(134), box.width, h}, status, status_ink);
}

// Relies on an earlier draw_header for the square, the flag and the cached pixels, and does
// nothing without them.
void ColorPreview::draw_header_animation(RastPort& port) {
    const ColorWinState& state = colorwin_state();
    const Rect place = state.header_square;
    if (!state.header_animates || !state.choice.profile_gift || place.empty())
        return;
    const GiftRecord& gift = *state.choice.profile_gift;
    // The header's own pixels under the square, the particles over them, and the gift's picture on top.
    const Rect header = inner_box();
    // Begun afresh from the cached header on each call, so the particles of the last frame vanish
    // instead of piling up.
    ArgbImage work(place.width, place.height);
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width; ++x) {
            // Assumes that the cached picture starts at the inner box's corner. A point outside
            // the picture takes the gift's edge colour.
            const Point at{place.x - header.x + x, place.y - header.y + y};
            work.at(x, y) = bounds_of(header_cache.pixels).contains(at) ? header_cache.pixels.at(at.x, at.y)
                                                                        : opaque(gift.backdrop_edge);
        }
    }
    paint_particles(colorwin_state().header_sparkles, work, {0, 0}, place.width, state.animation_clock,
                    gift.backdrop_center, gift.backdrop_edge);
    // The gift's picture follows only on a fresh background; if the pixels can't be put down, the
    // square stays as it was.
    if (img_draw_pixels(port, work, place.origin()))
        img_draw_photo(port, place, keep_transparency, gift.model_key);
}
