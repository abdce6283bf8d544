#pragma once

// What the reader and the writer share of the wire form.

#include <cstddef>
#include <cstdint>

inline constexpr size_t tl_word_size = 4;

/// The first byte of a string whose length follows in three bytes. A shorter string starts with its length.
inline constexpr uint8_t tl_long_string_mark = 254;

/// The zero bytes that fill a string, with its length bytes, up to a whole word.
constexpr size_t tl_padding(size_t size) {
    return (tl_word_size - size % tl_word_size) % tl_word_size;
}
