#include "tl/long_text.h"

#include "tl/message_record.h"

#include <deque>

namespace {

constexpr size_t max_long_text_size = 16384;

struct LongTextStore {
    std::deque<std::string> texts; ///< oldest first, numbered without gaps up to the last sequence
    uint32_t last_sequence = 0;
};

thread_local LongTextStore store;

} // namespace

void tl_message_set_text(TlMessage& message, std::string_view text) {
    text = tl_cut_text(text, max_long_text_size);
    message.text = tl_cut_text(text, TlMessage::max_text_size);
    message.long_text_id = 0;
    if (message.text.size() == text.size())
        return;

    // 0 never names a text, so the numbering starts afresh instead of wrapping.
    if (store.last_sequence == UINT32_MAX)
        store = {};
    store.texts.emplace_back(text);
    message.long_text_id = ++store.last_sequence;
}

std::string_view tl_message_text(const TlMessage& message) {
    const uint32_t age = store.last_sequence - message.long_text_id;
    if (message.long_text_id == 0 || age >= store.texts.size())
        return message.text;
    return store.texts.rbegin()[age];
}

void tl_longtext_trim(size_t count) {
    while (store.texts.size() > count)
        store.texts.pop_front();
}
