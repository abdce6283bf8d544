/*
 * Reads avatar and photo events through one template into a key and a path.
 */
#include "worker/protocol/records/downloads.h"

#include "worker/protocol/message.h"

template <WorkerCode code>
PictureReady<code> PictureReady<code>::read(WorkerMsg& event) {
    // Any other result leaves the path empty, whatever the text holds.
    const bool cached = event.rc == to_underlying(FetchResult::cached);
    return {.key = static_cast<uint32_t>(event.a), .path = cached ? std::string(event.text.view()) : std::string()};
}

template struct PictureReady<WEVT_AVATAR_READY>;
template struct PictureReady<WEVT_PHOTO_READY>;
