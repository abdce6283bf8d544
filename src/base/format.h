#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

/// One argument of a format: a number, an enumerator, a character or anything that is a text. It only refers to a
/// text, so it lives no longer than the call.
struct FormatArgument {
    enum class Kind { narrow_integer, wide_integer, real, text };

    template <std::integral T>
    FormatArgument(T value)
        : kind(sizeof(T) > sizeof(int32_t) ? Kind::wide_integer : Kind::narrow_integer),
          integer(static_cast<int64_t>(value)) {}

    template <typename T>
    requires std::is_enum_v<T> FormatArgument(T value)
        : FormatArgument(static_cast<std::underlying_type_t<T>>(value)) {}

    template <std::convertible_to<std::string_view> T>
    FormatArgument(const T& value) : kind(Kind::text), text(value) {}

    FormatArgument(double value) : kind(Kind::real), real(value) {}

    Kind kind;
    int64_t integer = 0;
    double real = 0;
    std::string_view text;
};

std::string format_arguments(std::string_view format, std::span<const FormatArgument> arguments);

/// Fills in a `%` format, with flags, width, precision, `*` and `%2$s` positions.
///
/// An argument's own type gives its size, so `%d`, `%ld` and `%lld` are the same, and `%lx` of a 32-bit -1 is
/// "ffffffff". Formats also come from translations, so no mismatch is fatal: an argument of another kind is written
/// in its natural form, and a conversion without an argument stays as it stands.
template <typename... Arguments>
std::string format_text(std::string_view format, const Arguments&... arguments) {
    const std::initializer_list<FormatArgument> list{FormatArgument(arguments)...};
    return format_arguments(format, list);
}
