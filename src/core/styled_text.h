#pragma once

#include <cstddef>

/// The marks of StyledText: a text with its styles, links and mentions in line, as the input field edits it.
namespace styled_text {
/// Followed by the user's id in decimal and `mention_text_mark`.
inline constexpr char mention_mark = '\x01';
inline constexpr char mention_text_mark = '\x02';
inline constexpr char mention_end_mark = '\x03';

/// Followed by 0x40 + the low and 0x40 + the high four style bits, which hold from there on.
inline constexpr char style_mark = '\x04';
inline constexpr size_t style_change_size = 3;

/// Followed by the address and `link_text_mark`.
inline constexpr char link_mark = '\x05';
inline constexpr char link_text_mark = '\x06';
inline constexpr char link_end_mark = '\x07';
} // namespace styled_text
