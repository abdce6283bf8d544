/*
 * Converts between UTF-8 and a one-byte text in which emoji and characters beyond Latin-1 stand as
 * escapes of several bytes. On the way in, one shared loop tries the longest known emoji at the
 * current position and falls back to a single character. On the way out, the writers walk the text
 * with `txt_next_unit` and spell what it finds as UTF-8, look-alikes or shortcodes. Pieces join
 * the result through `append_within`, whole or not at all, and the loops stop at the first
 * refusal, so a shortened result is a prefix of the full one.
 */
#include "core/text_encoding.h"

#include "base/ascii.h"
#include "core/look_alike.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr char32_t last_latin1 = 0xFF;
constexpr char32_t last_single_utf16_unit = 0xFFFF;
constexpr char32_t zero_width_joiner = 0x200D;
constexpr char32_t line_separator = 0x2028;
constexpr char32_t paragraph_separator = 0x2029;
constexpr char32_t combining_keycap = 0x20E3;
constexpr char32_t text_selector = 0xFE0E;
constexpr char32_t emoji_selector = 0xFE0F;

constexpr char32_t first_formatting_mark = 0x04;
constexpr char32_t last_formatting_mark = 0x07;

constexpr size_t longest_emoji_sequence = 12;
constexpr size_t longest_shortcode_name = 80;

/// Appends all of `piece` if a field of `size` still holds the result.
bool append_within(std::string& text, std::string_view piece, size_t size) {
    // `>=` leaves one byte of the field free for a terminator: with a size of 5 and 3 bytes
    // present, one more byte fits and two do not. A size of 0 refuses even an empty piece.
    if (text.size() + piece.size() >= size)
        return false;
    text += piece;
    return true;
}

/// The code points at the start of a text, without emoji selectors, which senders use or omit as they like.
struct Sequence {
    std::array<char32_t, longest_emoji_sequence> code_points{};
    std::array<size_t, longest_emoji_sequence> ends{}; ///< in bytes, after each code point and its selectors
    size_t count = 0;

    explicit Sequence(std::string_view utf8) {
        for (size_t position = 0; position < utf8.size();) {
            const auto [code_point, size] = txt_utf8_next(utf8.substr(position));
            // A selector with no code point before it has nothing to belong to, so reading stops.
            // Once the array is full another code point ends the reading, but selectors after the
            // last one are still taken in.
            if (code_point == emoji_selector ? count == 0 : count == code_points.size())
                break;
            if (code_point != emoji_selector)
                code_points[count++] = code_point;
            // A selector does not raise `count`, so it moves the end of the code point before it.
            // For U+2764 U+FE0F, `ends[0]` is first 3 and then 6, and the selector is consumed
            // together with the heart.
            ends[count - 1] = position += size;
        }
    }

    /// How many of the code points `emoji` is made of; 0 when the sequence does not start with it.
    size_t match(EmojiNumber emoji) const {
        size_t matched = 0;
        for (const char32_t code_point : txt_emoji_code_points(emoji)) {
            // Selectors in the table's spelling are skipped as well, so both sides compare without
            // them. `matched == count` is tested first, which keeps the index inside what was
            // read.
            if (code_point != emoji_selector && (matched == count || code_points[matched++] != code_point))
                return 0;
        }
        return matched;
    }
};

/// Digits and signs such as © are emoji only when the next code point says so.
bool may_start_emoji(std::string_view utf8, Utf8Character first) {
    // Beyond Latin-1 the emoji table decides. The replacement character is ruled out here because
    // it also stands for malformed bytes.
    if (first.code_point > last_latin1)
        return first.code_point != replacement_character;
    if (first.size == utf8.size())
        return false;
    // "1" followed by U+FE0F or U+20E3 may be an emoji, while the "1" in "12" stays a digit.
    const char32_t next = txt_utf8_next(utf8.substr(first.size)).code_point;
    return next == emoji_selector || next == combining_keycap;
}

/// What some bytes of UTF-8 become.
struct Piece {
    CVText text;
    size_t source_size;
};

