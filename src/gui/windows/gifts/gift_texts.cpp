/*
 * Turns counts of Stars and Grams into text and lays out the sentences of the gift cards. Amounts
 * are grouped and given decimals with the separators of the one locale set beforehand, then go
 * into catalog texts as prices or button labels. A sentence takes two steps: the template is
 * filled into a buffer with a mark byte before and after an argument, then split at blanks and
 * marks into tokens that view that buffer. Flowing the tokens measures and draws through the same
 * loop, so the line count asked for first matches what is drawn later.
 */
#include "gui/windows/gifts/gift_texts.h"

#include "base/format.h"
#include "core/catalog.h"
#include "gui/draw/text.h"
#include "platform/system/locale.h"
#include "texts/gifts.h"

namespace {

constexpr uint64_t nano_per_unit = 1'000'000'000;
constexpr char start_emphasis = '\x01';
constexpr char end_emphasis = '\x02';
constexpr size_t label_size = 96;
constexpr size_t label_amount_max = 38;
constexpr size_t price_size = 64;

struct {
    const Locale* locale = nullptr;
} state;

char separator(const std::string Locale::*field, char fallback) {
    if (!state.locale || (state.locale->*field).empty())
        return fallback;
    return (state.locale->*field)[0];
}

// The size counts a closing zero, as for a C buffer: 64 leaves at most 63 characters. Zero is
// handled apart because size - 1 would wrap around.
std::string cut(std::string text, size_t size) {
    if (size == 0)
        return {};
    if (text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

bool is_blank(char c) {
    return c == ' ';
}

/// '.' when the locale has none, unless the locale writes decimals with '.': "1.200" would read as 1.2 there.
char group_separator() {
    const char decimal = separator(&Locale::decimal_point, ',');
    return separator(&Locale::group_separator, decimal == '.' ? ',' : '.');
}

} // namespace

void gift_set_locale(const Locale* locale) {
    state.locale = locale;
}

std::string gift_format_int(uint64_t value, size_t size) {
    const std::string digits = std::to_string(value);
    const char group = group_separator();
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 1234567 a separator goes in at i = 1 (6 left) and
        // at i = 4 (3 left). Without i > 0, 123456 would begin with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += group;
        text += digits[i];
    }
    return cut(std::move(text), size);
}

std::string gift_format_nano(uint64_t value, size_t size) {
    const std::string whole = gift_format_int(value / nano_per_unit, 24);
    const uint64_t rest = value % nano_per_unit;
    if (rest == 0)
        return cut(whole, size);
    // Padding to nine digits keeps the leading zeros: 1,050,000,000 leaves 50,000,000, which
    // becomes "050000000", then "05", so the result is "1,05" and not "1,5".
    std::string fraction = format_text("%09lu", rest);
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return cut(whole + separator(&Locale::decimal_point, ',') + fraction, size);
}

std::string gift_price_text(bool grams, uint64_t value) {
    if (grams) {
        const TextId text = value == nano_per_unit ? Text::gift_one_gram : Text::gift_grams;
        return cut(cat_format(text, gift_format_nano(value)), price_size);
    }
    const TextId text = value == 1 ? Text::gift_one_star : Text::gift_stars;
    return cut(cat_format(text, gift_format_int(value)), price_size);
}

std::string gift_buy_label(bool grams, uint64_t value) {
    // These bytes are for the button. This text does not pass through gift_expand, where the same
    // values mark emphasis.
    std::string amount(1, grams ? '\x02' : '\x01');
    amount += grams ? gift_format_nano(value) : gift_format_int(value);
    return cut(cat_format(Text::gift_buy_for, cut(amount, label_amount_max + 1)), label_size);
}

std::string_view GiftTokens::Token::word() const {
    std::string_view word = text;
    while (!word.empty() && is_blank(word.back()))
        word.remove_suffix(1);
    return word;
}

void gift_expand(GiftTokens& tokens, std::string_view pattern, std::optional<std::string_view> first,
                 std::optional<std::string_view> second) {
    tokens.count = 0;
    std::string& buffer = tokens.buffer;
    buffer.clear();
    size_t room = GiftTokens::capacity;
    const auto put = [&](char c) {
        buffer += c;
        --room;
    };
    int argument = 0;
    // Room for the marks is held back: with 5 left, the start mark and two characters bring it
    // down to 2, the inner loop stops, and the end mark still fits.
    for (size_t i = 0; i < pattern.size() && room > 4; ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && argument < 2) {
            const std::optional<std::string_view> value = argument++ == 0 ? first : second;
            put(start_emphasis);
            for (const char c : value.value_or(std::string_view{})) {
                if (room <= 2)
                    break;
                put(c);
            }
            put(end_emphasis);
            ++i;
            continue;
        }
        put(pattern[i]);
    }

