#pragma once

// The emoji that the program knows, from "emoji.dat". The table is loaded, released or replaced while no other thread
// uses it, and only read otherwise; one that is loaded when used is read by whichever thread first asks for it, while
// the others wait. Without the file there are no emoji, and nothing else changes.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

using EmojiNumber = uint16_t;

/// Whether the table is loaded afterwards. It also switches on the look-alikes of the character-set library.
bool txt_emoji_load();

/// The same, but the file is read when the table is first used, so that a start goes on meanwhile.
void txt_emoji_load_when_used();

/// Replaces the table with that of one file; a file that is not sound leaves no emoji at all.
bool txt_emoji_load_from(std::string_view path);

/// Forgets the table and its pictures.
void txt_emoji_release();

/// The same, and closes the character-set library.
void txt_emoji_free();

size_t txt_emoji_count();
size_t txt_emoji_group_count();

struct EmojiRange {
    EmojiNumber first = 0;
    EmojiNumber end = 0;

    bool operator==(const EmojiRange&) const = default;
};

/// These three give nothing for a number that the table lacks.
EmojiRange txt_emoji_group_range(size_t group);
std::string_view txt_emoji_name(EmojiNumber emoji);
std::u32string_view txt_emoji_code_points(EmojiNumber emoji);

std::optional<EmojiNumber> txt_emoji_find_name(std::string_view name);

/// The emoji whose sequence starts with `code_point`.
std::span<const EmojiNumber> txt_emoji_starting_with(char32_t code_point);

/// Whether emoji are drawn as pictures; never without the table. This and the pictures are the GUI thread's alone.
void txt_set_emoji_images(bool on);
bool txt_emoji_images_on();

inline constexpr int smallest_emoji_picture = 4;
inline constexpr int largest_emoji_picture = 128;

/// `size` x `size` premultiplied ARGB pixels, from a cache of recent ones and valid until the next call. Empty when
/// pictures are off, the size is out of range or the picture is damaged.
std::span<const uint32_t> txt_emoji_picture(EmojiNumber emoji, int size);
