#pragma once

// The desktop's clipboard in the program's own terms.

#include "base/argb.h"
#include "base/bytes.h"
#include "platform/desktop/geometry.h"

#include <string>
#include <string_view>

/// Other programs get the text's escapes and shortcodes as real emoji.
void TextEdit_ClipWriteText(std::string_view text);

/// At most `limit` bytes of program text, in which the line feed is the only control character.
std::string TextEdit_ClipReadText(size_t limit);

/// The bytes in a row of a one-bit picture: whole 16-bit words.
constexpr size_t plane_row_size(int width) {
    return static_cast<size_t>((width + 15) / 16 * 2);
}

/// Copies a picture of one bit per pixel, highest bit leftmost. False when `plane` is too short for it.
bool TextEdit_ClipWriteImage(ByteView plane, Size size, Rgb color_0, Rgb color_1);

bool TextEdit_ClipHasPicture();

/// Saves the clipboard's picture as a PNG file. A failure leaves no file behind; when the clipboard had a picture,
/// `IoErr()` tells why it could not be written.
bool TextEdit_ClipSaveRaw(std::string_view path);
