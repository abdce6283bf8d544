#include "gui/draw/avatar.h"

#include "base/ascii.h"
#include "base/latin1.h"
#include "core/peer_colors.h"
#include "gui/draw/artwork.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/lru_cache.h"
#include "gui/draw/pens.h"
#include "gui/draw/pixels.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr Rgb bookmark_blue = 0x4E9CE4;
constexpr int topic_size_at_design_font = 21;
constexpr int smallest_topic = 8;
constexpr int largest_topic = 128;
constexpr size_t cached_topics = 24;

struct TopicColor {
    Rgb service_color;
    Artwork bubble;
    Slot palette_slot;
};

constexpr TopicColor topic_colors[] = {
    {0x6FB9F0, Artwork::topic_blue, Slot::avatar_blue},     {0xFFD67E, Artwork::topic_yellow, Slot::avatar_yellow},
    {0xCB86DB, Artwork::topic_violet, Slot::avatar_purple}, {0x8EEE98, Artwork::topic_green, Slot::avatar_green},
    {0xFF93B2, Artwork::topic_rose, Slot::avatar_pink},     {0xFB6F5F, Artwork::topic_red, Slot::avatar_red},
};
constexpr TopicColor unknown_topic_color{0, Artwork::topic_grey, Slot::secondary};

LruCache<std::pair<Artwork, int>, ArgbImage> topic_cache{cached_topics};

const TopicColor& find_topic_color(Rgb service_color) {
    for (const TopicColor& row : topic_colors) {
        if (row.service_color == rgb_of(service_color))
            return row;
    }
    return unknown_topic_color;
}

/// Centres the letter's own shape, not its line, so that small and capital letters both sit well.
void draw_topic_letter(RastPort& port, Rect bubble, std::string_view title, const TextFont& font) {
    const auto letter = std::find_if(title.begin(), title.end(), is_latin1_alnum);
    if (letter == title.end())
        return;
    const FontScope bold(port, font, FSF_BOLD);
    const Rect shape = font.glyph(*letter, FSF_BOLD).ink;
    const int center_twice = 2 * bubble.y + (bubble.height * topic_letter_center + 250) / 500;
    const Point at{bubble.x + (bubble.width - shape.width) / 2 - shape.x, (center_twice - shape.height) / 2 - shape.y};
    draw_text(port, at, {letter, letter + 1}, Slot::on_accent);
}

/// The icon is too fine for a palette screen, so the ribbon is filled row by row.
void fill_bookmark(RastPort& port, Rect badge) {
    const int size = badge.width;
    const Rect ribbon = centered_in(badge, {9 * size / 25, 11 * size / 25});
    const int notch_height = std::max(2, 9 * size / 75);
    const int notch_top = ribbon.bottom() - notch_height;
    const int half_width = 9 * size / 50;

    draw_fill_rect(port, {ribbon.x, ribbon.y, ribbon.width, notch_top - ribbon.y}, Slot::on_accent);
    for (int row = 0; row < notch_height; ++row) {
        const int width = half_width - (row + 1) * half_width / notch_height + 1;
        RectFill(port, {ribbon.x, notch_top + row, width, 1});
        RectFill(port, {ribbon.right() - width, notch_top + row, width, 1});
    }
}

} // namespace

std::string avatar_initials(std::string_view name) {
    std::string initials;
    for (const std::string_view word : split(name, ' ')) {
        if (!word.empty() && is_latin1_alnum(word.front()))
            initials = initials.substr(0, 1) + to_latin1_upper(word.front());
    }
    return initials.empty() ? "?" : initials;
}

void draw_avatar(RastPort& port, Point at, int size, int radius, uint32_t peer, std::string_view name) {
    if (img_draw_avatar_rounded(port, at, size, radius, peer))
        return;
    const Rect area = Rect::at(at, {size, size});
    draw_smooth_round_rect(port, area, radius, peercolor_name_pen(peer));
    draw_text_centered(port, area, avatar_initials(name), Slot::on_accent);
}

void draw_avatar_round(RastPort& port, Point at, int size, uint32_t peer, std::string_view name) {
    draw_avatar(port, at, size, (size + 1) / 2, peer, name);
}

void draw_bookmark_badge(RastPort& port, Point at, int size) {
    const Rect badge = Rect::at(at, {size, size});
    draw_smooth_round_rect(port, badge, size, draw_rgb_ink(bookmark_blue, Slot::accent_in));
    if (port.is_true_color())
        icon_draw_centered(port, Icon::bookmark, badge.center(), 13 * size / 63, Slot::on_accent);
    else
        fill_bookmark(port, badge);
}

void draw_topic_icon(RastPort& port, Rect cell, Rgb color, std::string_view title, int size) {
    const TopicColor& topic = find_topic_color(color);
    const int font_height = port.text_height();
    if (!port.is_true_color()) {
        const Size icon_size{icon_width(Icon::topic_bubble, font_height), icon_height(Icon::topic_bubble, font_height)};
        const Rect bubble = centered_in(cell, icon_size);
        icon_draw(port, Icon::topic_bubble, bubble.origin(), font_height, topic.palette_slot);
        return draw_topic_letter(port, bubble, title, *port.font);
    }

    size = std::clamp(size > 0 ? size : FontScale{font_height}(topic_size_at_design_font), smallest_topic,
                      desktop_scaled(largest_topic));
    const Rect bubble = centered_in(cell, {size, size});
    const auto render = [&] { return artwork_render(topic.bubble, size, size); };
    img_draw_pixels(port, topic_cache.get({topic.bubble, size}, render), bubble.origin());
    draw_topic_letter(port, bubble, title,
                      draw_font_size(*port.font, size * design_font_height / topic_size_at_design_font));
}

void draw_topic_icon_or_hash(RastPort& port, Rect cell, Rgb color, std::string_view title, bool is_general,
                             Ink hash_ink) {
    if (is_general)
        icon_draw_centered(port, Icon::general_topic, cell.center(), port.text_height(), hash_ink);
    else
        draw_topic_icon(port, cell, color, title);
}

void draw_free_topic_cache() {
    topic_cache.clear();
}
