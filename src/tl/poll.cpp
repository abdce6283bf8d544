/*
 * Decodes a poll and, separately, its results into one TlPoll. The poll comes first and sets the
 * answers and the decoded flag; the results then find their answers by option bytes. The flag
 * decides whether an option without a match is ignored or gets a new answer without text.
 */
#include "tl/poll.h"

#include "tl/entities.h"
#include "tl/flag_bits.h"
#include "tl/object.h"

#include <algorithm>

namespace {

constexpr size_t max_question_size = 255;
constexpr size_t max_answer_size = 103;
constexpr size_t max_option_size = 8;
constexpr size_t max_solution_size = 800;

namespace bit = tl_flag::poll;
// Other bits of the flags word, such as those that mark optional fields, are masked out.
constexpr uint32_t kept_poll_flags = bit::closed | bit::public_voters | bit::multiple_choice | bit::quiz
                                     | bit::open_answers | bit::revoting_disabled | bit::creator;

// Options from the poll and from the results are both shortened here, to 8 bytes, so that they
// still compare equal.
Bytes read_option(TlObject& source) {
    const ByteView option = source.bytes(TlField::option);
    return to_bytes(option.first(std::min(option.size(), max_option_size)));
}

TlPollAnswer decode_answer(TlReader& reader) {
    TlObject source{reader, TlType::PollAnswer};
    TlPollAnswer answer;
    answer.text = source.read(TlField::text, tl_decode_text_with_entities, max_answer_size);
    answer.option = read_option(source);
    answer.added_by = source.read(TlField::added_by, tl_decode_peer);
    answer.added_date = source.i32(TlField::date);
    return answer;
}

// The pointer leads into the answers vector and holds only until another answer is added, so it
// should be used at once.
TlPollAnswer* answer_for(TlPoll& poll, const Bytes& option) {
    for (TlPollAnswer& answer : poll.answers) {
        if (answer.option == option)
            return &answer;
    }
    // A decoded poll already has its full set of answers, so an unknown option is ignored.
    // Otherwise an answer is made from the option alone, up to the maximum.
    if (poll.decoded || poll.answers.size() >= TlPoll::max_answers)
        return nullptr;
    return &poll.answers.emplace_back(TlPollAnswer{.option = option});
}

void read_answer_voters(TlObject& result, TlPoll& poll) {
    TlPollAnswer* answer = answer_for(poll, read_option(result));
    if (!answer)
        return;
    answer->chosen = result.has(TlField::chosen);
    answer->correct = result.has(TlField::correct);
    answer->voters = result.i32(TlField::voters);
    answer->recent_voters = result.read(TlField::recent_voters, tl_decode_peer_vector3);
}

} // namespace

void tl_decode_poll(TlReader& reader, TlPoll& poll) {
    TlObject source{reader, TlType::Poll};
    poll.poll_id = source.u64(TlField::id);
    poll.poll_flags = source.flags() & kept_poll_flags;
    poll.question = source.read(TlField::question, tl_decode_text_with_entities, max_question_size);
    poll.answers = source.list(TlField::answers, decode_answer, TlPoll::max_answers);
    poll.poll_hash = source.u64(TlField::hash);
    // Set last, from the outcome of the whole object. A failure in any field leaves it false, and
    // results may then add answers.
    poll.decoded = source.finish();
}

void tl_decode_poll_results(TlReader& reader, TlPoll& poll) {
    TlObject results{reader, TlType::PollResults};
    poll.min = results.has(TlField::min);
    // Only ever turned on here: an update without a result list does not erase the knowledge that
    // results were seen.
    poll.has_results |= results.has(TlField::results);
    results.each(TlField::results, [&](TlObject& result) { read_answer_voters(result, poll); });
    // The fallback of -1 keeps a missing total apart from a poll with zero voters.
    poll.total_voters = results.i32(TlField::total_voters, -1);
    poll.recent_voters = results.read(TlField::recent_voters, tl_decode_peer_vector3);
    poll.solution = results.text(TlField::solution, max_solution_size);
}
