#pragma once

#include "base/bytes.h"

#include <functional>
#include <optional>
#include <string_view>

/// The JPEG quality of every photo that we send.
inline constexpr int photo_quality = 87;

/// Writes a picture as an upright JPEG whose longer side is at most `side_limit`, telling `progress` the percentage
/// done. False when it failed, or when the source is a small enough JPEG already: the caller then sends the source.
bool img_prepare_photo(std::string_view source_path, int side_limit, std::string_view output_path,
                       const std::function<void(int percent)>& progress = {});

/// The same from the picture's bytes, for a source that must not be written plain, to the JPEG's bytes.
std::optional<Bytes> img_prepare_photo_from(ByteView source, int side_limit,
                                            const std::function<void(int percent)>& progress = {});
