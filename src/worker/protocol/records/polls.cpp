#include "worker/protocol/records/polls.h"

#include "worker/protocol/message.h"

void SendPoll::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = reply_to;
    command.data = attach(PollRequest(poll));
}

PollFailed PollFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .error = std::string(event.text.view())};
}

void Vote::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads the options in hexadecimal, with blanks between them.
    std::string text;
    for (const Bytes& option : options)
        text += (text.empty() ? "" : " ") + to_hex(option);
    command.text.append(text);
}

void ClosePoll::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.data = attach(PollBlock(poll));
}

void AddPollOption::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.text.append(text);
}

void RemovePollOption::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.text.append(to_hex(option));
}

PollOptionFailed PollOptionFailed::read(WorkerMsg& event) {
    return {.failure = static_cast<PollOptionFailure>(event.a)};
}
