#include "worker/protocol/records/opening.h"

#include "base/flags.h"
#include "base/format.h"
#include "worker/protocol/message.h"

void OpenUser::write(WorkerMsg& command) const {
    command.a = to_underlying(mode);
    command.text.append(user);
}

void ResolveUsername::write(WorkerMsg& command) const {
    command.text.append(username);
}

void CheckInvite::write(WorkerMsg& command) const {
    command.text.append(hash);
}

void OpenLinked::write(WorkerMsg& command) const {
    command.a = subchat;
}

void ShowDiscussion::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = post;
    // The mode's letter, and a comment's id after it; the post's comments have no letter.
    if (mode == DiscussionMode::comment)
        command.text.append(format_text("%c%ld", static_cast<char>(mode), comment));
    else if (mode != DiscussionMode::post_comments) {
        const char letter = static_cast<char>(mode);
        command.text.append(std::string_view(&letter, 1));
    }
}

void FindUnreadMention::write(WorkerMsg& command) const {
    command.a = chat;
}

void OpenChatById::write(WorkerMsg& command) const {
    command.set_long_text(chat_id);
}

void OpenChat::write(WorkerMsg& command) const {
    command.a = chat;
}

void OpenDirectMessages::write(WorkerMsg& command) const {
    command.a = channel;
}

void OpenDiscussion::write(WorkerMsg& command) const {
    command.a = channel;
}
