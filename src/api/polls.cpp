#include "api/polls.h"

#include "api/call.h"
#include "api/media_sending.h"
#include "crypto/library.h"

#include <limits>

namespace {

namespace bit = tl_flag::poll;
namespace media_bit = tl_flag::input_media_poll;

constexpr uint32_t authors_choices = bit::public_voters | bit::multiple_choice | bit::quiz | bit::open_answers
                                     | bit::revoting_disabled | bit::shuffle_answers | bit::hide_results_until_close
                                     | bit::subscribers_only;

TlWriter new_answer(std::string_view text) {
    return TlWriter{tl_id::input_poll_answer}.u32(no_flags).append(plain_text(text));
}

TlWriter new_poll(const OutgoingPoll& poll, uint64_t id) {
    TlWriter object{tl_id::poll};
    object.u64(id).u32((poll.flags & authors_choices) | tl_bit_if(poll.close_period > 0, bit::close_period)
                       | tl_bit_if(poll.close_date > 0, bit::close_date)
                       | tl_bit_if(!poll.countries.empty(), bit::countries_iso2));
    object.append(plain_text(poll.question)).vector(poll.answers.size());
    for (const std::string& answer : poll.answers)
        object.append(new_answer(answer));
    if (poll.close_period > 0)
        object.i32(poll.close_period);
    if (poll.close_date > 0)
        object.i32(poll.close_date);
    if (!poll.countries.empty())
        object.vector(poll.countries.size());
    for (const std::string& country : poll.countries)
        object.string(country);
    return object.i64(no_hash);
}

TlWriter closed_poll(const TlPoll& poll) {
    TlWriter object{tl_id::poll};
    object.u64(poll.poll_id).u32(poll.poll_flags | bit::closed);
    object.append(plain_text(poll.question)).vector(poll.answers.size());
    for (const TlPollAnswer& answer : poll.answers)
        object.u32(tl_id::poll_answer).u32(no_flags).append(plain_text(answer.text)).bytes(answer.option);
    return object.u64(poll.poll_hash);
}

std::vector<int32_t> correct_indices(const OutgoingPoll& poll) {
    std::vector<int32_t> indices;
    for (int32_t index = 0; index < std::ssize(poll.answers) && index < std::numeric_limits<uint32_t>::digits;
         ++index) {
        if (poll.correct_mask >> index & 1)
            indices.push_back(index);
    }
    return indices;
}

std::vector<int32_t> chosen_indices(const TlPoll& poll) {
    std::vector<int32_t> indices;
    for (size_t index = 0; index < poll.answers.size(); ++index) {
        if (poll.answers[index].chosen)
            indices.push_back(static_cast<int32_t>(index));
    }
    return indices;
}

} // namespace

ApiStatus api_messages_send_media_poll(MtpConnection& connection, const RawInputPeer& peer, const OutgoingPoll& poll,
                                       int32_t reply_to_id) {
    const std::optional<uint64_t> poll_id = cv_random_id();
    if (!poll_id)
        return API_ERR_RANDOM;
    const bool is_quiz = (poll.flags & bit::quiz) != 0;
    const bool has_solution = is_quiz && !poll.solution.empty();

    TlWriter media{tl_id::input_media_poll};
    media.u32(tl_bit_if(is_quiz, media_bit::correct_answers) | tl_bit_if(has_solution, media_bit::solution));
    media.append(new_poll(poll, *poll_id));
    if (is_quiz)
        media.i32_vector(correct_indices(poll));
    if (has_solution)
        media.string(poll.solution).vector(0); // solution_entities
    return api_messages_send_media(connection, peer, media, reply_to_id, poll.message, poll.random_id);
}

ApiStatus api_messages_send_vote(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                 std::span<const Bytes> options) {
    TlWriter request{tl_id::messages_send_vote};
    request.append(input_peer(peer)).i32(message_id).vector(options.size());
    for (const Bytes& option : options)
        request.bytes(option);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_close_poll(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                  const TlPoll& poll) {
    const std::vector<int32_t> chosen = chosen_indices(poll);
    const bool names_answers = (poll.poll_flags & bit::quiz) != 0 && !chosen.empty();

    TlWriter request{tl_id::messages_edit_message};
    request.u32(tl_flag::messages_edit_message::media).append(input_peer(peer)).i32(message_id);
    request.u32(tl_id::input_media_poll)
        .u32(tl_bit_if(names_answers, media_bit::correct_answers))
        .append(closed_poll(poll));
    if (names_answers)
        request.i32_vector(chosen);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_add_poll_option(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       std::string_view text) {
    TlWriter request{tl_id::messages_add_poll_answer};
    request.append(input_peer(peer)).i32(message_id).append(new_answer(text));
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_delete_poll_option(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                          ByteView option) {
    TlWriter request{tl_id::messages_delete_poll_answer};
    request.append(input_peer(peer)).i32(message_id).bytes(option);
    return rpc_invoke_updates2(connection, request);
}
