#include "worker/outbox/outbox.h"
#include "worker/outbox/sealed_image.h"

#include <algorithm>
#include <bit>
#include <cmath>

// The file: "CVOB", the version, three spare bytes, and a sealed blob of the entries, each in little-endian order:
// id, random id, peer kind and id, thread, reply, first piece, date, state, silent, the text and the entities; from
// version 2 on, then the file flags and the files, each its path and random id; from version 3 on, each file also
// with the path of the outbox's own copy, and after the files the schedule date, the quote's offset, the quote and
// the quote still to be looked up; from version 4 on, each file also with what its copy is (none, a link, a plain or a
// sealed copy), in one byte; from version 5 on, an entry whose file flags carry the place bit, which no flag of a file
// uses, ends with its place: latitude and longitude, each as the bits of a double, the title and the address; from
// version 6 on, an entry whose file flags carry the document bit ends with its sticker or GIF: document id, access
// hash, data centre, file reference, picture size type, emoji, width, height, and whether it is a GIF in one byte; from
// version 7 on, an entry whose file flags carry the forward bit ends with its forward, and one with the contact bit
// with its contact card (forwards_file.cpp). A file is written in the oldest version that holds what it has, which
// older builds still read: one without places, documents, forwards or contacts as version 4, one without documents,
// forwards or contacts as version 5, one without forwards or contacts as version 6.

