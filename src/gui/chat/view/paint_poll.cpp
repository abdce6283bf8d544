/*
 * Paints a poll inside a message's bubble at positions that its layout has already worked out.
 * Every y in PollLayout counts from the top of poll.box, so draw_poll turns each into a line and
 * hands it to the helpers. Without results an option gets a choice box; with them it gets a
 * percentage, a bar and perhaps a mark. The ticks come from m_marks rather than from the poll's
 * record, as they are a choice that has yet to be sent.
 */
#include "gui/chat/view/item_painter.h"
#include "texts/chat_view.h"

namespace {

constexpr int smallest_choice_box = 12;
constexpr int smallest_result_mark = 10;

int voter_step(const ViewMetrics& metrics) {
    // Neighbouring faces overlap by about a third: a pill of 18 gives a step of 12.
    return 2 * metrics.small_pill_h / 3;
}

} // namespace

uint32_t ItemPainter::ticked_options() const {
    // The marks hold the choice for one message at a time, so the poll of another message shows no
    // ticks. Bit 0 is the first option.
    return m_marks.poll.msg_id == m_message.id ? m_marks.poll.options : 0;
}

void ItemPainter::draw_voter_avatars(std::span<const PeerNameItem> voters, Point at) {
    const int side = m_metrics.small_pill_h;
    draw_faces(voters, {at.x, at.y - m_metrics.hairline, side, side}, voter_step(m_metrics), m_metrics.hairline);
}

void ItemPainter::draw_poll() {
    const PollLayout& poll = *m_item.poll;
    const Rect box = placed(poll.box);
    const auto line_at = [&](int y) { return Rect{box.x, box.y + y, box.width, m_metrics.font_h}; };
    const int side = std::max(m_metrics.font_h + m_metrics.font_h / 3, smallest_choice_box);
    const auto choice_box_at = [&](int y) {
        // The box is higher than a line of text and sticks out above and below it: a font of 13
        // gives a side of 17.
        return centered_in({box.x, box.y + y, side, m_metrics.font_h}, {side, side});
    };

    draw_text_lines(m_port, m_metrics, poll.question, box.origin(), {Slot::text});
    const int kind_end = draw_label(line_at(poll.kind_y), poll.kind_text, m_colors.secondary);
    draw_voter_avatars(poll.recent_voters, {kind_end + m_metrics.part_gap, box.y + poll.kind_y});

    for (size_t i = 0; i < poll.options.size(); ++i) {
        const PollLayout::Option& option = poll.options[i];
        if (poll.show_results)
            draw_poll_result(option, line_at(option.y));
        else
            draw_poll_box(choice_box_at(option.y), ticked_options() >> i & 1);
        draw_text_lines(m_port, m_metrics, option.text, box.origin() + Point{poll.option_indent, option.y},
                        {Slot::text});
    }
    // Zero stands for no such row, which is unambiguous because the question already lies at the
    // top of the box.
    if (poll.add_row_y != 0) {
        Rect label = line_at(poll.add_row_y).translated({poll.option_indent, 0});
        label.width -= poll.option_indent;
        draw_icon(Icon::plus, choice_box_at(poll.add_row_y), m_colors.secondary);
        draw_label(label, cat_text(Text::add_an_option), m_colors.secondary);
    }
    if (poll.explanation_y != 0)
        draw_text_lines(m_port, m_metrics, poll.explanation, box.origin() + Point{0, poll.explanation_y},
                        {m_colors.secondary});
    draw_poll_footer(line_at(poll.bottom_y));
}

/// A circle, or a rounded square where several options can be chosen.
void ItemPainter::draw_poll_box(Rect box, bool ticked) {
    const int radius = box.width / (m_item.poll->flags.has(PollFlag::multiple_choice) ? 4 : 2);
    draw_smooth_round_rect(m_port, box, radius, ticked ? m_colors.accent : m_colors.secondary);
    if (ticked)
        return icon_draw_centered(m_port, Icon::check_mark, box.center(), box.width * 13 / 20, m_colors.bubble);
    const int ring = box.width > design_font_height ? desktop_scaled(2) : 1;
    // Filling the inside with the bubble's colour leaves a ring. The smaller radius keeps it
    // equally thick round the corners.
    draw_smooth_round_rect(m_port, box.inset(ring), radius - ring, m_colors.bubble);
}

void ItemPainter::draw_poll_result(const PollLayout::Option& option, Rect line) {
    const PollLayout& poll = *m_item.poll;
    const PollAnswerEntry& answer = option.answer;
    const int column_end = line.x + poll.option_indent - line.height / 2;
    draw_label_before({column_end, line.y}, format_text("%u%%", option.percent), Slot::text, FSF_BOLD);

    const int thickness = std::max(3, line.height / 4);
    const int mark_side = std::max(line.height, smallest_result_mark);
    // Half a mark is left free above the bar, because the mark centred on it is higher and would
    // otherwise run into the text.
    Rect bar{line.x + poll.option_indent, line.y + std::max(option.text.height(), line.height) + mark_side / 2 + 1,
             line.width - poll.option_indent, thickness};
    draw_disc(centered_in(bar, {bar.width, thickness / 2}), m_colors.track);
    // Lengths are relative to max_votes, not to the percentage: 3 votes of 12 fill 50 of 200
    // pixels. The product needs 64 bits, as 300 pixels times 10 million votes do not fit in 32.
    const int64_t length = poll.max_votes > 0 ? int64_t{bar.width} * answer.vote_count / poll.max_votes : 0;
    // An option without votes keeps a dot as wide as the bar is thick.
    bar.width = static_cast<int>(std::max<int64_t>(length, thickness));
    draw_disc(bar, m_colors.accent);

    const Rect mark{column_end - mark_side, bar.center().y - mark_side / 2, mark_side, mark_side};
    const bool quiz = poll.flags.has(PollFlag::quiz);
    // A quiz also ticks the right answer when it was not chosen. Outside a quiz `correct` is
    // ignored.
    if (quiz && answer.chosen && !answer.correct)
        draw_wrong_answer_mark(mark);
    else if (answer.chosen || (answer.correct && quiz))
        draw_poll_box(mark, true);
    if (poll.count_col_w != 0 && answer.vote_count > 0)
        draw_poll_voters(answer, line);
}

/// The own answer to a quiz, where it was not a right one: a cross on a red disc.
void ItemPainter::draw_wrong_answer_mark(Rect box) {
    draw_smooth_round_rect(m_port, box, box.width / 2, Slot::danger);
    icon_draw_centered(m_port, Icon::close, box.center(), box.width * 11 / 20, m_colors.bubble);
}

void ItemPainter::draw_poll_voters(const PollAnswerEntry& answer, Rect line) {
    int right = line.right();
    if (const int faces = static_cast<int>(answer.recent_voters.size()); faces > 0) {
        // Works leftwards from the end of the line: three faces with a pill of 18 take 2 * 12 + 18
        // = 42 pixels, and the count ends a gap before them.
        right -= (faces - 1) * voter_step(m_metrics) + m_metrics.small_pill_h;
        draw_voter_avatars(answer.recent_voters, {right, line.y});
        right -= m_metrics.part_gap;
    }
    draw_label_before({right, line.y}, std::to_string(answer.vote_count), m_colors.secondary);
}

void ItemPainter::draw_poll_footer(Rect line) {
    if (!m_item.poll->has_vote_line())
        return draw_label_centered(line, m_item.poll->total_text, m_colors.secondary);
    draw_label_centered(line, cat_text(Text::vote_button), ticked_options() != 0 ? m_colors.accent : m_colors.secondary,
                        FSF_BOLD);
}
