#include "worker/protocol/records/bots.h"

#include "base/bytes.h"
#include "worker/protocol/message.h"

void PressBotButton::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads the data in hexadecimal.
    command.text.append(to_hex(bytes_of(data)));
}

BotAnswer BotAnswer::read(WorkerMsg& event) {
    // Below 0 the rc is a failure's result, negated; otherwise it says whether the text is an alert.
    BotAnswer answer{.chat = event.a,
                     .message = event.b,
                     .failed = event.rc < 0,
                     .failure = event.rc < 0 ? -event.rc : 0,
                     .as_alert = event.rc > 0,
                     .text = std::string(event.text.view())};
    if (const auto* address = event.data.get<std::string>())
        answer.address = *address;
    return answer;
}

BotApp BotApp::read(WorkerMsg& event) {
    const auto* address = event.data.get<std::string>();
    return {.chat = event.a,
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .address = address ? *address : std::string()};
}
