/*
 * Puts a readable head before a sealed payload, and on opening checks that head before unsealing
 * the rest.
 */
#include "worker/outbox/sealed_image.h"

#include "crypto/sealed_blob.h"

namespace {

constexpr size_t head_size = 8;

} // namespace

std::optional<Bytes> sealed_image_make(std::string_view magic, uint8_t version, ByteView plain) {
    const std::optional<Bytes> sealed = store_seal(plain);
    if (!sealed)
        return std::nullopt;
    Bytes image(head_size);
    copy_bytes(image, bytes_of(magic));
    // The magic must be shorter than the head; with four letters the version lands at index 4.
    image[magic.size()] = version;
    append(image, *sealed);
    return image;
}

std::optional<OpenedImage> sealed_image_open(ByteView image, std::string_view magic, uint8_t lowest, uint8_t highest) {
    // The size check keeps the version byte and the subspan below within the image.
    if (image.size() < head_size || !text_of(image).starts_with(magic))
        return std::nullopt;
    const uint8_t version = image[magic.size()];
    if (version < lowest || version > highest)
        return std::nullopt;
    std::optional<SecretBytes> plain = store_unseal(image.subspan(head_size));
    if (!plain)
        return std::nullopt;
    return OpenedImage{.version = version, .plain = std::move(*plain)};
}
