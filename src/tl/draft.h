#pragma once

#include "tl/reader.h"

/// The marks of StyledText: UTF-8 with its styles and links in line, as the input field edits it.
namespace styled_text {
/// Followed by 0x40 + the low and 0x40 + the high four style bits, which hold from there on.
inline constexpr char style_mark = '\x04';
/// Followed by the address and `link_text_mark`.
inline constexpr char link_mark = '\x05';
inline constexpr char link_text_mark = '\x06';
inline constexpr char link_end_mark = '\x07';
} // namespace styled_text

struct TlDraft {
    std::string text; ///< StyledText
    int32_t date = 0; ///< 0 when there is no draft
};

/// A DraftMessage. The text, with all its marks closed, is shorter than `capacity`.
TlDraft tl_decode_draft(TlReader& reader, size_t capacity);
