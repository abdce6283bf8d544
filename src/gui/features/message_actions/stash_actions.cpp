// The stashed-draft button of the message view.

#include "gui/features/message_actions/parts.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/message_actions.h"
#include "worker/protocol/chat_row.h"

namespace {

// The popup menu's result is cast to this type, so the values must stay distinct and above 0; a
// result that matches none does nothing.
enum class StashEntry : int32_t { remove = 1, silently = 2, schedule = 3, send = 4 };

void open_stash_menu() {
    const ChatListRow* row = gui_current_row();
    // The button may be pressed when no chat is open or its stash has gone; then no menu opens.
    if (!row || !stash_held(row->id))
        return;
    // In saved messages the silent entry is left out, and scheduling is worded as setting a
    // reminder.
    const bool own_chat = row->has(RowFlag::saved_messages);
    std::vector<PopupMenuItem> entries{menu_item(cat_text(Text::stash_delete), Icon::trash, StashEntry::remove)};
    if (!own_chat)
        entries.push_back(menu_item(cat_text(Text::stash_send_silently), Icon::mute, StashEntry::silently));
    // This hook is offered only when something is connected to it, so its case below can call it
    // without another test.
    if (stash_schedule_requested)
        entries.push_back(menu_item(cat_text(own_chat ? Text::stash_set_reminder : Text::stash_schedule),
                                    Icon::schedule, StashEntry::schedule));
    entries.push_back(menu_item(cat_text(Text::stash_send), Icon::send_now, StashEntry::send));
    ChatView& view = *action_parts().chat_view;
    switch (static_cast<StashEntry>(PopupMenu_OpenAbove(view, entries, view.get(MUIA_ChatView_MenuPosition)))) {
    case StashEntry::remove:
        return stash_drop_wanted();
    case StashEntry::silently:
        // The option has to be set before the send is asked for, or the draft would go out with
        // the options set earlier.
        gui_set_send_options({.silent = true});
        return stash_send_wanted();
    case StashEntry::schedule:
        return stash_schedule_requested(row->id, own_chat);
    case StashEntry::send:
        return stash_send_wanted();
    }
}

} // namespace

void register_stash_actions() {
    on_view_action(ChatViewAction::swap_stash, [] { stash_swap_wanted(); });
    on_view_action(ChatViewAction::stash_menu, open_stash_menu);
}
