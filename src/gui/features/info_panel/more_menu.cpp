// The "more" menu of the info panel: what the buttons above it leave out.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/formats.h"
#include "gui/session/chats/chats.h"
#include "gui/session/folder_tabs.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/people.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/records/opening.h"

#include <algorithm>
#include <array>

namespace {

/// The service's own accounts, which cannot be blocked or added.
constexpr std::array<std::string_view, 2> service_accounts = {"1271266957", "489000"};
// Limits the submenu's length; folders beyond it are not offered in this menu.
constexpr size_t most_folder_entries = 16;

// What the menu returns for each entry. The fixed entries must stay below first_folder, as every
// number from there on is read as a folder.
enum class MoreChoice : int32_t {
    auto_delete = 1,
    add_contact = 2,
    share_contact = 3,
    edit_contact = 4,
    add_bot = 5,
    folders = 6,
    block = 7,
    delete_contact = 8,
    add_members = 9,
    manage = 10,
    discussion = 11,
    direct_messages = 12,
    report = 13,
    leave = 14,
    // The folder at index 2 of folder_tabs() has the number 102.
    first_folder = 100,
};

// A row for a part of a chat, such as a thread, which gets no auto-delete entry.
bool is_sub_row(const ChatListRow& row) {
    return row.flags.has_any({RowFlag::thread_view, RowFlag::direct_messages});
}

bool is_service_account(const ChatListRow& profile) {
    return std::ranges::find(service_accounts, profile.id_text.view()) != service_accounts.end();
}

PopupMenuItem auto_delete_entry(const ChatListRow& row) {
    PopupMenuItem item = menu_item(cat_text(Text::auto_delete), Icon::auto_delete, MoreChoice::auto_delete);
    // The time now set stands at the right of the entry; without one, the entry has only its
    // label.
    if (row.ttl > 0)
        item.rich = PopupMenuRichItem{.right_text = gui_ttl_short_text(row.ttl)};
    return item;
}

void add_user_entries(std::vector<PopupMenuItem>& menu, const ChatListRow& profile) {
    const bool is_own = profile.flags.has_any({RowFlag::saved_messages, RowFlag::self});
    // Bots are left out here as well: they can be blocked or added to chats, but this menu does
    // not offer them as contacts.
    if (!profile.flags.has_any({RowFlag::contact, RowFlag::saved_messages, RowFlag::self, RowFlag::bot}))
        menu.push_back(menu_item(cat_text(Text::info_add_to_contacts), Icon::add_member, MoreChoice::add_contact));
    if (!profile.phone.empty())
        menu.push_back(menu_item(cat_text(Text::info_share_contact), Icon::share, MoreChoice::share_contact));
    if (profile.has(RowFlag::contact) && !is_own)
        menu.push_back(menu_item(cat_text(Text::info_edit_contact), Icon::edit, MoreChoice::edit_contact));
    // Null until the bot's information has come, and also when the information held is another
    // bot's. The menu then simply lacks the entry.
    const BotInfo* bot = gui_bot_info(profile.id);
    if (profile.has(RowFlag::bot) && bot) {
        const bool groups = !bot->flags.has(BotFlag::no_groups);
        const bool channels = bot->flags.has(BotFlag::wants_channel_rights);
        // The label names what the bot can be added to. The last choice also catches a bot that
        // fits neither, but the test below then leaves the entry out.
        const TextId label = groups && channels ? Text::add_bot_to_group_or_channel
                             : channels         ? Text::add_bot_to_channel
                                                : Text::add_bot_to_group;
        if (groups || channels)
            menu.push_back(menu_item(cat_text(label), Icon::add_member, MoreChoice::add_bot));
    }
}

void add_chat_entries(std::vector<PopupMenuItem>& menu, const ChatListRow& profile, const ChatListRow* row) {
    const bool channel = profile.has(RowFlag::broadcast);
    // The mask keeps two flags, and the comparison wants exactly one of them: the account may
    // invite and has not left. With both set the result differs from can_invite, and the entry is
    // left out.
    if ((profile.flags & Flags<RowFlag>{RowFlag::can_invite, RowFlag::left}) == RowFlag::can_invite)
        menu.push_back(menu_item(cat_text(channel ? Text::add_users : Text::add_members), Icon::add_member,
                                 MoreChoice::add_members));
    if (profile.has(RowFlag::admin))
        menu.push_back(
            menu_item(cat_text(channel ? Text::manage_channel : Text::manage_group), Icon::manage, MoreChoice::manage));
    if (channel && profile.has(RowFlag2::has_linked_chat))
        menu.push_back(menu_item(cat_text(Text::view_discussion), Icon::discussion, MoreChoice::discussion));
    // Whether there are direct messages is read from the chat's row and the rights from the
    // profile, so a channel without a row does not get this entry.
    if (channel && row && row->has(RowFlag::has_direct_messages)
        && profile.flags.has_any({RowFlag::admin, RowFlag::creator}))
        menu.push_back(menu_item(cat_text(Text::peer_direct_messages), Icon::broadcast, MoreChoice::direct_messages));
}

// Builds the submenu of folders, with a tick at those that hold the chat. If no folder can be
// offered, the entry itself is left out too.
void add_folder_entries(std::vector<PopupMenuItem>& menu, const ChatListRow& profile) {
    PopupMenuItem folders = menu_item(cat_text(Text::add_to_folder), Icon::add_to_folder, MoreChoice::folders);
    for (int32_t index = 0; const ChatFolder& folder : folder_tabs()) {
        // Tabs with a negative id are skipped, and toggle_in_folder refuses them too; the two
        // tests must agree.
        if (folder.id >= 0 && folders.submenu.size() < most_folder_entries) {
            const bool inside = info_parts().chat_list->call(MUIM_ChatList_InFolder, &folder, profile.id);
            folders.submenu.push_back(menu_item(txt_to_plain(folder.title.view()), Icon::none,
                                                to_underlying(MoreChoice::first_folder) + index,
                                                PMF_CHECKABLE | (inside ? PMF_CHECKED : 0)));
        }
        // Skipped tabs are counted as well, because the number must be the place in folder_tabs(),
        // not in the submenu. With the ids -1, 5 and 9 the entries get 101 and 102, and
        // toggle_in_folder finds the folders at 1 and 2.
        ++index;
    }
    if (!folders.submenu.empty())
        menu.push_back(std::move(folders));
}

// The entries that block, report or leave come last. A user's branch returns before the others,
// which are for groups and channels.
void add_closing_entries(std::vector<PopupMenuItem>& menu, const ChatListRow& profile) {
    if (profile.is_user()) {
        if (is_service_account(profile) || profile.flags.has_any({RowFlag::saved_messages, RowFlag::self}))
            return;
        const bool blocked = profile.has(RowFlag::blocked);
        const bool bot = profile.has(RowFlag::bot);
        // One entry serves both directions, so its label and icon must show what a click will do:
        // a blocked bot is restarted, a blocked person unblocked, and anyone else blocked.
        const TextId label = blocked ? (bot ? Text::restart_bot : Text::info_unblock_user)
                                     : (bot ? Text::stop_and_block_bot : Text::info_block_user);
        const Icon icon = blocked ? (bot ? Icon::restart : Icon::unblock) : Icon::block;
        menu.push_back(menu_item(cat_text(label), icon, MoreChoice::block));
        if (profile.has(RowFlag::contact))
            menu.push_back(menu_item(cat_text(Text::info_delete_contact), Icon::trash, MoreChoice::delete_contact));
        return;
    }
    if (!profile.has(RowFlag::creator))
        menu.push_back(menu_item(cat_text(Text::info_report), Icon::report, MoreChoice::report));
    // Only a chat of the channel kind that the account is still in can be left from here; other
    // groups get no such entry.
    if (profile.kind == PeerKind::channel && !profile.has(RowFlag::left)) {
        const TextId label = profile.has(RowFlag::broadcast) ? Text::leave_channel : Text::leave_group;
        menu.push_back(menu_item(cat_text(label), Icon::leave, MoreChoice::leave, PMF_DANGER));
    }
}

// Puts the menu together from two sources: the profile that the panel shows, and the chat's row,
// which is null if the chat is not known. Without a row there are no entries for auto-delete and
// folders.
std::vector<PopupMenuItem> menu_for(const ChatListRow& profile) {
    const ChatListRow* row = gui_chat_row(profile.id);
    std::vector<PopupMenuItem> menu;
    // The hook is tested too, so the entry appears only if somebody handles it; gui_info_more_menu
    // calls it without a further test.
    if (row && !is_sub_row(*row) && info_auto_delete)
        menu.push_back(auto_delete_entry(*row));
    // At this point the menu has no entry or just the one for auto-delete.
    const size_t before = menu.size();
    if (profile.is_user())
        add_user_entries(menu, profile);
    else
        add_chat_entries(menu, profile, row);
    if (row)
        add_folder_entries(menu, profile);
    add_closing_entries(menu, profile);
    // The separator sets auto-delete apart from what follows, so it is added only if something
    // does follow.
    if (before == 1 && menu.size() > 1)
        menu.front().flags |= PMF_SEPARATOR;
    return menu;
}

// Takes the chat out of the folder if it is in it, and puts it in otherwise. The index is tested
// again, as the folders are fetched anew after the menu has closed and may be fewer by then.
void toggle_in_folder(const ChatListRow& profile, int32_t index) {
    const std::span<const ChatFolder> folders = folder_tabs();
    if (index < 0 || index >= std::ssize(folders) || folders[index].id < 0)
        return;
    // Asked again instead of taken from the tick, so the change goes by where the chat is now.
    const bool inside = info_parts().chat_list->call(MUIM_ChatList_InFolder, &folders[index], profile.id);
    set_in_folder(index, profile.peer_key, !inside);
}

} // namespace

