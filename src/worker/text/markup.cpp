/*
 * Turns text with in-line marks into UTF-8 and a list of entities counted in UTF-16 units. The
 * reader goes through the markup once, front to back, appends plain runs and notes where styles,
 * links and mentions begin; an entity is added when its range closes. The finished text is then
 * trimmed, and the entities are shifted with it and sorted by offset.
 */
#include "worker/text/markup.h"

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "tl/ids.h"
#include "tl/message_record.h"
#include "worker/peers/peers.h"

#include <algorithm>
#include <utility>

using namespace styled_text;

namespace {

constexpr size_t longest_url = 512;

/// By their bit in a `StyleMask`.
constexpr std::array style_entities = {
    tl_id::message_entity_bold,       tl_id::message_entity_italic, tl_id::message_entity_underline,
    tl_id::message_entity_strike,     tl_id::message_entity_code,   tl_id::message_entity_spoiler,
    tl_id::message_entity_blockquote, tl_id::message_entity_pre,
};

/// Takes what comes before the first of `marks` off the front of `rest`.
std::string_view take_until(std::string_view& rest, std::initializer_list<char> marks) {
    // Without any of the marks the whole rest is taken; a mark that is found stays at the front of
    // `rest`.
    const std::string_view run = rest.substr(0, rest.find_first_of(std::string_view(marks.begin(), marks.end())));
    rest.remove_prefix(run.size());
    return run;
}

// Stops at the end of the text, which may cut a mark short; remove_prefix beyond it is undefined.
void skip(std::string_view& rest, size_t count = 1) {
    rest.remove_prefix(std::min(count, rest.size()));
}

class MarkupReader {
public:
    // The initial styles count as on from offset 0, the value that m_style_starts holds at first.
    MarkupReader(std::string_view markup, StyleMask styles) : m_rest(markup), m_styles(styles) {}

    OutgoingText read() {
        while (!m_rest.empty())
            read_next();
        // Ranges still open at the end of the text get their entities here.
        close_link();
        set_styles(0);
        return std::move(m_result);
    }

private:
    // Takes at least one byte per call, a mark or a run that does not begin with one, so the loop
    // in read() ends.
    void read_next() {
        switch (m_rest.front()) {
        case style_mark:
            return set_styles(take_style_change(m_styles));
        case link_mark:
            return read_link_head();
        case link_end_mark:
            skip(m_rest);
            return close_link();
        case mention_mark:
            return read_mention();
        default:
            return append(take_until(m_rest, {style_mark, link_mark, link_end_mark, mention_mark}));
        }
    }

    void append(std::string_view run) {
        const std::string utf8 = txt_to_utf8(run);
        m_result.text += utf8;
        m_position += static_cast<int32_t>(utf16_length_of_utf8(utf8));
    }

    /// The entity reaches from its offset to here.
    void add(OutgoingEntity entity) {
        entity.length = m_position - entity.offset;
        // Past the limit the entity is dropped, but its text stays.
        if (entity.length > 0 && m_result.entities.size() < TlMessage::max_entities)
            m_result.entities.push_back(std::move(entity));
    }

    StyleMask take_style_change(StyleMask unchanged) {
        const StyleMask styles = wk_text_style_change(m_rest).value_or(unchanged);
        skip(m_rest, style_change_size);
        return styles;
    }

    // A style that stays on is not split. With bold on from 0, a change to bold and italic at 5
    // and to none at 9 gives bold 0 to 9 and italic 5 to 9.
    void set_styles(StyleMask styles) {
        for (size_t bit = 0; bit < style_entities.size(); ++bit) {
            const bool was_on = m_styles >> bit & 1;
            const bool is_on = styles >> bit & 1;
            if (was_on && !is_on)
                add({.offset = m_style_starts[bit], .type = style_entities[bit]});
            else if (is_on && !was_on)
                m_style_starts[bit] = m_position;
        }
        m_styles = styles;
    }

