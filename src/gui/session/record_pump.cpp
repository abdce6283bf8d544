/*
 * Filters the events of a nested pump: the callback returns true to take an event and false to
 * leave it, and a local flag remembers over the whole run whether one was taken.
 */
#include "gui/session/record_pump.h"

#include "gui/draw/image_cache.h"
#include "worker/protocol/message.h"
#include "worker/protocol/sending.h"

bool RecordPump::serve_bound(SeamBinding binding, const std::function<bool(WorkerMsg&)>& take) {
    bool taken = false;
    m_pump.serve([&](WorkerMsg& event) {
        // The binding is tested first, so `take` never reads an event of another kind as its
        // record.
        if (!binding.matches(event) || !take(event))
            return false;
        taken = true;
        return true;
    });
    return taken;
}

bool RecordPump::take_avatars() {
    bool arrived = false;
    m_pump.serve([&](WorkerMsg& event) {
        if (event.code != WEVT_AVATAR_READY)
            return false;
        // Only a picture that is in the cache comes with its file.
        const bool cached = event.rc == to_underlying(FetchResult::cached);
        arrived |= img_file_arrived(PictureKind::avatar, event.a, cached ? event.text.view() : "");
        return true;
    });
    return arrived;
}