void gui_info_more_menu(const ChatListRow& profile) {
    const std::vector<PopupMenuItem> menu = menu_for(profile);
    if (menu.empty())
        return;
    const int32_t choice = PopupMenu_Open(*info_parts().list, menu);
    // A folder's number, such as 102, has no enumerator. The cast is still valid, since the enum
    // has a fixed underlying type, and the value ends up in the default case.
    switch (static_cast<MoreChoice>(choice)) {
    case MoreChoice::auto_delete:
        return info_auto_delete(profile);
    // Adding and editing share one action. The menu never has both, as one entry needs the contact
    // flag and the other its absence.
    case MoreChoice::add_contact:
    case MoreChoice::edit_contact:
        return gui_info_action(MemberAction::edit_contact, profile);
    case MoreChoice::share_contact:
        return gui_info_action(MemberAction::share_contact, profile);
    case MoreChoice::add_bot:
        return gui_info_action(MemberAction::add_bot_to_chat, profile);
    // The action switches between the two states, so the entry is the same for blocking and
    // unblocking.
    case MoreChoice::block:
        return gui_info_action(MemberAction::toggle_block, profile);
    case MoreChoice::delete_contact:
        return gui_info_action(MemberAction::delete_contact, profile);
    case MoreChoice::add_members:
        return gui_info_action(MemberAction::add_members, profile);
    case MoreChoice::manage:
        return gui_info_action(MemberAction::manage, profile);
    // This and the next choice go straight to the worker as requests to open a chat and do not
    // pass through the panel's actions.
    case MoreChoice::discussion:
        session.send(OpenDiscussion{.channel = profile.id});
        return;
    case MoreChoice::direct_messages:
        session.send(OpenDirectMessages{.channel = profile.id});
        return;
    case MoreChoice::report:
        return gui_info_action(MemberAction::report, profile);
    case MoreChoice::leave:
        return gui_info_action(MemberAction::leave, profile);
    default:
        // A result below first_folder that matches no case above does nothing.
        if (choice >= to_underlying(MoreChoice::first_folder))
            toggle_in_folder(profile, choice - to_underlying(MoreChoice::first_folder));
    }
}
