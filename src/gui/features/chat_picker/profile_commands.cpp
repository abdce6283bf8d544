// The profile actions that the pickers end in. Apart, since the names of the worker's dialog records clash with
// those of the list panels.

#include "gui/app/worker_link.h"
#include "gui/features/chat_picker/picker_state.h"
#include "gui/session/session.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/blocking.h"

namespace {

/// The short command text of the worker; a longer list goes as a long text.
constexpr size_t short_command_text = 511;

void send_action(DialogIndex chat, ProfileAction action, std::string_view text) {
    if (text.size() <= short_command_text)
        gui_send_cmd(WCMD_PROFILE_ACTION, chat, action, text);
    else
        gui_send_cmd_text(WCMD_PROFILE_ACTION, chat, action, text);
}

} // namespace

void send_block(DialogIndex user) {
    session.send(BlockPeer{.chat = user});
}

void send_add_members(DialogIndex chat, std::string_view ids) {
    send_action(chat, ProfileAction::add_members, ids);
}

void send_share_contact(DialogIndex contact, DialogIndex chat) {
    send_action(contact, ProfileAction::share_contact, std::to_string(chat));
}

bool send_create_group(const PickerTarget& group, int32_t ttl, std::span<const DialogIndex> members) {
    CreateChatRequest request{.title = group.title, .photo_path = group.photo_path, .ttl = ttl};
    request.members.assign(members.begin(),
                           members.begin() + std::min(members.size(), CreateChatRequest::most_members));
    return gui_send_cmd_block(WCMD_CREATE_CHAT, 0, 0, attach(std::move(request)));
}

bool send_invite_to_channel(DialogIndex channel, std::span<const DialogIndex> members) {
    CreateChatRequest request{.kind = NewChatKind::channel, .channel = channel};
    request.members.assign(members.begin(),
                           members.begin() + std::min(members.size(), CreateChatRequest::most_members));
    return gui_send_cmd_block(WCMD_INVITE_TO_CHANNEL, 0, 0, attach(std::move(request)));
}
