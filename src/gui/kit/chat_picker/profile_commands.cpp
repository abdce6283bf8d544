// The profile actions that the pickers end in. Apart, since the names of the worker's dialog records clash with
// those of the list panels.

#include "gui/kit/chat_picker/picker_state.h"
#include "gui/session/session.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/chat_creation.h"
#include "worker/protocol/records/profile_actions.h"

// The list is taken by value and moved into the request, so a caller that is done with its vector
// can hand it over without a copy. All of it goes, unlike in the two senders below, which cap it.
void send_add_members(DialogIndex chat, std::vector<DialogIndex> members, bool hides_history) {
    session.send(AddMembers{.chat = chat, .dialogs = std::move(members), .hides_history = hides_history});
}

void send_share_contact(DialogIndex contact, DialogIndex chat) {
    session.send(ShareContact{.contact = contact, .target = chat});
}

bool send_create_group(const PickerTarget& group, int32_t ttl, std::span<const DialogIndex> members) {
    CreateChatRequest request{.title = group.title, .photo_path = group.photo_path, .ttl = ttl};
    // Members past `most_members` are dropped without a word. The `min` also keeps the end
    // iterator inside a shorter span.
    request.members.assign(members.begin(),
                           members.begin() + std::min(members.size(), CreateChatRequest::most_members));
    return session.send(CreateChat{.request = std::move(request)});
}

bool send_invite_to_channel(DialogIndex channel, std::span<const DialogIndex> members) {
    // The record is the one for new chats, but `kind` and `channel` point it at a channel that
    // exists; title, photo and ttl keep their defaults.
    CreateChatRequest request{.kind = NewChatKind::channel, .channel = channel};
    request.members.assign(members.begin(),
                           members.begin() + std::min(members.size(), CreateChatRequest::most_members));
    return session.send(InviteToChannel{.request = std::move(request)});
}
