#include "worker/text/splitting.h"

#include "core/text_encoding.h"

#include <algorithm>

using namespace styled_text;

namespace {

constexpr size_t smallest_budget = 64;
constexpr size_t retry_margin = 16;
constexpr size_t longest_carried_head = 536;

/// A mark, or a character.
struct Token {
    enum class Kind { text, style_change, head, end };

    Kind kind = Kind::text;
    std::string_view bytes;
};

/// The first token of a text that is not empty. A head opens a link or a mention.
Token next_token(std::string_view text) {
    const auto through = [&](size_t last) { return text.substr(0, std::min(last, text.size()) + 1); };
    switch (text.front()) {
    case style_mark:
        return {Token::Kind::style_change, text.substr(0, style_change_size)};
    case link_mark:
        return {Token::Kind::head, through(text.find(link_text_mark))};
    case mention_mark: {
        // As the markup is read: the mark, the user's id, and the mark before the name if it follows. The name is
        // text, also where no mark ends the head.
        const size_t id_end = std::min(text.find_first_not_of("0123456789", 1), text.size());
        return {Token::Kind::head,
                text.substr(0, id_end + (text.substr(id_end).starts_with(mention_text_mark) ? 1 : 0))};
    }
    case link_end_mark:
    case mention_end_mark:
        return {Token::Kind::end, text.substr(0, 1)};
    default:
        const std::optional<Shortcode> shortcode = txt_parse_shortcode(text);
        return {Token::Kind::text, text.substr(0, shortcode ? shortcode->size : txt_next_unit(text).size)};
    }
}

/// How many bytes of the text go into a message of `budget` units.
size_t piece_size(std::string_view text, size_t budget) {
    size_t units = 0;
    size_t last_break = 0;
    bool is_linked = false;
    for (size_t size = 0; size < text.size();) {
        const Token token = next_token(text.substr(size));
        if (token.kind == Token::Kind::text)
            units += txt_utf16_length(token.bytes);
        else if (token.kind != Token::Kind::style_change)
            is_linked = token.kind == Token::Kind::head;
        if (units > budget)
            return last_break != 0 ? last_break : size;
        size += token.bytes.size();
        if (!is_linked && (token.bytes == " " || token.bytes == "\n"))
            last_break = size;
    }
    return text.size();
}

/// What is open at a break, and so has to begin the next message.
struct Carry {
    StyleMask styles = 0;
    std::string_view head;

    void pass(std::string_view piece) {
        while (!piece.empty()) {
            const Token token = next_token(piece);
            if (token.kind == Token::Kind::style_change)
                styles = wk_text_style_change(token.bytes).value_or(styles);
            else if (token.kind == Token::Kind::head && token.bytes.size() <= longest_carried_head)
                head = token.bytes;
            else if (token.kind != Token::Kind::text)
                head = {};
            piece.remove_prefix(token.bytes.size());
        }
    }
};

struct Piece {
    size_t size = 0;
    OutgoingText message;
};

/// Marks that are out of place become text, so the result is measured again. Where the measure still takes too many
/// of them for marks, the piece is halved between characters until it fits; it keeps at least one.
Piece first_piece(std::string_view text, const Carry& carry) {
    size_t budget = longest_message;
    for (size_t size = piece_size(text, budget);;) {
        OutgoingText message = wk_text_markup_to_entities(CVText(carry.head).append(text, 0, size), carry.styles);
        const size_t units = utf16_length_of_utf8(message.text);
        const size_t first_character = txt_next_unit(text).size;
        if (units <= longest_message || size <= first_character)
            return {size, std::move(message)};
        if (budget > smallest_budget) {
            budget -= std::min(units - longest_message + retry_margin, budget - smallest_budget);
            size = piece_size(text, budget);
        } else {
            size = std::max(cut_text(text.substr(0, size), size / 2).size(), first_character);
        }
    }
}

} // namespace

std::vector<OutgoingText> wk_text_split_message(std::string_view markup) {
    std::vector<OutgoingText> messages;
    Carry carry;
    while (!markup.empty()) {
        Piece piece = first_piece(markup, carry);
        if (!piece.message.text.empty())
            messages.push_back(std::move(piece.message));
        carry.pass(markup.substr(0, piece.size));
        markup.remove_prefix(std::min(markup.find_first_not_of(' ', piece.size), markup.size()));
    }
    return messages;
}
