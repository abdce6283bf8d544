#include "gui/draw/packed_art.h"

#include "base/verify.h"

#include <zlib.h>

Bytes unpack_pixels(const PackedPixels& packed, size_t pixel_size) {
    Bytes pixels(static_cast<size_t>(packed.width * packed.height) * pixel_size);
    uLongf size = pixels.size();
    const int result = uncompress(pixels.data(), &size, bytes_of(packed.stream).data(), packed.stream.size());
    VERIFY(result == Z_OK && size == pixels.size(), "A built-in picture is damaged");
    return pixels;
}
