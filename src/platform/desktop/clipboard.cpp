/*
 * Passes texts and pictures to the host's clipboard and remembers a hash of the last one written.
 * `clipboard_forget_own` hashes the present contents the same way and empties the clipboard only
 * if both agree.
 */
#include "platform/desktop/clipboard.h"

#include "platform/desktop/rast_port.h"
#include "platform/desktop/screen.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

/// What this program put there last, known by its hash alone: the clipboard keeps it, no second copy is kept here.
struct Written {
    bool picture = false;
    size_t hash = 0;
};
// Empty before the first write and after `clipboard_forget_own`.
std::optional<Written> written;

size_t hash_of(std::string_view contents) {
    return std::hash<std::string_view>{}(contents);
}

size_t hash_of(const std::vector<uint8_t>& picture) {
    return hash_of(std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
}

} // namespace

void clipboard_write_text(std::string_view utf8) {
    screen().host().set_clipboard_text(utf8);
    written = Written{.picture = false, .hash = hash_of(utf8)};
}

std::string clipboard_read_text() {
    // Other programs end their lines in other ways.
    const std::string text = screen().host().clipboard_text();
    std::string lines;
    char previous = 0;
    for (const char character : text) {
        // A carriage return becomes a line feed at once, and a line feed right after it is
        // dropped: "a\r\nb\rc" gives "a\nb\nc".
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
    // Hashes the file read back rather than `pixels`, because those are the bytes that can be
    // compared later.
    written = Written{.picture = true, .hash = hash_of(clipboard_read_picture())};
}

bool clipboard_has_picture() {
    return screen().host().clipboard_has_picture();
}

std::vector<uint8_t> clipboard_read_picture() {
    return screen().host().clipboard_picture();
}

void clipboard_forget_own() {
    // Cleared first, so a second call does nothing.
    const std::optional<Written> last = std::exchange(written, std::nullopt);
    if (!last)
        return;
    // The text comes straight from the host: `clipboard_read_text` changes line ends, which would
    // change the hash.
    const bool still_there = last->picture ? clipboard_has_picture() && hash_of(clipboard_read_picture()) == last->hash
                                           : hash_of(screen().host().clipboard_text()) == last->hash;
    if (still_there)
        screen().host().set_clipboard_text("");
}
