// The files of decoded variants beside the pictures, plain and sealed.

#include "base/verify.h"
#include "crypto/master_key.h"
#include "picture/pixel_cache.h"
#include "platform/system/files.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    [[maybe_unused]] static const bool made = CreateDir("avatars");
    const VariantSpec variant{.width = 4, .height = 3};
    // Built from the same picture name and variant as the reads below, so that they find the bytes
    // written here.
    const std::string path = img_px_path("avatars/1.jpg", variant);
    VERIFY(write_file(path, {data, size}), "A pixel file cannot be written");
    if (const auto image = img_px_read("avatars/1.jpg", variant)) {
        // The variant asked for is 4 by 3, so a file that gives another size must be refused, not
        // returned.
        VERIFY(image->width == variant.width && image->height == variant.height, "A variant has another size");
        // This replaces the input's file, so the second read meets what our own writer made of the
        // accepted image.
        img_px_write("avatars/1.jpg", variant, *image);
        VERIFY(img_px_read("avatars/1.jpg", variant).has_value(), "A variant that was written does not read again");
    }
    return 0;
}
