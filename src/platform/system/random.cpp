/*
 * Fills the span piece by piece, since getrandom may return fewer bytes than asked; an interrupted
 * call is repeated.
 */
#include "platform/system/random.h"

#include <cerrno>
#include <sys/random.h>

bool system_random(ByteSpan bytes) {
    while (!bytes.empty()) {
        const ssize_t count = getrandom(bytes.data(), bytes.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(count));
    }
    return true;
}
