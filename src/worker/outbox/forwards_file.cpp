// The file form of waiting forwards and contact cards, in little-endian order.
//
// A forward: the source's peer kind and id, its peer as it goes to the service (a byte of length and the bytes), the
// count of messages in one byte, and for each its id, its random id and its look. A look: the author's peer kind and
// id, the author's name, the original's date, a byte of bits (hidden author, imported, media, picture, thumbnail,
// picture of a document, sticker, document), a second (web page, large web media, place), the text and the count of
// entities with each entity's offset, length, kind and text; then the album, the media kind, the media title; the
// picture's id, access hash, data centre, file reference, width, height and size types (picture, thumbnail, still);
// the sticker's emoji, the media's width and height; the document's id, access hash, data centre, file reference,
// name, size, duration and waveform; the web page's site, title and description; the place's latitude and longitude
// as the bits of doubles, its title and address; the contact's user id, phone and names; the value of a die.
//
// A contact card: the user id, the phone, the first and the last name.

#include "worker/outbox/forwards.h"

#include "mtproto/input_peer.h"

#include <bit>
#include <cmath>

namespace {

constexpr size_t most_forwarded = 100;
constexpr size_t longest_text = 16384;
constexpr size_t longest_field = 1024;
constexpr size_t longest_reference = 64;
constexpr size_t longest_waveform = 100;
constexpr uint8_t top_media_kind = static_cast<uint8_t>(TlMediaKind::unsupported);
constexpr uint8_t top_entity_kind = static_cast<uint8_t>(EntityKind::custom_emoji);

void append_text(Bytes& to, std::string_view text) {
    append_le(to, static_cast<uint32_t>(text.size()));
    append(to, bytes_of(text));
}

void append_bytes(Bytes& to, ByteView bytes) {
    append_text(to, text_of(bytes));
}

void append_double(Bytes& to, double value) {
    append_le(to, std::bit_cast<uint64_t>(value));
}

void append_peer(Bytes& to, const PeerEntry& peer) {
    append_le(to, static_cast<uint8_t>(peer.kind));
    append_le(to, peer.id);
}

/// Reads texts in turn; after the first that fails, every later one gives nothing and `ok` says so.
class FieldReader {
public:
    explicit FieldReader(ByteReader& reader) : m_reader(reader) {}

