#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TextRange {
    size_t start = 0;
    size_t end = 0;

    bool contains(size_t offset) const { return offset >= start && offset < end; }
    std::string_view of(std::string_view text) const { return text.substr(start, end - start); }
};

/// The first eight addresses and "@names" of a description or bio.
std::vector<TextRange> find_about_links(std::string_view about);

/// The address that the text of such a link stands for.
std::string about_link_url(std::string_view link);

/// A username's public link, without and with its scheme.
std::string public_link(std::string_view username);
std::string public_link_url(std::string_view username);
