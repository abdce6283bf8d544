#pragma once

#include "platform/picture_file/picture_file.h"

bool is_ilbm(ByteView file);

/// Palette pictures of 1 to 8 planes (also half-bright and hold-and-modify) and true colour ones of 24 or 32.
std::optional<DecodedPicture> decode_ilbm(ByteView file);
