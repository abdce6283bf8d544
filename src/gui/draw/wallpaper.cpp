#include "gui/draw/wallpaper.h"

#include "gui/draw/color.h"
#include "gui/draw/scale.h"
#include "picture/decode.h"
#include "picture/scale.h"
#include "platform/desktop/rast_port.h"
#include "platform/system/files.h"
#include "platform/system/helper_thread.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <malloc.h>
#include <memory>
#include <utility>

namespace {

constexpr int largest_kept_side = 2048;
constexpr int largest_drawn_side = 4096;

/// Scaled copies of the wallpaper, a file for each size, so that a start draws it without decoding the picture.
constexpr std::string_view copies_folder = "wallpapers";
constexpr size_t most_copies = 4;
constexpr uint32_t copy_magic = 0x50575643; // "CVWP"
constexpr uint32_t copy_version = 1;

/// Which file a copy was scaled from: its length and a hash of its contents.
struct FileKey {
    uint64_t size = 0;
    uint64_t hash = 0;

    bool operator==(const FileKey&) const = default;
};

/// Before a copy's pixels, which are the bitmap's rows as they lie in memory.
struct CopyHeader {
    uint32_t magic = copy_magic;
    uint32_t version = copy_version;
    FileKey file;
    int32_t width = 0;
    int32_t height = 0;
    Rgb average = 0;
    uint32_t unused = 0;
};
static_assert(std::is_trivially_copyable_v<CopyHeader> && sizeof(CopyHeader) == 40);

/// The file stays as it came, a small part of its pixels' size: a new size decodes it again.
struct Wallpaper {
    Bytes file;
    FileKey key;
    Rgb average = 0;
    /// Until a size has been drawn twice: while the window is resized, each new size that it covers is scaled from
    /// these. None when the average came from a copy, until a size without a copy decodes the file.
    std::shared_ptr<const ArgbImage> picture;
    bool picture_is_whole = false; ///< Else only as large as the size that it was decoded for needed.
    /// The newest copy of this file, read with it at the start: the chat view is likely to ask for that size first,
    /// and then finds it ready. It goes once another size is drawn.
    BitMap ready_copy;
};

struct Scaled {
    BitMap bitmap;
    bool is_copy = false;                     ///< Read from the copies, which need not be written again.
    std::shared_ptr<const ArgbImage> decoded; ///< The file's pixels, when they were decoded for it.
    /// A copy of a bitmap scaled ahead, written by the thread that scaled it and kept once its size is drawn.
    std::string written;
};

struct {
    Wallpaper loaded;
    Scaled scaled; ///< For the size drawn last.
    std::string coming_path;
    std::future<Wallpaper> coming;
    Size coming_scaled_size;
    std::future<Scaled> coming_scaled; ///< Reads `loaded`: waited for before that changes.
    /// Set when another size is wanted before that one is drawn.
    std::shared_ptr<std::atomic<bool>> coming_scaled_dropped;
} state;

FileKey key_of(ByteView file) {
    uint64_t hash = 0xCBF29CE484222325; // FNV-1a
    for (const uint8_t byte : file) {
        hash ^= byte;
        hash *= 0x100000001B3;
    }
    return {file.size(), hash};
}

std::string copy_name(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string copy_path(std::string_view name) {
    return std::string(copies_folder) + "/" + std::string(name);
}

size_t pixel_bytes(Size size) {
    return static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * sizeof(uint32_t);
}

std::optional<CopyHeader> read_header(File& file) {
    CopyHeader header;
    if (!file.read_exactly(ByteSpan(reinterpret_cast<uint8_t*>(&header), sizeof header)))
        return std::nullopt;
    const bool fits = header.magic == copy_magic && header.version == copy_version && header.width > 0
                      && header.height > 0 && header.width <= largest_drawn_side * 4
                      && header.height <= largest_drawn_side * 4;
    return fits ? std::optional(header) : std::nullopt;
}

/// What the copies of one file tell without their pixels.
struct CopiedFile {
    Rgb average = 0;
    Size newest; ///< The size of the copy written last: the one drawn last. Empty when only a copy on its way is.
};

/// Of the copies of this file, when there are any. Runs on any thread.
std::optional<CopiedFile> copied_file(FileKey key) {
    std::optional<CopiedFile> copied;
    std::optional<FileInfo> newest;
    for (const FileInfo& entry : list_folder(copies_folder)) {
        std::optional<File> file = entry.is_folder ? std::nullopt : Open(copy_path(entry.name), MODE_OLDFILE);
        const std::optional<CopyHeader> header = file ? read_header(*file) : std::nullopt;
        if (!header || header->file != key)
            continue;
        if (!copied)
            copied = CopiedFile{header->average, {}};
        const Size size{header->width, header->height};
        const bool is_kept = entry.name == copy_name(size); // not one written under another name first
        if (is_kept && (!newest || entry.modified > newest->modified)) {
            newest = entry;
            copied->newest = size;
        }
    }
    return copied;
}

/// The copy of this file at this size, read whole; empty when there is none. Runs on any thread.
BitMap read_copy(FileKey key, Size size) {
    std::optional<File> file = Open(copy_path(copy_name(size)), MODE_OLDFILE);
    const std::optional<CopyHeader> header = file ? read_header(*file) : std::nullopt;
    if (!header || header->file != key || Size{header->width, header->height} != size
        || file->size() != sizeof(CopyHeader) + pixel_bytes(size))
        return {};
    BitMap bitmap(size);
    host::Pixels& pixels = bitmap.surface().pixels;
    if (!file->read_exactly(ByteSpan(reinterpret_cast<uint8_t*>(pixels.data()), pixel_bytes(size))))
        return {};
    return bitmap;
}

/// The file that a copy scaled ahead is written to on the thread that scaled it, until its size is drawn.
std::string ahead_path(Size size) {
    return copy_path(copy_name(size)) + ".ahead";
}

/// Read by the threads that scale ahead.
std::atomic<bool> copies_kept = true;

/// Written whole, or else not there at all.
bool write_pixels(const std::string& path, FileKey key, Rgb average, const BitMap& bitmap) {
    if (!copies_kept.load() || !CreateDir(copies_folder))
        return false;
    std::optional<File> file = Open(path, MODE_NEWFILE);
    const CopyHeader header{.file = key, .width = bitmap.width(), .height = bitmap.height(), .average = average};
    const host::Pixels& pixels = bitmap.surface().pixels;
    const bool whole =
        file && file->write(ByteView(reinterpret_cast<const uint8_t*>(&header), sizeof header))
        && file->write(ByteView(reinterpret_cast<const uint8_t*>(pixels.data()), pixel_bytes(bitmap.size())));
    file.reset();
    if (!whole)
        DeleteFile(path);
    return whole;
}

/// Puts a copy that has been written whole in its place, beside the others, of which only the newest are kept. A copy
/// that cannot be put there is simply not there.
void keep_copy(const std::string& written, Size size) {
    const std::string path = copy_path(copy_name(size));
    if (!copies_kept.load() || !replace_file(written, path)) {
        DeleteFile(written);
        return;
    }
    std::vector<FileInfo> copies = list_folder(copies_folder);
    std::erase_if(copies, [](const FileInfo& entry) { return entry.is_folder; });
    std::ranges::sort(copies, std::greater{}, &FileInfo::modified);
    for (size_t stale = most_copies; stale < copies.size(); ++stale) {
        if (copy_path(copies[stale].name) != path)
            DeleteFile(copy_path(copies[stale].name));
    }
}

void write_copy(const Wallpaper& wallpaper, const BitMap& bitmap) {
    const std::string written = copy_path(copy_name(bitmap.size())) + ".new";
    if (write_pixels(written, wallpaper.key, wallpaper.average, bitmap))
        keep_copy(written, bitmap.size());
}

/// The mean of each channel's row means, all three in one pass over the pixels.
Rgb average_color(const ArgbImage& picture) {
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < picture.height; ++y) {
        int row_red = 0, row_green = 0, row_blue = 0;
        for (const Argb pixel : picture.row(y)) {
            row_red += red_of(pixel);
            row_green += green_of(pixel);
            row_blue += blue_of(pixel);
        }
        red += row_red / picture.width;
        green += row_green / picture.width;
        blue += row_blue / picture.width;
    }
    return make_rgb(red / picture.height, green / picture.height, blue / picture.height);
}

/// A file that has a copy already is not decoded: the copy keeps its average. Runs on any thread.
Wallpaper read_wallpaper(std::string_view path) {
    std::optional<Bytes> file = path.empty() ? std::nullopt : img_read_file(path);
    if (!file)
        return {};
    const FileKey key = key_of(*file);
    if (const std::optional<CopiedFile> copied = copied_file(key)) {
        BitMap ready = copied->newest.empty() ? BitMap() : read_copy(key, copied->newest);
        return {std::move(*file), key, copied->average, nullptr, false, std::move(ready)};
    }
    std::optional<ArgbImage> picture = img_picture_decode(*file, largest_kept_side);
    if (!picture)
        return {};
    const Rgb average = average_color(*picture);
    return {std::move(*file), key, average, std::make_shared<const ArgbImage>(std::move(*picture)), true};
}

/// Whether the picture has at least as many pixels as the size takes from it, so that scaling it loses nothing.
bool covers(const ArgbImage& picture, Size size) {
    const Crop crop = img_cover_crop(picture.width, picture.height, size.width, size.height);
    return crop.width >= size.width && crop.height >= size.height;
}

/// From the copy of that size, or else scaled: from the picture while it is kept and covers the size, or else from
/// the file decoded no larger than it needs to be. Empty when the file no longer decodes, or once `dropped` is set:
/// a size that is no longer wanted makes no bitmap. Runs on any thread.
Scaled scale_to_cover(const std::shared_ptr<const ArgbImage>& picture, bool picture_is_whole, const Bytes& file,
                      FileKey key, Size size, const std::atomic<bool>* dropped = nullptr) {
    const auto is_dropped = [dropped] { return dropped && dropped->load(); };
    if (is_dropped())
        return {};
    if (BitMap copy = read_copy(key, size); !copy.empty())
        return {std::move(copy), true, nullptr};
    Scaled scaled;
    std::shared_ptr<const ArgbImage> source = picture;
    if (!source || !(picture_is_whole || covers(*source, size))) {
        std::optional<ArgbImage> decoded =
            img_picture_decode(file, largest_kept_side, ColorKey::ignore,
                               {.width = size.width, .height = size.height, .in_eighths = true});
        if (!decoded)
            return {};
        source = scaled.decoded = std::make_shared<const ArgbImage>(std::move(*decoded));
    }
    // While a window opens, its view takes several sizes in a row before it is drawn: the decoded pixels and the
    // bitmap of one of those would lie beside those of the next for nothing.
    if (is_dropped())
        return {};
    const Crop crop = img_cover_crop(source->width, source->height, size.width, size.height);
    // Straight into the bitmap: opaque already, and with no second copy of its size while it is made.
    scaled.bitmap = BitMap::to_paint_over(size, BitMap::true_color_depth);
    img_scale_smooth_into(*source, crop, size.width, size.height, scaled.bitmap.surface().pixels);
    return scaled;
}

/// Waits for the scaling on its way, which stops early when it can: its size is not wanted now.
void drop_coming_scaled() {
    if (state.coming_scaled_dropped)
        state.coming_scaled_dropped->store(true);
    if (state.coming_scaled.valid()) {
        if (const Scaled dropped = state.coming_scaled.get(); !dropped.written.empty())
            DeleteFile(dropped.written);
    }
    state.coming_scaled_dropped.reset();
}

enum class FreedPages : uint8_t { stay, go_back };

/// The pixels for the size drawn before go before those for another size are made, and their pages go back to the
/// system: the heap that held them, often another thread's, would keep them beside the new pixels and the picture that
/// the new size may decode.
void drop_scaled() {
    if (std::exchange(state.scaled, {}).bitmap.empty())
        return;
    malloc_trim(0);
}

/// Takes the copy read at the start when it has this size; else it goes, as a copy for a size no longer wanted.
bool take_ready_copy(Size size) {
    BitMap copy = std::exchange(state.loaded.ready_copy, {});
    if (copy.empty() || copy.size() != size)
        return false;
    drop_coming_scaled();
    drop_scaled();
    state.scaled = {std::move(copy), true, nullptr};
    return true;
}

/// The pixels of the whole picture go: a new size decodes the file's contents again, or reads the copy that is kept
/// now. They were decoded on another thread, whose heap would keep their pages for that thread's next pictures, so
/// they go back to the system unless the caller gives back all that is free anyway.
void settle(FreedPages freed) {
    const bool was_last = state.loaded.picture && state.loaded.picture.use_count() == 1;
    state.loaded.picture.reset();
    if (was_last && freed == FreedPages::go_back)
        malloc_trim(0);
    if (!state.scaled.bitmap.empty() && !std::exchange(state.scaled.is_copy, true))
        write_copy(state.loaded, state.scaled.bitmap);
}

/// Null when the picture cannot be scaled.
const BitMap* scaled_for(Size size) {
    if (state.scaled.bitmap.size() == size) {
        settle(FreedPages::go_back); // the size holds still
        return &state.scaled.bitmap;
    }
    if (take_ready_copy(size))
        return &state.scaled.bitmap;
    // One for another size is waited for first: two pictures in full at once would take megabytes more. The one for
    // the size drawn before goes first for the same reason.
    const bool is_coming = state.coming_scaled.valid() && state.coming_scaled_size == size;
    if (!is_coming)
        drop_coming_scaled();
    std::future<Scaled> coming = std::move(state.coming_scaled);
    state.coming_scaled_dropped.reset();
    drop_scaled();
    Scaled scaled = is_coming ? coming.get()
                              : scale_to_cover(state.loaded.picture, state.loaded.picture_is_whole, state.loaded.file,
                                               state.loaded.key, size);
    if (!scaled.written.empty()) {
        if (scaled.bitmap.size() == size) {
            keep_copy(scaled.written, size);
            scaled.is_copy = true;
        } else {
            DeleteFile(scaled.written);
        }
    }
    if (scaled.bitmap.size() != size)
        return nullptr;
    if (scaled.decoded) { // the next sizes, while the window changes, are scaled from it
        state.loaded.picture = std::move(scaled.decoded);
        state.loaded.picture_is_whole = false;
    }
    state.scaled = std::move(scaled);
    return &state.scaled.bitmap;
}

} // namespace

