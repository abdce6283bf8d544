#include "support/ui/qr_reader.h"

#include <zbar.h>

#include <algorithm>

std::string scan_qr_code(const mui::Area& object) {
    const Rect area = object.box();
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width) * area.height);
    ReadPixelArray(object.rast_port(), area, pixels);
    std::vector<uint8_t> green(pixels.size());
    std::ranges::transform(pixels, green.begin(), [](uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); });

    zbar::Image image(area.width, area.height, "Y800", green.data(), green.size());
    zbar::ImageScanner scanner;
    return scanner.scan(image) == 1 ? image.symbol_begin()->get_data() : "";
}
