/*
 * Turns text with bold switches into wrapped, styled lines on a port. The text is first split into
 * measured letters, then lines are cut off the front one by one and drawn in runs of one style.
 * The letters are views into the caller's string, so they must not outlive it.
 */
#include "gui/windows/login/text_block.h"

#include "core/text_encoding.h"
#include "gui/draw/text.h"

#include <span>

namespace {

struct Letter {
    std::string_view text; ///< one character, which may be an emoji
    FontStyle style;
    int width;
};

using Letters = std::span<const Letter>;

std::vector<Letter> read_letters(const TextFont& font, std::string_view text) {
    std::vector<Letter> letters;
    for (FontStyle style = FS_NORMAL; !text.empty();) {
        if (text.starts_with("**")) {
            style ^= FSF_BOLD;
            text.remove_prefix(2);
            continue;
        }
        // A backslash at the very end stays a letter. The character after a dropped one is taken
        // in this same pass, so an escaped star cannot pair with the star behind it.
        if (text.starts_with('\\') && text.size() > 1)
            text.remove_prefix(1);
        const std::string_view letter = text.substr(0, txt_next_unit(text).size);
        letters.push_back({letter, style, draw_text_width(measuring_port(font, style), letter)});
        text.remove_prefix(letter.size());
    }
    return letters;
}

/// Takes the first line off `letters`, and the blank or line feed that ends it.
Letters take_line(Letters& letters, int width) {
    size_t end = 0;
    size_t last_blank = 0;
    for (; end < letters.size() && letters[end].text != "\n"; ++end) {
        if (letters[end].text == " ")
            last_blank = end;
        width -= letters[end].width;
        // With letters 10 wide and a width of 40, "ab cd" overflows at the d and is cut at the
        // blank, leaving "cd". Without such a blank the word is split. The first letter is taken
        // however wide, or the caller's loop would not end.
        if (width < 0 && end > 0) {
            end = last_blank > 0 ? last_blank : end;
            break;
        }
    }
    const Letters line = letters.first(end);
    const bool has_break = end < letters.size() && (letters[end].text == " " || letters[end].text == "\n");
    letters = letters.subspan(end + has_break);
    return line;
}

void draw_line(RastPort& port, Point at, Letters line, Ink ink) {
    while (!line.empty()) {
        const FontScope style(port, line.front().style);
        std::string run;
        for (; !line.empty() && line.front().style == port.style; line = line.subspan(1))
            run += line.front().text;
        at.x = draw_text(port, at, run, ink);
    }
}

} // namespace

// The height of `area` is not consulted: lines run on below it.
int loginwin_draw_text_block(RastPort& port, Rect area, int line_distance, BlockAlign align, std::string_view text,
                             Ink ink) {
    const std::vector<Letter> letters = read_letters(*port.font, text);
    int count = 0;
    for (Letters rest = letters; !rest.empty(); ++count) {
        const Letters line = take_line(rest, area.width);
        int spare = area.width;
        for (const Letter& letter : line)
            spare -= letter.width;
        // A line of 60 in an area of 100 leaves 40 spare and starts 20 in.
        const int x = area.x + (align == BlockAlign::centred ? spare / 2 : 0);
        draw_line(port, {x, area.y + count * line_distance + port.text_baseline()}, line, ink);
    }
    return count;
}

// Escaping each star singly leaves read_letters no pair to switch on.
std::string loginwin_escape_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '*' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
