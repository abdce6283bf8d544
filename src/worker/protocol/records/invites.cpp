/*
 * Unpacks an invite's check and a failed join, and packs the join itself with its hash as text.
 */
#include "worker/protocol/records/invites.h"

#include "worker/protocol/message.h"

InviteChecked InviteChecked::read(WorkerMsg& event) {
    // Ownership of the invite passes from the event to the record.
    return {.rc = event.rc, .error = std::string(event.text.view()), .invite = event.data.take<InviteInfo>()};
}

void ImportInvite::write(WorkerMsg& command) const {
    command.a = group ? 1 : 0;
    command.text.append(hash);
}

InviteJoinFailed InviteJoinFailed::read(WorkerMsg& event) {
    return {.group = event.a != 0, .rc = event.rc, .error = std::string(event.text.view())};
}
