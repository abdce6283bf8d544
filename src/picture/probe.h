#pragma once

// What a picture file's header says, without decoding it.

#include "base/bytes.h"
#include "picture/orientation.h"

#include <optional>
#include <string_view>

struct PictureInfo {
    int width = 0;
    int height = 0;
    Orientation orientation = Orientation::upright;
    bool is_jpeg = false;
};

/// The stored size of a PNG, IFF ILBM or JPEG file; nothing for other files.
std::optional<PictureInfo> img_probe(std::string_view path);

/// The same for a file's bytes, and also the size that a GIF or WebP file declares.
std::optional<PictureInfo> img_declared_size(ByteView file);

/// The same with the size that the picture has when upright.
std::optional<PictureInfo> img_probe_oriented(std::string_view path);

/// The Exif orientation of a JPEG file's bytes; upright for anything else.
Orientation img_orientation(ByteView file);
