#pragma once

// The world's calling codes, as far as the program knows them by itself.

#include <span>
#include <string_view>
#include <vector>

struct CountryRow {
    std::string_view iso;
    std::string_view dial;
    std::string_view pattern; ///< of the national number: "X" is a digit, a blank ends a group; may be empty
    std::string_view name_en;
    std::string_view name_de;
    bool secondary; ///< shares its calling code with a main country
};

/// By ISO code.
std::span<const CountryRow> country_table();

/// Null when there is none. Of those that share a calling code, the main one.
const CountryRow* loginwin_country_by_dial(std::string_view dial);
const CountryRow* country_by_iso(std::string_view iso);

/// German under a German catalog, else English.
std::string_view country_name(const CountryRow& country);

/// A Latin-1 letter without case and accent.
char loginwin_fold_char(char c);

/// Negative when the name of `a` sorts first.
int loginwin_country_compare(const CountryRow& a, const CountryRow& b);

/// In order of name: those whose calling code starts with the digits of `query`, or whose name contains it.
std::vector<const CountryRow*> search_countries(std::string_view query);
