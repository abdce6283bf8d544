/*
 * Changes the case of program text, in which a character may take one byte or a longer escape.
 * Lowering goes character by character and rewrites only the escapes whose letter changes; raising
 * and the prefix comparison go byte by byte and touch Latin-1 letters only.
 */
#include "core/latin1_case.h"

#include "base/latin1.h"
#include "base/text_cut.h"

namespace {

bool is_between(char32_t code_point, char32_t first, char32_t last) {
    return code_point >= first && code_point <= last;
}

/// In these blocks a capital and its small letter are neighbours, the capital first on an even or an odd code point.
bool is_paired_capital(char32_t code_point) {
    // U+0100 pairs with U+0101, but U+0139 with U+013A, hence two groups. U+0130 and U+0131 are in
    // neither, as they are not the capital and small form of one letter.
    const bool even_first = is_between(code_point, 0x0100, 0x012F) || is_between(code_point, 0x0132, 0x0137)
                            || is_between(code_point, 0x014A, 0x0177) || is_between(code_point, 0x0460, 0x0481)
                            || is_between(code_point, 0x048A, 0x04BF) || is_between(code_point, 0x04D0, 0x052F);
    const bool odd_first = is_between(code_point, 0x0139, 0x0148) || is_between(code_point, 0x0179, 0x017E)
                           || is_between(code_point, 0x04C1, 0x04CE);
    return (even_first && code_point % 2 == 0) || (odd_first && code_point % 2 == 1);
}

char32_t small_letter(char32_t code_point) {
    if (is_paired_capital(code_point))
        return code_point + 1;
    // U+03A2 is unassigned; moved by 0x20 it would become the final sigma.
    if (is_between(code_point, 0x0391, 0x03AB) && code_point != 0x03A2)
        return code_point + 0x20;
    if (is_between(code_point, 0x0410, 0x042F))
        return code_point + 0x20;
    if (is_between(code_point, 0x0400, 0x040F))
        return code_point + 0x50;
    if (is_between(code_point, 0x0531, 0x0556))
        return code_point + 0x30;
    return code_point;
}

} // namespace

std::string text_lower_case(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    while (!text.empty()) {
        const size_t size = first_character_size(text);
        // Tells a character escape from other sequences of several bytes, such as emoji, which are
        // copied whole. The code point is used only when this holds.
        const bool is_character = size > 1 && character_escape_size(text.front()) == size;
        const char32_t code_point = is_character ? character_escape_value(text.substr(0, size)) : 0;
        if (is_character && small_letter(code_point) != code_point)
            put_character_escape(lower, small_letter(code_point));
        else if (size == 1)
            lower += to_latin1_lower(text.front());
        else
            lower += text.substr(0, size);
        text.remove_prefix(size);
    }
    return lower;
}

std::string latin1_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = to_latin1_upper(c);
    return upper;
}

// The sizes are tested first because `substr` shortens silently: "ab" and "AB" would otherwise
// pass as equal for a count of 3.
bool latin1_prefix_compare(std::string_view a, std::string_view b, size_t count) {
    return a.size() >= count && b.size() >= count
           && latin1_upper(a.substr(0, count)) == latin1_upper(b.substr(0, count));
}
