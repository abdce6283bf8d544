// Pictures of every format through Qt's readers, as files from strangers reach them.

#include "base/verify.h"
#include "picture/probe.h"
#include "platform/picture_file/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView file(data, size);
    if (const auto decoded = decode_picture(file)) {
        const ArgbImage& image = decoded->image;
        VERIFY(is_decodable_size(image.width, image.height), "A picture beyond the bounds was decoded");
    }
    img_orientation(file);
    return 0;
}
