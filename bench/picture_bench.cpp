// The memory that decoding a large picture takes, over that of its pixels alone.

#include "figures.h"
#include "platform/picture_file/picture_file.h"

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

/// Kilobytes, from the process's status: the resident set now, or at its peak since the last reset.
long status_kilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field))
            return std::stol(line.substr(field.size()));
    }
    return 0;
}

void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

Bytes encoded(int width, int height, const char* format) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000U | static_cast<uint32_t>((x * 7) ^ (y * 13)) * 0x010203U;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, 90);
    return {buffer.data().begin(), buffer.data().end()};
}

/// The smallest file that claims a large picture: one pixel of data, and the rest is background.
Bytes tiny_gif(uint16_t side) {
    const uint8_t low = side & 0xFF;
    const uint8_t high = side >> 8;
    return {'G', 'I', 'F', '8', '9',  'a', low,  high, low, high, 0,    0,    0, 0x2C, 0,
            0,   0,   0,   low, high, low, high, 0,    2,   2,    0x44, 0x01, 0, 0x3B};
}

double peak_over_pixels(const Bytes& file) {
    const long before = status_kilobytes("VmRSS:");
    reset_peak();
    const std::optional<DecodedPicture> picture = decode_picture(file);
    const long peak = status_kilobytes("VmHWM:");
    if (!picture)
        return 0;
    const double pixel_bytes = 4.0 * picture->image.width * picture->image.height;
    return static_cast<double>(peak - before) * 1024 / pixel_bytes;
}

} // namespace

int main() {
    // Every large block comes from the system and goes back to it, so that the resident set shows what is in use.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    double worst = 0;
    for (const Bytes& file : {encoded(4000, 3000, "jpeg"), encoded(3000, 2000, "png"), tiny_gif(4096)})
        worst = std::max(worst, peak_over_pixels(file));
    print_figure("picture_peak_vs_pixels", worst);
}
