/*
 * Unpacks the answer about a photo and packs the request to set or remove one.
 */
#include "worker/protocol/records/photos.h"

#include "base/flags.h"
#include "worker/protocol/message.h"

// The error is copied into its own string, so it does not depend on the event's text afterwards.
PhotoSet PhotoSet::read(WorkerMsg& event) {
    return {.peer = static_cast<PeerKey>(event.a),
            .target = event.b,
            .rc = event.rc,
            .error = std::string(event.text.view())};
}

void SetProfilePhoto::write(WorkerMsg& command) const {
    command.a = target;
    command.set_long_text(file);
}
