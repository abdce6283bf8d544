/*
 * Writes the commands that archive, mute or mark a chat read; the first two send the wanted state,
 * not a toggle.
 */
#include "worker/protocol/records/chat_settings.h"

#include "worker/protocol/message.h"

void ArchiveChat::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = archived ? 1 : 0;
}

void MuteChat::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = muted ? 1 : 0;
}

void MarkChatRead::write(WorkerMsg& command) const {
    command.a = chat;
}
