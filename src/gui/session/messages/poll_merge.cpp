/*
 * Folds an update into a poll that is already held. The question goes first, because results are
 * matched by `option` against the answers it has just put in place.
 */
#include "gui/session/messages/poll_merge.h"

#include <algorithm>

namespace {

void merge_question(PollBlock& poll, const PollBlock& update) {
    // The flags are replaced as a whole, but the votes carried over below are still results, so
    // this one flag is put back.
    const bool had_results = poll.flags.has(PollFlag::has_results);
    poll.question = update.question;
    poll.poll_value = update.poll_value;
    poll.flags = update.flags;
    poll.flags.set(PollFlag::has_results, had_results);

    // An answer that stays keeps its votes, which an update without results does not repeat.
    std::vector<PollAnswerEntry> answers = update.answers;
    for (PollAnswerEntry& answer : answers) {
        // If the poll has options A with 5 votes and B, and the update lists A and C, then A keeps
        // its 5, C comes as the update has it, and B is gone.
        const auto known = std::ranges::find(poll.answers, answer.option, &PollAnswerEntry::option);
        if (known == poll.answers.end())
            continue;
        answer.vote_count = known->vote_count;
        answer.recent_voters = known->recent_voters;
        answer.chosen = known->chosen;
        answer.correct = known->correct;
    }
    poll.answers = std::move(answers);
}

void merge_results(PollBlock& poll, const PollBlock& update) {
    for (const PollAnswerEntry& result : update.answers) {
        const auto answer = std::ranges::find(poll.answers, result.option, &PollAnswerEntry::option);
        // A result for an option the poll does not list is dropped.
        if (answer == poll.answers.end())
            continue;
        answer->vote_count = result.vote_count;
        answer->recent_voters = result.recent_voters;
        // Partial results leave the user's choice and the correct answer as they were.
        if (!update.flags.has(PollFlag::partial_results)) {
            answer->chosen = result.chosen;
            answer->correct = result.correct;
        }
    }
    poll.recent_voters = update.recent_voters;
    // Full results replace the explanation even with an empty one; partial ones only with a text.
    if (!update.flags.has(PollFlag::partial_results) || !update.explanation.view().empty())
        poll.explanation = update.explanation;
    poll.flags.set(PollFlag::has_results);
}

} // namespace

void merge_poll_update(PollBlock& poll, const PollBlock& update) {
    if (update.flags.has(PollFlag::has_poll))
        merge_question(poll, update);
    if (update.flags.has(PollFlag::has_results))
        merge_results(poll, update);
    // A negative total leaves the old one; 0 is taken over.
    if (update.total_voters >= 0)
        poll.total_voters = update.total_voters;
}
