#include "worker/protocol/records/polls.h"

#include "worker/protocol/message.h"

void Vote::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads the options in hexadecimal, with blanks between them.
    std::string text;
    for (const Bytes& option : options)
        text += (text.empty() ? "" : " ") + to_hex(option);
    command.text.append(text);
}

void RemovePollOption::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.text.append(to_hex(option));
}
