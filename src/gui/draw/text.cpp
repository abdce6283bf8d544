/*
 * Draws, measures, cuts and wraps text that mixes plain characters with emoji and other special
 * characters. `next_run` splits the text, and drawing and measuring both go through its runs, so
 * widths match what is drawn. Fitting builds on the same widths, and wrapping builds on fitting.
 * Positions are on the baseline, and sizes of text are counted in bytes.
 */
#include "gui/draw/text.h"

#include "base/text_cut.h"
#include "core/emoji.h"
#include "core/text_encoding.h"
#include "gui/draw/pixels.h"

#include <algorithm>

namespace {

constexpr size_t longest_measured_text = 32'000;
constexpr int widest_text = 65'535;
constexpr std::string_view emoji_placeholder = "?";

/// A run of plain characters, one emoji, one other character beyond Latin-1, or one stray byte of a broken escape.
TextUnit next_run(std::string_view text) {
    if (is_emoji_byte(text.front()))
        return txt_next_unit(text);
    const auto end = std::find_if(text.begin(), text.end(), [](char byte) { return is_emoji_byte(byte); });
    return {.kind = TextUnit::Kind::plain, .size = static_cast<size_t>(end - text.begin())};
}

// Used for measuring and for moving the pen, so the two agree whether emoji are pictures or
// placeholders.
int emoji_advance(const RastPort& port) {
    return txt_emoji_images_on() ? port.text_height() + 1 : TextLength(port, emoji_placeholder);
}

/// The width of the run with which `text` starts.
int run_width(const RastPort& port, std::string_view text, TextUnit run) {
    if (run.kind == TextUnit::Kind::plain)
        return TextLength(port, text.substr(0, run.size));
    if (run.is_character())
        return TextLength(port, txt_character_look_alike(run.code_point));
    return run.is_emoji() ? emoji_advance(port) : 0;
}

void draw_inline_emoji(RastPort& port, EmojiNumber emoji) {
    if (!txt_emoji_images_on())
        return DrawText(port, emoji_placeholder);
    // The pen is on the baseline, while the picture is placed by its top left corner.
    txt_draw_emoji(port, {port.position.x, port.position.y - port.text_baseline()}, port.text_height(), emoji);
    port.position.x += emoji_advance(port);
}

/// The first line of a text that starts with no space: at least one character.
std::string_view first_line(const RastPort& port, std::string_view text, int width) {
    // Takes at least one unit even if it is too wide, or `draw_text_wrap` would never get to the
    // end.
    std::string_view line = text.substr(0, std::max(draw_text_fit(port, text, width), txt_next_unit(text).size));
    // A cut within a word goes back to the last space: "hello wo" of "hello world" becomes
    // "hello". Without a space `rfind` gives `npos`, which keeps the whole piece, so a long word
    // is broken where the width ends.
    if (line.size() < text.size() && text[line.size()] != ' ')
        line = line.substr(0, line.rfind(' '));
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

} // namespace

int draw_text(RastPort& port, Point at, std::string_view text) {
    Move(port, at.x, at.y);
    while (!text.empty()) {
        const TextUnit run = next_run(text);
        if (run.kind == TextUnit::Kind::plain)
            DrawText(port, text.substr(0, run.size));
        else if (run.is_emoji())
            draw_inline_emoji(port, run.emoji);
        else if (run.is_character())
            DrawText(port, txt_character_look_alike(run.code_point));
        // A stray byte matches no case above and is passed over without drawing, in line with its
        // width of 0.
        text.remove_prefix(run.size);
    }
    return port.position.x;
}

int draw_text(RastPort& port, Point at, std::string_view text, Ink ink) {
    draw_set_color(port, ink);
    return draw_text(port, at, text);
}

void draw_text_centered(RastPort& port, Rect area, std::string_view text, Ink ink) {
    draw_text(port, {area.x + (area.width - draw_text_width(port, text)) / 2, centered_baseline(port, area)}, text,
              ink);
}

int draw_text_width(const RastPort& port, std::string_view text) {
    // The limits on length and width cap the result for very long texts.
    text = text.substr(0, longest_measured_text);
    int width = 0;
    while (!text.empty()) {
        const TextUnit run = next_run(text);
        width += run_width(port, text, run);
        text.remove_prefix(run.size);
    }
    return std::min(width, widest_text);
}

// Returns how many bytes fit. Only plain runs can be split; an emoji or other special character
// fits as a whole or ends the search before it.
size_t draw_text_fit(const RastPort& port, std::string_view text, int width) {
    if (width < 1)
        return 0;
    text = text.substr(0, longest_measured_text);
    for (size_t done = 0; done < text.size();) {
        const std::string_view rest = text.substr(done);
        const TextUnit run = next_run(rest);
        if (run.kind == TextUnit::Kind::plain) {
            const size_t fitting = TextFit(port, rest.substr(0, run.size), width);
            if (fitting < run.size)
                return done + fitting;
        }
        // What is left of the width goes to the next run.
        width -= run_width(port, rest, run);
        if (width < 0)
            return done;
        done += run.size;
    }
    return text.size();
}

// Spaces and punctuation at the cut are dropped, so that "Hello, world" cut after the comma gives
// "Hello" before the mark.
std::string_view draw_text_cut_prefix(const RastPort& port, std::string_view text, int width) {
    constexpr std::string_view dropped_before_mark = " .,;:";
    std::string_view start = draw_text_prefix(port, text, width);
    while (!start.empty() && dropped_before_mark.find(start.back()) != std::string_view::npos)
        start.remove_suffix(1);
    return start;
}

std::string draw_text_ellipsized(const RastPort& port, std::string_view text, int width, std::string_view ellipsis) {
    if (draw_text_width(port, text) <= width)
        return std::string(text);
    // Room for the ellipsis is set aside before the text is cut.
    return std::string(draw_text_cut_prefix(port, text, width - draw_text_width(port, ellipsis))).append(ellipsis);
}

// The lines point into `text`, which must outlive them. Spaces at the start and between lines are
// skipped, so a text of nothing but spaces gives no lines.
std::vector<std::string_view> draw_text_wrap(const RastPort& port, std::string_view text, int width) {
    std::vector<std::string_view> lines;
    size_t start = text.find_first_not_of(' ');
    while (start != std::string_view::npos) {
        lines.push_back(first_line(port, text.substr(start), width));
        start = text.find_first_not_of(' ', start + lines.back().size());
    }
    return lines;
}

bool txt_draw_emoji(RastPort& port, Point at, int size, EmojiNumber emoji) {
    // False when the port can't take pictures, and then none is looked up.
    return img_can_draw(port) && img_draw_pixels(port, txt_emoji_picture(emoji, size), Rect::at(at, {size, size}));
}

// A height of 0 or less means the font's own, and the same font is returned.
const TextFont& draw_font_size(const TextFont& font, int height) {
    return height <= 0 || height == font.height() ? font : OpenDiskFont(font.family(), height);
}

const TextFont& draw_mono_font(int height) {
    return OpenDiskFont(fixed_font_family, height);
}
