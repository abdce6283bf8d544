#pragma once

#include "platform/picture_file/picture_file.h"

/// The first frame of a GIF, on its logical screen, decoded straight into the picture's pixels: a file of a few bytes
/// may claim millions of them. What the frame leaves uncovered, and its transparent colour, are transparent.
std::optional<DecodedPicture> decode_gif(ByteView file);
