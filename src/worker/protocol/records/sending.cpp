#include "worker/protocol/records/sending.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void QuoteReply::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "offset quote".
    if (!quote.text.empty())
        command.set_long_text(format_text("%lu %s", quote.offset, quote.text));
}

void ForwardListed::write(WorkerMsg& command) const {
    command.a = source;
    command.b = target;
    command.data = attach(MessageIdList{ids});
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
