/*
 * Turns a poll into texts, percentages and positions, and adds it to the bubble as one part.
 * measure_poll drives this: describe_poll collects what does not depend on the width, then the
 * question, the answers, the row for a new answer, the explanation and the footer are placed from
 * top to bottom. All vote sums and answer loops go through the same shortened list of answers, so
 * an option and its percentage share an index. The item's meta line must have been measured
 * before, because the footer may share its row with it.
 */
#include "gui/chat/view/measure.h"
#include "texts/chat_view.h"

#include <numeric>

namespace {

constexpr int widest_poll = 24; ///< In font heights.
constexpr size_t most_option_lines = 4;

std::span<const PollAnswerEntry> shown_answers(const PollBlock& poll) {
    return std::span(poll.answers).first(std::min(poll.answers.size(), PollBlock::most_answers));
}

int64_t votes_for(const PollAnswerEntry& answer) {
    return std::max(answer.vote_count, 0);
}

int64_t sum_of_votes(const PollBlock& poll) {
    int64_t sum = 0;
    for (const PollAnswerEntry& answer : shown_answers(poll))
        sum += votes_for(answer);
    return sum;
}

// Voters and votes differ when one voter may choose several answers, so the given total is
// preferred, and the sum only stands in for a missing one.
int64_t voters_of(const PollBlock& poll) {
    return poll.total_voters > 0 ? poll.total_voters : sum_of_votes(poll);
}

TextId kind_of(Flags<PollFlag> flags) {
    // A closed poll is labelled by its results, whether it was a quiz or not.
    if (flags.has(PollFlag::closed))
        return Text::final_results;
    if (flags.has(PollFlag::quiz))
        return flags.has(PollFlag::public_voters) ? Text::public_quiz : Text::anonymous_quiz;
    return flags.has(PollFlag::public_voters) ? Text::public_poll : Text::anonymous_poll;
}

std::string total_text_of(const PollBlock& poll) {
    constexpr TextId votes[] = {Text::no_votes, Text::one_vote, Text::n_votes};
    constexpr TextId answers[] = {Text::no_answers, Text::one_answer, Text::n_answers};
    const int64_t total = voters_of(poll);
    // Picks the wording for none, one or many: a total of 5 gives form 2. Neither source of the
    // total can be negative, so the index stays within the tables.
    const int64_t form = std::min<int64_t>(total, 2);
    return cat_format(poll.flags.has(PollFlag::quiz) ? answers[form] : votes[form], total);
}

bool accepts_input(const CVChatMsg& message) {
    const Flags<PollFlag> flags = message.poll->flags;
    return flags.has(PollFlag::has_poll) && !flags.has(PollFlag::closed) && message.id > 0;
}

PollLayout describe_poll(const CVChatMsg& message) {
    const PollBlock& poll = *message.poll;
    PollLayout layout;
    layout.flags = poll.flags;
    layout.kind_text = cat_text(kind_of(poll.flags));
    layout.total_text = total_text_of(poll);
    if (poll.flags.has(PollFlag::public_voters))
        layout.recent_voters = poll.recent_voters;

    bool has_voted = false;
    const std::vector<int> percentages = poll_percentages(poll);
    for (const PollAnswerEntry& answer : shown_answers(poll)) {
        // The number of options so far is the index of this answer, as it is read before the new
        // option is appended.
        layout.options.push_back({MessageText(answer.text), answer, 0, percentages[layout.options.size()]});
        layout.max_votes = std::max(layout.max_votes, answer.vote_count);
        has_voted |= answer.chosen;
    }
    // Having results is not enough: they stay hidden until the user has voted or the poll is
    // closed.
    layout.show_results = poll.flags.has(PollFlag::has_results) && (has_voted || poll.flags.has(PollFlag::closed));
    layout.can_choose = accepts_input(message) && !has_voted;
    return layout;
}

/// Returns the y below them.
int place_options(const ViewMetrics& metrics, PollLayout& poll, int width, int y) {
    const int line = metrics.font_h;
    poll.option_indent = poll.show_results ? metrics.bold_width("100%") + line / 2 : 2 * line;
    if (poll.show_results && poll.flags.has(PollFlag::public_voters)) {
        const int faces_width = 7 * metrics.small_pill_h / 3;
        poll.count_col_w = metrics.text_width(std::to_string(poll.max_votes)) + faces_width + line / 3 + line / 2;
    }
    for (PollLayout::Option& option : poll.options) {
        // An answer without votes leaves the count column free, so its text may use that width
        // too.
        const int room = width - poll.option_indent - (option.answer.vote_count > 0 ? poll.count_col_w : 0);
        option.text.break_lines(metrics, {room, most_option_lines});
        option.y = y;
        y += std::max(option.text.height(), line) + (poll.show_results ? metrics.scale(19) : 7 * line / 4);
    }
    return y;
}

} // namespace