void img_wallpaper_keep_copies(bool keep) {
    if (copies_kept.exchange(keep) == keep || keep)
        return;
    drop_coming_scaled(); // which may be writing one
    for (const FileInfo& entry : list_folder(copies_folder)) {
        if (!entry.is_folder)
            DeleteFile(copy_path(entry.name));
    }
}

void img_wallpaper_read_ahead(std::string_view path) {
    if (path.empty())
        return;
    state.coming_path = path;
    state.coming = run_beside(read_wallpaper, state.coming_path);
}

void img_wallpaper_scale_ahead(Size size) {
    if (!img_wallpaper_loaded() || size.empty()
        || std::max(size.width, size.height) > desktop_scaled(largest_drawn_side))
        return;
    if (state.scaled.bitmap.size() == size || (state.coming_scaled.valid() && state.coming_scaled_size == size))
        return;
    // A size asked for ahead may still change before the view is drawn: the copy read at the start stays until then.
    if (state.loaded.ready_copy.size() == size && take_ready_copy(size))
        return;
    drop_coming_scaled(); // one at a time, as above
    drop_scaled();
    state.coming_scaled_size = size;
    state.coming_scaled_dropped = std::make_shared<std::atomic<bool>>(false);
    state.coming_scaled = run_beside([picture = state.loaded.picture, is_whole = state.loaded.picture_is_whole,
                                      &file = state.loaded.file, key = state.loaded.key, average = state.loaded.average,
                                      size, dropped = state.coming_scaled_dropped] {
        Scaled scaled = scale_to_cover(picture, is_whole, file, key, size, dropped.get());
        // Written here, off the loop, and kept once the size is drawn: a start that ends as soon as it has been
        // drawn leaves the copy for the next, which then decodes nothing.
        const bool is_new = !scaled.bitmap.empty() && !scaled.is_copy;
        if (is_new && !dropped->load() && write_pixels(ahead_path(size), key, average, scaled.bitmap))
            scaled.written = ahead_path(size);
        return scaled;
    });
}