std::optional<Piece> longest_emoji_at(std::string_view utf8, Utf8Character first) {
    if (!may_start_emoji(utf8, first))
        return std::nullopt;
    const std::span candidates = txt_emoji_starting_with(first.code_point);
    // `std::ranges::max` needs at least one element, so an empty candidate list has to leave here.
    if (candidates.empty())
        return std::nullopt;

    const Sequence sequence(utf8);
    // The number of matched code points is the score, and a candidate that does not match scores
    // 0. If the table has both a hand and the same hand with a skin tone, the text with the tone
    // scores 1 against 2 and the longer one wins.
    const EmojiNumber best = std::ranges::max(candidates, {}, [&](EmojiNumber emoji) { return sequence.match(emoji); });
    const size_t matched = sequence.match(best);
    // `max` returns a candidate even when none matches; a best score of 0 tells that case apart
    // and also protects the index `matched - 1`.
    if (matched == 0)
        return std::nullopt;
    Piece piece{.source_size = sequence.ends[matched - 1]};
    txt_put_emoji(piece.text, best);
    return piece;
}

bool is_surrogate(char32_t code_point) {
    return code_point >= 0xD800 && code_point <= 0xDFFF;
}

CVText text_for(Utf8Character character, TextFlags flags) {
    const char32_t code_point = character.code_point;
    const bool multi_line = flags.has(TextFlag::multi_line);
    // Both separators are line breaks that Latin-1 lacks, so they follow the same flag as a line
    // feed.
    if (code_point == line_separator || code_point == paragraph_separator)
        return multi_line ? "\n" : " ";
    // What was not UTF-8 has no character to keep, and UTF-8 cannot carry a surrogate.
    const bool is_malformed = code_point == replacement_character && character.size != 3;
    if (is_malformed || is_surrogate(code_point) || code_point > last_code_point)
        return "?";
    if (code_point > last_latin1) {
        CVText escape;
        put_character_escape(escape, code_point);
        return escape;
    }

    const char byte = static_cast<char>(code_point);
    // The marks 0x04 to 0x07 depend on `keep_formatting` alone and a line feed on `multi_line`
    // alone; neither flag keeps other control characters.
    const bool is_mark = code_point >= first_formatting_mark && code_point <= last_formatting_mark;
    const bool is_kept = is_mark ? flags.has(TextFlag::keep_formatting) : byte == '\n' && multi_line;
    // A byte that satisfies `is_emoji_byte` would be read back by `txt_next_unit` as an escape or
    // a stray, so it cannot be stored as a character of its own.
    return CVText(1, (is_control(byte) || is_emoji_byte(byte)) && !is_kept ? '?' : byte);
}

CVText convert_from_utf8(std::string_view utf8, TextFlags flags, size_t size, std::vector<uint32_t>* unit_offsets) {
    CVText text;
    // `size` may be `any_size`, so the reservation is bounded by the input.
    text.reserve(std::min(utf8.size(), size));
    while (!utf8.empty()) {
        const Utf8Character first = txt_utf8_next(utf8);
        std::optional<Piece> piece = longest_emoji_at(utf8, first);
        if (!piece)
            piece = {text_for(first, flags), first.size};

        // Taken before the append, so it is where the piece begins.
        const auto offset = static_cast<uint32_t>(text.size());
        if (!append_within(text, piece->text, size))
            break;
        // One entry is added for each UTF-16 unit of the source, all with the offset of the piece.
        // U+1F600 adds two equal entries, so an entity offset that falls between its surrogates
        // still finds the start of the escape. This comes after the append so that a refused piece
        // leaves no entries, and `offset_of` then answers with the end of the text.
        if (unit_offsets)
            unit_offsets->insert(unit_offsets->end(), utf16_length_of_utf8(utf8.substr(0, piece->source_size)), offset);
        utf8.remove_prefix(piece->source_size);
    }
    return text;
}

/// Copies plain bytes, drops stray ones, writes each emoji as `spell` says and each other character as its look-alike
/// or as it is.
template <typename Spell>
ShortcodeText spell_out_emoji(std::string_view text, size_t size, bool look_alikes, Spell spell) {
    ShortcodeText result;
    // A stray unit matches no branch below, so it is skipped without clearing `complete`. Typed
    // ":name:" text passes through as plain bytes, since `txt_next_unit` does not look for
    // shortcodes.
    while (!text.empty() && result.complete) {
        const TextUnit unit = txt_next_unit(text);
        if (unit.is_emoji())
            result.complete = append_within(result.text, spell(unit.emoji), size);
        else if (unit.is_character() && look_alikes)
            result.complete = append_within(result.text, txt_character_look_alike(unit.code_point), size);
        else if (unit.is_character())
            result.complete = append_within(result.text, text.substr(0, unit.size), size);
        else if (unit.kind == TextUnit::Kind::plain)
            result.complete = append_within(result.text, text.substr(0, 1), size);
        text.remove_prefix(unit.size);
    }
    return result;
}

} // namespace

