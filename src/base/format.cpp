/*
 * Expands a printf-style format against a list of typed arguments. The main loop copies plain text
 * up to a '%' and hands what follows to a reader, which parses one conversion and finds its
 * argument. The kind of the argument, ahead of the conversion letter, then decides whether it is
 * written as text, real or integer. One reader serves the whole format, since it remembers which
 * argument comes next.
 */
#include "base/format.h"

#include "base/ascii.h"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>

namespace {

using Kind = FormatArgument::Kind;

constexpr int widest_field = 4096;

struct Conversion {
    std::string flags;
    // Negative for left alignment, which a '*' argument can bring.
    int width = 0;
    std::optional<int> precision;
    char letter = 0;
    // Points into the caller's arguments; not null in a conversion that `read` returns.
    const FormatArgument* argument = nullptr;
};

bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

/// Reads conversions off a format and pairs them with their arguments.
class ConversionReader {
public:
    explicit ConversionReader(std::span<const FormatArgument> arguments) : m_arguments(arguments) {}

    /// `format` starts just after a '%'; what was read is removed from it.
    std::optional<Conversion> read(std::string_view& format) {
        Conversion conversion;
        // Tried first, as "%2$s" and "%12d" both start with digits. Without the '$' nothing is
        // taken, and the digits are read again as flags and width.
        const std::optional<size_t> position = read_position(format);
        // Each flag once: {fmt} takes a run of zeros before the width for a number that is too big.
        for (const char flag : read_run(format, "-+ #0")) {
            if (!is_one_of(flag, conversion.flags))
                conversion.flags += flag;
        }
        // A huge width would ask for as much padding, and the smallest int has no absolute value
        // for `write_text` to take.
        conversion.width = std::clamp(read_number(format), -widest_field, widest_field);
        if (format.starts_with('.')) {
            format.remove_prefix(1);
            conversion.precision = read_number(format);
        }
        // Length letters are dropped, as the kind of the argument already tells its size.
        read_run(format, "hlqzjtL");
        if (format.empty() || !is_one_of(format.front(), "diuxXocsfeEgG"))
            return std::nullopt;
        conversion.letter = format.front();
        format.remove_prefix(1);
        // Positions count from one: "%2$s" takes index 1 and leaves `m_next` alone. "%0$s" wraps
        // to the largest index, which finds no argument.
        conversion.argument = argument_at(position ? *position - 1 : m_next++);
        return conversion.argument ? std::optional(conversion) : std::nullopt;
    }

private:
    static constexpr std::string_view digits = "0123456789";

    const FormatArgument* argument_at(size_t index) const {
        return index < m_arguments.size() ? &m_arguments[index] : nullptr;
    }

    static std::string_view read_run(std::string_view& format, std::string_view set) {
        const std::string_view run = format.substr(0, format.find_first_not_of(set));
        format.remove_prefix(run.size());
        return run;
    }

    static std::optional<size_t> read_position(std::string_view& format) {
        std::string_view rest = format;
        const auto position = parse_integer<size_t>(read_run(rest, digits));
        if (!position || !rest.starts_with('$'))
            return std::nullopt;
        format = rest.substr(1);
        return position;
    }

    int read_number(std::string_view& format) {
        if (!format.starts_with('*'))
            return leading_integer(read_run(format, digits));
        format.remove_prefix(1);
        // A '*' uses up an argument ahead of the value: "%*d" with 5 and 42 takes 5 as the width,
        // then writes 42. A text or a real counts as 0 here, since its `integer` keeps the
        // default.
        const FormatArgument* argument = argument_at(m_next++);
        return argument ? static_cast<int>(argument->integer) : 0;
    }

    std::span<const FormatArgument> m_arguments;
    size_t m_next = 0;
};

// Padded by bytes: {fmt} would count characters, as though the text were UTF-8.
std::string write_text(const Conversion& conversion, std::string_view text) {
    if (conversion.precision && *conversion.precision >= 0)
        text = text.substr(0, *conversion.precision);
    const size_t width = std::abs(conversion.width);
    // The minimum keeps the unsigned difference from wrapping: width 3 and five bytes give 3 - 3,
    // so no padding.
    const std::string padding(width - std::min(width, text.size()), ' ');
    const bool left_aligned = conversion.width < 0 || contains(conversion.flags, "-");
    return left_aligned ? std::string(text) + padding : padding + std::string(text);
}

template <typename Number>
std::string write_number(const Conversion& conversion, char letter, Number number) {
    std::string format = "%" + conversion.flags;
    // A negative width brings its own minus sign, which is then read as the flag for left
    // alignment.
    if (conversion.width != 0)
        format += std::to_string(conversion.width);
    if (conversion.precision)
        format += "." + std::to_string(std::clamp(*conversion.precision, 0, widest_field));
    try {
        return fmt::sprintf(format + letter, number);
    } catch (const fmt::format_error&) {
        // What {fmt} refuses of a translation is written in the number's natural form.
        return fmt::sprintf(std::string("%") + letter, number);
    }
}

std::string write_integer(const Conversion& conversion, const FormatArgument& argument) {
    if (conversion.letter == 'c')
        return write_text(conversion, std::string(1, static_cast<char>(argument.integer)));
    if (!is_one_of(conversion.letter, "uxXo"))
        return write_number(conversion, 'd', argument.integer);
    // A negative narrow integer was widened with its sign, so the upper half is cut off again: -2
    // in hex is "fffffffe", not sixteen digits.
    const uint64_t mask = argument.kind == Kind::narrow_integer ? UINT32_MAX : UINT64_MAX;
    return write_number(conversion, conversion.letter, static_cast<uint64_t>(argument.integer) & mask);
}

std::string write(const Conversion& conversion) {
    const FormatArgument& argument = *conversion.argument;
    if (argument.kind == Kind::text)
        return write_text(conversion, argument.text);
    // A real under an integer letter falls back to 'g', so "%d" of 2.5 gives "2.5".
    if (argument.kind == Kind::real)
        return write_number(conversion, is_one_of(conversion.letter, "feEgG") ? conversion.letter : 'g', argument.real);
    return write_integer(conversion, argument);
}

} // namespace

std::string format_arguments(std::string_view format, std::span<const FormatArgument> arguments) {
    ConversionReader reader(arguments);
    std::string result;
    for (size_t percent; (percent = format.find('%')) != std::string_view::npos;) {
        result += format.substr(0, percent);
        format.remove_prefix(percent + 1);
        if (format.starts_with('%')) {
            result += '%';
            format.remove_prefix(1);
        } else if (std::string_view rest = format; const auto conversion = reader.read(rest)) {
            result += write(*conversion);
            format = rest;
        } else {
            // Only the '%' is used up, as `read` worked on a copy. What follows is scanned as
            // ordinary text, so "%y" comes out unchanged.
            result += '%';
        }
    }
    return result += format;
}
