#include "worker/protocol/records/chat_info.h"

#include "base/ascii.h"
#include "base/format.h"
#include "worker/protocol/message.h"

namespace {

/// Decimal numbers separated by blanks. A number that cannot be read, and every one after it, is not known.
MediaCounts parse_media_counts(std::string_view text) {
    MediaCounts counts;
    counts.fill(-1);
    for (int32_t& count : counts) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const size_t end = std::min(text.find(' '), text.size());
        const std::optional<int32_t> number = parse_integer<int32_t>(text.substr(0, end));
        if (!number)
            break;
        count = *number;
        text.remove_prefix(end);
    }
    return counts;
}

/// "kind id"
void put_peer(WorkerMsg& command, const SubchatPeer& peer) {
    command.set_long_text(format_text("%ld %s", static_cast<int32_t>(peer.kind), peer.id));
}

} // namespace

/// "u" in the text for the account as a user.
void ChatInfoWanted::write(WorkerMsg& command) const {
    command.a = chat;
    if (as_user)
        command.text.append("u");
}

/// The text holds the counts, one for each tab, with blanks between them.
ChatMediaCounts ChatMediaCounts::read(WorkerMsg& event) {
    return {.chat = event.a, .counts = parse_media_counts(event.text.view())};
}

/// Bit 0 of b is the block; the text holds the count in decimal.
CommonChats CommonChats::read(WorkerMsg& event) {
    return {.chat = event.a, .blocked = (event.b & 1) != 0, .count = parse_integer<int32_t>(event.text.view())};
}

void SubchatHistoryWanted::write(WorkerMsg& command) const {
    command.a = chat;
    put_peer(command, peer);
}

void PinSubchat::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = pinned ? 1 : 0;
    put_peer(command, peer);
}
