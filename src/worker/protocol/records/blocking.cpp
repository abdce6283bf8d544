#include "worker/protocol/records/blocking.h"

#include "base/ascii.h"
#include "worker/protocol/message.h"

BlockedPageEnd BlockedPageEnd::read(WorkerMsg& event) {
    // The text is the page's count, in decimal.
    return {.total = event.a,
            .tag = event.b,
            .rows = static_cast<int32_t>(parse_integer(event.text.view()).value_or(0)),
            .rc = event.rc};
}
