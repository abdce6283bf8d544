#include "worker/protocol/records/bots.h"

#include "base/bytes.h"
#include "worker/protocol/message.h"

namespace {

/// The rc of a failed answer; otherwise the rc says whether it is an alert.
constexpr int32_t button_failed = -1;

} // namespace

void BotCommandsWanted::write(WorkerMsg& command) const {
    command.a = chat;
}

BotCommands BotCommands::read(WorkerMsg& event) {
    return {.chat = event.a, .commands = event.data.take<BotCommandList>()};
}

void PressBotButton::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads the data in hexadecimal.
    command.text.append(to_hex(bytes_of(data)));
}

BotAnswer BotAnswer::read(WorkerMsg& event) {
    BotAnswer answer{.chat = event.a,
                     .message = event.b,
                     .failed = event.rc == button_failed,
                     .as_alert = event.rc > 0,
                     .text = std::string(event.text.view())};
    if (const auto* address = event.data.get<std::string>())
        answer.address = *address;
    return answer;
}

void BotMainAppWanted::write(WorkerMsg& command) const {
    command.a = chat;
}

BotApp BotApp::read(WorkerMsg& event) {
    const auto* address = event.data.get<std::string>();
    return {.chat = event.a,
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .address = address ? *address : std::string()};
}

BotInfoArrived BotInfoArrived::read(WorkerMsg& event) {
    return {.chat = event.a, .info = event.data.take<BotInfo>()};
}

ChatInfoLoaded ChatInfoLoaded::read(WorkerMsg& event) {
    return {.chat = event.a, .translations_disabled = event.b != 0, .rc = event.rc};
}
