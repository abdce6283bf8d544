#include "tl/draft.h"

#include "tl/entities.h"
#include "tl/object.h"

#include <algorithm>

namespace {

constexpr size_t max_spans = 32;
constexpr size_t max_url_size = 512;
constexpr char style_base = 0x40;
/// Room for the marks that close a style and a link, and for a terminator.
constexpr size_t closing_size = 5;

/// A kind's place in this list is its style bit.
constexpr EntityKind styles[] = {EntityKind::bold, EntityKind::italic,  EntityKind::underline,  EntityKind::strike,
                                 EntityKind::code, EntityKind::spoiler, EntityKind::blockquote, EntityKind::pre};

uint8_t style_bit_of(EntityKind kind) {
    const auto* style = std::find(std::begin(styles), std::end(styles), kind);
    return style == std::end(styles) ? 0 : 1 << (style - styles);
}

/// A control character in the address could be taken for a mark.
bool is_link(const TlEntity& entity) {
    const std::string& url = entity.text;
    return entity.kind == EntityKind::text_url && !url.empty() && url.size() <= max_url_size
           && std::none_of(url.begin(), url.end(), [](char c) { return c < ' '; });
}

std::vector<TlEntity> decode_spans(TlReader& reader) {
    std::vector<TlEntity> spans;
    reader.each([&] {
        const std::optional<TlEntity> entity = tl_decode_entity(reader);
        if (entity && (style_bit_of(entity->kind) != 0 || is_link(*entity)) && spans.size() < max_spans)
            spans.push_back(*entity);
    });
    return spans;
}

/// How one character is shown.
struct Look {
    uint8_t style_bits = 0;
    const TlEntity* link = nullptr;
};

Look look_at(const std::vector<TlEntity>& spans, int64_t utf16_position) {
    Look look;
    for (const TlEntity& span : spans) {
        if (utf16_position < span.offset || utf16_position >= int64_t{span.offset} + span.length)
            continue;
        look.style_bits |= style_bit_of(span.kind);
        if (span.kind == EntityKind::text_url)
            look.link = &span;
    }
    return look;
}

std::string link_marks(const Look& from, const Look& to) {
    std::string marks;
    if (from.link != to.link && from.link)
        marks += styled_text::link_end_mark;
    if (from.link != to.link && to.link)
        marks += styled_text::link_mark + to.link->text + styled_text::link_text_mark;
    return marks;
}

std::string style_marks(const Look& from, const Look& to) {
    if (from.style_bits == to.style_bits)
        return {};
    return {styled_text::style_mark, static_cast<char>(style_base + (to.style_bits & 0x0F)),
            static_cast<char>(style_base + (to.style_bits >> 4))};
}

size_t utf8_size_of(char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    return lead < 0xF0 ? 3 : 4;
}

std::string build_styled_text(std::string_view text, const std::vector<TlEntity>& spans, size_t capacity) {
    std::string styled;
    Look current;
    int64_t utf16_position = 0;
    while (!text.empty()) {
        const std::string_view character = text.substr(0, utf8_size_of(text.front()));
        const Look look = look_at(spans, utf16_position);
        const std::string marks = link_marks(current, look) + style_marks(current, look);
        if (styled.size() + marks.size() + character.size() + closing_size > capacity)
            break;
        styled.append(marks).append(character);
        current = look;
        utf16_position += character.size() == 4 ? 2 : 1;
        text.remove_prefix(character.size());
    }
    return styled + style_marks(current, {}) + link_marks(current, {});
}

} // namespace

TlDraft tl_decode_draft(TlReader& reader, size_t capacity) {
    TlObject draft{reader, TlType::DraftMessage};
    if (!draft.is(tl_id::draft_message))
        return {};
    const std::string text = draft.text(TlField::message, capacity);
    const std::vector<TlEntity> spans = draft.read(TlField::entities, decode_spans);
    return {build_styled_text(text, spans, capacity), draft.i32(TlField::date)};
}
