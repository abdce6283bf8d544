/*
 * Guesses a language in two steps: first the script that leads among the letters, then the
 * language within that script. The start of the text is decoded into code points, each is sorted
 * into a script, and the counts decide. Latin text goes on to detect_latin_language, which weighs
 * words and letters; for the other scripts the first fitting row of a rule table gives the code.
 * Both ways end in a number from the language table.
 */
#include "core/language_detection.h"

#include "core/latin_languages.h"
#include "core/text_encoding.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t max_examined_bytes = 2000;
constexpr size_t max_characters_without_letter = 100;

/// Of two scripts with equally many letters, the earlier leads.
enum Script : size_t {
    no_script,
    latin,
    cyrillic,
    greek,
    armenian,
    hebrew,
    arabic,
    devanagari,
    bengali,
    gurmukhi,
    gujarati,
    tamil,
    telugu,
    kannada,
    malayalam,
    sinhala,
    thai,
    lao,
    myanmar,
    georgian,
    ethiopic,
    khmer,
    hangul,
    kana,
    han,
    // Stays last, since it gives the size of the array of counts.
    script_count
};

struct ScriptRange {
    char32_t first;
    char32_t last;
    Script script;
};

// Must stay sorted and free of overlaps, because tr_script_class searches it by halves. The gaps
// count as no script; U+0660 to U+0669 and U+06F0 to U+06F9 are Arabic digits, which must not pass
// for letters.
constexpr ScriptRange script_ranges[] = {
    {0x0370, 0x03FF, greek},      {0x0400, 0x052F, cyrillic}, {0x0531, 0x058F, armenian}, {0x05D0, 0x05F4, hebrew},
    {0x0620, 0x065F, arabic},     {0x066A, 0x06EF, arabic},   {0x06FA, 0x06FF, arabic},   {0x0750, 0x077F, arabic},
    {0x0900, 0x097F, devanagari}, {0x0980, 0x09FF, bengali},  {0x0A00, 0x0A7F, gurmukhi}, {0x0A80, 0x0AFF, gujarati},
    {0x0B80, 0x0BFF, tamil},      {0x0C00, 0x0C7F, telugu},   {0x0C80, 0x0CFF, kannada},  {0x0D00, 0x0D7F, malayalam},
    {0x0D80, 0x0DFF, sinhala},    {0x0E00, 0x0E7F, thai},     {0x0E80, 0x0EFF, lao},      {0x1000, 0x109F, myanmar},
    {0x10A0, 0x10FF, georgian},   {0x1100, 0x11FF, hangul},   {0x1200, 0x139F, ethiopic}, {0x1780, 0x17FF, khmer},
    {0x1C90, 0x1CBF, georgian},   {0x1F00, 0x1FFF, greek},    {0x3040, 0x30FF, kana},     {0x3130, 0x318F, hangul},
    {0x3400, 0x4DBF, han},        {0x4E00, 0x9FFF, han},      {0xAC00, 0xD7AF, hangul},   {0xFB50, 0xFDFF, arabic},
    {0xFE70, 0xFEFF, arabic},
};

// A rule fits when its script leads, one letter of `any_of` occurs and no letter of `none_of`
// does. An empty `none_of` rules nothing out.
struct LanguageRule {
    Script script;
    std::string_view code;
    std::u32string_view any_of = {}; ///< Letters of which the text must have one, unless this is empty.
    std::u32string_view none_of = {};
};

