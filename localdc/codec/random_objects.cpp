/*
 * Generates random schema objects by recursion, with a depth budget that shrinks by one at each
 * object. The constructor first sorts the allowed constructors by type and then measures the least
 * nesting each type needs; the generating methods rely on these heights to choose optional fields,
 * vector elements and constructors that fit. They all draw from one random engine, so a change in
 * the number or order of draws changes what a seed gives.
 */
#include "localdc/codec/random_objects.h"

#include <algorithm>
#include <map>

namespace localdc {
namespace {

using Kind = Type::Kind;

// The height of a type that cannot be built from the allowed constructors. It is also the cap on
// sums, so a constructor that needs such a type is itself impossible.
constexpr int impossible = 1000;
// All functions are filed under this one key, which is also the name that `Type::parse` gives a
// `!X` field.
constexpr std::string_view any_function = "!X";

} // namespace

RandomObjects::RandomObjects(uint64_t seed, RandomOptions options, const Schema& schema)
    : m_schema(schema), m_options(std::move(options)), m_random(seed) {
    for (const Combinator& combinator : m_schema.all()) {
        if (!m_options.allow || m_options.allow(combinator))
            m_allowed[combinator.is_function ? any_function : combinator.result].push_back(&combinator);
    }
    measure_heights();
}

// Repeats until nothing changes, since a type may depend on one that is measured later. Heights
// start at `impossible` and only fall, so the loop ends. A type with a constructor that requires
// no other object gets 1, and one that always needs such an object gets 2. Types that require each
// other in a circle with no way out stay impossible.
void RandomObjects::measure_heights() {
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [type, constructors] : m_allowed) {
            int& height = m_heights.try_emplace(type, impossible).first->second;
            for (const Combinator* constructor : constructors) {
                if (height == 1)
                    break;
                const int needed = height_of(*constructor);
                changed |= needed < height;
                height = std::min(height, needed);
            }
        }
    }
}

// A list counts as 0 because it can be left empty.
int RandomObjects::height_of(const Type& type) const {
    if (type.list != Type::List::none || (type.kind != Kind::boxed && type.kind != Kind::function))
        return 0;
    const auto height = m_heights.find(type.name);
    return height == m_heights.end() ? impossible : height->second;
}

// One more than the deepest required field. Optional fields do not count, as they can be left out.
int RandomObjects::height_of(const Combinator& combinator) const {
    int deepest = 0;
    for (const Field& field : combinator.fields) {
        if (!field.is_optional())
            deepest = std::max(deepest, height_of(field.type));
    }
    return std::min(deepest + 1, impossible);
}

Json RandomObjects::of_type(std::string_view type) {
    return value(Type::parse(type), m_options.max_depth);
}

Json RandomObjects::of_constructor(std::string_view name) {
    const Combinator* combinator = m_schema.find(name);
    if (!combinator)
        throw CodecError("unknown constructor " + std::string(name));
    return object(*combinator, m_options.max_depth);
}

Json RandomObjects::value(const Type& type, int depth) {
    if (type.list != Type::List::none)
        return list(type, depth);

    switch (type.kind) {
    case Kind::flag:
        return true;
    case Kind::boolean:
        return below(2) == 0;
    case Kind::flag_word:
    case Kind::int32:
        // Half of the numbers are from 0 to 999, the others any 32 bits read as signed.
        return static_cast<int32_t>(below(2) == 0 ? below(1000) : m_random());
    case Kind::int64:
        return static_cast<int64_t>(m_random());
    case Kind::real:
        // From -90 to just under 90 in steps of 1/1024, which a double holds exactly: a draw of 0
        // gives -90, and 92160 gives 0.
        return (static_cast<double>(below(180 * 1024)) / 1024) - 90;
    case Kind::text:
        return text();
    case Kind::bytes:
        return bytes(string_size());
    case Kind::int128:
        return bytes(16);
    case Kind::int256:
        return bytes(32);
    case Kind::bare:
        return of_constructor(type.name);
    default:
        return object(pick_constructor(type.name, depth), depth);
    }
}

Json RandomObjects::list(const Type& type, int depth) {
    Json elements = Json::array();
    // An element that does not fit in the remaining depth leaves the vector empty, which is valid
    // for any type.
    if (height_of(type.element()) > std::max(depth, 0))
        return elements;
    for (size_t left = below(m_options.max_vector_size + 1); left > 0; --left)
        elements.push_back(value(type.element(), depth));
    return elements;
}

Json RandomObjects::object(const Combinator& combinator, int depth) {
    if (!combinator.is_function && combinator.result == "Bool")
        return combinator.name == "boolTrue";

    Json result = make(combinator.name);
    // Fields that share a flag bit must be all there or all absent, so the first one decides for
    // the rest.
    std::map<std::pair<int, int>, bool> chosen_bits;
    for (const Field& field : combinator.fields) {
        if (field.type.kind == Kind::flag_word)
            continue;
        if (field.is_optional()) {
            const auto [choice, is_new] = chosen_bits.try_emplace({field.word, field.bit});
            if (is_new)
                choice->second = wants_bit(combinator, field, depth - 1);
            if (!choice->second)
                continue;
        }
        result[field.name] = value(field.type, depth - 1);
    }
    return result;
}

// Draws first, then checks that all fields behind the bit may appear and fit. With a chance of
// 0.5, draws from 0 to 499 pass; with 1 all pass, and with 0 none.
bool RandomObjects::wants_bit(const Combinator& combinator, const Field& flagged, int depth) {
    if (static_cast<double>(below(1000)) >= m_options.optional_chance * 1000)
        return false;
    return std::ranges::all_of(combinator.fields, [&](const Field& field) {
        if (field.word != flagged.word || field.bit != flagged.bit)
            return true;
        return height_of(field.type) <= std::max(depth, 0)
               && (!m_options.allow_field || m_options.allow_field(combinator, field));
    });
}

const Combinator& RandomObjects::pick_constructor(std::string_view type, int depth) {
    const auto least = m_heights.find(type);
    if (least == m_heights.end() || least->second == impossible)
        throw CodecError("no allowed constructor of " + std::string(type));
    const std::vector<const Combinator*>& candidates = m_allowed.at(type);
    // Draws until a candidate fits. This ends because at least one constructor has the least
    // height of the type, which is accepted even when the depth has run out: at depth 0, a type of
    // height 2 still gets its constructors of height 2.
    for (;;) {
        const Combinator& candidate = *candidates[below(candidates.size())];
        if (height_of(candidate) <= std::max(depth, least->second))
            return candidate;
    }
}

/// Mostly short, and now and then on either side of the size at which the length prefix grows.
size_t RandomObjects::string_size() {
    return below(16) == 0 ? 250 + below(10) : below(20);
}

std::string RandomObjects::text() {
    constexpr std::string_view others[] = {" ", "ä", "é", "ж", "€", "😀"};
    std::string result;
    // The size is a least number of bytes. Characters go in whole to keep the UTF-8 valid, so the
    // last may overshoot: at 4 bytes of 5, an emoji makes it 8.
    for (const size_t size = string_size(); result.size() < size;) {
        if (below(8) == 0)
            result += others[below(std::size(others))];
        else
            result += static_cast<char>('a' + below(26));
    }
    return result;
}

std::string RandomObjects::bytes(size_t size) {
    std::string result(size, '\0');
    for (char& byte : result)
        byte = static_cast<char>(m_random());
    return result;
}

} // namespace localdc
