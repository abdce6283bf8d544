#pragma once

#include <initializer_list>
#include <type_traits>

/// The number behind an enumerator.
template <typename Enum>
constexpr std::underlying_type_t<Enum> to_underlying(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

/// A set of the bits of an enumeration: `Flags<RowFlag> flags{RowFlag::pinned, RowFlag::muted}`.
template <typename Enum>
class Flags {
public:
    using Bits = std::underlying_type_t<Enum>;

    constexpr Flags() = default;
    constexpr Flags(Enum flag) : m_bits(to_underlying(flag)) {}
    constexpr Flags(std::initializer_list<Enum> flags) {
        for (const Enum flag : flags)
            set(flag);
    }

    /// For the wire and for files.
    static constexpr Flags from_bits(Bits bits) { return static_cast<Enum>(bits); }
    constexpr Bits bits() const { return m_bits; }

    constexpr bool any() const { return m_bits != 0; }
    constexpr bool has(Enum flag) const { return has_any(flag); }
    constexpr bool has_any(Flags flags) const { return (m_bits & flags.m_bits) != 0; }
    constexpr bool has_all(Flags flags) const { return (m_bits & flags.m_bits) == flags.m_bits; }

    constexpr void set(Flags flags, bool on = true) { *this = on ? *this | flags : without(flags); }
    constexpr void clear(Flags flags) { set(flags, false); }
    constexpr void toggle(Flags flags) { m_bits ^= flags.m_bits; }
    constexpr Flags without(Flags flags) const { return from_bits(m_bits & ~flags.m_bits); }

    constexpr Flags& operator|=(Flags flags) { return *this = *this | flags; }
    friend constexpr Flags operator|(Flags a, Flags b) { return from_bits(a.m_bits | b.m_bits); }
    friend constexpr Flags operator&(Flags a, Flags b) { return from_bits(a.m_bits & b.m_bits); }
    friend constexpr bool operator==(Flags, Flags) = default;

private:
    Bits m_bits = 0;
};
