/*
 * Maps characters to raw key codes and back through one table, where a key's code is its row's
 * first code plus its column.
 */
#include "platform/host/keys.h"

#include <string_view>

namespace {

struct KeyRow {
    uint16_t first_code;
    // Must be as long as `shifted`: a column checked against this string's size indexes both.
    std::string_view plain;
    std::string_view shifted;
};

constexpr KeyRow american_layout[] = {
    {0x00, "`1234567890-=\\", "~!@#$%^&*()_+|"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x20, "asdfghjkl;'", "ASDFGHJKL:\""},
    {0x31, "zxcvbnm,./", "ZXCVBNM<>?"},
    {RAWKEY_SPACE, " ", " "},
};

constexpr uint16_t spare_key = 0x30;

} // namespace

uint16_t raw_key_of_character(char character) {
    for (const KeyRow& row : american_layout) {
        for (const std::string_view characters : {row.plain, row.shifted}) {
            if (const size_t column = characters.find(character); column != std::string_view::npos)
                return static_cast<uint16_t>(row.first_code + column);
        }
    }
    return spare_key;
}

KeyCharacters characters_of_raw_key(uint16_t code) {
    for (const KeyRow& row : american_layout) {
        // A code below the row wraps to a huge column, which the check rejects; 0x12 gives column
        // 2 of the second row, 'e' and 'E'.
        const size_t column = code - row.first_code;
        if (code >= row.first_code && column < row.plain.size())
            return {.typed = {}, .plain = row.plain[column], .shifted = row.shifted[column]};
    }
    return {};
}
