#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace localdc {

/// A schema line, a value or wire bytes that make no sense. The text says where.
struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The type of a field or of a result.
struct Type {
    enum class Kind {
        flag_word,
        flag,
        boolean,
        int32,
        int64,
        real,
        text,
        bytes,
        int128,
        int256,
        boxed,    ///< one of the constructors of the type `name`
        bare,     ///< the constructor `name`, without its id
        function, ///< `!X`: any request
        object,   ///< `Object`: any constructor or request
    };
    enum class List { none, boxed, bare };

    Kind kind = Kind::object;
    List list = List::none;
    std::string_view name;

    /// Reads a spelling such as "long", "Peer" or "Vector<User>". The result refers to that text.
    static Type parse(std::string_view spelling);

    Type element() const { return {kind, List::none, name}; }
};

struct Field {
    std::string_view name;
    Type type;
    int word = -1; ///< which of the object's flag words this field is, or depends on
    int bit = -1;  ///< -1 when the field is always there

    bool is_optional() const { return bit >= 0; }
};

/// One line of a schema: a constructor or a function.
struct Combinator {
    static constexpr size_t max_flag_words = 2;

    std::string_view name;
    uint32_t id = 0;
    std::vector<Field> fields;
    std::string_view result;
    bool is_function = false;
    std::string_view line;

    const Field* find_field(std::string_view field_name) const;
};

class Schema {
public:
    /// Reads schema texts in order. A line replaces an earlier one of the same name.
    explicit Schema(std::span<const std::string_view> texts);
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    const Combinator* find(std::string_view name) const;
    const Combinator* find(uint32_t id) const;

    /// The constructors of a boxed type, in schema order.
    std::span<const Combinator* const> constructors_of(std::string_view type) const;

    const std::vector<Combinator>& all() const { return m_combinators; }

private:
    void read(std::string_view text);

    std::deque<std::string> m_texts; // every name in the schema is a view of these
    std::vector<Combinator> m_combinators;
    std::unordered_map<std::string_view, size_t> m_by_name;
    std::unordered_map<uint32_t, size_t> m_by_id;
    std::unordered_map<std::string_view, std::vector<const Combinator*>> m_by_type;
};

/// The files of `localdc/schema/`, compiled in.
extern const std::string_view api_schema_text;
extern const std::string_view extras_schema_text;
extern const std::string_view overrides_schema_text;
extern const std::string_view layer_228_schema_text;

/// The schema that the service speaks: the three texts above.
const Schema& service_schema();

/// The public schema alone (api.tl and extras.tl), which clients at older layers speak.
const Schema& public_schema();

/// The public schema as it was at layer 228 (api.tl, extras.tl and layer-228.tl). It still has the constructors that
/// 229 added, which `to_layer_228` (layer_228.h) turns into their older forms.
const Schema& layer_228_schema();

/// The newest layer of the public schema, the layer from which the lines of overrides.tl hold, and the oldest layer
/// known here, in whose form every older client is answered too.
inline constexpr int public_layer = 229;
inline constexpr int overrides_layer = 233;
inline constexpr int oldest_layer = 228;

/// The schema in which a client that announced `layer` is answered. One that announced none gets the public one.
const Schema& schema_for_layer(int layer);

} // namespace localdc
