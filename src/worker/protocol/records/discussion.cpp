/*
 * Packs the discussion-group commands into worker messages and unpacks the one answer they share.
 */
#include "worker/protocol/records/discussion.h"

#include "base/format.h"
#include "worker/protocol/message.h"

// The worker reads the group as a dialog index in decimal.

void DiscussionCandidatesWanted::write(WorkerMsg& command) const {
    command.a = channel;
    command.b = binding.value;
}

void DiscussionGroupWanted::write(WorkerMsg& command) const {
    command.a = channel;
    command.b = binding.value;
    // `a` and `b` already hold the channel and the operation, so the group travels as text: 12
    // becomes "12".
    command.text.append(format_text("%ld", group));
}

void ConvertDiscussionGroup::write(WorkerMsg& command) const {
    command.a = channel;
    command.b = binding.value;
    command.text.append(format_text("%ld", group));
}

DiscussionAnswer DiscussionAnswer::read(WorkerMsg& event) {
    // The error is copied, while ownership of the list moves out of the event.
    return {.channel = event.a,
            .operation = DiscussionOp{event.b},
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .groups = event.data.take<ChatPickList>()};
}