bool img_wallpaper_load(std::string_view path) {
    std::future<Wallpaper> coming = std::move(state.coming);
    img_wallpaper_free();
    Wallpaper read = coming.valid() && path == state.coming_path ? coming.get() : read_wallpaper(path);
    if (!read.file.empty())
        state.loaded = std::move(read);
    return img_wallpaper_loaded();
}

bool img_wallpaper_loaded() {
    return !state.loaded.file.empty();
}

Rgb img_wallpaper_average() {
    return state.loaded.average;
}

bool img_wallpaper_draw(RastPort& port, Rect area) {
    return img_wallpaper_draw_part(port, area, area);
}

bool img_wallpaper_draw_part(RastPort& port, Rect picture, Rect part) {
    if (!img_wallpaper_loaded() || !port.bitmap || !port.is_true_color())
        return false;
    if (picture.empty() || std::max(picture.width, picture.height) > desktop_scaled(largest_drawn_side))
        return false;
    const BitMap* scaled = scaled_for(picture.size());
    if (!scaled)
        return false;
    const Rect shown = part.intersected(picture);
    if (!shown.empty())
        BltBitMapRastPort(*scaled, shown.translated(-picture.origin()), port, shown.origin());
    return true;
}

void img_wallpaper_size_settled() {
    settle(FreedPages::stay);
}

void img_wallpaper_free_scaled() {
    drop_coming_scaled();
    state.scaled = {};
}

void img_wallpaper_free() {
    img_wallpaper_free_scaled();
    state.loaded = {};
    state.coming = {};
}
