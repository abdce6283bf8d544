// From entities to style runs and link targets.

#include "gui/chat/view/message_text.h"

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/chat/common/meta_texts.h"

namespace {

// Further dates beyond this count, taken in the order of their places, keep the text they came
// with.
constexpr size_t most_dates = 16;
constexpr size_t longest_date = 63;
constexpr size_t most_web_links = 4;
constexpr size_t longest_link_target = 511;
constexpr size_t most_big_emoji = 3;
constexpr char bold_mark = '\x01';
constexpr char link_mark = '\x02';

// Looks the kind up in a table. A kind that is not listed gets no style, so its text stays plain
// and no click follows it.
Flags<RunStyle> style_of(EntityKind kind) {
    constexpr std::pair<EntityKind, Flags<RunStyle>> styles[] = {
        {EntityKind::bold, RunStyle::bold},           {EntityKind::italic, RunStyle::italic},
        {EntityKind::underline, RunStyle::underline}, {EntityKind::strike, RunStyle::strike},
        {EntityKind::code, RunStyle::code},           {EntityKind::pre, {RunStyle::code, RunStyle::code_block}},
        {EntityKind::spoiler, RunStyle::spoiler},     {EntityKind::url, RunStyle::link},
        {EntityKind::text_url, RunStyle::link},       {EntityKind::email, RunStyle::link},
        {EntityKind::mention, RunStyle::mention},     {EntityKind::hashtag, RunStyle::mention},
        {EntityKind::bot_command, RunStyle::mention}, {EntityKind::cashtag, RunStyle::mention},
        {EntityKind::phone, RunStyle::mention},       {EntityKind::blockquote, RunStyle::quote},
        {EntityKind::date, RunStyle::mention},        {EntityKind::custom_emoji, RunStyle::custom_emoji},
    };
    for (const auto& [listed, style] : styles) {
        if (listed == kind)
            return style;
    }
    return {};
}

// Narrows both numbers to 16 bits, so the range has to lie within the first 65535 bytes of the
// text.
ChatMsgEntity entity_over(ByteRange bytes, EntityKind kind) {
    return {static_cast<uint16_t>(bytes.start), static_cast<uint16_t>(bytes.end - bytes.start), kind};
}

/// The length of the web address with which `text` starts, without the punctuation after it; 0 for none.
size_t web_link_length(std::string_view text) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!starts_with_ignoring_case(text, scheme))
            continue;
        const std::string_view link = text.substr(0, text.find_first_of("\t\n \"<>"));
        const size_t length = link.find_last_not_of(".!),;?]") + 1;
        return length > scheme.size() ? length : 0;
    }
    return 0;
}

} // namespace

MessageText::MessageText(std::string_view text, Flags<RunStyle> style)
    : m_text(cut_text(text, CVChatMsg::longest_text)) {
    // An empty text has no run at all, so every run covers at least one byte.
    if (!m_text.empty())
        m_runs.push_back({.bytes = {0, m_text.size()}, .style = style});
}

// The order matters: writing out the dates moves the offsets of all entities, the search for web
// addresses has to see the final text, and the runs are cut from the finished list of entities.
MessageText MessageText::of_message(const CVChatMsg& message) {
    MessageText text(message.text);
    text.m_entities = message.entities;
    text.write_out_dates();
    text.detect_web_links();
    text.build_runs();
    return text;
}

// Dates keep the text they came with here, and web addresses that have no entity stay plain text.
MessageText MessageText::of_service_line(const CVChatMsg& message) {
    MessageText text(message.text);
    text.m_entities = message.entities;
    text.build_runs();
    for (StyleRun& run : text.m_runs) {
        run.style = (run.style & RunStyle::custom_emoji) | RunStyle::bold;
        // Whatever can be clicked looks like a link here, mentions included.
        run.style.set(RunStyle::link, run.entity != no_entity);
    }
    return text;
}

// The marks themselves are not stored. "\x01Hi\x01 you" becomes "Hi you" with a bold run over
// bytes 0 to 2 and a plain one over 2 to 6. These runs have no entity, so a caller tells a link by
// its style.
MessageText MessageText::of_marked(std::string_view marked) {
    MessageText text;
    Flags<RunStyle> toggled;
    for (const char character : marked) {
        if (character == bold_mark || character == link_mark) {
            toggled.toggle(character == bold_mark ? RunStyle::bold : RunStyle::link);
            continue;
        }
        const Flags<RunStyle> style = toggled.any() ? toggled | RunStyle::bold : toggled;
        if (text.m_runs.empty() || text.m_runs.back().style != style)
            text.m_runs.push_back({.bytes = {text.m_text.size(), 0}, .style = style});
        text.m_text += character;
        text.m_runs.back().bytes.end = text.m_text.size();
    }
    return text;
}

