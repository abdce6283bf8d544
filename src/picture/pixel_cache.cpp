/*
 * Stores small decoded variants as raw pixel files next to their pictures, and reads cache files
 * back whether sealed or plain. Writing and reading share one storability test, one path and one
 * header, so a stored file is accepted only for the variant it was made for. Whether to seal is
 * asked of the store when writing but told from the bytes when reading, so plain and sealed files
 * can lie side by side. The rest unseals, decodes, drops or lends out the picture files
 * themselves.
 */
#include "picture/pixel_cache.h"

#include "base/format.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "picture/cache_folders.h"
#include "picture/decode.h"
#include "picture/memory_pictures.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

// A 400 by 400 variant is just allowed; 401 by 400 makes 160,400 pixels and is not.
constexpr int64_t max_stored_pixels = 160'000;
constexpr size_t px_header_size = 16;
constexpr size_t seal_header_size = 24;
constexpr size_t max_px_file_size = 1 << 20; // ample for the largest variant, sealed

/// A colon names a volume: such a file is the user's own, in a folder that is not ours to write to.
std::string_view without_extension(std::string_view source_path) {
    constexpr std::string_view extension = ".jpg";
    if (source_path.size() > extension.size() && source_path.ends_with(extension))
        source_path.remove_suffix(extension.size());
    return source_path;
}

bool is_storable(std::string_view source_path, VariantSpec variant) {
    const bool is_outside = source_path.find(':') != std::string_view::npos || source_path.starts_with('/');
    // The sides are widened before the product, which could overflow 32 bits. parse_px allocates
    // an image from these sides, so this test has to come first.
    return !is_outside && variant.width > 0 && variant.height > 0
           && int64_t{variant.width} * variant.height <= max_stored_pixels;
}

Bytes px_header(VariantSpec variant) {
    Bytes header = to_bytes(bytes_of("CVPX"));
    for (const int32_t word : {variant.width, variant.height, variant.shape.code})
        append_be(header, word);
    return header;
}

SecretBytes px_contents(VariantSpec variant, const ArgbImage& image) {
    // The header takes its sides from the variant, so an image with another number of pixels makes
    // a file that parse_px refuses.
    SecretBytes contents(px_header_size + image.pixels.size() * sizeof(Argb));
    copy_bytes(contents, px_header(variant));
    for (size_t index = 0; index < image.pixels.size(); ++index)
        store_be(contents, px_header_size + index * sizeof(Argb), image.pixels[index]);
    return contents;
}

std::optional<ArgbImage> parse_px(ByteView contents, VariantSpec variant) {
    ArgbImage image(variant.width, variant.height);
    // The exact length comes first: it keeps first() and the loads below within the contents,
    // however the file was cut.
    if (contents.size() != px_header_size + image.pixels.size() * sizeof(Argb)
        || !equal_bytes(contents.first(px_header_size), px_header(variant)))
        return std::nullopt;
    for (size_t index = 0; index < image.pixels.size(); ++index)
        image.pixels[index] = load_be<Argb>(contents, px_header_size + index * sizeof(Argb));
    return image;
}

/// Hands `read` the file's contents, unsealed when they are sealed.
template <typename Read>
std::optional<ArgbImage> read_plain(const std::optional<Bytes>& file, Read read) {
    if (!file)
        return std::nullopt;
    if (!store_is_sealed(*file))
        return read(*file);
    // `read` sees a view of `plain`, which ends with this function, so its result has to own its
    // pixels.
    const auto plain = store_unseal(*file);
    return plain ? read(*plain) : std::nullopt;
}

} // namespace

// img_drop_unreadable finds these files by the underscore after the stem and by the ending, so
// both places have to change together.
std::string img_px_path(std::string_view source_path, VariantSpec variant) {
    return format_text("%s_%ldx%ld_%ld.px", without_extension(source_path), variant.width, variant.height,
                       variant.shape.code);
}

std::optional<ArgbImage> img_px_read(std::string_view source_path, VariantSpec variant) {
    if (!is_storable(source_path, variant))
        return std::nullopt;
    return read_plain(read_file(img_px_path(source_path, variant), max_px_file_size),
                      [=](ByteView contents) { return parse_px(contents, variant); });
}

void img_px_write(std::string_view source_path, VariantSpec variant, const ArgbImage& image) {
    if (!is_storable(source_path, variant))
        return;
    const std::string path = img_px_path(source_path, variant);
    // When sealing is on and store_seal gives nothing, no file is written, rather than a plain
    // one.
    const SecretBytes contents = px_contents(variant, image);
    // Beside and renamed, so that a full disk leaves no cut file: a pixel file is only a head start, and one that
    // could not be written is drawn again from its picture.
    if (!store_seal_enabled())
        write_file_atomically(path, contents);
    else if (const auto blob = store_seal(contents))
        write_file_atomically(path, *blob);
}

std::optional<SecretBytes> img_plain_contents(std::string_view source_path) {
    const auto file = img_read_file(source_path);
    if (!file)
        return std::nullopt;
    if (store_is_sealed(*file))
        return store_unseal(*file);
    return SecretBytes(file->begin(), file->end());
}

std::optional<ArgbImage> img_temp_copy(std::string_view source_path, VariantSpec variant) {
    return read_plain(img_read_file(source_path), [=](ByteView file) { return img_decode(file, variant); });
}

bool img_drop_unreadable(std::string_view source_path) {
    if (img_is_memory_path(source_path)) {
        const bool held = img_memory_holds(source_path);
        img_memory_drop(source_path);
        return held;
    }
    // Without the key a sealed file cannot be judged.
    if (!file_exists(source_path) || (img_file_is_sealed(source_path) && !store_key_loaded()))
        return false;
    // The underscore keeps "avatars/12" from matching "avatars/123_40x40_20.px".
    const std::string prefix = std::string(without_extension(source_path)) + '_';
    for (const CacheFile& file : img_list_dir(PathPart(source_path))) {
        if (file.path.starts_with(prefix) && file.path.ends_with(".px"))
            DeleteFile(file.path);
    }
    // The source goes last: once it is missing, a later call returns early and would not reach
    // variants still lying there.
    return DeleteFile(source_path);
}

bool img_source_exists(std::string_view path) {
    return img_is_memory_path(path) ? img_memory_holds(path) : file_exists(path);
}

bool img_file_is_sealed(std::string_view path) {
    // The start of a file is enough to recognise a seal, so a large picture is not read whole. One
    // that cannot be read counts as not sealed.
    const auto start = img_is_memory_path(path) ? img_memory_read(path) : read_file_start(path, seal_header_size);
    return start && store_is_sealed(*start);
}

std::optional<std::string> img_viewable_path(std::string_view path, std::string_view temporary_path,
                                             IoError* not_written) {
    const bool is_in_memory = img_is_memory_path(path);
    if (!is_in_memory && !img_file_is_sealed(path))
        return std::string(path);
    // One held in memory is no file that another program could open.
    const auto file = img_read_file(path);
    std::optional<SecretBytes> plain;
    if (file)
        plain = store_is_sealed(*file) ? store_unseal(*file) : SecretBytes(file->begin(), file->end());
    // A failed read or unsealing leaves `not_written` as the caller set it, which tells it from a
    // failed write.
    if (!plain)
        return std::nullopt;
    if (!write_file(temporary_path, *plain)) {
        // Fetched straight after the failed write, before another system call can replace the
        // code.
        if (not_written)
            *not_written = IoErr();
        return std::nullopt;
    }
    return std::string(temporary_path);
}
