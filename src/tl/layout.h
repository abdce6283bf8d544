#pragma once

#include "tl/names.h"

#include <cstdint>
#include <span>

/// The wire form of a field, or of its elements when it is a vector.
enum class TlKind : uint8_t {
    flags, ///< a word that says which of the conditional fields follow
    flag,  ///< no bytes: the bit itself is the value
    int32,
    int64,
    float64,
    int128,
    int256,
    bytes,
    boolean,
    object,
};

inline constexpr uint8_t tl_unconditional = 0xFF;

struct TlFieldLayout {
    TlField name;
    TlType type; ///< of an object
    TlKind kind;
    bool is_vector;
    uint8_t bit; ///< 0 to 31 in the first flags word, 32 to 63 in the second, or tl_unconditional
};

/// One line of the schema.
struct TlLayout {
    uint32_t id;
    TlType type;
    std::span<const TlFieldLayout> fields;
};

/// Null for an id that the schema does not have.
const TlLayout* tl_find_layout(uint32_t id);
/// Null when the constructor has no such field.
const TlFieldLayout* tl_find_field(const TlLayout& layout, TlField name);
/// Every constructor, by rising id.
std::span<const TlLayout> tl_layouts();