// Builds the new text from the old one piece by piece, notes each exchange in `m_replacements`,
// and then moves all entities to their new places. The pointers in `dates` hold because
// `m_entities` does not grow meanwhile.
void MessageText::write_out_dates() {
    std::vector<const ChatMsgEntity*> dates;
    for (const ChatMsgEntity& entity : m_entities) {
        if (entity.kind == EntityKind::date && entity.length != 0 && entity.end() <= m_text.size())
            dates.push_back(&entity);
    }
    // The replacements have to be in ascending order for `map_offset` and `source_offset`. Of two
    // dates at the same place the earlier in the list wins.
    std::stable_sort(dates.begin(), dates.end(), [](const auto* a, const auto* b) { return a->offset < b->offset; });

    std::string written;
    size_t copied = 0;
    for (const ChatMsgEntity* entity : dates) {
        const std::optional<DateEntity> date = meta_parse_pair(entity->target);
        // A date that overlaps one already written is passed over, since its start lies before
        // `copied`.
        if (!date || !date->flags.any() || entity->offset < copied || m_replacements.size() == most_dates)
            continue;
        const DateText shown = meta_date_text(*date);
        const std::string_view replacement = cut_text(shown.text, longest_date);
        written.append(slice({copied, entity->offset})).append(replacement);
        copied = entity->end();
        m_replacements.push_back({entity->offset, entity->length, replacement.size()});
        // The earliest change of any date decides when the whole text is outdated.
        if (shown.next_change != 0 && (m_expiry_time == 0 || shown.next_change < m_expiry_time))
            m_expiry_time = shown.next_change;
    }
    if (m_replacements.empty())
        return;

    m_text = cut_text(written.append(m_text, copied), CVChatMsg::longest_text);
    for (ChatMsgEntity& entity : m_entities) {
        const size_t start = std::min(map_offset(entity.offset), m_text.size());
        // The length goes first, because `end()` still needs the old offset. Both ends are limited
        // to the text, which may have been cut.
        entity.length = static_cast<uint16_t>(std::min(map_offset(entity.end()), m_text.size()) - start);
        entity.offset = static_cast<uint16_t>(start);
    }
}

// From a place in the original text to one in the written text. With 5 bytes at 10 replaced by 12,
// offset 12 stays 12 and offset 15 becomes 22. A place inside a date that became shorter moves
// back to the end of the new date at the farthest.
size_t MessageText::map_offset(size_t offset) const {
    size_t mapped = offset;
    for (const Replacement& replaced : m_replacements) {
        if (offset <= replaced.start)
            break;
        const size_t inside = offset - replaced.start;
        if (inside < replaced.old_length)
            return mapped - inside + std::min(inside, replaced.new_length);
        mapped = mapped + replaced.new_length - replaced.old_length;
    }
    return mapped;
}

// The reverse of `map_offset`. `offset` is turned back step by step, so it can be compared with
// starts that count in the original text. With 5 bytes at 10 replaced by 12, offset 22 gives 15,
// and 18, inside the date, gives its old end, also 15.
size_t MessageText::source_offset(size_t offset) const {
    for (const Replacement& replaced : m_replacements) {
        if (offset <= replaced.start)
            break;
        if (offset - replaced.start < replaced.new_length)
            return replaced.start + std::min(offset - replaced.start, replaced.old_length);
        offset = offset + replaced.old_length - replaced.new_length;
    }
    return offset;
}

/// They come after the message's own entities, which therefore win where both cover a place.
void MessageText::detect_web_links() {
    size_t found = 0;
    size_t start = m_text.find_first_of("hH");
    while (start != std::string::npos && found < most_web_links) {
        const size_t length = web_link_length(std::string_view(m_text).substr(start));
        if (length != 0) {
            m_entities.push_back(entity_over({start, start + length}, EntityKind::url));
            ++found;
        }
        // After a link the search goes on behind it, otherwise one byte further, so that it always
        // advances.
        start = m_text.find_first_of("hH", start + std::max<size_t>(length, 1));
    }
}