std::vector<int> poll_percentages(const PollBlock& poll) {
    const int64_t total = voters_of(poll);
    if (total == 0)
        return std::vector<int>(shown_answers(poll).size());

    // Only a single-choice poll whose votes match its voters can be made to add up to 100.
    // Otherwise each share is rounded to the nearest on its own: 2 of 3 voters give (200 + 1) / 3
    // = 67.
    const bool adds_up = !poll.flags.has(PollFlag::multiple_choice) && sum_of_votes(poll) == total;
    std::vector<int> percentages;
    std::vector<int64_t> remainders;
    for (const PollAnswerEntry& answer : shown_answers(poll)) {
        const int64_t hundredfold = votes_for(answer) * 100 + (adds_up ? 0 : total / 2);
        // More votes than the stated total would pass 100, hence the cap.
        percentages.push_back(static_cast<int>(std::min<int64_t>(hundredfold / total, 100)));
        remainders.push_back(hundredfold % total);
    }
    if (!adds_up)
        return percentages;
    // The shares were rounded down, and the missing points go to the largest remainders, the first
    // one on a tie. Three answers with one vote each start at 33 with a remainder of 1, and end as
    // 34, 33 and 33. Clearing a used remainder keeps an answer from getting a second point.
    for (int sum = std::accumulate(percentages.begin(), percentages.end(), 0); sum < 100; ++sum) {
        const auto largest = std::max_element(remainders.begin(), remainders.end());
        ++percentages[largest - remainders.begin()];
        *largest = 0;
    }
    return percentages;
}

void measure_poll(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const int line = metrics.font_h;
    // The poll is at least as wide as the parts already stacked, and by itself prefers 24 line
    // heights, or 312 pixels with a line of 13, if the limit allows.
    const int width = std::max(stack.width, std::min(stack.limit, widest_poll * line));
    PollLayout& poll = item.poll.emplace(describe_poll(*item.msg));

    poll.question = wrapped_text(metrics, item.msg->poll->question, RunStyle::bold, {width});
    poll.kind_y = poll.question.height() + metrics.part_gap;
    poll.bottom_y = place_options(metrics, poll, width, poll.kind_y + 2 * line);
    // Asks accepts_input rather than can_choose, so the row for a new answer remains after the
    // user has voted.
    if (accepts_input(*item.msg) && poll.flags.has(PollFlag::open_answers)
        && poll.options.size() < PollBlock::most_answers) {
        poll.add_row_y = poll.bottom_y;
        poll.bottom_y += 7 * line / 4;
    }
    // The explanation comes with the results: only once the service has counted the own answer, or closed the quiz.
    const std::string_view explanation = item.msg->poll->explanation.view();
    if (poll.show_results && poll.flags.has(PollFlag::quiz) && !explanation.empty()) {
        poll.explanation = wrapped_text(metrics, explanation, RunStyle::italic, {width});
        poll.explanation_y = poll.bottom_y;
        poll.bottom_y += poll.explanation.height() + metrics.part_gap;
    }

    const Size size{width, poll.bottom_y + line};
    poll.box = Rect::at({metrics.pad_x, stack.add_apart(size)}, size);
    const int footer_width =
        poll.has_vote_line() ? metrics.bold_width(cat_text(Text::vote_button)) : metrics.text_width(poll.total_text);
    // The footer is centred: 80 pixels in a width of 300 end at 190. With a gap of 8 and a meta
    // line of 60 that makes 258, so both fit in one row. Otherwise the row is not offered for
    // sharing.
    const int footer_end = (width + footer_width) / 2;
    if (footer_end + metrics.meta_gap + item.meta.width <= width)
        stack.share_last_row(footer_end, line);
}
