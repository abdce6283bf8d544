#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// Photos, videos, files, music, links, voice messages, GIFs and polls; -1 for a count that is not known.
using MediaCounts = std::array<int32_t, 8>;

/// Decimal numbers separated by blanks. A number that cannot be read, and every one after it, is not known.
MediaCounts parse_media_counts(std::string_view text);
