// "emoji.dat", all numbers big-endian:
//
//   header    "CVEM", version (2 bytes), emoji count (2), glyph side (2), group count (2), size of the records (4)
//   groups    the first emoji of each (2)
//   records   glyph offset (4), glyph size (2), group (1), counted code points (3 each), counted name
//   indexes   emoji numbers (2 each) by first code point, then by name
//   glyphs    wherever the records say

#include "core/emoji.h"

#include "core/emoji_picture.h"
#include "core/look_alike.h"
#include "platform/system/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr std::string_view magic = "CVEM";
constexpr uint16_t file_version = 1;
constexpr size_t header_size = 16;
constexpr size_t most_emoji = 16383;
constexpr size_t largest_side = 64;
constexpr size_t most_groups = 16;
constexpr size_t largest_record_block = 4 << 20;
constexpr size_t most_code_points = 24;

struct Header {
    size_t count;
    size_t side;
    size_t group_count;
    size_t records_size;

    size_t table_size() const { return (group_count + 2 * count) * sizeof(EmojiNumber) + records_size; }
};

/// Its code points and name are in the table's `code_points` and `names`, one emoji's after the other's: a few
/// thousand small blocks would take longer to make than the rest of the table takes to read.
struct Record {
    uint32_t glyph_offset;
    uint16_t glyph_size;
    uint8_t group;
    uint8_t code_point_count;
    uint32_t code_points_at;
    uint32_t name_at;
    uint8_t name_size;
};

struct EmojiTable {
    mutable std::optional<File> file; ///< stays open for the glyphs, which only the GUI thread reads
    size_t side = 0;
    std::vector<Record> records;
    std::u32string code_points;
    std::string names;
    std::vector<EmojiRange> groups;
    std::vector<EmojiNumber> by_code_point;
    std::vector<EmojiNumber> by_name;
} emoji_table;

/// The GUI thread's.
struct Pictures {
    bool wanted = false;
    EmojiPictureCache cache;
} emoji_pictures;

/// A table that is loaded later is read by the first thread that asks for it; the others wait for it meanwhile.
struct Loading {
    std::mutex mutex;
    std::atomic<bool> pending = false;
} loading;

bool load_from(std::string_view path);

const EmojiTable& loaded_table() {
    if (loading.pending.load(std::memory_order_acquire)) {
        const std::lock_guard lock(loading.mutex);
        if (loading.pending.load(std::memory_order_relaxed)) {
            constexpr std::string_view installed = "PROGDIR:emoji.dat";
            load_from(file_exists(installed) ? installed : "emoji.dat");
            loading.pending.store(false, std::memory_order_release);
        }
    }
    return emoji_table;
}

std::optional<Header> read_header(File& file) {
    std::array<uint8_t, header_size> bytes{};
    ByteReader reader(bytes);
    if (!file.read_exactly(bytes) || text_of(reader.take(magic.size())) != magic
        || reader.be<uint16_t>() != file_version)
        return std::nullopt;
    const Header header{reader.be<uint16_t>(), reader.be<uint16_t>(), reader.be<uint16_t>(), reader.be<uint32_t>()};
    const bool in_range = header.count >= 1 && header.count <= most_emoji && header.side >= 1
                          && header.side <= largest_side && header.group_count <= most_groups
                          && header.records_size <= largest_record_block;
    return in_range ? std::optional(header) : std::nullopt;
}

/// Adds the record's code points and name to the table's. A record's fields are taken in two blocks, before and
/// after its code points, as a start reads a few thousand of them.
std::optional<Record> read_record(ByteReader& reader, EmojiTable& table) {
    constexpr size_t fixed_size = 8;
    const ByteView fixed = reader.take(fixed_size);
    if (fixed.empty())
        return std::nullopt;
    Record record{load_be<uint32_t>(fixed), load_be<uint16_t>(fixed, 4), fixed[6], fixed[7]};
    if (record.code_point_count == 0 || record.code_point_count > most_code_points)
        return std::nullopt;
    // Three bytes per code point, and the name's size.
    const ByteView points = reader.take(3 * size_t{record.code_point_count} + 1);
    if (points.empty())
        return std::nullopt;
    record.code_points_at = static_cast<uint32_t>(table.code_points.size());
    for (size_t at = 0; at + 1 < points.size(); at += 3)
        table.code_points.push_back(char32_t{points[at]} << 16 | load_be<uint16_t>(points, at + 1));
    record.name_size = points.back();
    record.name_at = static_cast<uint32_t>(table.names.size());
    const ByteView name = reader.take(record.name_size);
    if (!reader.ok())
        return std::nullopt;
    table.names.append(text_of(name));
    return record;
}

