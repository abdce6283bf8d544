#include "platform/desktop/clipboard.h"

#include "platform/desktop/rast_port.h"
#include "platform/desktop/screen.h"

void clipboard_write_text(std::string_view utf8) {
    screen().host().set_clipboard_text(utf8);
}

std::string clipboard_read_text() {
    // Other programs end their lines in other ways.
    const std::string text = screen().host().clipboard_text();
    std::string lines;
    char previous = 0;
    for (const char character : text) {
        if (character != '\n' || previous != '\r')
            lines += character == '\r' ? '\n' : character;
        previous = character;
    }
    return lines;
}

void clipboard_write_picture(Size size, std::span<const uint32_t> pixels) {
    BitMap picture(size);
    RastPort port{.bitmap = &picture};
    WritePixelArray(port, picture.bounds(), pixels);
    screen().host().set_clipboard_picture(picture.surface());
}

bool clipboard_has_picture() {
    return screen().host().clipboard_has_picture();
}

std::vector<uint8_t> clipboard_read_picture() {
    return screen().host().clipboard_picture();
}
