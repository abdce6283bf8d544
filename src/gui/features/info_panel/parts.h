#pragma once

#include "gui/app/hook.h"
#include "gui/chat/list/actions.h"
#include "gui/features/info_panel/info_panel.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/message_lists.h"

class ChatList;
class TextEdit;
struct BotInfo;

namespace mui {
class Area;
class Group;
class Menuitem;
} // namespace mui

/// The main window's parts that the panel and its neighbours are made of, from when it is built.
struct InfoParts {
    mui::Area* divider = nullptr; ///< At the panel's left, hidden with it.
    mui::Group* panel = nullptr;
    mui::Group* chat_and_panel = nullptr; ///< Lays the panel out beside the open chat, or in its place.
    ChatList* header = nullptr;
    mui::Group* search_group = nullptr;
    TextEdit* search_field = nullptr;
    ChatList* list = nullptr;
    ChatList* chat_header = nullptr; ///< Above the open chat, with its profile's counts.
    ChatList* chat_list = nullptr;
    TextEdit* message_field = nullptr;
    mui::Menuitem* menu_show_info = nullptr;
};

const InfoParts& info_parts();

void register_info_contents(Registry& app);
void register_info_actions(Registry& app);
void register_edit_contact(Registry& app);
void register_profile_results(Registry& app);
void register_info_bots(Registry& app);

/// A titled list stands in the profile's place.
bool info_shows_section();
bool info_shows_own_profile();

enum class InfoSection { none, common_groups, similar_bots };

void gui_info_more_menu(const ChatListRow& profile);

/// "Edit contact", or "Add to contacts" for somebody who is none.
void gui_edit_contact_open(const ChatListRow& profile);
/// The first and last name that were saved last, while their answer is awaited.
std::pair<std::string, std::string> gui_edit_contact_names(DialogIndex chat);

// Bots (bot_info.cpp)

/// Asks for the bot's main app; the answer offers its address for the browser, in a box titled with the bot's name.
void gui_bot_app_request(const ChatListRow& bot);
/// The latest bot information, while it belongs to this chat; null otherwise.
const BotInfo* gui_bot_info(DialogIndex chat);
inline Hook<void(DialogIndex chat, const BotInfo& info)> bot_info_arrived;

// Joining (profile_results.cpp)

/// Joins the panel's chat; while the answer waits, its Join button says so and takes no click.
void info_join(const ChatListRow& profile);
/// A profile that comes while its chat's join waits shows that it does.
void info_mark_join_waiting(ChatListRow& profile);

/// Until the worker's profile of the panel's chat comes, the panel shows what the chat's row knows, `row` when there is
/// one, and says that the rest loads; a profile that has not come is asked for again once the connection is back.
void info_show_known_profile(const ChatListRow* row);
bool info_profile_heard();

/// The bot whose unblocking restarts it, once, or `no_dialog`.
DialogIndex take_restarting_bot(DialogIndex chat);

// The commands of the windows above, which cannot know the worker's names for them.
void send_contact_names(DialogIndex contact, std::string_view first_name, std::string_view last_name);
