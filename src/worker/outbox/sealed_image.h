#pragma once

// The image of a file that the outbox keeps: a four-letter magic, the version, three spare bytes, and the sealed
// payload.

#include "base/secret.h"

#include <cstdint>
#include <optional>
#include <string_view>

/// Nothing while the master key is not loaded.
std::optional<Bytes> sealed_image_make(std::string_view magic, uint8_t version, ByteView plain);

struct OpenedImage {
    uint8_t version = 0;
    SecretBytes plain;
};

/// Nothing for another magic, a version outside `lowest`..`highest` or a seal that does not open.
std::optional<OpenedImage> sealed_image_open(ByteView image, std::string_view magic, uint8_t lowest, uint8_t highest);