    // Split: a token runs to the next blank or mark, and keeps the blanks after it.
    const std::string_view text = buffer;
    bool emphasised = false;
    size_t at = 0;
    while (at < text.size() && tokens.count < GiftTokens::most_tokens) {
        if (text[at] == start_emphasis || text[at] == end_emphasis) {
            emphasised = text[at++] == start_emphasis;
            continue;
        }
        const size_t start = at;
        while (at < text.size() && !is_blank(text[at]) && text[at] != start_emphasis && text[at] != end_emphasis)
            ++at;
        while (at < text.size() && is_blank(text[at]))
            ++at;
        // A mark ends a token even without a blank, so a bold name and the comma after it are two
        // tokens. The views hold only until the buffer is filled again.
        tokens.tokens[tokens.count++] = {text.substr(start, at - start), emphasised};
    }
}

int gift_text_width(RastPort& port, std::string_view text, bool bold) {
    const FontScope style(port, bold ? FontStyle(port.style | FSF_BOLD) : FontStyle(port.style & ~FSF_BOLD));
    return draw_text_width(port, text);
}

int gift_flow_tokens(RastPort& port, const GiftTokens& tokens, const GiftFlow& flow, Ink ink, bool draw) {
    int line = 1;
    int pen_x = 0;
    for (size_t i = 0; i < tokens.count; ++i) {
        const GiftTokens::Token& token = tokens.tokens[i];
        const std::string_view word = token.word();
        // The word is measured without its trailing blanks, which may hang over the edge: at width
        // 100 and pen 60, a word of 38 with blanks of 4 stays, and the next word wraps. A word
        // wider than the line is kept whole at the line's start, where pen_x is 0.
        if (pen_x > 0 && pen_x + gift_text_width(port, word, token.emphasised) > flow.width) {
            ++line;
            pen_x = 0;
        }
        if (draw && !word.empty()) {
            const FontScope style(port, token.emphasised ? FontStyle(port.style | FSF_BOLD)
                                                         : FontStyle(port.style & ~FSF_BOLD));
            draw_text(port, {flow.x + pen_x, flow.y + flow.line_height * (line - 1) + flow.baseline}, word, ink);
        }
        pen_x += gift_text_width(port, token.text, token.emphasised);
    }
    return line;
}

int gift_draw_wrapped(RastPort& port, std::string_view text, const GiftFlow& flow, Ink ink, bool draw) {
    GiftTokens tokens;
    // Passing the text as an argument keeps a "%s" inside it literal; the bold that arguments get
    // is taken off again below. At most 509 bytes are kept: 512 less two marks and one spare.
    gift_expand(tokens, "%s", text);
    for (size_t i = 0; i < tokens.count; ++i)
        tokens.tokens[i].emphasised = false;
    return gift_flow_tokens(port, tokens, flow, ink, draw);
}

void gift_draw_centred_line(RastPort& port, int centre_x, int y, int baseline, std::string_view text, bool bold,
                            Ink ink) {
    const int width = gift_text_width(port, text, bold);
    const FontScope style(port, bold ? FontStyle(port.style | FSF_BOLD) : FontStyle(port.style & ~FSF_BOLD));
    draw_text(port, {centre_x - width / 2, y + baseline}, text, ink);
}
