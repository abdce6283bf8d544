#pragma once

// Small decoded variants are kept as raw pixels beside their picture files, so that showing one again costs a read
// and not a decode. Under a passcode they are sealed, like the pictures themselves.

#include "base/secret.h"
#include "picture/picture_shape.h"
#include "platform/picture_file/argb_image.h"
#include "platform/system/files.h"

#include <optional>
#include <string>
#include <string_view>

/// "avatars/123.jpg" at 40 by 40 with radius 20 is "avatars/123_40x40_20.px".
std::string img_px_path(std::string_view source_path, VariantSpec variant);

/// The stored variant, premultiplied; nothing when there is none, or it is damaged or cannot be unsealed.
std::optional<ArgbImage> img_px_read(std::string_view source_path, VariantSpec variant);

/// Stores a variant, unless it is large or its source lies outside the program's own folder.
void img_px_write(std::string_view source_path, VariantSpec variant, const ArgbImage& image);

/// A cache file's contents, unsealed when they are sealed; nothing when it cannot be read or unsealed.
std::optional<SecretBytes> img_plain_contents(std::string_view source_path);

/// `img_decode` for a cache file, which may be sealed. The plain copy exists only in memory and is wiped.
std::optional<ArgbImage> img_temp_copy(std::string_view source_path, VariantSpec variant);

bool img_file_is_sealed(std::string_view path);

/// Whether the picture is there: its file, or what memory holds for it (`picture/memory_pictures.h`).
bool img_source_exists(std::string_view path);

/// Deletes a cache file that could not be shown, with its stored variants, so that it is fetched again. False when
/// there was none, or it is sealed and the key is not loaded, so that it cannot be told from a damaged one.
bool img_drop_unreadable(std::string_view source_path);

/// A path that another program can open: the file's own, or for a sealed one or one held in memory a plain copy written
/// to `temporary_path`, which should lie in the private temporary folder. Nothing when that cannot be made; then
/// `not_written`, where given, says why the copy could not be written, or stays `none` when the file could not be read.
std::optional<std::string> img_viewable_path(std::string_view path, std::string_view temporary_path,
                                             IoError* not_written = nullptr);
