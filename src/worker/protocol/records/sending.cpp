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

void ForwardToChats::write(WorkerMsg& command) const {
    command.data = attach(ForwardRequest(request));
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

void SendFile::write(WorkerMsg& command) const {
    // The dialog and the flags share a.
    command.a = SendFileTarget{chat, flags}.pack();
    command.b = reply_to;
    command.text.append(path);
    if (!caption.empty())
        command.data = attach(std::string(caption));
}

void SendAlbum::write(WorkerMsg& command) const {
    command.a = SendFileTarget{chat, flags}.pack();
    command.b = reply_to;
    command.data = attach(AlbumRequest(album));
}

UploadProgress UploadProgress::read(WorkerMsg& event) {
    return {.chat = event.a, .percent = event.b, .source = static_cast<ProgressSource>(event.rc)};
}

LocationFailed LocationFailed::read(WorkerMsg& event) {
    return {.chat = event.a, .error = std::string(event.text.view())};
}
