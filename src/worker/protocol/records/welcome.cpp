#include "worker/protocol/records/welcome.h"

#include "worker/protocol/message.h"

void QuickRepliesWanted::write(WorkerMsg& command) const {
    command.a = chat;
}

QuickReplies QuickReplies::read(WorkerMsg& event) {
    return {.chat = event.a, .rc = event.rc, .list = event.data.take<QuickReplyList>()};
}

void AddWelcome::write(WorkerMsg& command) const {
    command.a = chat;
    command.set_long_text(text);
}

void EditWelcome::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.set_long_text(text);
}

void DeleteWelcome::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
}

WelcomeSaved WelcomeSaved::read(WorkerMsg& event) {
    return {.chat = event.a,
            .command = static_cast<WorkerCode>(event.b),
            .rc = event.rc,
            .error = std::string(event.text.view())};
}

WelcomeChanged WelcomeChanged::read(WorkerMsg& event) {
    return {.chat = event.a};
}
