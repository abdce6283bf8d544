/*
 * Both functions reduce the pixels to one byte of brightness each and hand them to ZBar, one from
 * the screen and the other from a decoded picture file. Anything but exactly one symbol gives an
 * empty string.
 */
#include "support/ui/qr_reader.h"

#include "platform/picture_file/picture_file.h"

#include <zbar.h>

#include <algorithm>

std::string scan_qr_code(const mui::Area& object) {
    const Rect area = object.box();
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width) * area.height);
    ReadPixelArray(object.rast_port(), area, pixels);
    std::vector<uint8_t> green(pixels.size());
    // Green alone serves as the grey value, as black and white have the same value in every
    // channel. The cast keeps bits 8 to 15: 0x12AB34 gives 0xAB.
    std::ranges::transform(pixels, green.begin(), [](uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); });

    // The image refers to `green` without copying it, so the vector must outlive the scan.
    zbar::Image image(area.width, area.height, "Y800", green.data(), green.size());
    zbar::ImageScanner scanner;
    return scanner.scan(image) == 1 ? image.symbol_begin()->get_data() : "";
}

std::string scan_qr_picture(std::span<const uint8_t> file) {
    const std::optional<DecodedPicture> picture = decode_picture(file);
    if (!picture)
        return "";
    const ArgbImage& image = picture->image;
    std::vector<uint8_t> green(image.pixels.size());
    std::ranges::transform(image.pixels, green.begin(), [](Argb pixel) { return static_cast<uint8_t>(pixel >> 8); });
    zbar::Image scanned(image.width, image.height, "Y800", green.data(), green.size());
    zbar::ImageScanner scanner;
    return scanner.scan(scanned) == 1 ? scanned.symbol_begin()->get_data() : "";
}