namespace {

constexpr std::string_view magic = "CVOB";
constexpr uint8_t version = 7;
constexpr uint8_t first_version = 1;     ///< Without files.
constexpr uint8_t files_version = 2;     ///< Without copies, schedule dates or quotes.
constexpr uint8_t copies_version = 3;    ///< Without what the copies are.
constexpr uint8_t forms_version = 4;     ///< Without places.
constexpr uint8_t places_version = 5;    ///< Without stickers or GIFs.
constexpr uint8_t documents_version = 6; ///< Without forwards or contact cards.
/// In the file flags of an entry with a place. The bits below 26 are those of a command's dialog, and no flag's.
constexpr uint32_t place_bit = 1U << 25;
/// In the file flags of an entry with a sticker or a GIF, below those of the flags as the place bit.
constexpr uint32_t document_bit = 1U << 24;
constexpr uint32_t forward_bit = 1U << 23;
constexpr uint32_t contact_bit = 1U << 22;
constexpr size_t most_entries = 10000;
constexpr size_t longest_text = 16384;
constexpr size_t most_entities = 100;
constexpr size_t longest_url = 4096;
constexpr size_t most_files = 10;
constexpr size_t longest_path = 4096;
constexpr size_t longest_quote = 16400;
constexpr size_t longest_place_text = 1024;
constexpr size_t longest_file_reference = 64;
constexpr size_t longest_size_type = 8;
constexpr size_t longest_emoji = 64;

void append_text(Bytes& to, std::string_view text) {
    append_le(to, static_cast<uint32_t>(text.size()));
    append(to, bytes_of(text));
}

std::optional<std::string> read_text(ByteReader& reader, size_t longest) {
    const auto size = reader.le<uint32_t>();
    if (size > longest)
        return std::nullopt;
    const ByteView bytes = reader.take(size);
    if (bytes.size() != size)
        return std::nullopt;
    return std::string(text_of(bytes));
}

void append_entry(Bytes& to, const OutboxEntry& entry) {
    append_le(to, entry.id);
    append_le(to, entry.random_id);
    append_le(to, static_cast<uint8_t>(entry.peer.kind));
    append_le(to, entry.peer.id);
    append_le(to, entry.thread_id);
    append_le(to, entry.reply_id);
    append_le(to, entry.first_piece);
    append_le(to, static_cast<uint32_t>(entry.date));
    append_le(to, static_cast<uint8_t>(entry.state));
    append_le(to, static_cast<uint8_t>(entry.silent));
    append_text(to, entry.text);
    append_le(to, static_cast<uint16_t>(entry.entities.size()));
    for (const OutgoingEntity& entity : entry.entities) {
        append_le(to, entity.offset);
        append_le(to, entity.length);
        append_le(to, entity.type);
        append_le(to, entity.user_id);
        append_le(to, entity.access_hash);
        append_text(to, entity.url);
    }
    append_le(to, entry.file_flags | (entry.place ? place_bit : 0) | (entry.document ? document_bit : 0)
                      | (entry.forward ? forward_bit : 0) | (entry.contact ? contact_bit : 0));
    append_le(to, static_cast<uint8_t>(entry.files.size()));
    for (const OutboxFile& file : entry.files) {
        append_text(to, file.path);
        append_le(to, file.random_id);
        append_text(to, file.kept);
        append_le(to, static_cast<uint8_t>(file.form));
    }
    append_le(to, entry.schedule_date);
    append_le(to, entry.quote_offset);
    append_text(to, entry.quote);
    append_text(to, entry.quote_request);
    if (entry.place) {
        append_le(to, std::bit_cast<uint64_t>(entry.place->latitude));
        append_le(to, std::bit_cast<uint64_t>(entry.place->longitude));
        append_text(to, entry.place->title);
        append_text(to, entry.place->address);
    }
    if (const std::optional<OutboxDocument>& document = entry.document) {
        append_le(to, document->id);
        append_le(to, document->access_hash);
        append_le(to, document->dc_id);
        append_text(to, text_of(document->file_reference));
        append_text(to, document->size_type);
        append_text(to, document->emoji);
        append_le(to, document->width);
        append_le(to, document->height);
        append_le(to, static_cast<uint8_t>(document->gif));
    }
    if (entry.forward)
        wk_outbox_append_forward(to, *entry.forward);
    if (entry.contact)
        wk_outbox_append_contact(to, *entry.contact);
}

bool read_files(ByteReader& reader, OutboxEntry& entry, uint8_t image_version) {
    entry.file_flags = reader.le<uint32_t>();
    const auto count = reader.le<uint8_t>();
    if (count > most_files)
        return false;
    for (uint8_t index = 0; index < count; ++index) {
        auto path = read_text(reader, longest_path);
        if (!path)
            return false;
        OutboxFile& file = entry.files.emplace_back(OutboxFile{std::move(*path), reader.le<uint64_t>()});
        if (image_version > files_version) {
            auto kept = read_text(reader, longest_path);
            if (!kept)
                return false;
            file.kept = std::move(*kept);
        }
        if (image_version > copies_version) {
            const auto form = reader.le<uint8_t>();
            if (form > to_underlying(KeptForm::sealed))
                return false;
            file.form = static_cast<KeptForm>(form);
        }
    }
    return true;
}

bool read_later_options(ByteReader& reader, OutboxEntry& entry) {
    entry.schedule_date = reader.le<uint32_t>();
    entry.quote_offset = reader.le<int32_t>();
    auto quote = read_text(reader, longest_quote);
    auto request = quote ? read_text(reader, longest_quote) : std::nullopt;
    if (!request)
        return false;
    entry.quote = std::move(*quote);
    entry.quote_request = std::move(*request);
    return true;
}

std::optional<OutboxPlace> read_place(ByteReader& reader) {
    OutboxPlace place{.latitude = std::bit_cast<double>(reader.le<uint64_t>()),
                      .longitude = std::bit_cast<double>(reader.le<uint64_t>())};
    auto title = read_text(reader, longest_place_text);
    auto address = title ? read_text(reader, longest_place_text) : std::nullopt;
    if (!address || !std::isfinite(place.latitude) || !std::isfinite(place.longitude))
        return std::nullopt;
    place.title = std::move(*title);
    place.address = std::move(*address);
    return place;
}

std::optional<OutboxDocument> read_document(ByteReader& reader) {
    OutboxDocument document{
        .id = reader.le<uint64_t>(), .access_hash = reader.le<uint64_t>(), .dc_id = reader.le<int32_t>()};
    auto reference = read_text(reader, longest_file_reference);
    auto size_type = reference ? read_text(reader, longest_size_type) : std::nullopt;
    auto emoji = size_type ? read_text(reader, longest_emoji) : std::nullopt;
    if (!emoji)
        return std::nullopt;
    document.file_reference = Bytes(bytes_of(*reference).begin(), bytes_of(*reference).end());
    document.size_type = std::move(*size_type);
    document.emoji = std::move(*emoji);
    document.width = reader.le<int32_t>();
    document.height = reader.le<int32_t>();
    const auto gif = reader.le<uint8_t>();
    if (gif > 1)
        return std::nullopt;
    document.gif = gif != 0;
    return document;
}

std::optional<OutboxEntry> read_entry(ByteReader& reader, uint8_t image_version) {
    OutboxEntry entry;
    entry.id = reader.le<int32_t>();
    entry.random_id = reader.le<uint64_t>();
    const auto kind = reader.le<uint8_t>();
    entry.peer = {static_cast<PeerKind>(kind), reader.le<uint64_t>()};
    entry.thread_id = reader.le<int32_t>();
    entry.reply_id = reader.le<int32_t>();
    entry.first_piece = reader.le<int32_t>();
    entry.date = reader.le<uint32_t>();
    const auto state = reader.le<uint8_t>();
    entry.silent = reader.le<uint8_t>() != 0;
    if (entry.id >= 0 || (state != to_underlying(SendState::sending) && state != to_underlying(SendState::failed)))
        return std::nullopt;
    entry.state = static_cast<SendState>(state);
    auto text = read_text(reader, longest_text);
    if (!text)
        return std::nullopt;
    entry.text = std::move(*text);

    const auto entity_count = reader.le<uint16_t>();
    if (entity_count > most_entities)
        return std::nullopt;
    for (uint16_t index = 0; index < entity_count; ++index) {
        OutgoingEntity& entity = entry.entities.emplace_back();
        entity.offset = reader.le<int32_t>();
        entity.length = reader.le<int32_t>();
        entity.type = reader.le<uint32_t>();
        entity.user_id = reader.le<uint64_t>();
        entity.access_hash = reader.le<uint64_t>();
        auto url = read_text(reader, longest_url);
        if (!url)
            return std::nullopt;
        entity.url = std::move(*url);
    }
    if (image_version > first_version && !read_files(reader, entry, image_version))
        return std::nullopt;
    if (image_version > files_version && !read_later_options(reader, entry))
        return std::nullopt;
    if (image_version > forms_version && (entry.file_flags & place_bit)) {
        entry.file_flags &= ~place_bit;
        if (!entry.files.empty() || !(entry.place = read_place(reader)))
            return std::nullopt;
    }
    if (image_version > places_version && (entry.file_flags & document_bit)) {
        entry.file_flags &= ~document_bit;
        if (!entry.files.empty() || entry.place || !(entry.document = read_document(reader)))
            return std::nullopt;
    }
    const bool alone = entry.files.empty() && !entry.place && !entry.document;
    if (image_version > documents_version && (entry.file_flags & forward_bit)) {
        entry.file_flags &= ~forward_bit;
        if (!alone || !(entry.forward = wk_outbox_read_forward(reader)))
            return std::nullopt;
    }
    if (image_version > documents_version && (entry.file_flags & contact_bit)) {
        entry.file_flags &= ~contact_bit;
        if (!alone || entry.forward || !(entry.contact = wk_outbox_read_contact(reader)))
            return std::nullopt;
    }
    return reader.ok() ? std::optional(std::move(entry)) : std::nullopt;
}

} // namespace