// Cuts the text wherever an entity starts or ends. Bold over 0 to 5 and a link over 3 to 8 in a
// text of 10 bytes give runs 0-3, 3-5, 5-8 and 8-10, the second with both styles. The runs are
// sorted and leave no gap, which the binary search in `runs_in` needs.
void MessageText::build_runs() {
    std::vector<size_t> bounds{0, m_text.size()};
    for (const ChatMsgEntity& entity : m_entities) {
        bounds.push_back(std::min<size_t>(entity.offset, m_text.size()));
        bounds.push_back(std::min(entity.end(), m_text.size()));
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

    m_runs.clear();
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        m_runs.push_back(run_between(bounds[i], bounds[i + 1]));
}

StyleRun MessageText::run_between(size_t start, size_t end) const {
    StyleRun run{.bytes = {start, end}, .style = {}};
    for (size_t i = 0; i < m_entities.size(); ++i) {
        const ChatMsgEntity& entity = m_entities[i];
        // Testing the start is enough: no entity begins or ends inside a run.
        if (start < entity.offset || start >= entity.end())
            continue;
        const Flags<RunStyle> style = style_of(entity.kind);
        run.style |= style;
        // A phone number looks like a mention but cannot be clicked.
        const bool leads_somewhere =
            style.has_any({RunStyle::link, RunStyle::mention}) && entity.kind != EntityKind::phone;
        // The first entity that leads somewhere gets the click, while the styles of all of them
        // add up.
        if (leads_somewhere && run.entity == no_entity)
            run.entity = static_cast<int>(i);
        if (entity.kind == EntityKind::custom_emoji)
            run.custom_emoji = parse_integer<PictureKey>(entity.target, 16).value_or(0);
    }
    if (run.style.has(RunStyle::code_block))
        run.style.clear(RunStyle::quote);
    return run;
}

// Bytes outside the text are left out rather than being an error. The view points into `m_text`
// and must not outlive it.
std::string_view MessageText::slice(ByteRange bytes) const {
    bytes = bytes.intersected({0, m_text.size()});
    return bytes.empty() ? std::string_view() : std::string_view(m_text).substr(bytes.start, bytes.end - bytes.start);
}

const ChatMsgEntity* MessageText::entity_of(const StyleRun& run) const {
    return run.entity == no_entity ? nullptr : &m_entities[run.entity];
}

// Links with an address of their own give that address, and the rest give the text they cover. A
// missing address also falls back to the covered text.
std::string MessageText::link_target(const StyleRun& run) const {
    const ChatMsgEntity* entity = entity_of(run);
    if (!entity || entity->kind == EntityKind::date)
        return {};
    const bool has_own_target = entity->kind == EntityKind::text_url || entity->kind == EntityKind::mention;
    std::string target(has_own_target && !entity->target.empty() ? entity->target : covered_text(*entity));
    if (entity->kind == EntityKind::email)
        target.insert(0, "mailto:");
    // The application sends such a target as the user's own command: only what shows as a command may be one.
    if (target.starts_with('/') && entity->kind != EntityKind::bot_command)
        return {};
    return std::string(cut_text(target, longest_link_target));
}

std::string_view MessageText::link_shown(const StyleRun& run) const {
    const ChatMsgEntity* entity = entity_of(run);
    const bool has_own_target = entity && (entity->kind == EntityKind::text_url || entity->kind == EntityKind::mention);
    return has_own_target && !entity->target.empty() ? covered_text(*entity) : std::string_view();
}

std::vector<uint16_t> only_emoji_of(std::string_view text) {
    std::vector<uint16_t> emoji;
    while (!text.empty() && txt_emoji_images_on()) {
        const TextUnit unit = txt_next_unit(text);
        if (unit.is_emoji())
            emoji.push_back(unit.emoji);
        // Spaces and line feeds may stand between the emoji; other plain text ends the search with
        // no result.
        const bool is_letter =
            unit.is_character() || (unit.kind == TextUnit::Kind::plain && text.front() != ' ' && text.front() != '\n');
        // The fourth emoji makes the list longer than allowed, so the rest of a long text is not
        // looked at.
        if (is_letter || emoji.size() > most_big_emoji)
            return {};
        text.remove_prefix(unit.size);
    }
    return emoji;
}
