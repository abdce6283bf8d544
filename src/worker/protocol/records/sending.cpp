#include "worker/protocol/records/sending.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void SendText::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = reply_to;
    command.set_long_text(text);
}

void EditText::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    command.set_long_text(text);
}

EditFailed EditFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .message = event.b, .error = std::string(event.text.view())};
}

void QuoteReply::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "offset quote".
    if (!quote.text.empty())
        command.set_long_text(format_text("%lu %s", quote.offset, quote.text));
}

void ForwardMessage::write(WorkerMsg& command) const {
    command.a = source;
    command.b = message;
    // The worker reads the target in decimal.
    command.text.append(format_text("%ld", target));
}

void ForwardListed::write(WorkerMsg& command) const {
    command.a = source;
    command.b = target;
    command.data = attach(MessageIdList{ids});
}

void ForwardMessages::write(WorkerMsg& command) const {
    command.data = attach(ForwardRequest(request));
}

ForwardDone ForwardDone::read(WorkerMsg& event) {
    return {.failed = event.a};
}

void SetSendOptions::write(WorkerMsg& command) const {
    command.a = silent ? 1 : 0;
    command.b = static_cast<int32_t>(schedule_date);
}

void SetTyping::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = typing ? 1 : 0;
}

void SendSticker::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = reply_to;
    command.data = attach(DocHandle(sticker));
}

StickerFailed StickerFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .is_gif = event.b != 0, .error = std::string(event.text.view())};
}

void SharePhone::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = reply_to;
}

/// The flags share a with the dialog's index; the caption is attached, and only when there is one.
void SendFile::write(WorkerMsg& command) const {
    command.a = SendFileTarget{.dialog = chat, .flags = flags}.pack();
    command.b = reply_to;
    command.text.append(path);
    if (!caption.empty())
        command.data = attach(std::string(caption));
}

void SendAlbum::write(WorkerMsg& command) const {
    command.a = SendFileTarget{.dialog = chat, .flags = flags}.pack();
    command.b = reply_to;
    command.data = attach(AlbumRequest(album));
}

SendProgress SendProgress::read(WorkerMsg& event) {
    return {.chat = event.a, .percent = event.b, .source = static_cast<ProgressSource>(event.rc)};
}

LocationFailed LocationFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .error = std::string(event.text.view())};
}
