/*
 * Finds countries by calling code, ISO code or typed text in a table built into the program, so
 * the pointers it returns stay valid throughout. Search and sorting both work on names folded to
 * drop case and accents, in the language of the current catalog.
 */
#include "core/countries.h"

#include "base/ascii.h"
#include "base/latin1.h"
#include "texts/login.h"

#include <algorithm>

namespace {

constexpr CountryRow rows[] = {
#include "countries.inc"
};

std::string folded(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), loginwin_fold_char);
    return result;
}

bool matches(const CountryRow& country, std::string_view query) {
    // "+49" and "49" both search calling codes by the prefix "49"; a lone "+" is looked for in the
    // names.
    const std::string_view digits = query.substr(query.starts_with('+') ? 1 : 0);
    if (!digits.empty() && is_digit(digits.front()))
        return country.dial.starts_with(digits);
    return contains(folded(country_name(country)), folded(query));
}

} // namespace

std::span<const CountryRow> country_table() {
    return rows;
}

const CountryRow* loginwin_country_by_dial(std::string_view dial) {
    const CountryRow* found = nullptr;
    for (const CountryRow& country : rows) {
        // A later match replaces only a secondary one, so a main country wins wherever it stands
        // in the table.
        if (country.dial == dial && (!found || found->secondary))
            found = &country;
    }
    return found;
}

const CountryRow* country_by_iso(std::string_view iso) {
    const CountryRow* found = std::ranges::find(rows, iso, &CountryRow::iso);
    return found == std::end(rows) ? nullptr : found;
}

std::string_view country_name(const CountryRow& country) {
    return cat_text(Text::catalog_language) == "de" ? country.name_de : country.name_en;
}

char loginwin_fold_char(char c) {
    constexpr char first_letter = 0xC0;
    // One entry per byte from 0xC0 to 0xFF, which needs the suffix, as these letters take two
    // bytes each in UTF-8. 'é' is 0xE9, so index 41 gives 'e'.
    constexpr std::string_view plain = "aaaaaaÆceeeeiiiiÐnooooo×ouuuuyÞßaaaaaaæceeeeiiiiðnooooo÷ouuuuyþy"_l1;
    static_assert(plain.size() == 0x100 - first_letter);
    return c >= first_letter ? plain[c - first_letter] : to_lower(c);
}

int loginwin_country_compare(const CountryRow& a, const CountryRow& b) {
    return folded(country_name(a)).compare(folded(country_name(b)));
}

std::vector<const CountryRow*> search_countries(std::string_view query) {
    std::vector<const CountryRow*> found;
    for (const CountryRow& country : rows) {
        if (matches(country, trim(query)))
            found.push_back(&country);
    }
    std::ranges::sort(found, [](const auto* a, const auto* b) { return loginwin_country_compare(*a, *b) < 0; });
    return found;
}
