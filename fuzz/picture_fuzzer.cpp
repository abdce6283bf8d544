// Our own parsers of picture files; the other formats are Qt's to fuzz.

#include "picture/probe.h"
#include "platform/picture_file/ilbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView file(data, size);
    img_orientation(file);
    decode_ilbm(file);
    return 0;
}
