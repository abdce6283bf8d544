#include "base/text_cut.h"

std::string_view cut_text(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return text;
    // A following byte can look like a lead byte, so escapes are counted from the start of their run.
    size_t end = limit;
    while (end > 0 && is_emoji_byte(text[end - 1]))
        --end;
    while (true) {
        const size_t next = end + first_character_size(text.substr(end));
        if (next > limit)
            return text.substr(0, end);
        end = next;
    }
}

std::string_view cut_utf8(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return text;
    while (limit > 0 && is_utf8_continuation(text[limit]))
        --limit;
    return text.substr(0, limit);
}
