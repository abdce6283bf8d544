/*
 * Finds web addresses and "@names" in a profile's text by scanning it once from left to right, and
 * builds the public addresses that such links and usernames stand for.
 */
#include "gui/chat/list/panel/profile_links.h"

#include "base/ascii.h"
#include "core/service_settings.h"

#include <algorithm>

namespace {

constexpr size_t most_links = 8;
constexpr size_t shortest_mention = 5; ///< With its "@".
constexpr std::string_view bare_host_start = "www.";
constexpr std::string_view closing_punctuation = ".,;:!?)\"'";

size_t address_length(std::string_view text) {
    // The word ends at a space or line break. Closing punctuation is cut off, so a full stop or
    // bracket after an address stays outside the link.
    const std::string_view word = text.substr(0, text.find_first_of(" \n"));
    return word.find_last_not_of(closing_punctuation) + 1;
}

size_t mention_length(std::string_view text) {
    const auto end = std::find_if_not(text.begin() + 1, text.end(), [](char c) { return is_alnum(c) || c == '_'; });
    const auto length = static_cast<size_t>(end - text.begin());
    // "@abc" has 4 characters and is no link; "@abcd" has 5 and is one.
    return length >= shortest_mention ? length : 0;
}

/// 0 when the text starts with no link.
size_t link_length(std::string_view text) {
    if (text.starts_with("http://") || text.starts_with("https://") || text.starts_with(bare_host_start))
        return address_length(text);
    return text.starts_with('@') ? mention_length(text) : 0;
}

// Keeps the "@" inside an e-mail address from starting a mention.
bool starts_word(std::string_view text, size_t at) {
    return at == 0 || text[at - 1] == ' ' || text[at - 1] == '(' || text[at - 1] == '\n';
}

} // namespace

std::vector<TextRange> find_about_links(std::string_view about) {
    std::vector<TextRange> links;
    for (size_t at = 0; at < about.size() && links.size() < most_links;) {
        const size_t length = starts_word(about, at) ? link_length(about.substr(at)) : 0;
        if (length > 0)
            links.push_back({at, at + length});
        // Jumps past a found link, so the ranges ascend and never overlap; otherwise moves on by
        // one character.
        at += std::max<size_t>(length, 1);
    }
    return links;
}

std::string about_link_url(std::string_view link) {
    if (link.starts_with('@'))
        return public_link_url(link.substr(1));
    return (link.starts_with('w') ? "http://" : "") + std::string(link);
}

std::string public_link(std::string_view username) {
    return service_settings().link_host() + '/' + std::string(username);
}

std::string public_link_url(std::string_view username) {
    return "https://" + public_link(username);
}
