#include "worker/protocol/records/reactions.h"

#include "base/format.h"
#include "worker/protocol/message.h"

namespace {

/// The worker takes the emoji and the offset from one line.
constexpr size_t longest_page_query = 95;

} // namespace

void ReactorsPageWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "emoji<tab>offset".
    command.text.append(format_text("%s\t%s", emoji, offset).substr(0, longest_page_query));
}

ReactorsPage ReactorsPage::read(WorkerMsg& event) {
    return {.chat = event.a, .message = event.b, .page = event.data.take<ReactionList>()};
}

void MemberMessagesWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.text.append(user);
}

MemberMessages MemberMessages::read(WorkerMsg& event) {
    return {.chat = event.a, .user = std::string(event.text.view()), .count = event.b};
}

void ActOnSender::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "user bits".
    command.text.append(format_text("%s %lu", user, actions.bits()));
}

SenderActedOn SenderActedOn::read(WorkerMsg& event) {
    return {.chat = event.a,
            .done = Flags<PeerAction>::from_bits(static_cast<uint32_t>(event.b)),
            .error = std::string(event.text.view())};
}

void ShowReadTimes::write(WorkerMsg&) const {}

ReadTimesShown ReadTimesShown::read(WorkerMsg& event) {
    return {.error = std::string(event.text.view())};
}

void SendReaction::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.text.append(emoji);
}

ReactionFailed ReactionFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .error = std::string(event.text.view())};
}

void ReadDatesWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads one byte of the query's bits, then the emoji.
    const auto bits = static_cast<char>(query.bits());
    command.text.append(std::string_view(&bits, 1));
    command.text.append(emoji);
}

ReadDates ReadDates::read(WorkerMsg& event) {
    return {.chat = event.a, .message = event.b, .list = event.data.take<ReadDateList>()};
}
