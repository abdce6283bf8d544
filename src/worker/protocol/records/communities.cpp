/*
 * Packs changes to a chat's community into commands and reads the one answer type that they share.
 */
#include "worker/protocol/records/communities.h"

#include "base/ascii.h"
#include "base/format.h"
#include "worker/protocol/message.h"

void AddToCommunity::write(WorkerMsg& command) const {
    command.a = chat;
    // The community commands share one command code, so b must carry the operation.
    command.b = binding.value;
    // The worker reads "community-id visible".
    command.set_long_text(format_text("%lu %d", community, visible ? 1 : 0));
}

// The first field is the reverse of the one in AddToCommunity: a visible community writes 0 here
// and 1 there.
void CreateCommunity::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = binding.value;
    // The worker reads "hidden<TAB>picture file<TAB>title".
    command.set_long_text(format_text("%d\t%s\t%s", visible ? 0 : 1, photo, title));
}

CommunityAnswer CommunityAnswer::read(WorkerMsg& event) {
    CommunityAnswer answer{.chat = event.a,
                           .operation = CommunityOp{event.b},
                           .rc = event.rc,
                           .list = event.data.holds<CommunityList>() ? event.data.take<CommunityList>() : nullptr};
    const std::string_view text = event.text.view();
    // On failure the text is the error, so community stays 0 and the title empty.
    if (answer.rc != 0) {
        answer.error = text;
        return answer;
    }
    // A success names the community as "key title".
    const auto [key, title] = split_once(text, ' ');
    // From "42 Book club" come 42 and "Book club"; a key that cannot be read gives 0.
    answer.community = parse_integer<PeerKey>(key).value_or(0);
    answer.title = trim(title);
    return answer;
}
