/*
 * Finds a picture's size, and a JPEG's orientation, from its header by reading a few short pieces.
 * The parsers ask for bytes through one callback, backed by an open file or by a view in memory,
 * and a short answer stands for the end of the data. `probe` picks the parser from the first
 * bytes. A size of zero means unknown, and the public functions that give a size turn it into
 * nothing.
 */
#include "picture/probe.h"

#include "platform/picture_file/ilbm.h"
#include "platform/system/files.h"

#include <algorithm>
#include <functional>

namespace {

using namespace std::string_view_literals;

/// Gives up to `size` bytes from a position of the file.
using ReadAt = std::function<Bytes(uint64_t position, size_t size)>;

constexpr size_t signature_size = 24;
constexpr int max_ilbm_chunks = 32;
constexpr size_t max_exif_size = 4096;

constexpr uint8_t jpeg_end_of_image = 0xD9;
constexpr uint8_t jpeg_start_of_scan = 0xDA;
constexpr uint8_t jpeg_app1 = 0xE1;

bool is_start_of_frame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// Nothing for a segment that is not Exif, or that does not say.
std::optional<Orientation> exif_orientation(ByteView segment) {
    // The sv suffix keeps the two zero bytes, at which a plain C string would end.
    constexpr std::string_view signature = "Exif\0\0"sv;
    constexpr uint16_t orientation_tag = 0x0112;
    constexpr size_t entry_size = 12;
    constexpr size_t value_offset = 8;
    if (!text_of(segment).starts_with(signature))
        return std::nullopt;

    const ByteView tiff = segment.subspan(signature.size());
    const bool little_endian = text_of(tiff).starts_with("II");
    // Eight bytes hold the byte order, the magic number and the directory's offset; they also keep
    // the subtraction below from wrapping.
    if (tiff.size() < 8 || !(little_endian || text_of(tiff).starts_with("MM")))
        return std::nullopt;
    const auto word_at = [&](size_t offset) {
        return little_endian ? load_le<uint16_t>(tiff, offset) : load_be<uint16_t>(tiff, offset);
    };

    const size_t directory = little_endian ? load_le<uint32_t>(tiff, 4) : load_be<uint32_t>(tiff, 4);
    if (directory > tiff.size() - 2)
        return std::nullopt;
    // The count comes from the file, so the end is cut to the data. A directory at 8 with one
    // entry ends at 22.
    const size_t end = std::min(tiff.size(), directory + 2 + word_at(directory) * entry_size);
    for (size_t entry = directory + 2; entry + entry_size <= end; entry += entry_size) {
        const uint16_t value = word_at(entry + value_offset);
        if (word_at(entry) == orientation_tag && value >= 1 && value <= 8)
            return static_cast<Orientation>(value);
    }
    return std::nullopt;
}

PictureInfo probe_jpeg(const ReadAt& read_at) {
    PictureInfo info{.is_jpeg = true};
    for (uint64_t position = 2;;) {
        const Bytes head = read_at(position, 4);
        if (head.size() < 4 || head[0] != 0xFF)
            return info;
        const uint8_t marker = head[1];
        const size_t length = load_be<uint16_t>(head, 2);
        // The length counts its own two bytes. Less than that is malformed, and would make the
        // subtraction below wrap.
        if (length < 2 || marker == jpeg_end_of_image || marker == jpeg_start_of_scan)
            return info;

        if (marker == jpeg_app1) {
            const Bytes segment = read_at(position + 4, std::min(length - 2, max_exif_size));
            // A later APP1 segment without an orientation, such as XMP, keeps the value already
            // found.
            info.orientation = exif_orientation(segment).value_or(info.orientation);
        } else if (is_start_of_frame(marker)) {
            const Bytes frame = read_at(position + 5, 4); // after the precision
            ByteReader reader(frame);
            info.height = reader.be<uint16_t>();
            info.width = reader.be<uint16_t>();
            return info;
        }
        // The marker's two bytes are not in the length: a segment at 2 with length 16 is followed
        // by one at 20.
        position += 2 + length;
    }
}

PictureInfo probe_ilbm(const ReadAt& read_at) {
    uint64_t position = 12;
    for (int chunk = 0; chunk < max_ilbm_chunks; ++chunk) {
        // Twelve bytes take in the id, the size and the first four of the contents, which in BMHD
        // are the two sides.
        const Bytes head = read_at(position, 12);
        ByteReader reader(head);
        const std::string_view id = text_of(reader.take(4));
        const uint64_t size = reader.be<uint32_t>();
        if (!reader.ok() || id == "BODY")
            break;
        if (id == "BMHD")
            return {.width = reader.be<uint16_t>(), .height = reader.be<uint16_t>()};
        // Chunks are padded to an even length: five bytes of contents take 8 + 5 + 1 = 14.
        position += 8 + size + size % 2;
    }
    return {};
}

/// The logical screen of a GIF, which its frames may not leave.
PictureInfo probe_gif(ByteView start) {
    return {.width = load_le<uint16_t>(start, 6), .height = load_le<uint16_t>(start, 8)};
}

/// The first chunk of a WebP file says its size, in one of three ways.
PictureInfo probe_webp(const ReadAt& read_at) {
    constexpr size_t chunk_start = 12;
    // The farthest byte read below is at offset 17, so 18 bytes suffice for all three forms.
    const Bytes chunk = read_at(chunk_start, 18);
    if (chunk.size() < 18)
        return {};
    const std::string_view id = text_of(ByteView(chunk).first(4));
    const auto u24_at = [&](size_t offset) {
        return int{chunk[offset]} | int{chunk[offset + 1]} << 8 | int{chunk[offset + 2]} << 16;
    };
    if (id == "VP8X")
        return {.width = u24_at(12) + 1, .height = u24_at(15) + 1};
    if (id == "VP8L") {
        // Two 14-bit fields, each one less than the side: 640 by 480 is stored as 639 and 479.
        const uint32_t bits = load_le<uint32_t>(chunk, 9); // after the signature byte
        return {.width = static_cast<int>(bits & 0x3FFF) + 1, .height = static_cast<int>(bits >> 14 & 0x3FFF) + 1};
    }
    if (id == "VP8 ") // after the frame tag and the start code
        return {.width = load_le<uint16_t>(chunk, 14) & 0x3FFF, .height = load_le<uint16_t>(chunk, 16) & 0x3FFF};
    return {};
}

/// GIF and WebP files are known only by the size that they declare.
enum class Formats { stored_size, declared_size };

PictureInfo probe(const ReadAt& read_at, Formats formats = Formats::stored_size) {
    const Bytes start = read_at(0, signature_size);
    const std::string_view text = text_of(start);
    if (text.starts_with("\xFF\xD8"))
        return probe_jpeg(read_at);
    if (start.size() < signature_size)
        return {};
    // Read as signed, so a side over 2,147,483,647 comes out negative and fails the test in
    // img_probe and img_declared_size.
    if (text.starts_with("\x89PNG"))
        return {.width = load_be<int32_t>(start, 16), .height = load_be<int32_t>(start, 20)};
    if (formats == Formats::declared_size && (text.starts_with("GIF87a") || text.starts_with("GIF89a")))
        return probe_gif(start);
    if (formats == Formats::declared_size && text.starts_with("RIFF") && text.substr(8, 4) == "WEBP")
        return probe_webp(read_at);
    return is_ilbm(start) ? probe_ilbm(read_at) : PictureInfo{};
}

// The reader keeps a view and no copy: the file's bytes have to outlive it.
ReadAt reader_of(ByteView file) {
    return [file](uint64_t position, size_t size) {
        // A position past the end, as from a false chunk length, gives an empty piece.
        const ByteView rest = file.subspan(std::min<uint64_t>(position, file.size()));
        return to_bytes(rest.first(std::min(size, rest.size())));
    };
}

} // namespace

std::optional<PictureInfo> img_probe(std::string_view path) {
    auto file = Open(path, MODE_OLDFILE);
    if (!file)
        return std::nullopt;
    const PictureInfo info = probe([&](uint64_t position, size_t size) {
        Bytes bytes(size);
        bytes.resize(file->seek(position) ? file->read(bytes).value_or(0) : 0);
        return bytes;
    });
    return info.width > 0 && info.height > 0 ? std::optional(info) : std::nullopt;
}

std::optional<PictureInfo> img_probe_oriented(std::string_view path) {
    auto info = img_probe(path);
    // The orientation stays as it was, so a caller must not swap the sides a second time.
    if (info && swaps_sides(info->orientation))
        std::swap(info->width, info->height);
    return info;
}

std::optional<PictureInfo> img_declared_size(ByteView file) {
    const PictureInfo info = probe(reader_of(file), Formats::declared_size);
    return info.width > 0 && info.height > 0 ? std::optional(info) : std::nullopt;
}

Orientation img_orientation(ByteView file) {
    return probe(reader_of(file)).orientation;
}
