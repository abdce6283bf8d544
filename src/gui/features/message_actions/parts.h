#pragma once

#include "gui/features/message_actions/message_actions.h"

class TextEdit;

namespace mui {
class Group;
} // namespace mui

/// The main window's parts that the actions work on, from when it is built.
struct ActionParts {
    ChatView* chat_view = nullptr;
    TextEdit* message_field = nullptr;
    mui::Group* compose_pages = nullptr; ///< Page 0 while the input is shown.
};

const ActionParts& action_parts();

void register_everyday_actions();
void register_pin_actions();
void register_poll_actions();
/// Marks the poll of the message as having a change on its way, or no longer, and shows it so.
void poll_change_waits(DialogIndex chat, int32_t message_id, bool waits);
void register_bot_buttons(Registry& app);
void register_share_actions(Registry& app);
void register_stash_actions();
void register_media_actions(Registry& app);
void register_message_events(Registry& app);
/// The new text of an edit shows with a clock while it waits for the service.
void register_edit_waits(Registry& app);

/// The share button under a channel's post: to chosen chats, to Saved Messages, or by the strip of quick targets.
void press_share_button(const ActionTarget& target, PostButton button);