/// Reads `count` emoji numbers and keeps those before the first that is no emoji's.
std::vector<EmojiNumber> read_numbers(ByteReader& reader, size_t count, size_t emoji_count) {
    std::vector<EmojiNumber> numbers(count);
    for (EmojiNumber& number : numbers)
        number = reader.be<uint16_t>();
    numbers.erase(std::ranges::find_if(numbers, [&](size_t number) { return number >= emoji_count; }), numbers.end());
    return numbers;
}

/// The code points and the name bytes that `count` records hold, so that the table takes the room that they need and
/// no more; nothing when the records end before.
std::optional<std::pair<size_t, size_t>> measure_records(ByteView records, size_t count) {
    constexpr size_t count_at = 7; // after the glyph's offset and size and the group
    size_t code_points = 0;
    size_t name_bytes = 0;
    size_t at = 0;
    for (size_t record = 0; record < count; ++record) {
        if (at + count_at >= records.size())
            return std::nullopt;
        const size_t points = records[at + count_at];
        const size_t name_size_at = at + count_at + 1 + 3 * points;
        if (name_size_at >= records.size())
            return std::nullopt;
        code_points += points;
        name_bytes += records[name_size_at];
        at = name_size_at + 1 + records[name_size_at];
    }
    return std::pair(code_points, name_bytes);
}

EmojiRange find_group(const std::vector<Record>& records, size_t group, EmojiNumber first) {
    EmojiNumber end = first;
    while (end < records.size() && records[end].group == group)
        ++end;
    return {first, end};
}

std::optional<EmojiTable> read_table(File file) {
    const std::optional<Header> header = read_header(file);
    if (!header)
        return std::nullopt;
    // Read over whole, so not cleared first.
    const std::unique_ptr<uint8_t[]> block = std::make_unique_for_overwrite<uint8_t[]>(header->table_size());
    const ByteSpan bytes(block.get(), header->table_size());
    if (!file.read_exactly(bytes))
        return std::nullopt;

    EmojiTable read{.file = std::move(file), .side = header->side};
    ByteReader reader(bytes);
    const std::vector<EmojiNumber> group_starts = read_numbers(reader, header->group_count, header->count);
    const ByteView record_bytes = reader.take(header->records_size);
    ByteReader records(record_bytes);
    read.by_code_point = read_numbers(reader, header->count, header->count);
    read.by_name = read_numbers(reader, header->count, header->count);
    if (group_starts.size() != header->group_count || read.by_code_point.size() != header->count)
        return std::nullopt;

    const auto sizes = measure_records(record_bytes, header->count);
    if (!sizes)
        return std::nullopt;
    read.records.reserve(header->count);
    read.code_points.reserve(sizes->first);
    read.names.reserve(sizes->second);
    while (read.records.size() < header->count) {
        const std::optional<Record> record = read_record(records, read);
        if (!record)
            return std::nullopt;
        read.records.push_back(*record);
    }
    for (const EmojiNumber first : group_starts)
        read.groups.push_back(find_group(read.records, read.groups.size(), first));
    return read;
}

/// `drawn` is false for a picture made ahead, which is then not drawn, and not made again when it is there.
std::span<const uint32_t> picture_of(EmojiNumber emoji, int size, bool drawn) {
    const EmojiTable& table = loaded_table();
    if (emoji >= table.records.size() || size < smallest_emoji_picture || size > largest_emoji_picture)
        return {};
    if (!drawn && emoji_pictures.cache.holds(emoji, size))
        return {};
    if (const std::span cached = emoji_pictures.cache.find(emoji, size); !cached.empty())
        return cached;

    const Record& record = table.records[emoji];
    Bytes glyph(record.glyph_size);
    if (!table.file->seek(record.glyph_offset) || !table.file->read_exactly(glyph))
        return {};
    std::optional<EmojiPixels> pixels = decode_emoji_glyph(glyph, table.side, size);
    return pixels ? emoji_pictures.cache.insert(emoji, size, std::move(*pixels), drawn) : std::span<const uint32_t>{};
}

