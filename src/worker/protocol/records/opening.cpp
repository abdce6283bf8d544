#include "worker/protocol/records/opening.h"

#include "base/flags.h"
#include "base/format.h"
#include "worker/protocol/message.h"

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
