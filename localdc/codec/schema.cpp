/*
 * Parses the text of TL schemas into combinators and indexes them by name, id and result type. All
 * texts are read before ids and types are indexed, so a line that was replaced leaves no trace in
 * those two indexes. From then on the list of combinators does not change, and the pointers handed
 * out by the lookups last as long as the schema. The shared schemas at the end differ in which
 * texts they stack, with later texts winning.
 */
#include "localdc/codec/schema.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace localdc {
namespace {

// Looked up before the spelling is judged by its initial; otherwise `int` would pass for a bare
// constructor and `Bool` for a boxed type.
constexpr std::pair<std::string_view, Type::Kind> built_in_types[] = {
    {"#", Type::Kind::flag_word},   {"true", Type::Kind::flag},   {"Bool", Type::Kind::boolean},
    {"int", Type::Kind::int32},     {"long", Type::Kind::int64},  {"double", Type::Kind::real},
    {"string", Type::Kind::text},   {"bytes", Type::Kind::bytes}, {"int128", Type::Kind::int128},
    {"int256", Type::Kind::int256}, {"!X", Type::Kind::function}, {"Object", Type::Kind::object},
};

/// Removes and returns what comes before the separator, or everything when there is none.
std::string_view take_until(std::string_view& text, char separator) {
    const size_t end = text.find(separator);
    const std::string_view taken = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return taken;
}

uint32_t parse_number(std::string_view digits, int base) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, base);
    // `from_chars` stops quietly at the first character that is no digit, hence the check of
    // `end`. Empty text and numbers over 32 bits come back as errors.
    if (error != std::errc{} || end != digits.end())
        throw CodecError("bad number in the schema: " + std::string(digits));
    return value;
}

/// A constructor's name starts with a small letter after its namespace, a type's with a capital.
bool names_constructor(std::string_view name) {
    // Without a namespace `rfind` gives `npos`, and adding 1 wraps to 0, the start of the name.
    const char initial = name.at(name.rfind('.') + 1);
    return initial >= 'a' && initial <= 'z';
}

// For `peer:flags.3?Peer` the name is `peer`, the word `flags`, the bit 3 and the type `Peer`. The
// flag word is looked up among the fields that `owner` has so far, so it must stand earlier in the
// line than the fields that depend on it.
Field parse_field(std::string_view text, const Combinator& owner) {
    Field field;
    field.name = take_until(text, ':');
    if (text.find('?') != std::string_view::npos) {
        const Field* word = owner.find_field(take_until(text, '.'));
        field.bit = static_cast<int>(parse_number(take_until(text, '?'), 10));
        if (!word || word->type.kind != Type::Kind::flag_word || field.bit > 31)
            throw CodecError("bad flag in the schema: " + std::string(owner.line));
        field.word = word->word;
    }
    field.type = Type::parse(text);
    return field;
}

Combinator parse_line(std::string_view line, bool is_function) {
    const size_t equals = line.rfind(" = ");
    if (equals == std::string_view::npos || !line.ends_with(';'))
        throw CodecError("bad line in the schema: " + std::string(line));

    Combinator combinator;
    combinator.line = line;
    combinator.is_function = is_function;
    // Leaves out the three characters of " = " and the final semicolon: in `a#1 = B;` the
    // separator is at 3 and the length is 8, so one character is taken from 6.
    combinator.result = line.substr(equals + 3, line.size() - equals - 4);

    std::string_view rest = line.substr(0, equals);
    combinator.name = take_until(rest, '#');
    combinator.id = parse_number(take_until(rest, ' '), 16);
    size_t flag_words = 0;
    while (!rest.empty()) {
        // Type parameters such as `{X:Type}` have no place on the wire and are not fields.
        const std::string_view word = take_until(rest, ' ');
        if (word.starts_with('{'))
            continue;
        Field field = parse_field(word, combinator);
        // Flag words are numbered from 0 in the order they appear, and dependent fields copy that
        // number.
        if (field.type.kind == Type::Kind::flag_word)
            field.word = static_cast<int>(flag_words++);
        combinator.fields.push_back(field);
    }
    if (flag_words > Combinator::max_flag_words)
        throw CodecError("too many flag words in the schema: " + std::string(line));
    return combinator;
}

} // namespace

