/*
 * Passes text and pictures between the program and the desktop's clipboard, converting text to and
 * from UTF-8 and one-bit rows to coloured pixels.
 */
#include "gui/widgets/editor/clipboard.h"

#include "base/ascii.h"
#include "base/secret.h"
#include "core/text_encoding.h"
#include "platform/desktop/clipboard.h"
#include "platform/picture_file/argb_image.h"
#include "platform/system/files.h"

#include <algorithm>

void TextEdit_ClipWriteText(std::string_view text) {
    clipboard_write_text(txt_to_utf8(text));
}

std::string TextEdit_ClipReadText(size_t limit) {
    std::string utf8 = clipboard_read_text();
    const auto is_unwanted = [](char byte) { return is_control(byte) && byte != '\n'; };
    // A carriage return becomes a space too, so a line that ended in both characters keeps a space
    // before its line feed.
    std::replace_if(utf8.begin(), utf8.end(), is_unwanted, ' ');
    std::string text = txt_from_utf8(utf8, TextFlag::multi_line, limit + 1);
    wipe(utf8);
    return text;
}

bool TextEdit_ClipWriteImage(ByteView plane, Size size, Rgb color_0, Rgb color_1) {
    const size_t row_size = plane_row_size(size.width);
    if (size.empty() || plane.size() < row_size * size.height)
        return false;
    ArgbImage picture(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        const ByteView row = plane.subspan(y * row_size, row_size);
        // Pixel 10 is in byte 1 under the mask 0x20. A row 17 pixels wide takes 4 bytes, and the
        // bits past its width are skipped.
        for (int x = 0; x < size.width; ++x)
            picture.at(x, y) = row[x / 8] & 0x80 >> x % 8 ? color_1 : color_0;
    }
    clipboard_write_picture(size, picture.pixels);
    return clipboard_has_picture();
}

bool TextEdit_ClipHasPicture() {
    return clipboard_has_picture();
}

bool TextEdit_ClipSaveRaw(std::string_view path) {
    const Bytes picture = clipboard_read_picture();
    if (!picture.empty())
        return write_file(path, picture); // which deletes what it could not write whole, keeping `IoErr()`
    // Without a picture an older file at this path goes too, so that it cannot pass for the
    // clipboard's.
    DeleteFile(path);
    return false;
}
