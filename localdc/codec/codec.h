#pragma once

#include "localdc/codec/json.h"
#include "localdc/codec/schema.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace localdc {

/// The constructor that packs the bytes of any object, wherever one may stand. The schema cannot express it.
inline constexpr uint32_t gzip_packed_id = 0x3072cfa1;

/// Unpacks the data of a `gzip_packed`. A reader without one takes that constructor as unknown.
using Unpacker = std::function<std::string(std::string_view packed)>;

/// The wire form of a value of `type` ("Object" takes any constructor, request or Bool; a vector needs its type,
/// such as "Vector<User>"). Flag words are worked out from the fields present. A required field that is left out is
/// zero, empty, or the plainest constructor of its type, so a fixture names only what matters to it.
/// Throws CodecError for an unknown constructor or field, or a value of the wrong type.
std::vector<uint8_t> encode(const Json& value, std::string_view type = "Object",
                            const Schema& schema = service_schema());

/// The wire form of an object of the service's schema, for a client that announced `layer` (Writer's older form).
std::string encode_for_layer(const Json& value, std::string_view type, int layer);

/// The value that fills `wire` to its last byte. Throws CodecError for anything else: truncation, bytes left over,
/// a constructor of another type, a flag bit that the schema does not know.
Json decode(std::span<const uint8_t> wire, std::string_view type = "Object", const Schema& schema = service_schema());

/// A request as a client at `layer` writes it: read by the schema of that layer, or else by another one, since the
/// first call of a client announces its layer, and then by the schema of the layer that it announces, wherever its
/// `invokeWithLayer` stands. Throws CodecError when none reads it to its last byte.
Json decode_request(std::string_view body, int layer, const Unpacker* unpacker = nullptr);

/// Appends TL values to a string of bytes.
class Writer {
public:
    explicit Writer(const Schema& schema = service_schema()) : m_schema(schema) {}
    /// Writes objects made in the terms of `newer` in the older `schema`, as the service answers an older client: a
    /// field that only the newer line has is left out, and a constructor that only the newer schema has gives way to
    /// a stand-in of the older schema (an unsupported media, an unknown entity), or is left out of its vector.
    Writer(const Schema& schema, const Schema& newer)
        : m_schema(schema), m_newer(&schema == &newer ? nullptr : &newer) {}

    Writer& int32(uint32_t number);
    Writer& int64(uint64_t number);
    Writer& raw(std::string_view data);
    Writer& string(std::string_view data);
    Writer& value(const Json& content, std::string_view type = "Object");

    const std::string& bytes() const { return m_bytes; }

private:
    void write(const Json& content, const Type& type);
    void write_list(const Json& content, const Type& type);
    void write_fixed(const Json& content, size_t size);
    void write_fields(const Json& content, const Combinator& combinator);
    const Combinator& combinator_for(const Json& content, const Type& type) const;
    bool is_newer_only(const Json& content) const;
    Json older_form(const Json& content, const Type& type) const;

    const Schema& m_schema;
    const Schema* m_newer = nullptr;
    std::string m_bytes;
};

/// Takes TL values from the front of a string of bytes, which must outlive it. Every failure is a CodecError.
class Reader {
public:
    explicit Reader(std::string_view bytes, const Schema& schema = service_schema(), const Unpacker* unpacker = nullptr)
        : m_schema(schema), m_unpacker(unpacker), m_rest(bytes) {}

    uint32_t int32();
    uint64_t int64();
    std::string_view raw(size_t size);
    std::string_view string();
    Json value(std::string_view type = "Object");

    std::string_view rest() const { return m_rest; }
    void expect_end() const;

private:
    Json read(const Type& type);
    Json read_list(const Type& type);
    Json read_boxed(const Type& type);
    Json read_fields(const Combinator& combinator);
    Json read_packed(const Type& type);

    const Schema& m_schema;
    const Unpacker* m_unpacker;
    std::string_view m_rest;
    int m_depth = 0;
};

} // namespace localdc
