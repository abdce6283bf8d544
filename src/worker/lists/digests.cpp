/*
 * Reduces messages to the short form that several lists share, puts them in order and names the
 * account as their sender.
 */
#include "worker/lists/digests.h"

#include "tl/message_record.h"
#include "worker/history/message_content.h"
#include "worker/peers/names.h"
#include "worker/text/formats.h"
#include "worker/text/summaries.h"

#include <algorithm>

MessageDigest wk_hist_digest(const TlMessage& message) {
    // A poll without text is represented by its question; a message with neither gets a summary of
    // its media.
    const std::string& words = message.text.empty() ? message.poll.question : message.text;
    return {.id = message.id,
            .date = message.date,
            .thumbnail_key = wk_hist_thumbnail_key(message),
            .text = words.empty() ? wk_text_media_summary(message) : wk_text_one_line(words)};
}

void wk_hist_sort_oldest_first(std::vector<TlMessage>& messages) {
    // The id decides between messages of the same second: (100, 7) comes before (100, 9), and both
    // before (101, 3).
    std::ranges::sort(messages, {}, [](const TlMessage& message) { return std::pair(message.date, message.id); });
}

void wk_hist_name_own_sender(PeerKey& key, FixedText<40>& name) {
    // While the account's own user is unknown, key and name stay as the caller passed them.
    if (const TlUser* self = wk_peer_self_user()) {
        key = worker_note_peer(user_ref(self->id));
        name = wk_text_one_line(wk_text_display_name(self));
    }
}
