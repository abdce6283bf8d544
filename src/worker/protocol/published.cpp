/*
 * Keeps a few values in separate atomics, which the publish functions store and the getters load
 * from any thread without a mutex. Each value stands alone, so two getters called in a row may
 * return values from different publishes.
 */
#include "worker/protocol/published.h"

#include "platform/system/clock.h"

#include <atomic>

namespace {

struct Published {
    std::atomic<bool> connected = false;
    std::atomic<int32_t> time_offset = 0;
    std::atomic<int32_t> chat_size_max = 200;
    std::atomic<int32_t> megagroup_size_max = 200'000;
    std::atomic<uint32_t> input_events = 0;
    std::atomic<int32_t> unsent = 0;
} published;

} // namespace

UnixTime worker_server_time() {
    return published.connected ? current_unix_seconds() + static_cast<uint32_t>(published.time_offset) : 0;
}

int32_t worker_chat_size_max() {
    return published.chat_size_max;
}

int32_t worker_megagroup_size_max() {
    return published.megagroup_size_max;
}

int32_t worker_unsent_count() {
    return published.unsent;
}

uint32_t worker_input_activity() {
    return published.input_events;
}

void worker_publish_time_offset(std::optional<int32_t> seconds) {
    // The offset is stored before the flag, so a reader that sees the flag turn true also finds
    // the new offset. Without a value the old offset stays, hidden by the false flag.
    if (seconds)
        published.time_offset = *seconds;
    published.connected = seconds.has_value();
    time_set_service_offset(seconds);
}

void worker_publish_size_limits(int32_t chat, int32_t megagroup) {
    published.chat_size_max = chat;
    published.megagroup_size_max = megagroup;
}

void worker_publish_unsent_count(int32_t count) {
    published.unsent = count;
}

void worker_count_input() {
    ++published.input_events;
}
