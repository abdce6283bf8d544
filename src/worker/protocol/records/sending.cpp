#include "worker/protocol/records/sending.h"

#include "worker/protocol/message.h"

void SendText::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = reply_to;
    command.set_long_text(text);
}

/// The flags share a with the dialog's index; the caption is attached, and only when there is one.
void SendFile::write(WorkerMsg& command) const {
    command.a = SendFileTarget{.dialog = chat, .flags = flags}.pack();
    command.b = reply_to;
    command.text.append(path);
    if (!caption.empty())
        command.data = attach(std::string(caption));
}

void ForwardMessages::write(WorkerMsg& command) const {
    command.data = attach(ForwardRequest(request));
}

ForwardDone ForwardDone::read(WorkerMsg& event) {
    return {.failed = event.a};
}
