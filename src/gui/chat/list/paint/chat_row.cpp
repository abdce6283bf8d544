/*
 * Paints the text part of one list row: title, date and state marks, counters, and the preview
 * below them. Each line is a span that shrinks as things are placed on it, so whatever must not be
 * cut goes first and the text takes the rest. A forum row with topics gets a third line and may
 * carry a highlight behind its first topic. That highlight is worked out by topic_highlight_of()
 * from the same line positions and counter widths as the painting, so the two have to change
 * together.
 */
#include "gui/chat/list/paint/chat_row.h"

#include "gui/chat/list/matching.h"
#include "gui/chat/list/paint/name_badge.h"
#include "gui/chat/list/paint/preview.h"
#include "gui/chat/list/status_texts.h"
#include "gui/draw/shapes.h"

namespace {

constexpr int32_t largest_shown_count = 9999;

/// The pills, or else the pin, at the end of a row's second line.
class RowCounters {
public:
    // Keeps a reference to the canvas, which must outlive this object.
    explicit RowCounters(const RowCanvas& canvas) : m_canvas(canvas) {
        const ChatListRow& row = canvas.row;
        m_mention = row.unread_mentions > 0;
        // 9999 is shown in full and 10000 becomes "9999+". A mention sets m_unread even without a
        // count, so width() and draw() need to look at m_mention only when m_unread is set. The
        // pin is considered last and never shares the row's end with a pill.
        if (row.unread_count > largest_shown_count)
            m_unread = format_text("%ld+", largest_shown_count);
        else if (row.unread_count > 0)
            m_unread = format_text("%ld", row.unread_count);
        else if (is_unread(row) || m_mention)
            m_unread = "";
        else
            m_pin = canvas.list.is_pinned_here(row);
    }

    /// With the room that is left free before them.
    int width() const {
        // With a font height of 16 the gap is 4 and a pill is 18 high. A count 8 wide then takes 8
        // + 16 = 24, and a mention adds 18 + 2 * 4 = 26: the disc, the gap between the pills and
        // one more gap before the text.
        const int pad = m_canvas.metrics().pad;
        if (m_unread)
            return pad + unread_width() + (m_mention ? pill_height() + 2 * gap() : 0);
        return m_pin ? pad + m_canvas.metrics().width_of(Icon::pinned_mark) : 0;
    }

    // Takes the line by value, so the caller's line keeps its right end and has to be shortened by
    // width() separately.
    void draw(TextLine line) const {
        const RowColors colors = m_canvas.colors;
        if (m_pin)
            line.put_icon_at_right(Icon::pinned_mark, colors(Slot::secondary), 0);
        if (!m_unread)
            return;
        // A muted chat and the archive's row get a count in the secondary color, while the mention
        // disc below keeps the accent.
        const bool is_quiet = m_canvas.row.is_muted(time_now()) || m_canvas.list.is_archive_row(m_canvas.row);
        const Rect pill{line.right - unread_width(), line.top - 1, unread_width(), pill_height()};
        draw_text_pill(line.port, pill, *m_unread, colors(is_quiet ? Slot::secondary : Slot::accent_in),
                       colors.on_badge());
        if (m_mention) {
            const Rect disc{pill.x - gap() - pill.height, pill.y, pill.height, pill.height};
            draw_text_pill(line.port, disc, "@", colors(Slot::accent_in), colors.on_badge());
        }
    }

private:
    int font_height() const { return m_canvas.metrics().font_height; }
    int gap() const { return font_height() / 4; }
    int pill_height() const { return font_height() + 2; }
    int unread_width() const {
        // Half a font height of padding on each side, but never narrower than high, so that the
        // shortest pill is round rather than squeezed.
        return std::max(draw_text_width(m_canvas.port, *m_unread) + font_height(), pill_height());
    }

