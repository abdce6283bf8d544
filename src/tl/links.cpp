#include "tl/links.h"

#include "base/ascii.h"
#include "base/text_cut.h"
#include "tl/message_record.h"

#include <algorithm>

namespace {

constexpr size_t min_url_size = 8;
// These include the sign that starts the name.
constexpr size_t min_mention_size = 5;
constexpr size_t max_mention_size = 33;
constexpr size_t max_hashtag_size = 257;
constexpr size_t max_command_size = 65;

/// A link at the start of the text that was scanned.
struct Link {
    EntityKind kind = EntityKind::none;
    size_t size = 0;
};

bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}
bool is_printable(char c) {
    return c > ' ' && c < 0x7F;
}
bool is_word_character(char c) {
    return is_alnum(c) || c == '_';
}
bool is_opening(char c) {
    return is_one_of(c, "\"(<>");
}
bool is_address_character(char c) {
    return is_printable(c) && !is_one_of(c, "\"<>");
}

size_t end_of_run(std::string_view text, size_t start, bool (*belongs)(char)) {
    return static_cast<size_t>(std::find_if_not(text.begin() + start, text.end(), belongs) - text.begin());
}

std::string_view leading_address(std::string_view text) {
    return text.substr(0, end_of_run(text, 0, is_address_character));
}

std::string_view without_trailing(std::string_view text, std::string_view punctuation) {
    return text.substr(0, text.find_last_not_of(punctuation) + 1);
}

Link link_if_sized(EntityKind kind, size_t size, size_t min_size, size_t max_size) {
    return size >= min_size && size <= max_size ? Link{kind, size} : Link{};
}

Link scan_url(std::string_view text) {
    std::string_view url = without_trailing(leading_address(text), ".,;:!?'");
    if (url.ends_with(')') && !contains(url, "("))
        url.remove_suffix(1);
    return link_if_sized(EntityKind::url, url.size(), min_url_size, SIZE_MAX);
}

Link scan_command(std::string_view text) {
    size_t end = end_of_run(text, 1, is_word_character);
    const bool names_bot = end + 1 < text.size() && text[end] == '@' && is_word_character(text[end + 1]);
    if (names_bot)
        end = end_of_run(text, end + 1, is_word_character);
    if (end < text.size() && text[end] > ' ' && !is_one_of(text[end], ".,;:!?)"))
        return {};
    return link_if_sized(EntityKind::bot_command, end, 2, max_command_size);
}

Link scan_email(std::string_view text) {
    const std::string_view address = leading_address(text);
    const size_t at_sign = address.find('@');
    if (is_opening(text.front()) || at_sign == 0 || at_sign == std::string_view::npos)
        return {};

    const std::string_view domain = without_trailing(address.substr(at_sign + 1), ".,;:!?)'");
    const size_t dot = domain.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 2 >= domain.size())
        return {};
    return {EntityKind::email, at_sign + 1 + domain.size()};
}

Link scan_link(std::string_view text, char previous) {
    if (is_word_character(previous))
        return {};
    if (text.starts_with("www."))
        return scan_url(text);
    const size_t name_size = end_of_run(text, 1, is_word_character);
    if (text.starts_with('@'))
        return link_if_sized(EntityKind::mention, name_size, min_mention_size, max_mention_size);
    if (text.starts_with('#'))
        return link_if_sized(EntityKind::hashtag, name_size, 2, max_hashtag_size);

    const bool starts_token = !is_printable(previous) || is_opening(previous);
    if (!starts_token)
        return {};
    if (text.starts_with("http://") || text.starts_with("https://"))
        return scan_url(text);
    if (text.starts_with('/') && previous <= ' ')
        return scan_command(text);
    return scan_email(text);
}

int32_t utf16_length(std::string_view utf8) {
    constexpr char four_byte_lead = 0xF0;
    int32_t length = 0;
    for (const char byte : utf8) {
        if (!is_utf8_continuation(byte))
            length += byte >= four_byte_lead ? 2 : 1;
    }
    return length;
}

void add_unless_covered(TlMessage& message, const TlEntity& link) {
    const auto overlaps = [&](const TlEntity& entity) {
        return link.offset < int64_t{entity.offset} + entity.length && link.offset + link.length > entity.offset;
    };
    auto& entities = message.entities;
    if (entities.size() < TlMessage::max_entities && std::none_of(entities.begin(), entities.end(), overlaps))
        entities.push_back(link);
}

} // namespace

void tl_find_links(TlMessage& message) {
    std::string_view rest = message.text;
    char previous = ' ';
    int32_t offset = 0;
    while (!rest.empty()) {
        const Link link = scan_link(rest, previous);
        const std::string_view passed = rest.substr(0, std::max<size_t>(link.size, 1));
        const int32_t length = utf16_length(passed);
        if (link.kind != EntityKind::none)
            add_unless_covered(message, {offset, length, link.kind});
        offset += length;
        previous = passed.back();
        rest.remove_prefix(passed.size());
    }
}
