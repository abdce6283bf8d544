#pragma once

// Program text and its conversions to and from the UTF-8 of the service and the host.
//
// Where a function takes a `size`, it is that of the field the result is meant for: the result has at most
// `size - 1` bytes and ends between two characters.

#include "base/flags.h"
#include "base/text_cut.h"
#include "core/emoji.h"

#include <string>
#include <vector>

/// ISO-8859-1 in which each emoji is a three-byte escape, each other character beyond Latin-1 a character escape of
/// three to five bytes (`base/text_cut.h`), and the bytes 0x04 to 0x07 may mark styles and links.
using CVText = std::string;

inline constexpr size_t any_size = SIZE_MAX;

enum class TextFlag : uint8_t {
    multi_line = 1,      ///< keep line feeds
    keep_formatting = 2, ///< keep the style and link marks
    look_alikes = 4,     ///< for readers of Latin-1 alone: characters beyond it become their look-alikes
};
using TextFlags = Flags<TextFlag>;

/// What Latin-1 lacks becomes an emoji escape or a character escape, so that `txt_to_utf8` gives it back as it was.
/// Control characters that `flags` do not keep, and what is not UTF-8, become "?".
CVText txt_from_utf8(std::string_view utf8, TextFlags flags = {}, size_t size = any_size);

/// A converted text that can place message entities, whose offsets count UTF-16 units of the original.
struct MappedText {
    CVText text;
    std::vector<uint32_t> unit_offsets;

    /// Where the character holding UTF-16 unit `unit` begins in `text`; its end for any later unit.
    size_t offset_of(size_t unit) const { return unit < unit_offsets.size() ? unit_offsets[unit] : text.size(); }
};

MappedText txt_from_utf8_map(std::string_view utf8, TextFlags flags = {}, size_t size = any_size);

/// Escapes become their characters, and known ":name:" shortcodes their emoji.
std::string txt_to_utf8(std::string_view text, size_t size = any_size);

/// Plain Latin-1, with "?" for each emoji and look-alikes for the other characters beyond Latin-1.
std::string txt_to_plain(std::string_view text, size_t size = any_size);

struct ShortcodeText {
    std::string text;
    bool complete = true; ///< false when `size` cut it short
};

/// ":name:" for each emoji; other characters stay, or become look-alikes with `TextFlag::look_alikes`. A line feed
/// becomes a blank unless the text is multi-line.
ShortcodeText txt_to_shortcodes(std::string_view text, TextFlags flags = {}, size_t size = any_size);

/// The UTF-16 units of what `txt_to_utf8` gives.
size_t txt_utf16_length(std::string_view text);

/// One character of program text.
struct TextUnit {
    enum class Kind { plain, emoji, character, stray };

    Kind kind = Kind::plain;
    size_t size = 1;
    EmojiNumber emoji = 0;
    char32_t code_point = 0; ///< of a character escape

    bool is_emoji() const { return kind == Kind::emoji; }
    bool is_character() const { return kind == Kind::character; }
};

/// The first character of a text that is not empty. A stray byte is what remains of a broken escape.
TextUnit txt_next_unit(std::string_view text);

void txt_put_emoji(CVText& text, EmojiNumber emoji);

/// What a character escape is drawn as, in Latin-1: its look-alike, nothing for an invisible mark, or "?".
std::string txt_character_look_alike(char32_t code_point);

struct Shortcode {
    EmojiNumber emoji;
    size_t size; ///< with both colons
};

/// The known ":name:" that `text` starts with.
std::optional<Shortcode> txt_parse_shortcode(std::string_view text);

std::optional<EmojiNumber> txt_emoji_by_name(std::string_view name);

inline constexpr char32_t replacement_character = 0xFFFD;

struct Utf8Character {
    char32_t code_point; ///< `replacement_character` when malformed
    size_t size;
};

/// The first character of UTF-8 that is not empty.
Utf8Character txt_utf8_next(std::string_view utf8);

/// These append all or nothing, and say which.
bool txt_utf8_put(std::string& utf8, char32_t code_point, size_t size = any_size);
bool txt_utf8_put_emoji(std::string& utf8, EmojiNumber emoji, size_t size = any_size);

size_t utf16_length_of_utf8(std::string_view utf8);
