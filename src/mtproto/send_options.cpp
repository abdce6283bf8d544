/*
 * Keeps the options for later requests in one object inside `send_options()`, created on the first
 * call and shared by the setters here. A setter overwrites its own fields, so a value stays until
 * set again; `api_set_reply_to()` also clears the saved sub-chat, so a sub-chat must be set after
 * the thread.
 */
#include "mtproto/send_options.h"

SendOptions& send_options() {
    static SendOptions options;
    return options;
}

void api_set_reply_to(int32_t id) {
    constexpr int32_t general_topic = 1;
    SendOptions& options = send_options();
    // An id of -1 stores thread 1 as suppressed: `writing_thread()` then gives 0, while
    // `api_get_reply_to()` gives back -1.
    options.thread_suppressed = id < 0;
    options.thread_id = id < 0 ? general_topic : id;
    options.saved_peer = {};
}

int32_t api_get_reply_to() {
    return send_options().thread_suppressed ? -1 : send_options().thread_id;
}

void api_set_saved_peer(const RawInputPeer& peer) {
    send_options().saved_peer = peer;
}

void api_set_reply_quote(int32_t message_id, std::string_view text, int32_t offset) {
    const bool quoting = message_id != 0 && !text.empty();
    SendOptions& options = send_options();
    options.quote_message_id = quoting ? message_id : 0;
    options.quote_text = quoting ? text : "";
    options.quote_offset = offset;
}

void api_set_send_options(bool silent, uint32_t schedule_date) {
    send_options().silent = silent;
    send_options().schedule_date = schedule_date;
}

void api_set_invert_media(bool invert) {
    send_options().invert_media = invert;
}

void api_set_entities(std::span<const OutgoingEntity> entities) {
    send_options().entities.assign(entities.begin(), entities.end());
}
