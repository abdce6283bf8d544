#pragma once

// The LongTextStore. Message records are copied freely, so they hold only the start of a long text; the whole text,
// up to 16 KB, is kept here once, under a sequence number. Each thread has its own store.

#include <cstddef>
#include <string_view>

struct TlMessage;

void tl_message_set_text(TlMessage& message, std::string_view text);
/// The whole text while the store has it, else the message's own. Valid until the next trim.
std::string_view tl_message_text(const TlMessage& message);
/// Drops the oldest texts until at most this many remain.
void tl_longtext_trim(size_t count);
