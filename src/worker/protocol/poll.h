#pragma once

#include "base/bytes.h"
#include "base/fixed_text.h"
#include "base/flags.h"
#include "worker/protocol/keys.h"

/// A recent voter or commenter, shown as a small avatar whose initial comes from the name.
struct PeerNameItem {
    static constexpr size_t most = 3; ///< In any one list.

    PeerKey peer_key = 0;
    FixedText<24> name;
};

enum class PollFlag : uint16_t {
    closed = 0x1,
    public_voters = 0x2,
    multiple_choice = 0x4,
    quiz = 0x8,
    has_results = 0x10,
    partial_results = 0x20, ///< The counts are current, but not what the account chose.
    has_poll = 0x40,        ///< Question and answers are filled, so it can be voted in; clear in a mere result update.
    revoting_disabled = 0x80,
    open_answers = 0x100, ///< Participants may add answers.
    own_poll = 0x200,     ///< The account created it.
};

struct PollAnswerEntry {
    FixedText<104> text;
    Bytes option;           ///< Names the answer in a vote; at most 8 bytes.
    bool chosen = false;    ///< By the account.
    bool correct = false;   ///< In a quiz.
    int32_t vote_count = 0; ///< How many voters chose it.
    std::vector<PeerNameItem> recent_voters;
    UnixTime added_date = 0; ///< When a participant added it; 0 for the author's own answers.
    bool added_by_me = false;
};

/// The poll of a message.
struct PollBlock {
    static constexpr size_t most_answers = 10;

    int64_t poll_id = 0;
    int64_t poll_value = 0; ///< The poll's hash; it only goes back to the service.
    Flags<PollFlag> flags;
    int32_t total_voters = -1; ///< -1 when unknown.
    std::vector<PeerNameItem> recent_voters;
    FixedText<256> question;
    std::vector<PollAnswerEntry> answers;
    /// A quiz's explanation, as the results carry it once the own vote is counted or the quiz is closed.
    FixedText<208> explanation;
};

/// The values are the service's own poll flags.
enum class NewPollFlag : uint32_t {
    public_voters = 0x2,
    multiple_choice = 0x4,
    quiz = 0x8,
    open_answers = 0x40,
    revoting_disabled = 0x80,
    shuffle_answers = 0x100,
    hide_results = 0x200, ///< Until the poll closes.
    subscribers_only = 0x800,
};

/// A poll to send.
struct PollRequest {
    static constexpr size_t most_answers = 12;
    static constexpr size_t most_countries = 12;

    Flags<NewPollFlag> flags;
    int32_t close_period = 0;     ///< Seconds it stays open; 0 for no limit.
    UnixTime close_date = 0;      ///< Its deadline; 0 for none.
    uint32_t correct_answers = 0; ///< In a quiz, bit i marks answer i.
    FixedText<260> question;
    std::vector<FixedText<104>> answers;
    FixedText<208> explanation;
    FixedText<1024> text;                ///< The message's text, which describes the poll.
    std::vector<FixedText<4>> countries; ///< ISO codes of the only countries that may vote.
};

enum class PollOptionFailure : int32_t { too_many = 1, duplicate = 2, closed = 3, other = 4 };

/// What was asked of a poll that is already there, when it failed.
enum class PollChange : int32_t { vote = 1, retract_vote = 2, close = 3, remove_option = 4 };