CVText txt_from_utf8(std::string_view utf8, TextFlags flags, size_t size) {
    return convert_from_utf8(utf8, flags, size, nullptr);
}

MappedText txt_from_utf8_map(std::string_view utf8, TextFlags flags, size_t size) {
    MappedText mapped;
    mapped.text = convert_from_utf8(utf8, flags, size, &mapped.unit_offsets);
    return mapped;
}

std::string txt_to_utf8(std::string_view text, size_t size) {
    std::string utf8;
    for (bool fits = true; fits && !text.empty();) {
        TextUnit unit = txt_next_unit(text);
        // The colon that opens a shortcode comes from `txt_next_unit` as a plain byte, so a known
        // name has to replace that unit here. An unknown one, such as the ":30:" of "12:30:15" if
        // no emoji has that name, stays ordinary text.
        if (const auto shortcode = txt_parse_shortcode(text))
            unit = {TextUnit::Kind::emoji, shortcode->size, shortcode->emoji};

        if (unit.is_emoji())
            fits = txt_utf8_put_emoji(utf8, unit.emoji, size);
        else if (unit.is_character())
            fits = txt_utf8_put(utf8, unit.code_point, size);
        else if (unit.kind == TextUnit::Kind::plain)
            fits = txt_utf8_put(utf8, text.front(), size);
        text.remove_prefix(unit.size);
    }
    return utf8;
}

std::string txt_to_plain(std::string_view text, size_t size) {
    return spell_out_emoji(text, size, true, [](EmojiNumber) { return "?"; }).text;
}

ShortcodeText txt_to_shortcodes(std::string_view text, TextFlags flags, size_t size) {
    ShortcodeText result = spell_out_emoji(text, size, flags.has(TextFlag::look_alikes), [](EmojiNumber emoji) {
        // The name is cut to the length `txt_parse_shortcode` is ready to read. An emoji without a
        // name writes nothing, as a pair of bare colons could not be read back.
        const std::string name(txt_emoji_name(emoji).substr(0, longest_shortcode_name));
        return name.empty() ? name : ':' + name + ':';
    });
    // One byte replaces one byte, so doing this after the size check cannot make the result too
    // long.
    if (!flags.has(TextFlag::multi_line))
        std::ranges::replace(result.text, '\n', ' ');
    return result;
}

size_t txt_utf16_length(std::string_view text) {
    // Counting goes through the UTF-8 form, so a known shortcode typed as text counts as its emoji
    // and not as its letters.
    return utf16_length_of_utf8(txt_to_utf8(text));
}

TextUnit txt_next_unit(std::string_view text) {
    // Empty text also gives a plain unit of size 1, so callers must test for the end before they
    // remove it.
    if (text.empty() || !is_emoji_byte(text.front()))
        return {};
    if (starts_with_emoji_escape(text)) {
        // Reverses `txt_put_emoji`: the three bytes carry 4, 5 and 5 bits. 0x91 0x86 0x92 gives 1
        // << 10 | 6 << 5 | 18, which is 1234.
        const auto emoji = static_cast<EmojiNumber>((text[0] & 0x0F) << 10 | (text[1] & 0x1F) << 5 | (text[2] & 0x1F));
        // A number past the end of the table is not accepted as an emoji; the bytes are then tried
        // as a character escape and otherwise count as stray.
        if (emoji < txt_emoji_count())
            return {TextUnit::Kind::emoji, emoji_escape_size, emoji};
    }
    if (const size_t size = starts_with_character_escape(text)) {
        const char32_t code_point = character_escape_value(text);
        // Latin-1 characters have their own byte and surrogates cannot be written as UTF-8, so an
        // escape holding either counts as broken.
        if (code_point > last_latin1 && code_point <= last_code_point && !is_surrogate(code_point))
            return {.kind = TextUnit::Kind::character, .size = size, .code_point = code_point};
    }
    // The size stays 1, so reading resumes at the very next byte and text after a broken escape is
    // not lost.
    return {TextUnit::Kind::stray};
}

std::string txt_character_look_alike(char32_t code_point) {
    if (code_point == text_selector || code_point == emoji_selector || code_point == zero_width_joiner)
        return {};
    std::string text = txt_look_alike(code_point).value_or("?");
    // The table and the library give Latin-1; a character of the text must not come out of them.
    std::erase_if(text, [](char c) { return is_emoji_byte(c) || is_control(c); });
    return text;
}