std::optional<Bytes> wk_outbox_encode(std::span<const OutboxEntry> entries) {
    Bytes plain;
    append_le(plain, static_cast<uint32_t>(entries.size()));
    for (const OutboxEntry& entry : entries)
        append_entry(plain, entry);
    const auto holds = [&](auto what) { return std::ranges::any_of(entries, what); };
    const uint8_t written = holds([](const OutboxEntry& entry) { return entry.forward || entry.contact; }) ? version
                            : holds([](const OutboxEntry& entry) { return entry.document.has_value(); })
                                ? documents_version
                            : holds([](const OutboxEntry& entry) { return entry.place.has_value(); }) ? places_version
                                                                                                      : forms_version;
    return sealed_image_make(magic, written, plain);
}

std::optional<std::vector<OutboxEntry>> wk_outbox_decode(ByteView image) {
    const std::optional<OpenedImage> opened = sealed_image_open(image, magic, first_version, version);
    if (!opened)
        return std::nullopt;
    const uint8_t image_version = opened->version;
    ByteReader reader(opened->plain);
    const auto count = reader.le<uint32_t>();
    if (!reader.ok() || count > most_entries)
        return std::nullopt;
    std::vector<OutboxEntry> entries;
    for (uint32_t index = 0; index < count; ++index) {
        std::optional<OutboxEntry> entry = read_entry(reader, image_version);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    if (reader.remaining() != 0)
        return std::nullopt;
    return entries;
}
