/*
 * Turns a stored message into the marked text that the input edits, walking it one text unit at a
 * time. For each unit the entities covering it give a format; marks are written only where that
 * format differs from the one before, then the unit follows with its emoji as shortcodes. Whatever
 * is still open at the end is closed, and the result counts only if it stays below the input's
 * size.
 */
#include "gui/features/compose/rich_text.h"

#include "core/styled_text.h"
#include "core/text_encoding.h"
#include "gui/features/compose/compose_state.h"
#include "gui/widgets/editor/rich_buffer.h"
#include "worker/protocol/chat_message.h"

namespace {

constexpr size_t longest_link = 512;

constexpr std::pair<EntityKind, EditStyle> style_entities[] = {
    {EntityKind::bold, EditStyle::bold},           {EntityKind::italic, EditStyle::italic},
    {EntityKind::underline, EditStyle::underline}, {EntityKind::strike, EditStyle::strikethrough},
    {EntityKind::code, EditStyle::monospace},      {EntityKind::spoiler, EditStyle::spoiler},
    {EntityKind::blockquote, EditStyle::quote},    {EntityKind::pre, EditStyle::pre},
};

struct Format {
    EditStyles styles;
    const ChatMsgEntity* link = nullptr;
};

// `offset` counts bytes into the message's text, and an entity covers it up to but not including
// its end. Styles of overlapping entities add up, while the first matching link wins.
Format format_at(const CVChatMsg& message, size_t offset) {
    Format format;
    for (const ChatMsgEntity& entity : message.entities) {
        if (offset < entity.offset || offset >= entity.end())
            continue;
        if (entity.kind == EntityKind::text_url && !entity.target.empty() && !format.link)
            format.link = &entity;
        for (const auto& [kind, style] : style_entities) {
            if (entity.kind == kind)
                format.styles.set(style);
        }
    }
    return format;
}

// Writes the whole set, not the change, so an empty set ends all styles. Each half of the bits
// goes into a byte from 0x40 up: bits 0x21 give 'A' and 'B'.
void put_styles(std::string& text, EditStyles styles) {
    text += {styled_text::style_mark, static_cast<char>(0x40 | (styles.bits() & 0x0F)),
             static_cast<char>(0x40 | styles.bits() >> 4)};
}

} // namespace

std::optional<std::string> gui_message_to_rich_text(const CVChatMsg& message) {
    std::string rich;
    Format current;
    for (std::string_view rest = message.text; !rest.empty() && rich.size() < input_size;) {
        const Format next = format_at(message, message.text.size() - rest.size());
        // Links are compared by entity, so two neighbours with the same target stay two links. The
        // old one must be closed before the next opens.
        if (current.link && next.link != current.link)
            rich += styled_text::link_end_mark;
        if (next.link && next.link != current.link) {
            if (next.link->target.size() > longest_link)
                return std::nullopt;
            rich += styled_text::link_mark + next.link->target + styled_text::link_text_mark;
        }
        if (next.styles != current.styles)
            put_styles(rich, next.styles);
        current = next;

        const std::string_view unit = rest.substr(0, txt_next_unit(rest).size);
        rich += txt_to_shortcodes(unit, TextFlag::multi_line).text;
        rest.remove_prefix(unit.size());
    }
    if (current.styles.any())
        put_styles(rich, {});
    if (current.link)
        rich += styled_text::link_end_mark;
    // The loop may have stopped early at the limit, and the closing marks count too; exactly
    // `input_size` is already too long.
    return rich.size() < input_size ? std::optional(rich) : std::nullopt;
}
