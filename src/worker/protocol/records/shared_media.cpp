#include "worker/protocol/records/shared_media.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void MediaPageWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = static_cast<int32_t>(tab);
    command.text.append(format_text("%ld", offset));
}

MediaPage MediaPage::read(WorkerMsg& event) {
    return {.chat = event.a, .tab = event.b, .offset = event.rc, .page = event.data.take<MediaList>()};
}

void MediaMonthWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = static_cast<int32_t>(start);
    // The worker reads "end zone-offset".
    command.text.append(format_text("%ld %ld", end, zone_offset));
}

MediaMonth MediaMonth::read(WorkerMsg& event) {
    return {.chat = event.a,
            .start = static_cast<UnixTime>(event.b),
            .days = event.rc == 0 ? event.data.take<MediaCalendar>() : nullptr};
}