bool load_from(std::string_view path) {
    std::optional<File> file = Open(path, MODE_OLDFILE);
    std::optional<EmojiTable> read = file ? read_table(std::move(*file)) : std::nullopt;
    emoji_table = read ? std::move(*read) : EmojiTable{};
    return read.has_value();
}

} // namespace

bool txt_emoji_load() {
    txt_emoji_load_when_used();
    return txt_emoji_count() > 0;
}

void txt_emoji_load_when_used() {
    txt_open_codesets();
    if (!loading.pending.load(std::memory_order_relaxed) && emoji_table.records.empty())
        loading.pending.store(true, std::memory_order_release);
}

bool txt_emoji_load_from(std::string_view path) {
    loading.pending = false;
    emoji_pictures = {};
    return load_from(path);
}

void txt_emoji_release() {
    loading.pending = false;
    emoji_table = {};
    emoji_pictures = {};
}

void txt_emoji_free() {
    txt_close_codesets();
    txt_emoji_release();
}

size_t txt_emoji_count() {
    return loaded_table().records.size();
}

size_t txt_emoji_group_count() {
    return loaded_table().groups.size();
}

EmojiRange txt_emoji_group_range(size_t group) {
    const EmojiTable& table = loaded_table();
    return group < table.groups.size() ? table.groups[group] : EmojiRange{};
}

std::string_view txt_emoji_name(EmojiNumber emoji) {
    const EmojiTable& table = loaded_table();
    if (emoji >= table.records.size())
        return {};
    const Record& record = table.records[emoji];
    return std::string_view(table.names).substr(record.name_at, record.name_size);
}

std::u32string_view txt_emoji_code_points(EmojiNumber emoji) {
    const EmojiTable& table = loaded_table();
    if (emoji >= table.records.size())
        return {};
    const Record& record = table.records[emoji];
    return std::u32string_view(table.code_points).substr(record.code_points_at, record.code_point_count);
}

std::optional<EmojiNumber> txt_emoji_find_name(std::string_view name) {
    const EmojiTable& table = loaded_table();
    const auto found = std::ranges::lower_bound(table.by_name, name, {}, txt_emoji_name);
    return found != table.by_name.end() && txt_emoji_name(*found) == name ? std::optional(*found) : std::nullopt;
}

std::span<const EmojiNumber> txt_emoji_starting_with(char32_t code_point) {
    const EmojiTable& table = loaded_table();
    const auto first_code_point = [&table](EmojiNumber emoji) {
        return table.code_points[table.records[emoji].code_points_at];
    };
    return {std::ranges::lower_bound(table.by_code_point, code_point, {}, first_code_point),
            std::ranges::upper_bound(table.by_code_point, code_point, {}, first_code_point)};
}

void txt_set_emoji_images(bool on) {
    emoji_pictures.wanted = on;
}

bool txt_emoji_images_on() {
    return emoji_pictures.wanted && txt_emoji_count() > 0;
}

std::span<const uint32_t> txt_emoji_picture(EmojiNumber emoji, int size) {
    return txt_emoji_images_on() ? picture_of(emoji, size, true) : std::span<const uint32_t>{};
}

std::vector<EmojiPictureKey> txt_emoji_pictures_kept() {
    std::vector<EmojiPictureKey> kept;
    for (const uint32_t key : emoji_pictures.cache.keys())
        kept.push_back({static_cast<EmojiNumber>(key >> 16), static_cast<int>(key & 0xFFFF)});
    return kept;
}

void txt_emoji_pictures_ahead(std::span<const EmojiPictureKey> pictures) {
    for (const EmojiPictureKey& picture : pictures)
        picture_of(picture.emoji, picture.size, false);
}