Type Type::parse(std::string_view spelling) {
    Type type;
    // `Vector<User>` gives a boxed list with the name `User`; any other word before the bracket,
    // such as `vector`, gives a bare list. Kind and name describe the element.
    if (spelling.ends_with('>')) {
        type.list = take_until(spelling, '<') == "Vector" ? List::boxed : List::bare;
        spelling.remove_suffix(1);
    }
    type.name = spelling;
    for (const auto& [name, kind] : built_in_types) {
        if (name == spelling) {
            type.kind = kind;
            return type;
        }
    }
    type.kind = names_constructor(spelling) ? Kind::bare : Kind::boxed;
    return type;
}

const Field* Combinator::find_field(std::string_view field_name) const {
    const auto field = std::ranges::find(fields, field_name, &Field::name);
    return field == fields.end() ? nullptr : &*field;
}

Schema::Schema(std::span<const std::string_view> texts) {
    // The views in the combinators point into the stored copy, not the caller's text. A deque
    // leaves its strings in place as it grows, where a vector could move them and break the views.
    for (const std::string_view text : texts)
        read(m_texts.emplace_back(text));
    for (size_t index = 0; index < m_combinators.size(); ++index) {
        const Combinator& combinator = m_combinators[index];
        if (!m_by_id.emplace(combinator.id, index).second)
            throw CodecError("id used twice in the schema: " + std::string(combinator.line));
        // Functions are left out, since their result names what they return, not a type they
        // construct.
        if (!combinator.is_function)
            m_by_type[combinator.result].push_back(&combinator);
    }
}

void Schema::read(std::string_view text) {
    bool in_functions = false;
    while (!text.empty()) {
        const std::string_view line = take_until(text, '\n');
        if (line.empty() || line.starts_with("//"))
            continue;
        if (line.starts_with("---")) {
            // Any other `---` line goes back to constructors, which is also where each text
            // starts.
            in_functions = line == "---functions---";
            continue;
        }
        Combinator combinator = parse_line(line, in_functions);
        // A repeated name keeps its first index, so the new line takes the old one's place in
        // schema order. The key still points into the earlier text, which is one reason to keep
        // all texts.
        const auto [entry, is_new] = m_by_name.emplace(combinator.name, m_combinators.size());
        if (is_new)
            m_combinators.push_back(std::move(combinator));
        else
            m_combinators[entry->second] = std::move(combinator);
    }
}

const Combinator* Schema::find(std::string_view name) const {
    const auto entry = m_by_name.find(name);
    return entry == m_by_name.end() ? nullptr : &m_combinators[entry->second];
}

const Combinator* Schema::find(uint32_t id) const {
    const auto entry = m_by_id.find(id);
    return entry == m_by_id.end() ? nullptr : &m_combinators[entry->second];
}

std::span<const Combinator* const> Schema::constructors_of(std::string_view type) const {
    const auto entry = m_by_type.find(type);
    if (entry == m_by_type.end())
        return {};
    return entry->second;
}

const Schema& service_schema() {
    // Built on the first call and kept until the program ends, so objects may hold references to
    // it. The order of the texts matters: overrides come last to replace public lines.
    static const Schema schema(std::array{api_schema_text, extras_schema_text, overrides_schema_text});
    return schema;
}

const Schema& public_schema() {
    static const Schema schema(std::array{api_schema_text, extras_schema_text});
    return schema;
}

const Schema& layer_228_schema() {
    static const Schema schema(std::array{api_schema_text, extras_schema_text, layer_228_schema_text});
    return schema;
}

// Layers from 233 get the service schema, 229 to 232 and 0 (none announced) the public one, and
// 228 or older the schema of 228.
const Schema& schema_for_layer(int layer) {
    if (layer >= overrides_layer)
        return service_schema();
    return layer == 0 || layer > oldest_layer ? public_schema() : layer_228_schema();
}

} // namespace localdc