void txt_put_emoji(CVText& text, EmojiNumber emoji) {
    // The number is split into 14 bits, so it must be below 16384; higher bits would be masked
    // off.
    text += static_cast<char>(0x90 | (emoji >> 10 & 0x0F));
    text += static_cast<char>(0x80 | (emoji >> 5 & 0x1F));
    text += static_cast<char>(0x80 | (emoji & 0x1F));
}

std::optional<Shortcode> txt_parse_shortcode(std::string_view text) {
    if (!text.starts_with(':'))
        return std::nullopt;
    // Room for the longest name and its closing colon. With 81 name characters no colon comes into
    // view and the search below gives `npos`.
    const std::string_view rest = text.substr(1, longest_shortcode_name + 1);
    const size_t length = rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_");
    if (length == rest.npos || rest[length] != ':')
        return std::nullopt;
    const auto emoji = txt_emoji_by_name(rest.substr(0, length));
    // The 2 counts both colons: for ":heart:" the name has 5 bytes and the shortcode 7.
    return emoji ? std::optional<Shortcode>({*emoji, length + 2}) : std::nullopt;
}

std::optional<EmojiNumber> txt_emoji_by_name(std::string_view name) {
    // An empty name is refused before the table is asked, so "::" remains two colons.
    return name.empty() ? std::nullopt : txt_emoji_find_name(name);
}

Utf8Character txt_utf8_next(std::string_view utf8) {
    const auto lead = static_cast<uint8_t>(utf8.front());
    // The leading one bits of the first byte give the length: 0xE2 is 11100010, so three bytes.
    const size_t size = std::countl_one(lead);
    if (size == 0)
        return {lead, 1};
    // A single leading one marks a continuation byte without a lead, and more than four is no
    // valid lead. One byte is consumed, so a loop over the text still advances.
    if (size == 1 || size > 4)
        return {replacement_character, 1};

    char32_t code_point = lead & (0x7F >> size);
    for (size_t i = 1; i < size; ++i) {
        // The byte that breaks the sequence is not counted, so it is read again as a start of its
        // own: E2 82 41 gives a malformed character of two bytes and then "A".
        if (i == utf8.size() || !is_utf8_continuation(utf8[i]))
            return {replacement_character, i};
        // E2 82 AC goes from 2 to 0x82 to 0x20AC. Surrogates and values beyond `last_code_point`
        // are not sorted out here; `text_for` does that.
        code_point = code_point << 6 | (utf8[i] & 0x3F);
    }
    return {code_point, size};
}

bool txt_utf8_put(std::string& utf8, char32_t code_point, size_t size) {
    constexpr uint8_t lead_marks[] = {0x00, 0xC0, 0xE0, 0xF0};
    // Each comparison that holds adds one following byte, so U+00E9 needs one and U+20AC two.
    const size_t following = (code_point > 0x7F) + (code_point > 0x7FF) + (code_point > 0xFFFF);
    std::array<char, 4> bytes{};
    // Filled from the last byte forward, which leaves the bits of the lead byte in `code_point`.
    // U+00E9 puts 0xA9 in the second byte, leaves 3 and gets 0xC3 as its lead.
    for (size_t i = following; i > 0; --i, code_point >>= 6)
        bytes[i] = static_cast<char>(0x80 | (code_point & 0x3F));
    bytes[0] = static_cast<char>(lead_marks[following] | code_point);
    return append_within(utf8, {bytes.data(), following + 1}, size);
}

bool txt_utf8_put_emoji(std::string& utf8, EmojiNumber emoji, size_t size) {
    // Collected apart from `utf8`, because appending the code points one by one could leave half
    // an emoji at the end of a full field.
    std::string sequence;
    for (const char32_t code_point : txt_emoji_code_points(emoji))
        txt_utf8_put(sequence, code_point);
    return append_within(utf8, sequence, size);
}

size_t utf16_length_of_utf8(std::string_view utf8) {
    size_t units = 0;
    while (!utf8.empty()) {
        const auto [code_point, size] = txt_utf8_next(utf8);
        // Code points above U+FFFF take a surrogate pair. A malformed stretch counts as the one
        // replacement character that `txt_utf8_next` reports for it.
        units += code_point > last_single_utf16_unit ? 2 : 1;
        utf8.remove_prefix(size);
    }
    return units;
}
