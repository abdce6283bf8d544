/*
 * Converts between Json values and the binary TL form, guided by a schema instead of code for each
 * type. Writer follows the field list of a value's constructor and derives the flag words from the
 * fields present; Reader takes bytes off the front of its view and builds the same Json shape.
 * Both recurse for nested values and report failure as CodecError, which gains the constructor and
 * field at each level it passes. The functions at the end pick the schema by layer: a request may
 * be tried in several, while an answer is rewritten for older clients.
 */
#include "localdc/codec/codec.h"

#include "localdc/codec/layer_228.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <optional>

namespace localdc {
namespace {

using Kind = Type::Kind;
using FlagWords = std::array<uint32_t, Combinator::max_flag_words>;

constexpr uint32_t vector_id = 0x1cb5c415;
constexpr uint32_t true_id = 0x997275b5;
constexpr uint32_t false_id = 0xbc799737;
// A first byte below 254 is the length itself; 254 announces that three bytes of length follow,
// which is why a string ends at 0xffffff bytes.
constexpr size_t long_string_marker = 254;
constexpr size_t max_string_size = 0xffffff;
constexpr size_t int128_size = 16;
constexpr size_t int256_size = 32;
// Counts nested constructors and packed values together while reading.
constexpr int max_depth = 64;

std::string hex(uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", number);
    return text;
}

size_t padding_after(size_t size) {
    // The outer remainder turns a full 4 into 0: a size of 6 needs 2 bytes, a size of 8 needs
    // none.
    return (4 - size % 4) % 4;
}

void expect(bool condition, const Json& content, std::string_view wanted) {
    if (!condition)
        throw CodecError(describe(content) + " is not " + std::string(wanted));
}

// Each enclosing level catches and rethrows through here, so the message grows into a path from
// the outermost field to the one that failed.
[[noreturn]] void rethrow_in(const Combinator& combinator, const Field& field, const CodecError& error) {
    throw CodecError(std::string(combinator.name) + "." + std::string(field.name) + ": " + error.what());
}

// A bare type names one constructor, while a boxed type names the result that several may share.
// Functions are kept out of the boxed case because their result is what they return, not what they
// are.
bool fits(const Combinator& combinator, const Type& type) {
    switch (type.kind) {
    case Kind::object:
        return true;
    case Kind::function:
        return combinator.is_function;
    case Kind::bare:
        return combinator.name == type.name;
    default:
        return !combinator.is_function && combinator.result == type.name;
    }
}

// The flag word has to be known before its optional fields are asked about, so it must stand ahead
// of them in the field list.
bool is_present(const Field& field, const FlagWords& words) {
    return !field.is_optional() || (words[field.word] >> field.bit & 1) != 0;
}

/// `newer` is the line of the same name in a newer schema, whose fields are left out where `combinator` lacks them.
FlagWords flag_words_of(const Json& content, const Combinator& combinator, const Combinator* newer) {
    FlagWords words{};
    for (auto entry = content.begin(); entry != content.end(); ++entry) {
        if (entry.key() == "_")
            continue;
        const Field* field = combinator.find_field(entry.key());
        if (!field && newer && newer->find_field(entry.key()))
            continue;
        // Flag words are derived from the other fields, so a caller may not supply one by name.
        if (!field || field->type.kind == Kind::flag_word)
            throw CodecError(std::string(combinator.name) + " has no field " + entry.key());
        // A required field has no bit to set, and a null optional field counts as absent.
        if (!field->is_optional() || entry->is_null())
            continue;
        if (field->type.kind == Kind::flag)
            expect(entry->is_boolean(), *entry, "a flag");
        // A flag set to false equals one left out. Another optional field is present by being
        // there at all, so a 0 or an empty string still sets its bit and is written.
        if (field->type.kind != Kind::flag || entry->get<bool>())
            words[field->word] |= 1u << field->bit;
    }
    return words;
}

// Clears the bits that fields lay claim to and rejects the rest, since nothing tells how many
// bytes an unknown field takes. With fields on bits 0 and 1, a word of 5 leaves 4 and fails.
void check_flag_word(uint32_t word, int index, const Combinator& combinator) {
    for (const Field& field : combinator.fields) {
        if (field.is_optional() && field.word == index)
            word &= ~(1u << field.bit);
    }
    if (word != 0)
        throw CodecError("unknown flag bits " + hex(word));
}

/// How much a constructor needs: nested objects weigh most, so that the plainest one never recurses.
size_t weight_of(const Combinator* combinator) {
    constexpr size_t object_weight = 100;
    size_t weight = 0;
    for (const Field& field : combinator->fields) {
        // A required list counts as only 1 because its default is an empty vector, which needs no
        // element.
        if (!field.is_optional())
            weight += field.type.kind == Kind::boxed && field.type.list == Type::List::none ? object_weight : 1;
    }
    return weight;
}

} // namespace

Writer& Writer::int32(uint32_t number) {
    // The lowest byte goes first whatever the host's byte order: 0x1cb5c415 is sent as 15 c4 b5
    // 1c.
    const char bytes[] = {static_cast<char>(number), static_cast<char>(number >> 8), static_cast<char>(number >> 16),
                          static_cast<char>(number >> 24)};
    return raw({bytes, sizeof bytes});
}

Writer& Writer::int64(uint64_t number) {
    return int32(static_cast<uint32_t>(number)).int32(static_cast<uint32_t>(number >> 32));
}

Writer& Writer::raw(std::string_view data) {
    m_bytes += data;
    return *this;
}

Writer& Writer::string(std::string_view data) {
    if (data.size() > max_string_size)
        throw CodecError("string too long");
    const size_t start = m_bytes.size();
    if (data.size() < long_string_marker)
        m_bytes += static_cast<char>(data.size());
    else
        int32(static_cast<uint32_t>(data.size() << 8 | long_string_marker));
    m_bytes += data;
    // The length prefix counts towards the padding: 5 bytes of text take 1 + 5 = 6, so 2 zeros
    // follow.
    m_bytes.append(padding_after(m_bytes.size() - start), '\0');
    return *this;
}

Writer& Writer::value(const Json& content, std::string_view type) {
    write(content, Type::parse(type));
    return *this;
}

void Writer::write(const Json& content, const Type& type) {
    if (type.list != Type::List::none)
        return write_list(content, type);

    // Null stands for the default of the type, such as 0, false or an empty string; write_fields
    // passes it for required fields that the content lacks.
    const bool is_default = content.is_null();
    switch (type.kind) {
    case Kind::flag_word:
    case Kind::flag:
        // Neither writes anything here: a flag lives only as a bit, and write_fields writes the
        // flag words itself.
        break;
    case Kind::boolean:
        expect(is_default || content.is_boolean(), content, "a Bool");
        int32(content == true ? true_id : false_id);
        break;
    case Kind::int32: {
        expect(is_default || content.is_number_integer(), content, "an int");
        const int64_t number = is_default ? 0 : content.get<int64_t>();
        // Signed and unsigned readings are both accepted, so -1 and 4294967295 give the same four
        // bytes.
        expect(number >= INT32_MIN && number <= UINT32_MAX, content, "within 32 bits");
        int32(static_cast<uint32_t>(number));
        break;
    }
    case Kind::int64:
        expect(is_default || content.is_number_integer(), content, "a long");
        int64(is_default ? 0 : content.get<uint64_t>());
        break;
    case Kind::real:
        expect(is_default || content.is_number(), content, "a double");
        int64(is_default ? 0 : std::bit_cast<uint64_t>(content.get<double>()));
        break;
    case Kind::text:
    case Kind::bytes:
        if (m_newer && content.is_object() && content.contains("text"))
            return write(content["text"], type); // a formatted text where the older line has plain text
        expect(is_default || content.is_string(), content, "a string");
        string(is_default ? std::string_view() : content.get_ref<const std::string&>());
        break;
    case Kind::int128:
        return write_fixed(content, int128_size);
    case Kind::int256:
        return write_fixed(content, int256_size);
    case Kind::object:
        // A Bool may stand where any object is allowed; read_boxed turns it back into a plain
        // boolean in the same place.
        if (content.is_boolean())
            return write(content, Type::parse("Bool"));
        [[fallthrough]];
    case Kind::boxed:
    case Kind::bare:
    case Kind::function: {
        // This has to come before combinator_for, which would reject a name that the client's
        // schema lacks.
        if (is_newer_only(content)) {
            const Json stand_in = older_form(content, type);
            if (stand_in.is_null())
                throw CodecError(std::string(name_of(content)) + " has no form at the client's layer");
            return write(stand_in, type);
        }
        const Combinator& combinator = combinator_for(content, type);
        // A bare value goes without its id, because the type already names the constructor.
        if (type.kind != Kind::bare)
            int32(combinator.id);
        write_fields(content, combinator);
    }
    }
}

void Writer::write_list(const Json& content, const Type& type) {
    expect(content.is_null() || content.is_array(), content, "a vector");
    // An element with no older form is dropped instead of failing the whole list. The count
    // precedes the elements, so the same test runs in both passes: three elements with one dropped
    // give a count of 2.
    const auto is_left_out = [&](const Json& element) {
        return is_newer_only(element) && older_form(element, type.element()).is_null();
    };
    if (type.list == Type::List::boxed)
        int32(vector_id);
    // A null list has size 0 and is written as an empty vector.
    int32(static_cast<uint32_t>(content.size() - std::ranges::count_if(content, is_left_out)));
    for (const Json& element : content) {
        if (!is_left_out(element))
            write(element, type.element());
    }
}

bool Writer::is_newer_only(const Json& content) const {
    // A name that neither schema knows is not treated as newer; it goes on to combinator_for and
    // is reported there.
    return m_newer && content.is_object() && !m_schema.find(name_of(content)) && m_newer->find(name_of(content));
}

/// What the service sends an older client in place of an object that its layer does not have; null for nothing.
Json Writer::older_form(const Json& content, const Type& type) const {
    if (type.name == "MessageEntity")
        return make("messageEntityUnknown",
                    {{"offset", content.value("offset", 0)}, {"length", content.value("length", 0)}});
    if (type.name == "MessageMedia")
        return make("messageMediaUnsupported");
    if (type.name == "MessageAction")
        return make("messageActionEmpty");
    // A wrapper such as a marked piece of rich text gives way to what it wraps.
    for (const Json& field : content) {
        // Takes the first field, in iteration order, that the client knows and that fits the type.
        // It looks one level deep, so a wrapper directly around another newer object yields null.
        if (field.is_object() && name_of(field) != "") {
            const Combinator* inner = m_schema.find(name_of(field));
            if (inner && fits(*inner, type))
                return field;
        }
    }
    return {};
}

// The wire carries no length for these, so a string of any other size would shift everything after
// it.
void Writer::write_fixed(const Json& content, size_t size) {
    if (content.is_null()) {
        m_bytes.append(size, '\0');
        return;
    }
    expect(content.is_string() && content.get_ref<const std::string&>().size() == size, content, "of the right size");
    raw(content.get_ref<const std::string&>());
}

void Writer::write_fields(const Json& content, const Combinator& combinator) {
    static const Json left_out;
    // The newer line of the same name lets fields that the older one lacks be skipped; without it
    // they are errors.
    const FlagWords words = flag_words_of(content, combinator, m_newer ? m_newer->find(combinator.name) : nullptr);
    for (const Field& field : combinator.fields) {
        if (field.type.kind == Kind::flag_word) {
            int32(words[field.word]);
        } else if (is_present(field, words)) {
            const auto entry = content.find(field.name);
            try {
                // Only a required field can be missing here, as an absent optional one has its bit
                // clear and was passed over.
                write(entry == content.end() ? left_out : *entry, field.type);
            } catch (const CodecError& error) {
                rethrow_in(combinator, field, error);
            }
        }
    }
}

const Combinator& Writer::combinator_for(const Json& content, const Type& type) const {
    if (content.is_null()) {
        const auto candidates = m_schema.constructors_of(type.name);
        expect(!candidates.empty(), content, type.name);
        // The lightest constructor keeps defaults short, since its own required fields are then
        // filled from null in the same way.
        return **std::ranges::min_element(candidates, {}, weight_of);
    }
    const Combinator* combinator = m_schema.find(name_of(content));
    expect(combinator && fits(*combinator, type), content, type.name);
    // The reference points into the schema, which has to outlive its use.
    return *combinator;
}

uint32_t Reader::int32() {
    const std::string_view bytes = raw(4);
    uint32_t number = 0;
    for (size_t index = 0; index < bytes.size(); ++index)
        number |= uint32_t{static_cast<uint8_t>(bytes[index])} << 8 * index;
    return number;
}

uint64_t Reader::int64() {
    // The halves are read in separate statements because the operands of | have no fixed order,
    // and the low half comes first.
    const uint64_t low = int32();
    return uint64_t{int32()} << 32 | low;
}

// The result is a view into the input, not a copy, and a failed call takes nothing.
std::string_view Reader::raw(size_t size) {
    if (size > m_rest.size())
        throw CodecError("truncated");
    const std::string_view taken = m_rest.substr(0, size);
    m_rest.remove_prefix(size);
    return taken;
}

std::string_view Reader::string() {
    // Only peeks at the marker, because a long string's length is read as one 32-bit word that
    // includes it; the shift by 8 then drops it.
    const bool is_long = !m_rest.empty() && static_cast<uint8_t>(m_rest.front()) == long_string_marker;
    const size_t size = is_long ? int32() >> 8 : static_cast<uint8_t>(raw(1).front());
    // Only 255 can get here, as 254 took the long path.
    if (!is_long && size > long_string_marker)
        throw CodecError("bad string length");
    const std::string_view data = raw(size);
    // The four bytes before a long string do not change the remainder, but the single byte before
    // a short one does. The padding must be there, though its content is not looked at.
    raw(padding_after(is_long ? size : size + 1));
    return data;
}

Json Reader::value(std::string_view type) {
    return read(Type::parse(type));
}

void Reader::expect_end() const {
    if (!m_rest.empty())
        throw CodecError(std::to_string(m_rest.size()) + " bytes left over");
}

Json Reader::read(const Type& type) {
    if (type.list != Type::List::none)
        return read_list(type);

    switch (type.kind) {
    case Kind::flag:
        // Takes no bytes: read_fields asks for a flag only when its bit is set.
        return true;
    case Kind::flag_word:
    case Kind::int32:
        // Numbers come back signed, so 4294967295 as written reads as -1.
        return static_cast<int32_t>(int32());
    case Kind::int64:
        return static_cast<int64_t>(int64());
    case Kind::real:
        return std::bit_cast<double>(int64());
    case Kind::text:
    case Kind::bytes:
        return string();
    case Kind::int128:
        return raw(int128_size);
    case Kind::int256:
        return raw(int256_size);
    case Kind::bare:
        if (const Combinator* combinator = m_schema.find(type.name))
            return read_fields(*combinator);
        throw CodecError("unknown constructor " + std::string(type.name));
    default:
        return read_boxed(type);
    }
}

Json Reader::read_list(const Type& type) {
    if (type.list == Type::List::boxed) {
        const uint32_t id = int32();
        // A packed vector has the gzip id where the vector id would be, and its own id comes
        // inside the packed data.
        if (id == gzip_packed_id && m_unpacker)
            return read_packed(type);
        if (id != vector_id)
            throw CodecError("not a vector");
    }
    const uint32_t count = int32();
    // Reckons at least four bytes for each element, so a count of 1000 with 40 bytes left fails
    // before any element is read.
    if (count > m_rest.size() / 4)
        throw CodecError("vector longer than the data");
    Json list = Json::array();
    for (uint32_t index = 0; index < count; ++index)
        list.push_back(read(type.element()));
    return list;
}

Json Reader::read_boxed(const Type& type) {
    const uint32_t id = int32();
    // The two Bool ids are settled before the schema lookup and become a Json boolean instead of
    // an object.
    if ((id == true_id || id == false_id) && (type.kind == Kind::boolean || type.kind == Kind::object))
        return id == true_id;
    if (id == gzip_packed_id && m_unpacker)
        return read_packed(type);
    const Combinator* combinator = m_schema.find(id);
    if (!combinator)
        throw CodecError("unknown constructor " + hex(id));
    if (!fits(*combinator, type))
        throw CodecError(std::string(combinator->name) + " is not " + std::string(type.name));
    return read_fields(*combinator);
}

/// What a `gzip_packed` holds, after its constructor id: one whole value of the type that it stands for.
Json Reader::read_packed(const Type& type) {
    // The inner Reader would start counting from zero, so the depth is checked here and handed on
    // to it below.
    if (m_depth + 1 > max_depth)
        throw CodecError("nested too deeply");
    std::string unpacked;
    try {
        unpacked = (*m_unpacker)(string());
    } catch (const CodecError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw CodecError(std::string("gzip_packed: ") + error.what());
    }
    // The inner Reader views the local buffer, so the value returned has to hold copies of its
    // strings, as Json does.
    Reader inner(unpacked, m_schema, m_unpacker);
    inner.m_depth = m_depth + 1;
    Json value = inner.read(type);
    inner.expect_end();
    return value;
}

Json Reader::read_fields(const Combinator& combinator) {
    if (++m_depth > max_depth)
        throw CodecError("nested too deeply");
    Json object = make(combinator.name);
    FlagWords words{};
    for (const Field& field : combinator.fields) {
        try {
            if (field.type.kind == Kind::flag_word) {
                // The word is stored before the fields that depend on it and is not put into the
                // object, which matches flag_words_of refusing such a key.
                words[field.word] = int32();
                check_flag_word(words[field.word], field.word, combinator);
            } else if (is_present(field, words)) {
                object[field.name] = read(field.type);
            }
        } catch (const CodecError& error) {
            rethrow_in(combinator, field, error);
        }
    }
    // Not reached when a field throws; decode_request starts each attempt with a new Reader.
    --m_depth;
    return object;
}

std::vector<uint8_t> encode(const Json& value, std::string_view type, const Schema& schema) {
    // No newer schema is given, so an object unknown to this one is an error and is not replaced.
    Writer writer(schema);
    writer.value(value, type);
    return {writer.bytes().begin(), writer.bytes().end()};
}

namespace {

/// The layer that a request announces with `invokeWithLayer`, wherever that stands among its wrappers; 0 for none.
int announced_layer(const Json& request) {
    // Follows the query field from wrapper to wrapper and stops at the first call without one.
    for (const Json* call = &request; call->is_object();) {
        if (name_of(*call) == "invokeWithLayer")
            return call->value("layer", 0);
        const auto query = call->find("query");
        if (query == call->end())
            break;
        call = &*query;
    }
    return 0;
}

} // namespace

Json decode_request(std::string_view body, int layer, const Unpacker* unpacker) {
    // A call that announces its layer is written in it.
    static const uint32_t announcing = service_schema().find("invokeWithLayer")->id;
    // A separate Reader looks at the id and the layer, eight bytes in all, so the body is still
    // whole for the attempts below.
    if (Reader start(body); body.size() >= 8 && start.int32() == announcing)
        layer = static_cast<int32_t>(start.int32());
    const Schema& own = schema_for_layer(layer);
    // The three schemas are tried in an order that starts with the client's own. From the public
    // one it goes on to the service's and then layer 228; from layer 228 to the service's and then
    // the public one.
    const Schema& other = &own == &service_schema() ? public_schema() : service_schema();
    const Schema& third = &own != &public_schema() && &other != &public_schema()     ? public_schema()
                          : &own != &service_schema() && &other != &service_schema() ? service_schema()
                                                                                     : layer_228_schema();
    const auto read = [&](const Schema& schema) {
        Reader reader(body, schema, unpacker);
        Json request = reader.value();
        // Bytes left over count as failure, since a wrong schema can still read a plausible
        // beginning.
        if (!reader.rest().empty())
            throw CodecError(std::string(name_of(request)) + " leaves bytes over");
        // Requests in layer 228 are converted, so that callers need not know which schema was
        // used.
        return &schema == &layer_228_schema() ? from_layer_228(std::move(request)) : request;
    };
    // So is one whose invokeWithLayer stands inside another wrapper or a gzip_packed, which only reading finds. The
    // third schema, neither the client's nor the one that a first call is tried in next, takes only a request that
    // announces a layer of its own.
    std::optional<CodecError> first_error;
    for (const Schema* schema : {&own, &other, &third}) {
        try {
            Json request = read(*schema);
            const int announced = announced_layer(request);
            const Schema& written_in = schema_for_layer(announced);
            // The announced layer wins over the schema that happened to read the request. If that
            // second reading fails, the first one may still stand.
            if (announced != 0 && &written_in != schema) {
                try {
                    return read(written_in);
                } catch (const CodecError&) {
                }
            }
            if (schema != &third || (announced != 0 && &written_in == schema))
                return request;
        } catch (const CodecError& error) {
            // Keeps the error from the client's own schema, since the later attempts are guesses.
            if (!first_error)
                first_error = error;
        }
    }
    throw first_error.value_or(CodecError("no schema reads the request"));
}

std::string encode_for_layer(const Json& value, std::string_view type, int layer) {
    const Schema& schema = schema_for_layer(layer);
    // The value is converted before writing; the service's schema then tells the Writer which
    // remaining names and fields are merely newer.
    if (&schema == &layer_228_schema())
        return Writer(schema, service_schema()).value(to_layer_228(value), type).bytes();
    return Writer(schema, service_schema()).value(value, type).bytes();
}

Json decode(std::span<const uint8_t> wire, std::string_view type, const Schema& schema) {
    Reader reader({reinterpret_cast<const char*>(wire.data()), wire.size()}, schema);
    Json value = reader.value(type);
    // The bytes must hold exactly one value, so anything after it is an error.
    reader.expect_end();
    return value;
}

} // namespace localdc
