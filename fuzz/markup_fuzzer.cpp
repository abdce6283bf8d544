// What the user typed or pasted, with its in-line marks, as the text and entities that the service is sent.
//
// The first byte is the styles that hold at the start; the rest is the marked text.

#include "base/verify.h"
#include "tl/message.h"
#include "worker/peers/peers.h"
#include "worker/text/markup.h"
#include "worker/text/splitting.h"

/// The one user that mentions can name: 7.
TlUser* wk_peer_find_user(uint64_t id) {
    static TlUser known = [] {
        TlUser user;
        user.id = 7;
        user.access_hash = 77;
        user.has_access_hash = true;
        return user;
    }();
    return id == known.id ? &known : nullptr;
}

namespace {

/// Returns the text's length in UTF-16 units.
int64_t check(const OutgoingText& outgoing) {
    const auto units = static_cast<int64_t>(utf16_length_of_utf8(outgoing.text));
    VERIFY(outgoing.entities.size() <= TlMessage::max_entities, "Too many entities");
    int32_t previous = 0;
    for (const OutgoingEntity& entity : outgoing.entities) {
        VERIFY(entity.offset >= previous, "The entities are out of order");
        VERIFY(entity.length > 0 && int64_t{entity.offset} + entity.length <= units, "An entity lies outside the text");
        previous = entity.offset;
    }
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view markup(reinterpret_cast<const char*>(data) + 1, size - 1);
    check(wk_text_markup_to_entities(markup, data[0]));
    for (const OutgoingText& piece : wk_text_split_message(markup)) {
        VERIFY(!piece.text.empty(), "A message of a long text is empty");
        VERIFY(check(piece) <= static_cast<int64_t>(longest_message), "A message of a long text is too long");
    }
    worker_strip_vs16(markup);
    return 0;
}
