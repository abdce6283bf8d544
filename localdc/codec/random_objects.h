#pragma once

#include "localdc/codec/json.h"
#include "localdc/codec/schema.h"

#include <functional>
#include <random>

namespace localdc {

struct RandomOptions {
    /// Which constructors may appear; all when empty. Where a type has none left, optional fields of it stay out,
    /// vectors of it stay empty, and constructors that require it are not used.
    std::function<bool(const Combinator&)> allow = {};
    /// Which optional fields may appear; all when empty. Refusing one also refuses those that share its flag bit.
    std::function<bool(const Combinator&, const Field&)> allow_field = {};
    double optional_chance = 0.5; ///< 1 sets every flag, 0 none
    int max_depth = 4;            ///< deeper than this, objects are as plain as their types allow
    size_t max_vector_size = 3;
};

/// Makes random valid objects, in the form that `decode` gives. The same seed gives the same objects.
/// A `string` is UTF-8; `bytes` are anything.
class RandomObjects {
public:
    explicit RandomObjects(uint64_t seed, RandomOptions options = {}, const Schema& schema = service_schema());

    /// A value of a type, such as "Message" or "Vector<User>". Throws CodecError when the options leave none.
    Json of_type(std::string_view type);

    /// An object of the given constructor or function, whether or not `allow` takes it.
    Json of_constructor(std::string_view name);

private:
    void measure_heights();
    int height_of(const Type& type) const;
    int height_of(const Combinator& combinator) const;

    Json value(const Type& type, int depth);
    Json list(const Type& type, int depth);
    Json object(const Combinator& combinator, int depth);
    const Combinator& pick_constructor(std::string_view type, int depth);
    bool wants_bit(const Combinator& combinator, const Field& flagged, int depth);
    std::string text();
    std::string bytes(size_t size);
    size_t string_size();
    size_t below(size_t limit) { return m_random() % limit; }

    const Schema& m_schema;
    RandomOptions m_options;
    std::mt19937_64 m_random;
    /// The allowed constructors of each type, and the least nesting that an object of the type needs.
    std::unordered_map<std::string_view, std::vector<const Combinator*>> m_allowed;
    std::unordered_map<std::string_view, int> m_heights;
};

} // namespace localdc
