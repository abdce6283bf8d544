#pragma once

// Amounts of Stars and Grams, and the gift cards' texts, whose filled-in parts are bold and which wrap into lines.
// Stars are whole; the service counts Grams in billionths.

#include "gui/draw/ink.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Locale;
struct RastPort;

/// Separators come from this locale; null, or one without them, gives '.' between groups and ',' before decimals.
void gift_set_locale(const Locale* locale);

/// "1.234.567", cut to `size` - 1 characters.
std::string gift_format_int(uint64_t value, size_t size = 32);
/// "1,5" for 1,500,000,000; "2" for 2,000,000,000.
std::string gift_format_nano(uint64_t value, size_t size = 32);
/// "1 Star", "12 Stars", "1 Gram", "1,5 Grams".
std::string gift_price_text(bool grams, uint64_t value);
/// "Buy for " with the currency's icon byte before the amount, for a `PanelButton`.
std::string gift_buy_label(bool grams, uint64_t value);

/// The words of a filled-in template: each with its trailing blanks, bold where it came from an argument.
struct GiftTokens {
    static constexpr size_t capacity = 512;
    static constexpr size_t most_tokens = 96;

    struct Token {
        std::string_view text; ///< Into `buffer`.
        bool emphasised = false;

        std::string_view word() const;
    };

    GiftTokens() = default;
    GiftTokens(const GiftTokens&) = delete;
    GiftTokens& operator=(const GiftTokens&) = delete;

    std::string buffer;
    std::array<Token, most_tokens> tokens{};
    size_t count = 0;
};

/// Fills the first two "%s" of `pattern` with the arguments; a third stays as it is. A missing argument leaves nothing.
void gift_expand(GiftTokens& tokens, std::string_view pattern, std::optional<std::string_view> first,
                 std::optional<std::string_view> second = std::nullopt);

int gift_text_width(RastPort& port, std::string_view text, bool bold);

struct GiftFlow {
    int x = 0;
    int y = 0; ///< The top of the first line.
    int width = 0;
    int line_height = 0;
    int baseline = 0;
};

/// Lays the tokens out in lines of at most the width, drawing them when `draw` is set. Returns the number of lines.
int gift_flow_tokens(RastPort& port, const GiftTokens& tokens, const GiftFlow& flow, Ink ink, bool draw);
/// The same for a plain text.
int gift_draw_wrapped(RastPort& port, std::string_view text, const GiftFlow& flow, Ink ink, bool draw);
void gift_draw_centred_line(RastPort& port, int centre_x, int y, int baseline, std::string_view text, bool bold,
                            Ink ink);