/// The first rule of a script that fits decides. Right-to-left letters are escaped to keep the lines readable.
constexpr LanguageRule language_rules[] = {
    {cyrillic, "be", U"ўЎ"},
    {cyrillic, "sr", U"ђћЂЋ"},
    {cyrillic, "mk", U"ѓќѕЃЌЅ"},
    {cyrillic, "sr", U"љњџјЉЊЏЈ"},
    {cyrillic, "tg", U"ҷӣӯҳҶӢӮҲ"},
    {cyrillic, "tt", U"җҖ"},
    {cyrillic, "kk", U"ұқғҰҚҒ"},
    {cyrillic, "tt", U"әӘ"},
    {cyrillic, "mn", U"өүӨҮ"},
    {cyrillic, "uk", U"їєґіЇЄҐІ"},
    {cyrillic, "bg", U"ъ", U"ыэЫЭ"},
    {cyrillic, "ru"},
    {arabic, "ps", U"\u067C\u0689\u0693\u0696\u069A\u06AB\u06BC\u06CD\u06D0"},
    {arabic, "sd", U"\u0684\u0683\u0687\u068F\u0699\u06AA\u067B\u0680\u06BB"},
    {arabic, "ur", U"\u0679\u0688\u0691\u06BA\u06D2\u06C1"},
    {arabic, "ku", U"\u0695\u06B5\u06CE\u06C6"},
    {arabic, "fa", U"\u067E\u0686\u0698\u06AF\u06CC\u06A9"},
    {arabic, "ar"},
    {hebrew, "yi", U"\u05F0\u05F1\u05F2\uFB1F"},
    {hebrew, "he"},
    {devanagari, "mr", U"\u0933"},
    {devanagari, "hi"},
    {greek, "el"},
    {armenian, "hy"},
    {bengali, "bn"},
    {gurmukhi, "pa"},
    {gujarati, "gu"},
    {tamil, "ta"},
    {telugu, "te"},
    {kannada, "kn"},
    {malayalam, "ml"},
    {sinhala, "si"},
    {thai, "th"},
    {lao, "lo"},
    {myanmar, "my"},
    {georgian, "ka"},
    {ethiopic, "am"},
    {khmer, "km"},
    {hangul, "ko"},
    {kana, "ja"},
    {han, "zh"},
};

Script tr_script_class(char32_t character) {
    if (is_latin_letter(character))
        return latin;
    // Finds the first range that ends at or after the character, which may still begin behind it.
    // U+0530 finds the Armenian range from U+0531 and so has no script.
    const auto range = std::ranges::lower_bound(script_ranges, character, {}, &ScriptRange::last);
    return range != std::end(script_ranges) && range->first <= character ? range->script : no_script;
}

char32_t tr_utf8_next(std::string_view& text) {
    const Utf8Character next = txt_utf8_next(text);
    // The loops of the callers end only because each call takes something off the text, so the
    // size must not be 0, even for malformed bytes.
    text.remove_prefix(next.size);
    return next.code_point;
}

bool tr_text_has_any(std::u32string_view text, std::u32string_view letters) {
    return text.find_first_of(letters) != std::u32string_view::npos;
}

/// The script of at least half of the letters, of which there must be two.
Script leading_script(std::u32string_view text) {
    std::array<size_t, script_count> counts{};
    for (const char32_t character : text)
        ++counts[tr_script_class(character)];
    const size_t letters = text.size() - counts[no_script];

    // The search starts at `latin`, so that spaces and digits cannot lead. Three Han and two kana
    // letters first give Han, then kana; as 2 * 2 is less than 5, the result is no script.
    auto leader = static_cast<Script>(std::max_element(counts.begin() + latin, counts.end()) - counts.begin());
    if (leader == han && counts[kana] > 0)
        leader = kana; // not Chinese, whether or not there is enough for Japanese
    return letters >= 2 && 2 * counts[leader] >= letters ? leader : no_script;
}

} // namespace

bool tr_text_has_letters(std::string_view text) {
    for (size_t examined = 0; !text.empty(); ++examined) {
        // The limit is tested before the next character is read: 100 characters without a letter
        // give false if the text ends there, and true if one more follows.
        if (examined == max_characters_without_letter || tr_script_class(tr_utf8_next(text)) != no_script)
            return true;
    }
    return false;
}

LanguageNumber tr_detect_language(std::string_view text) {
    std::u32string characters;
    // The cut counts bytes, so it may fall inside the last character.
    for (text = text.substr(0, max_examined_bytes); !text.empty();)
        characters += tr_utf8_next(text);

    const Script script = leading_script(characters);
    if (script == latin)
        return tr_language_index(detect_latin_language(characters));
    // The order matters within a script: special letters come first, and the last rule of each
    // script has no conditions, so a known script always gets a code. A text with "ъ" is taken for
    // Bulgarian, but "объекты" also has "ы", which `none_of` excludes, and falls through to "ru".
    // Kazakh letters are tried before "ә", which would otherwise make it Tatar.
    for (const LanguageRule& rule : language_rules) {
        if (rule.script == script && (rule.any_of.empty() || tr_text_has_any(characters, rule.any_of))
            && !tr_text_has_any(characters, rule.none_of))
            return tr_language_index(rule.code);
    }
    return no_language;
}
