#pragma once

#include <cstdint>

namespace mui {

template <typename T>
struct Tag;

/// The key of an attribute whose values have the type `T`. Texts travel as `std::string_view`, which the receiver
/// copies.
template <typename T>
struct Attribute {
    uint32_t id;

    /// Pairs the key with a value, for `make` and for setting several at once: `MUIA_ShowMe(false)`.
    constexpr Tag<T> operator()(T value) const { return {*this, static_cast<T&&>(value)}; }
};

template <typename T>
struct Tag {
    Attribute<T> attribute;
    T value;
};

/// The key of a method: `Method<ChatListRow*(int32_t chat)>`.
template <typename Signature>
struct Method {
    uint32_t id;
};

/// Ids repeat across classes and between attributes and methods, so a key is known by its id together with its type.
class KeyIdentity {
public:
    template <typename Key>
    constexpr KeyIdentity(Key key) : m_id(key.id), m_type(&type_marker<Key>) {}

    friend constexpr bool operator==(KeyIdentity, KeyIdentity) = default;

private:
    /// Not const, so that no linker merges two of them.
    template <typename Key>
    static inline char type_marker = 0;

    uint32_t m_id;
    const char* m_type;
};

} // namespace mui
