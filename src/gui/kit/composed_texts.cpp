/*
 * Builds short texts out of patterns, message records and names, and marks mentions in text that
 * already carries style and link marks. The functions keep no state and return new strings, apart
 * from the preview, which is written into the caller's row. Cuts and limits are counted in bytes.
 */
#include "gui/kit/composed_texts.h"

#include "base/format.h"
#include "core/styled_text.h"
#include "core/text_encoding.h"

#include <algorithm>

namespace {

constexpr size_t longest_marked_text = 16383;
constexpr size_t log_line_size = 160;

std::string on_one_line(std::string_view text) {
    std::string line(text);
    std::ranges::replace(line, '\n', ' ');
    return line;
}

std::string without_variation_selectors(std::string_view utf8) {
    constexpr std::string_view selector = "\xEF\xB8\x8F";
    std::string rest(utf8);
    // The search goes on from where the bytes were removed, so selectors that follow each other
    // all go.
    for (size_t at = rest.find(selector); at != std::string::npos; at = rest.find(selector, at))
        rest.erase(at, selector.size());
    return rest;
}

/// The bytes at the start of `text` that belong together: a change of style, a link's target or a character.
size_t indivisible_length(std::string_view text) {
    // `front` needs a text that is not empty, which the loop in `gui_mark_mentions` ensures.
    if (text.front() == styled_text::style_mark)
        return std::min(text.size(), styled_text::style_change_size);
    // The length takes in the closing mark: a five-byte target gives 7. If that mark is missing,
    // `find` returns `npos` and the `min` takes the whole rest.
    if (text.front() == styled_text::link_mark)
        return std::min(text.size() - 1, text.find(styled_text::link_text_mark)) + 1;
    return txt_next_unit(text).size;
}

} // namespace

std::string gui_fill_placeholder(std::string_view pattern, std::string_view placeholder, std::string_view value) {
    std::string text(pattern);
    // A pattern without the placeholder comes back unchanged, and the inserted value is not
    // searched again.
    if (const size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string gui_fill_named_placeholder(std::string_view pattern, std::string_view name, std::string_view value) {
    return gui_fill_placeholder(pattern, format_text("{%s}", name), value);
}

std::string gui_join_three(std::string_view first, std::string_view second, std::string_view third) {
    std::string joined;
    for (const std::string_view part : {first, second, third}) {
        // "A", "" and "C" give "A, C".
        if (!part.empty() && !joined.empty())
            joined += ", ";
        joined += part;
    }
    return joined;
}

std::string gui_copy_trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    // For a text of blanks alone, the `min` turns `npos` into the full size. Below, `npos + 1`
    // wraps to 0 and the result is empty.
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(blanks)));
    return std::string(text.substr(0, text.find_last_not_of(blanks) + 1));
}

bool gui_equal_ignoring_vs16(std::string_view a, std::string_view b) {
    return without_variation_selectors(a) == without_variation_selectors(b);
}

void gui_preview_from_message(ChatListRow& row, const CVChatMsg& message) {
    if (message.flags.has(MessageFlag::sticker))
        row.preview = format_text("%s%sSticker", message.sticker_emoji, message.sticker_emoji.empty() ? "" : " ");
    else
        row.preview = on_one_line(cut_text(message.text, decltype(row.preview)::capacity));
    row.media_summary = message.media_text;
    row.thumbnail_key = message.doc_thumb_key;
}

std::string gui_arrival_log_line(const ChatListRow* chat, const CVChatMsg& message) {
    const std::string line =
        format_text("[%s]%s%s", chat ? chat->title.view() : "?", message.name.empty() ? "" : " ", message.name);
    return txt_to_plain(on_one_line(line), log_line_size);
}

std::string gui_mark_mentions(std::string_view text, std::span<const MentionRecord> mentions) {
    // A working copy, from which each record is removed once used; two users of the same name are
    // thus linked in the order of their records.
    std::vector<MentionRecord> unused(mentions.begin(), mentions.end());
    std::string marked;
    for (std::string_view rest = text; !rest.empty();) {
        const auto mention = std::ranges::find_if(unused, [rest](const MentionRecord& record) {
            return !record.name.empty() && rest.starts_with(record.name.view());
        });
        if (mention == unused.end()) {
            // Stepping over a whole unit keeps a name from being matched inside a link's target or
            // in the middle of a character.
            const size_t length = indivisible_length(rest);
            marked += rest.substr(0, length);
            rest.remove_prefix(length);
            continue;
        }
        marked += format_text("%c%s%c%s%c", styled_text::mention_mark, mention->user_id, styled_text::mention_text_mark,
                              mention->name, styled_text::mention_end_mark);
        rest.remove_prefix(mention->name.size());
        unused.erase(mention);
    }
    // The limit is tested on the finished text, and past it all the mentions stay plain, not just
    // the last ones.
    return marked.size() <= longest_marked_text ? marked : std::string(text);
}