    void read_link_head() {
        close_link();
        skip(m_rest);
        // Without a link_text_mark the whole rest counts as the address; no text follows, so add()
        // drops the empty link.
        std::string url = txt_to_utf8(cut_text(take_until(m_rest, {link_text_mark}), longest_url));
        skip(m_rest);
        if (!url.empty())
            m_link = {.offset = m_position, .type = tl_id::message_entity_text_url, .url = std::move(url)};
    }

    void close_link() {
        if (m_link)
            add(*std::exchange(m_link, std::nullopt));
    }

    /// A style that changes inside a mention takes effect behind it.
    void read_mention() {
        skip(m_rest);
        const std::string_view digits = m_rest.substr(0, m_rest.find_first_not_of("0123456789"));
        skip(m_rest, digits.size());
        if (m_rest.starts_with(mention_text_mark))
            skip(m_rest);

        const int32_t start = m_position;
        StyleMask styles_after = m_styles;
        CVText name(take_until(m_rest, {style_mark, mention_end_mark}));
        while (m_rest.starts_with(style_mark)) {
            styles_after = take_style_change(styles_after);
            name += take_until(m_rest, {style_mark, mention_end_mark});
        }
        skip(m_rest);
        // The name is appended in one piece after its style changes are read, so the mention is
        // one unbroken range.
        append(name);

        const TlUser* user = wk_peer_find_user(parse_integer<uint64_t>(digits).value_or(0));
        // For an unknown user, or one without an access hash, the name stays as plain text.
        if (user && user->has_access_hash)
            add({.offset = start, .user_id = user->id, .access_hash = user->access_hash});
        set_styles(styles_after);
    }

    std::string_view m_rest;
    StyleMask m_styles;
    std::array<int32_t, style_entities.size()> m_style_starts{};
    std::optional<OutgoingEntity> m_link;
    int32_t m_position = 0; ///< In UTF-16 units.
    OutgoingText m_result;
};

// The bytes of leading white space are taken for UTF-16 units, which holds for one-byte blanks.
// Two blanks, "hi" and a blank, all bold (0 to 5), give lead 2 and total 2, so the range becomes 0
// to 2. A range that lay in the blanks alone shrinks to nothing and is erased.
void trim_with_entities(OutgoingText& outgoing) {
    const auto lead = static_cast<int32_t>(std::ranges::find_if_not(outgoing.text, is_space) - outgoing.text.begin());
    outgoing.text = std::string(trim(outgoing.text));
    const auto total = static_cast<int32_t>(utf16_length_of_utf8(outgoing.text));
    for (OutgoingEntity& entity : outgoing.entities) {
        const int32_t end = std::min(entity.offset + entity.length - lead, total);
        entity.offset = std::max(entity.offset - lead, 0);
        entity.length = end - entity.offset;
    }
    std::erase_if(outgoing.entities, [](const OutgoingEntity& entity) { return entity.length <= 0; });
}

} // namespace

std::optional<StyleMask> wk_text_style_change(std::string_view text) {
    if (text.size() < style_change_size)
        return std::nullopt;
    // The low four bits come from the second byte, the high four from the third: digits '5' and
    // '1' give 0x15, which is bold, underline and code.
    return static_cast<StyleMask>((text[2] & 0x0F) << 4 | (text[1] & 0x0F));
}

OutgoingText wk_text_markup_to_entities(std::string_view markup, StyleMask initial_styles) {
    OutgoingText outgoing = MarkupReader(markup, initial_styles).read();
    trim_with_entities(outgoing);
    // Entities were added as they closed, so an inner one came before the outer one that began
    // earlier.
    std::ranges::stable_sort(outgoing.entities, {}, &OutgoingEntity::offset);
    return outgoing;
}

std::string worker_strip_vs16(std::string_view emoji) {
    constexpr std::string_view selector = "\uFE0F";
    // Uncut: a long compound reaction cut short would be an empty one, which takes the reaction back.
    std::string utf8 = txt_to_utf8(emoji);
    // The search resumes at the same place, because the text behind the erased selector has moved
    // there.
    for (size_t at = utf8.find(selector); at != std::string::npos; at = utf8.find(selector, at))
        utf8.erase(at, selector.size());
    return utf8;
}
