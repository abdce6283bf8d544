/*
 * Finds and parses the translation file for the user's languages. `OpenCatalog` puts the requested
 * language before those of the locale, tries the folder names that `spellings_of` gives for each,
 * and hands the first file it can read to `parse_catalog`. The search ends without a catalog as
 * soon as it reaches English.
 */
#include "base/ascii.h"
#include "base/format.h"
#include "platform/system/charset.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"

namespace {

constexpr size_t largest_catalog = 4 << 20;

/// A catalog's folder is called by the language's code or by its own name.
constexpr std::pair<std::string_view, std::string_view> language_names[] = {
    {"da", "dansk"}, {"de", "deutsch"},   {"en", "english"},  {"es", "español"},
    {"fi", "suomi"}, {"fr", "français"},  {"it", "italiano"}, {"nl", "nederlands"},
    {"nb", "norsk"}, {"pt", "português"}, {"sv", "svenska"},
};

// Accepts a code or a name and gives the name first, so "fr" and "français" both try the same two
// folders. The table is UTF-8 and is converted before comparing, as the locale's strings are
// Latin-1. An unlisted language is its own only folder.
std::vector<std::string> spellings_of(const std::string& language) {
    for (const auto& [code, utf8_name] : language_names) {
        const std::string name = latin1_from_utf8(utf8_name);
        if (language == code || language == name)
            return {name, std::string(code)};
    }
    return {language};
}

std::string unescape(std::string_view text) {
    // The two strings run in parallel: the position of a letter in the first picks its meaning in
    // the second.
    constexpr std::string_view letters = "nte\\";
    constexpr std::string_view meanings = "\n\t\x1b\\";
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // An unknown escape, or a backslash at the end, stays in the text as it is.
        const size_t escape = text[i] == '\\' && i + 1 < text.size() ? letters.find(text[i + 1]) : letters.npos;
        result += escape == letters.npos ? text[i] : meanings[escape];
        i += escape == letters.npos ? 0 : 1;
    }
    return result;
}

Catalog parse_catalog(std::string_view file) {
    std::vector<std::string_view> lines = split(file, '\n');
    // Of "1=a\n2=b" only number 1 is kept.
    lines.pop_back(); // a line without its end may be a cut one

    Catalog catalog;
    for (std::string_view line : lines) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const size_t equals = line.find('=');
        const auto number = parse_integer(line.substr(0, equals));
        // "12=" adds no entry, and of two lines with the same number the later one wins. Without
        // an equals sign `substr` above returns the whole line, so the position is checked here as
        // well.
        if (number && equals != line.npos && equals + 1 < line.size())
            catalog[*number] = unescape(latin1_from_utf8(line.substr(equals + 1)));
    }
    return catalog;
}

} // namespace

std::optional<Catalog> OpenCatalog(const Locale& locale, std::string_view name, std::string_view language) {
    std::vector<std::string> languages = locale.language_codes;
    // The language becomes part of a path, so one with a slash is left out.
    if (!language.empty() && !contains(language, "/"))
        languages.insert(languages.begin(), to_lower(language));

    for (const std::string& candidate : languages) {
        for (const std::string& folder : spellings_of(candidate)) {
            // With "de", "en", "fr" and no German file, the French one is not tried.
            if (folder == "english")
                return std::nullopt;
            if (const auto file = read_file(format_text("PROGDIR:Catalogs/%s/%s", folder, name), largest_catalog))
                return parse_catalog(text_of(*file));
        }
    }
    return std::nullopt;
}