    const RowCanvas& m_canvas;
    std::optional<std::string> m_unread;
    bool m_mention = false;
    bool m_pin = false;
};

/// Line `index` of the row's `count` lines. The three lines of a forum's row stand `forum_pitch` apart, as far from
/// the row's top and end as the two lines of a chat row, so that the topics and their highlight stand clear of the
/// title above and of the row's end below.
TextLine row_line(const RowCanvas& canvas, int index, int count) {
    const ListMetrics& metrics = canvas.metrics();
    // The margin comes from the height of an ordinary row, not from this taller one. With a margin
    // of 8, a pitch of 22 and a font height of 16, the lines start at 8, 30 and 52 and need a row
    // of 76; in a lower row the even spacing of canvas.line() is used instead.
    const int margin = metrics.text_margin(metrics.row_height);
    const int pitch = metrics.forum_pitch();
    if (count < 3 || 2 * margin + 2 * pitch + metrics.font_height > canvas.area.height)
        return canvas.line(index, count);
    return {canvas.port, canvas.text_left(), canvas.text_right(), canvas.area.y + margin + index * pitch};
}

int line_count(const RowCanvas& canvas) {
    const bool has_room = canvas.metrics().forum_extra > 0 && has_topic_line(canvas.row);
    return has_room && !canvas.row.topic_previews.empty() ? 3 : 2;
}

Icon kind_icon(const ChatListRow& row) {
    // The order matters: topics and direct messages get no icon whatever else they are, and a
    // forum is recognized before the group test could claim it.
    if (row.has(RowFlag2::topic) || row.has(RowFlag::direct_messages))
        return Icon::none;
    if (row.has(RowFlag2::forum))
        return Icon::row_forum;
    if (row.is_user())
        return row.has(RowFlag::bot) ? Icon::row_bot : Icon::none;
    if (row.kind == PeerKind::none)
        return Icon::none;
    return row.is_group() ? Icon::row_group : Icon::row_channel;
}

Icon delivery_icon(const ChatListRow& row) {
    if (!row.has(RowFlag::last_outgoing) || row.flags.has_any({RowFlag::last_is_service, RowFlag::saved_messages})
        || shows_draft(row))
        return Icon::none;
    // Message ids are compared with the highest one read by the other side: with 120 there, a top
    // message 118 counts as read and 121 as only sent. Id 0 means that there is no message to
    // compare, so it never counts as read.
    const bool is_read = row.top_message_id != 0 && row.top_message_id <= row.read_outbox_max_id;
    return is_read ? Icon::row_read : Icon::row_sent;
}

// Works inwards from the right end and leaves `line` shortened, so that draw_title() gets only the
// room that remains.
void draw_date_and_state(const RowCanvas& canvas, TextLine& line) {
    const ChatListRow& row = canvas.row;
    const int gap = line.height() / 4;
    const bool waits = shows_waiting(row);
    // A draft or a waiting message may be newer than the last message, and the later date is
    // shown. When both exist the waiting message decides, as it does for the icon below.
    UnixTime date = shows_draft(row) ? std::max(row.top_date, row.draft_date) : row.top_date;
    if (waits)
        date = std::max(row.top_date, row.waiting_date);
    if (date != 0)
        line.write_at_right(row_date_text(date), canvas.colors(Slot::secondary), gap);
    if (row.has(RowFlag2::topic_closed))
        line.put_icon_at_right(Icon::padlock, canvas.colors(Slot::secondary), gap);
    if (waits && row.waiting_state == SendState::failed)
        line.put_icon_at_right(Icon::send_failed, canvas.colors(Slot::danger), gap);
    else if (waits)
        line.put_icon_at_right(Icon::sending_clock, canvas.colors(Slot::secondary), gap);
    else if (const Icon ticks = delivery_icon(row); ticks != Icon::none)
        line.put_icon_at_right(ticks, canvas.colors(Slot::online), gap);
}

void draw_title(const RowCanvas& canvas, TextLine& line) {
    const ChatListRow& row = canvas.row;
    const ListMetrics& metrics = canvas.metrics();
    const int gap = line.height() / 4;
    // The mark's room is taken off the right end before the title is written, so that a long title
    // is cut and the mark still fits after it. The reserved third of a line height covers the
    // quarter that is used as gap at the end.
    const int mute_width = line.height() / 3 + metrics.width_of(Icon::muted_mark);
    const bool shows_mute = row.is_muted(time_now()) && mute_width < line.room();
    if (shows_mute)
        line.right -= mute_width;

    if (const Icon kind = kind_icon(row); kind != Icon::none && metrics.width_of(kind) + gap < line.room()) {
        line.put_icon(kind, canvas.colors(Slot::text));
        line.left += gap;
    }
    // Stays in force to the end of the function, so both ways of writing the title below are bold.
    const FontScope bold(line.port, FSF_BOLD);
    if (canvas.list.filter.empty() || row.has(RowFlag2::global_result))
        write_name_with_badge(line, row, canvas.colors);
    else
        line.write(row.title, canvas.colors(Slot::text));
    if (shows_mute) {
        line.left += gap;
        line.put_icon(Icon::muted_mark, canvas.colors(Slot::secondary));
    }
}

// `topics` arrives already shortened by the counters; the message line has its full width unless a
// highlight needs room for its arrow.
void draw_forum_lines(const RowCanvas& canvas, const std::optional<TopicHighlight>& highlight, TextLine& topics) {
    TextLine message = row_line(canvas, 2, 3);
    if (highlight)
        message.right = highlight->message_end;
    write_topics(topics, canvas.row.topic_previews, canvas.colors);
    RowPreview(canvas.row).draw(message, canvas.colors);
}

} // namespace

std::optional<TopicHighlight> topic_highlight_of(const RowCanvas& canvas) {
    // A selected row has no highlight, and so no clickable shape either.
    if (line_count(canvas) < 3 || canvas.colors.is_selected())
        return std::nullopt;
    // A copy of the view, since taking the first topic off moves it forward; the row's own
    // previews stay whole for write_topics().
    std::string_view previews = canvas.row.topic_previews;
    const std::optional<TopicPreview> first = ChatList_NextTopic(previews);
    TextLine topics = row_line(canvas, 1, 3);
    // Matches the shortening in draw_chat_texts(). Counters that don't fit make the room negative
    // here, which ends in no highlight.
    topics.right -= RowCounters(canvas).width();
    if (!first || !first->unread || topics.room() <= 0)
        return std::nullopt;
    return topic_highlight(topics, topic_width(canvas.port, *first), row_line(canvas, 2, 3),
                           RowPreview(canvas.row).width(canvas.port));
}

void draw_chat_texts(const RowCanvas& canvas) {
    const ChatListRow& row = canvas.row;
    const int lines = line_count(canvas);
    // Painted before the texts because it fills its area and would cover them.
    const std::optional<TopicHighlight> highlight = topic_highlight_of(canvas);
    if (highlight)
        draw_topic_highlight(canvas.port, *highlight);

    TextLine first = row_line(canvas, 0, lines);
    draw_date_and_state(canvas, first);
    draw_title(canvas, first);

    TextLine second = row_line(canvas, 1, lines);
    const RowCounters counters(canvas);
    // Counters wider than the line are left out altogether, and the preview then keeps the full
    // width.
    if (counters.width() <= second.room()) {
        counters.draw(second);
        second.right -= counters.width();
    }
    if (canvas.list.mode == ChatListMode::chats && row.has(RowFlag2::global_result) && !row.username.empty())
        write_found_username(second, row, canvas.list.filter, canvas.colors);
    else if (lines == 3)
        draw_forum_lines(canvas, highlight, second);
    else
        RowPreview(row).draw(second, canvas.colors);
}