    std::string text(size_t longest = longest_field) {
        const auto size = m_reader.le<uint32_t>();
        if (size > longest) {
            m_ok = false;
            return {};
        }
        const ByteView bytes = m_reader.take(size);
        if (bytes.size() != size)
            m_ok = false;
        return std::string(text_of(bytes));
    }
    Bytes bytes(size_t longest) {
        const std::string taken = text(longest);
        return {bytes_of(taken).begin(), bytes_of(taken).end()};
    }
    double number() {
        const double value = std::bit_cast<double>(m_reader.le<uint64_t>());
        m_ok = m_ok && std::isfinite(value);
        return value;
    }
    PeerEntry peer() {
        const auto kind = m_reader.le<uint8_t>();
        return {static_cast<PeerKind>(kind), m_reader.le<uint64_t>()};
    }
    template <std::integral T>
    T le() {
        return m_reader.le<T>();
    }
    void fail() { m_ok = false; }
    bool ok() const { return m_ok && m_reader.ok(); }

private:
    ByteReader& m_reader;
    bool m_ok = true;
};

enum LookBit : uint8_t {
    hidden_author = 1,
    imported = 2,
    has_media = 4,
    has_picture = 8,
    has_thumb = 16,
    picture_is_document = 32,
    is_sticker = 64,
    has_document = 128,
};
enum MoreBit : uint8_t { has_web_page = 1, web_large_media = 2, has_geo = 4 };

uint8_t bit_if(bool on, uint8_t bit) {
    return on ? bit : 0;
}

void append_look(Bytes& to, const ForwardLook& look) {
    append_peer(to, look.author);
    append_text(to, look.author_name);
    append_le(to, look.original_date);
    append_le(to, static_cast<uint8_t>(
                      bit_if(look.hidden_author, hidden_author) | bit_if(look.imported, imported)
                      | bit_if(look.has_media, has_media) | bit_if(look.has_picture, has_picture)
                      | bit_if(look.has_thumb, has_thumb) | bit_if(look.picture_is_document, picture_is_document)
                      | bit_if(look.is_sticker, is_sticker) | bit_if(look.has_document, has_document)));
    append_le(to,
              static_cast<uint8_t>(bit_if(look.has_web_page, has_web_page)
                                   | bit_if(look.web_large_media, web_large_media) | bit_if(look.has_geo, has_geo)));
    append_text(to, look.text);
    append_le(to, static_cast<uint16_t>(look.entities.size()));
    for (const TlEntity& entity : look.entities) {
        append_le(to, entity.offset);
        append_le(to, entity.length);
        append_le(to, static_cast<uint8_t>(entity.kind));
        append_text(to, entity.text);
    }
    append_le(to, look.grouped_id);
    append_le(to, static_cast<uint8_t>(look.media_kind));
    append_text(to, look.media_title);
    append_le(to, look.file_id);
    append_le(to, look.access_hash);
    append_le(to, look.dc_id);
    append_bytes(to, look.file_ref);
    append_le(to, look.width);
    append_le(to, look.height);
    append_text(to, look.size_type);
    append_text(to, look.thumb_type);
    append_text(to, look.large_thumb_type);
    append_text(to, look.sticker_emoji);
    append_le(to, look.media_width);
    append_le(to, look.media_height);
    append_le(to, look.doc_id);
    append_le(to, look.doc_access_hash);
    append_le(to, look.doc_dc_id);
    append_bytes(to, look.doc_file_ref);
    append_text(to, look.doc_file_name);
    append_le(to, look.file_size);
    append_le(to, look.duration);
    append_bytes(to, look.waveform);
    append_text(to, look.web_site);
    append_text(to, look.web_title);
    append_text(to, look.web_description);
    append_double(to, look.geo_lat);
    append_double(to, look.geo_long);
    append_text(to, look.venue_title);
    append_text(to, look.venue_address);
    append_le(to, look.contact_user_id);
    append_text(to, look.contact_phone);
    append_text(to, look.contact_first_name);
    append_text(to, look.contact_last_name);
    append_le(to, look.dice_value);
}

std::optional<ForwardLook> read_look(ByteReader& reader) {
    FieldReader in(reader);
    ForwardLook look;
    look.author = in.peer();
    look.author_name = in.text();
    look.original_date = in.le<uint32_t>();
    const auto bits = in.le<uint8_t>();
    const auto more = in.le<uint8_t>();
    look.hidden_author = bits & hidden_author;
    look.imported = bits & imported;
    look.has_media = bits & has_media;
    look.has_picture = bits & has_picture;
    look.has_thumb = bits & has_thumb;
    look.picture_is_document = bits & picture_is_document;
    look.is_sticker = bits & is_sticker;
    look.has_document = bits & has_document;
    look.has_web_page = more & has_web_page;
    look.web_large_media = more & web_large_media;
    look.has_geo = more & has_geo;
    look.text = in.text(longest_text);
    const auto entities = in.le<uint16_t>();
    if (entities > TlMessage::max_entities)
        return std::nullopt;
    for (uint16_t index = 0; index < entities && in.ok(); ++index) {
        TlEntity& entity = look.entities.emplace_back();
        entity.offset = in.le<int32_t>();
        entity.length = in.le<int32_t>();
        const auto kind = in.le<uint8_t>();
        if (kind > top_entity_kind)
            in.fail();
        entity.kind = static_cast<EntityKind>(kind);
        entity.text = in.text();
    }
    look.grouped_id = in.le<uint64_t>();
    const auto kind = in.le<uint8_t>();
    if (kind > top_media_kind)
        return std::nullopt;
    look.media_kind = static_cast<TlMediaKind>(kind);
    look.media_title = in.text();
    look.file_id = in.le<uint64_t>();
    look.access_hash = in.le<uint64_t>();
    look.dc_id = in.le<int32_t>();
    look.file_ref = in.bytes(longest_reference);
    look.width = in.le<int32_t>();
    look.height = in.le<int32_t>();
    look.size_type = in.text();
    look.thumb_type = in.text();
    look.large_thumb_type = in.text();
    look.sticker_emoji = in.text();
    look.media_width = in.le<int32_t>();
    look.media_height = in.le<int32_t>();
    look.doc_id = in.le<uint64_t>();
    look.doc_access_hash = in.le<uint64_t>();
    look.doc_dc_id = in.le<int32_t>();
    look.doc_file_ref = in.bytes(longest_reference);
    look.doc_file_name = in.text();
    look.file_size = in.le<int64_t>();
    look.duration = in.le<int32_t>();
    look.waveform = in.bytes(longest_waveform);
    look.web_site = in.text();
    look.web_title = in.text();
    look.web_description = in.text();
    look.geo_lat = in.number();
    look.geo_long = in.number();
    look.venue_title = in.text();
    look.venue_address = in.text();
    look.contact_user_id = in.le<uint64_t>();
    look.contact_phone = in.text();
    look.contact_first_name = in.text();
    look.contact_last_name = in.text();
    look.dice_value = in.le<int32_t>();
    return in.ok() ? std::optional(std::move(look)) : std::nullopt;
}

} // namespace

void wk_outbox_append_forward(Bytes& to, const OutboxForward& forward) {
    append_peer(to, forward.source);
    append_le(to, static_cast<uint8_t>(forward.source_input.size()));
    append(to, forward.source_input);
    append_le(to, static_cast<uint8_t>(forward.ids.size()));
    for (size_t index = 0; index < forward.ids.size(); ++index) {
        append_le(to, forward.ids[index]);
        append_le(to, forward.random_ids[index]);
        append_look(to, forward.looks[index]);
    }
}

std::optional<OutboxForward> wk_outbox_read_forward(ByteReader& reader) {
    OutboxForward forward;
    forward.source = FieldReader(reader).peer();
    const auto input_size = reader.le<uint8_t>();
    const ByteView input = reader.take(input_size);
    if (input.size() != input_size || !RawInputPeer(input).valid())
        return std::nullopt;
    forward.source_input.assign(input.begin(), input.end());
    const auto count = reader.le<uint8_t>();
    if (count == 0 || count > most_forwarded)
        return std::nullopt;
    for (uint8_t index = 0; index < count; ++index) {
        forward.ids.push_back(reader.le<int32_t>());
        forward.random_ids.push_back(reader.le<uint64_t>());
        std::optional<ForwardLook> look = read_look(reader);
        if (!look)
            return std::nullopt;
        forward.looks.push_back(std::move(*look));
    }
    return reader.ok() ? std::optional(std::move(forward)) : std::nullopt;
}

void wk_outbox_append_contact(Bytes& to, const OutboxContact& contact) {
    append_le(to, contact.user_id);
    append_text(to, contact.phone);
    append_text(to, contact.first_name);
    append_text(to, contact.last_name);
}

std::optional<OutboxContact> wk_outbox_read_contact(ByteReader& reader) {
    FieldReader in(reader);
    OutboxContact contact{.user_id = in.le<uint64_t>()};
    contact.phone = in.text();
    contact.first_name = in.text();
    contact.last_name = in.text();
    return in.ok() && !contact.phone.empty() ? std::optional(std::move(contact)) : std::nullopt;
}
