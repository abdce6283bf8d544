/*
 * Finds Latin-1 text that can stand for a code point. txt_look_alike tries its fixed tables first:
 * ranges that share one text, then runs that count through a cycle, then the full-width forms of
 * ASCII. What is left goes to an external library, whose answers are kept in a small cache behind
 * a semaphore. Without txt_open_codesets only the tables answer.
 */
#include "core/look_alike.h"

#include "base/fixed_text.h"
#include "core/interface_cache.h"
#include "core/text_encoding.h"
#include "platform/system/charset.h"
#include "platform/system/semaphore.h"

#include <array>

namespace {

// Both ends belong to the range, so a single character is written with the same value twice.
struct Replacement {
    char32_t first;
    char32_t last;
    std::string_view text;
};

constexpr std::string_view middle_dot = "\xB7";

// clang-format off
constexpr Replacement replacements[] = {
    // Blanks and invisible marks
    {0x2000, 0x200A, " "}, {0x202F, 0x202F, " "}, {0x205F, 0x205F, " "}, {0x3000, 0x3000, " "},
    {0x200B, 0x200C, ""}, {0x200E, 0x200F, ""}, {0x202A, 0x202E, ""}, {0x2060, 0x2060, ""}, {0xFEFF, 0xFEFF, ""},
    // Punctuation
    {U'‐', U'―', "-"}, {U'−', U'−', "-"}, {U'⁃', U'⁃', "-"},
    {U'‘', U'‛', "'"}, {U'′', U'′', "'"}, {U'ʼ', U'ʼ', "'"}, {U'“', U'‟', "\""}, {U'″', U'″', "\""},
    {U'‹', U'‹', "<"}, {U'›', U'›', ">"}, {U'…', U'…', "..."},
    {U'•', U'‣', middle_dot}, {U'‧', U'‧', middle_dot}, {U'∙', U'∙', middle_dot},
    {U'●', U'●', middle_dot}, {U'◦', U'◦', middle_dot}, {U'▪', U'▪', middle_dot},
    // Signs
    {U'€', U'€', "EUR"}, {U'₽', U'₽', "RUB"}, {U'₴', U'₴', "UAH"},
    {U'™', U'™', "(TM)"}, {U'№', U'№', "Nr."}, {U'‰', U'‰', "o/oo"},
    {U'←', U'←', "<-"}, {U'→', U'→', "->"}, {U'↔', U'↔', "<->"}, {U'⇐', U'⇐', "<="}, {U'⇒', U'⇒', "=>"},
    {U'≤', U'≤', "<="}, {U'≥', U'≥', ">="}, {U'≠', U'≠', "!="}, {U'≈', U'≈', "~"},
    {U'✓', U'✓', "v"}, {U'✕', U'✕', "x"}, {U'✗', U'✗', "x"}, {U'☰', U'☰', "="}, {U'≡', U'≡', "="},
    // Box drawing and blocks
    {U'═', U'═', "="}, {U'║', U'║', "|"}, {U'╱', U'╱', "/"}, {U'╲', U'╲', "\\"}, {U'╳', U'╳', "X"},
    {U'┌', U'╋', "+"}, {U'╒', U'╰', "+"}, {U'░', U'░', ":"}, {U'▀', U'▟', "#"},
};
// clang-format on

/// A run of code points that stand for the characters of `cycle` in turn.
struct Run {
    char32_t first;
    char32_t last;
    std::string_view cycle;
};

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view digits = "0123456789";

// A run may be longer than its cycle, which then repeats: the mathematical letters are 676 code
// points, 13 alphabets of 52. 0x1D41A lies 26 past 0x1D400 and gives 'a'. A run must therefore
// begin where its cycle does.
constexpr Run runs[] = {
    {U'─', U'┋', "--||"},                                                           // lines
    {U'╌', U'╏', "--||"},                                                           // dashed lines
    {U'╴', U'╿', "-|"},                                                             // half lines
    {U'Ⓐ', U'ⓩ', letters},                                                          // circled
    {U'①', U'⑨', "123456789"},   {U'⓪', U'⓪', digits}, {0x1F130, 0x1F149, letters}, // squared
    {0x1F150, 0x1F169, letters},                                                    // negative circled
    {0x1F170, 0x1F189, letters},                                                    // negative squared
    {0x1D400, 0x1D6A3, letters},                                                    // mathematical
    {0x1D7CE, 0x1D7FF, digits},
};

constexpr char32_t first_full_width = 0xFF01;
constexpr char32_t last_full_width = 0xFF5E;
constexpr char32_t last_code_point = 0x10FFFF;

struct Transliteration {
    char32_t code_point = 0;
    FixedText<8> text; ///< empty when the library has none
};

// `semaphore` guards `cache`. `library` is read before the semaphore is taken, so opening and
// closing must not overlap a conversion.
struct {
    LibraryBase library;
    SignalSemaphore semaphore;
    std::array<Transliteration, 64> cache;
} codesets;

FixedText<8> ask_library(CodesetsInterface& library, char32_t code_point) {
    std::string utf8;
    txt_utf8_put(utf8, code_point);
    std::string text = library.transliterate(utf8);
    std::erase_if(text, [](char c) { return c < ' ' || (c >= 0x7F && c < 0xA0); });
    // A lone question mark counts as no answer, so the caller learns that nothing is known.
    return text == "?" ? "" : text;
}

std::optional<std::string> transliterate(char32_t code_point) {
    auto* library = static_cast<CodesetsInterface*>(corv_iface(codesets.library));
    if (!library || code_point > last_code_point)
        return std::nullopt;

    // Held until the result is built, since another thread could refill the slot while its text is
    // being read.
    const ObtainSemaphore held(codesets.semaphore);
    // Each code point has one possible slot, and a newcomer evicts the old one: 0x416 and 0x456
    // both fall on 22. Empty answers are kept too, which spares asking again for a character the
    // library cannot write.
    Transliteration& slot = codesets.cache[code_point % codesets.cache.size()];
    if (slot.code_point != code_point)
        slot = {code_point, ask_library(*library, code_point)};
    return slot.text.empty() ? std::nullopt : std::optional(slot.text.str());
}

} // namespace

std::optional<std::string> txt_look_alike(char32_t code_point) {
    for (const auto& [first, last, text] : replacements) {
        if (code_point >= first && code_point <= last)
            return std::string(text);
    }
    for (const auto& [first, last, cycle] : runs) {
        if (code_point >= first && code_point <= last)
            return std::string(1, cycle[(code_point - first) % cycle.size()]);
    }
    // These keep the order of ASCII from '!' to '~': 0xFF21 is 32 past the first and gives 'A'.
    if (code_point >= first_full_width && code_point <= last_full_width)
        return std::string(1, static_cast<char>('!' + (code_point - first_full_width)));
    return transliterate(code_point);
}

void txt_open_codesets() {
    if (codesets.library)
        return;
    codesets.library = OpenLibrary("codesets.library", 6);
    // Forgets the answers of an earlier opening, the empty ones included, so that the library is
    // asked afresh.
    codesets.cache = {};
}

void txt_close_codesets() {
    corv_iface_close(codesets.library);
}
