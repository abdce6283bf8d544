/*
 * Chooses and draws the last line of a chat row. The constructor settles on one source, in the
 * order action, draft, waiting message, last message, and fills in prefix, icon, thumbnail and
 * text; width() and draw() then only read these. The choice is not made again later, so an object
 * that is kept would not notice that an action has expired.
 */
#include "gui/chat/list/paint/preview.h"

#include "gui/chat/list/matching.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/scale.h"
#include "texts/chat_list.h"

namespace {

// The marks of styled text.
constexpr char style_mark = 4; ///< Two bytes of style bits follow.
constexpr char link_start = 5; ///< The address follows, up to `link_text`.
constexpr char link_text = 6;
constexpr char link_end = 7;

std::string on_one_plain_line(std::string_view draft) {
    std::string plain;
    for (size_t at = 0; at < draft.size(); ++at) {
        // Two bytes are skipped here and the mark itself by the loop, so style bits that happen to
        // equal a mark or a line break are not read as one.
        if (draft[at] == style_mark)
            at += 2;
        else if (draft[at] == link_start)
            at = std::min(draft.find(link_text, at), draft.size());
        else if (draft[at] != link_end)
            plain += draft[at] == '\n' ? ' ' : draft[at];
    }
    return plain;
}

int thumbnail_side(int font_height) {
    return font_height + 2;
}

int thumbnail_width(int font_height) {
    // At a font height of 16 the picture is 18 wide, and 23 with the gap after it.
    return thumbnail_side(font_height) + font_height / 3;
}

} // namespace

bool shows_draft(const ChatListRow& row) {
    // With no top message the draft is shown whatever the unread state.
    return !row.draft.empty() && (row.top_message_id == 0 || !is_unread(row));
}

bool shows_waiting(const ChatListRow& row) {
    return row.waiting_state != SendState::sent && !shows_draft(row);
}

RowPreview::RowPreview(const ChatListRow& row) {
    if (!row.action_text.empty() && row.action_expiry >= time_now()) {
        m_text = row.action_text;
        m_text_color = Slot::link;
    } else if (shows_draft(row)) {
        m_prefix = format_text("%s ", cat_text(Text::draft_prefix));
        m_prefix_color = Slot::danger;
        m_text = on_one_plain_line(row.draft);
    } else if (shows_waiting(row)) {
        m_text = on_one_plain_line(row.waiting_preview);
    } else {
        take_last_message(row);
    }
}

void RowPreview::take_last_message(const ChatListRow& row) {
    if (!row.sender.empty())
        m_prefix = format_text("%s: ", row.sender);
    if (row.header_mode != HeaderMode::plain)
        m_origin = row.header_mode == HeaderMode::forwarded ? Icon::origin_forwarded : Icon::origin_story;
    const bool has_media = row.has(RowFlag::last_has_media);
    // A key of 0 stands for no thumbnail, in measuring and in drawing.
    if (has_media)
        m_thumbnail = row.thumbnail_key;

    // A message's own text wins over the summary of its media and keeps the secondary colour; the
    // thumbnail is shown beside either. With none of the three cases the line stays empty after
    // its prefix.
    if (!row.preview.empty()) {
        m_text = row.preview;
    } else if (has_media) {
        m_text = row.media_summary.empty() ? cat_text(Text::media_placeholder) : row.media_summary.view();
        m_text_color = Slot::preview_accent;
    } else if (row.has(RowFlag::last_is_service)) {
        m_text = cat_text(Text::service_placeholder);
    }
}

int RowPreview::origin_width(int font_height) const {
    if (m_origin == Icon::none)
        return 0;
    // The story icon gets a wider gap than the forwarding one, and a thumbnail after either adds
    // one unit more.
    const int gap = (m_origin == Icon::origin_forwarded ? 1 : 4) + (m_thumbnail != 0 ? 1 : 0);
    return icon_width(m_origin, font_height) + gap * font_height / design_font_height;
}

int RowPreview::width(const RastPort& port) const {
    // The thumbnail counts even before its picture can be drawn, so the width does not jump once
    // it arrives.
    const int pictures =
        origin_width(port.text_height()) + (m_thumbnail != 0 ? thumbnail_width(port.text_height()) : 0);
    return draw_text_width(port, m_prefix) + pictures + draw_text_width(port, m_text);
}

void RowPreview::draw(TextLine& line, RowColors colors) const {
    const int size = line.height();
    line.write(m_prefix, colors(m_prefix_color));
    // An icon or picture that does not fit is left out whole, and the text moves up into its
    // place.
    if (m_origin != Icon::none && origin_width(size) <= line.room()) {
        icon_draw(line.port, m_origin, {line.left, line.top + size / design_font_height}, size, colors(m_text_color));
        line.left += origin_width(size);
    }
    if (m_thumbnail != 0 && thumbnail_width(size) <= line.room()) {
        const Rect square{line.left, line.top - 1, thumbnail_side(size), thumbnail_side(size)};
        // Room is taken only if the picture was drawn; until then the text starts where it would
        // stand.
        if (img_draw_photo(line.port, square, desktop_scaled(2), m_thumbnail))
            line.left += thumbnail_width(size);
    }
    line.write(m_text, colors(m_text_color));
}

void write_found_username(TextLine& line, const ChatListRow& row, std::string_view search, RowColors colors) {
    const std::string_view username = row.username;
    const size_t matched = matched_username_prefix(row, search);
    // For the username "gardener", a match of 4 writes "@gard" as a link and "ener" as plain text.
    // With no match all of it is a link and the rest is empty.
    const size_t accented = matched > 0 ? matched : username.size();
    line.write(format_text("@%s", username.substr(0, accented)), colors(Slot::link));
    line.write(username.substr(accented), colors(Slot::text));
}
