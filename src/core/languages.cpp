/*
 * Translates between language numbers, codes and names by means of one constant table. A number is
 * a position in that table plus one, which leaves 0 for no language. Codes and own names come from
 * the table itself, while names in the language of the user interface come from the catalog, whose
 * texts must follow the same order.
 */
#include "core/languages.h"

#include "base/latin1.h"
#include "core/catalog.h"
#include "texts/languages.h"

#include <algorithm>

namespace {

struct TranslateLanguage {
    std::string_view code;
    std::string_view own_name = {};
};

// clang-format off
constexpr TranslateLanguage translate_languages[] = {
    {"en", "English"}, {"ar"}, {"be"}, {"ca", "Català"_l1}, {"zh"}, {"nl", "Nederlands"}, {"fr", "Français"_l1},
    {"de", "Deutsch"}, {"id", "Indonesia"}, {"it", "Italiano"}, {"ja"}, {"ko"}, {"pl", "Polski"},
    {"pt", "Português"_l1}, {"ru"}, {"es", "Español"_l1}, {"uk"}, {"af", "Afrikaans"}, {"sq", "Shqip"}, {"am"},
    {"hy"}, {"az"}, {"eu", "Euskara"}, {"bs", "Bosanski"}, {"bg"}, {"my"}, {"hr", "Hrvatski"}, {"cs"},
    {"da", "Dansk"}, {"eo", "Esperanto"}, {"et", "Eesti"}, {"fi", "Suomi"}, {"gd", "Gàidhlig"_l1}, {"gl", "Galego"},
    {"ka"}, {"el"}, {"guz", "Ekegusii"}, {"ha", "Hausa"}, {"he"}, {"hu", "Magyar"}, {"is", "Íslenska"_l1}, {"ig"},
    {"ga", "Gaeilge"}, {"kk"}, {"rw", "Kinyarwanda"}, {"ku", "Kurdî"_l1}, {"lo"}, {"lv"}, {"lt"},
    {"lb", "Lëtzebuergesch"_l1}, {"mk"}, {"mg", "Malagasy"}, {"ms", "Melayu"}, {"mt", "Malti"}, {"mi"}, {"mn"},
    {"ne"}, {"ps"}, {"fa"}, {"ro"}, {"sr"}, {"sn", "ChiShona"}, {"sd"}, {"si"}, {"sk"}, {"sl"}, {"so", "Soomaali"},
    {"su", "Basa Sunda"}, {"sw", "Kiswahili"}, {"sv", "Svenska"}, {"tg"}, {"tt"}, {"teo", "Kiteso"}, {"th"},
    {"tr", "Türkçe"_l1}, {"tk", "Türkmen dili"_l1}, {"ur"}, {"uz"}, {"vi"}, {"cy", "Cymraeg"}, {"fy", "Frysk"},
    {"xh", "IsiXhosa"}, {"yi"}, {"hi"}, {"bn"}, {"ta"}, {"te"}, {"ml"}, {"kn"}, {"gu"}, {"pa"}, {"km"}, {"mr"},
    {"no", "Norsk"},
};
// clang-format on
static_assert(std::size(translate_languages) == tr_language_count());

// Takes an int, so that 0, negative and too large numbers are turned away before they index the
// table.
bool is_language(int number) {
    return number >= 1 && number <= tr_language_count();
}

} // namespace

LanguageNumber tr_language_index(std::string_view code) {
    const auto found = std::ranges::find(translate_languages, code, &TranslateLanguage::code);
    if (found == std::end(translate_languages))
        return no_language;
    // "de" stands at offset 7 and so gets number 8; tr_language_code takes the one off again. The
    // table has 94 rows, so the number fits its 8 bits.
    return static_cast<LanguageNumber>(found - translate_languages + 1);
}

std::string_view tr_language_code(int language) {
    return is_language(language) ? translate_languages[language - 1].code : "";
}

std::string_view tr_language_name(int language) {
    if (!is_language(language))
        return {};
    // Computed, not looked up: language 8 is the text 7 places after `language_english`. A row
    // moved or inserted in the table needs the same change in the texts, or the names shift.
    return cat_text(TextId{static_cast<int32_t>(Text::language_english) + language - english_language});
}

std::string_view tr_language_native_name(int language) {
    return is_language(language) ? translate_languages[language - 1].own_name : "";
}
