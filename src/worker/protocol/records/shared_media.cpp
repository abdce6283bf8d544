#include "worker/protocol/records/shared_media.h"

#include "worker/protocol/message.h"

MediaMonth MediaMonth::read(WorkerMsg& event) {
    return {.chat = event.a,
            .start = static_cast<UnixTime>(event.b),
            .days = event.rc == 0 ? event.data.take<MediaCalendar>() : nullptr};
}
