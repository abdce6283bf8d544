#pragma once

#include "gui/draw/icons.h"
#include "gui/draw/scale.h"
#include "gui/draw/text.h"

#include <algorithm>

/// What ends a label, a quote or a line of the bars that is cut to its room.
inline constexpr std::string_view cut_mark = "...";

/// Every size of the message view, in pixels. All of them follow from its font.
struct ViewMetrics {
    explicit ViewMetrics(const TextFont& view_font) : font(&view_font) {}

    int text_width(std::string_view text, FontStyle style = FS_NORMAL) const {
        return draw_text_width(measuring_port(*font, style), text);
    }
    int bold_width(std::string_view text) const { return text_width(text, FSF_BOLD); }
    /// The start of `text` that fits into `width`.
    std::string_view shortened(std::string_view text, int width, FontStyle style = FS_NORMAL) const {
        return draw_text_prefix(measuring_port(*font, style), text, width);
    }
    Size icon_size(Icon icon) const { return {icon_width(icon, font_h), icon_height(icon, font_h)}; }

    const TextFont* font;
    int font_h = font->height();
    int font_base = font->baseline();
    FontScale scale{font_h};
    int hairline = desktop_scaled(1);
    int scroll_unit = std::max(1, font_h / 2);

    // Bubbles
    int pad_x = font_h / 2 + desktop_scaled(2);
    int pad_y = font_h / 4 + desktop_scaled(2);
    int bubble_radius = std::clamp(font_h / 2 + 1, 4, desktop_scaled(14));
    int small_radius = desktop_scaled(2); ///< On the sender's side.
    int item_gap = pad_x;
    int run_gap = desktop_scaled(2); ///< Between the bubbles of one sender.
    int part_gap = font_h / 3;       ///< Between the parts inside a bubble.
    int margin_x = font_h / 2 + desktop_scaled(4);
    int avatar_size = std::clamp(2 * font_h, 16, desktop_scaled(64));
    int meta_gap = pad_x;
    int media_pad = desktop_scaled(5); ///< The width of a bubble's tail.
    int media_inset = desktop_scaled(3);
    int widest_picture = desktop_scaled(400);
    int big_emoji = std::clamp(3 * font_h, 24, desktop_scaled(48));
    int small_pill_h = font_h + desktop_scaled(2); ///< For a time or a duration on a picture.
    int pill_h = small_pill_h + pad_y;             ///< For a day or a service line.
    int chip_h = font_h + desktop_scaled(4);
    int chip_gap = pad_y;
    int ticks_w = font_h / 4 + icon_size(Icon::double_tick).width;
    int file_button = 2 * font_h + font_h / 2;

    // Quotes, code, link previews and contacts
    int block_indent = scale(10);
    int quote_reserve = scale(26);
    int pre_reserve = scale(4);
    int block_pad_top = scale(2);
    int block_pad_bottom = scale(4);
    int pre_header_h = scale(20);
    int block_radius = scale(5);
    int block_bar_w = font_h > design_font_height ? desktop_scaled(3) : 2;
    int reply_inset = std::max(2, font_h / 4);
    int reply_pad = scale(5); ///< Above the contents of a link preview or a contact.
    int box_pad_bottom = scale(7);
    int reply_thumb_pad = scale(7);
    int contact_avatar = scale(42);
    int contact_btn_h = scale(36);
    int contact_btn_pad = scale(13);

    // Inline keyboards
    int kb_gap = scale(2);
    int kb_pad = scale(10);
    int kb_row_h = scale(36);
    int kb_icon_pad = scale(4);

    // The comments bar and the side button of a post
    int comment_h = scale(40);
    int comment_pad_l = scale(9);
    int comment_gap = scale(10);
    int comment_pad_r = scale(8);
    int comment_avatar = scale(25);
    int comment_avatar_step = scale(6); ///< By how much they overlap.
    int comment_ring = scale(2);
    int comment_dot = std::max(4, scale(7));
    int comment_dot_gap = scale(5);
    int side_btn_w = scale(31);
    int side_btn_gap = scale(13);
    int side_btn_dy = scale(5);

    /// The farthest that anything of an item is drawn above or below it.
    int overhang = side_btn_w + font_h;
};
